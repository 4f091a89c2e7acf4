#include "print/report.h"
#include <QTextDocument>
namespace luve {
QStringList reportLines(const ProjectRecord &, const QDate &, const QLocale &) { return {}; }
std::unique_ptr<QTextDocument> buildReport(const ProjectRecord &, const QDate &, const QLocale &) { return std::make_unique<QTextDocument>(); }
Result<void> printReport(const QTextDocument &) { return {}; }
Result<void> writeReportPdf(const QTextDocument &, const QString &) { return {}; }
} // namespace luve
