#include "projectfile/writer.h"
namespace luve {
QDateTime headerMoment() { return QDateTime::currentDateTime(); }
QString headerDateTimeText(const QDateTime &moment, const QLocale &locale) { return locale.toString(moment); }
Result<QByteArray> projectFileBytes(const ProjectRecord &, const QDateTime &, const QLocale &) { return QByteArray(); }
Result<void> writeFileAtomically(const QString &, const QByteArray &) { return {}; }
Result<void> saveProjectFile(const QString &, const ProjectRecord &) { return {}; }
} // namespace luve
