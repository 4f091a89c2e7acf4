#include "projectfile/reader.h"
namespace luve {
QString stripnewlines(QStringView text) { return text.toString(); }
QString joinedFileText(QByteArrayView) { return QString(); }
OpenedFile scanProjectText(QStringView) { return {}; }
OpenedFile parseProjectFile(QByteArrayView) { return {}; }
std::variant<QByteArray, FileReadFailure> readFileBytes(const QString &) { return QByteArray(); }
Result<OpenedFile> readProjectFile(const QString &) { return OpenedFile{}; }
} // namespace luve
