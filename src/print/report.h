#pragma once

#include "document/projectrecord.h"
#include "document/result.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;
class QTextDocument;

namespace luve {

// The printed report of an entry, built once and printed or written as PDF alike.
// The header line carries the date in the locale's short date format.

// The report's lines as plain text (the description as its plain text, without its final
// paragraph end).
QStringList reportLines(const ProjectRecord &record, const QDate &date,
                        const QLocale &locale = QLocale::system());

// The report as a formatted document: 11 point text, the description with its formatting.
std::unique_ptr<QTextDocument> buildReport(const ProjectRecord &record, const QDate &date,
                                           const QLocale &locale = QLocale::system());

// Prints on the system's default printer as one job titled "Lumaverbund".
Result<void> printReport(const QTextDocument &report);
// Writes the report as a PDF file.
Result<void> writeReportPdf(const QTextDocument &report, const QString &path);

} // namespace luve
