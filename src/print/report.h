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

// The title of the print job and of the PDF.
inline const QString kReportTitle = QStringLiteral("Lumaverbund");
// The character height of the whole report, the description included.
inline constexpr qreal kReportPointSize = 11;

// The report's lines as plain text, exactly as buildReport lays them out: the description
// as it is shown (Greek letters as Greek), without its final paragraph end. The line break
// after "Ende der Projektangaben." ends that line and gives no further line. Needs a
// QGuiApplication, as buildReport does.
QStringList reportLines(const ProjectRecord &record, const QDate &date,
                        const QLocale &locale = QLocale::system());

// The report as a formatted document: 11 point text, the description with its formatting.
// Needs a QGuiApplication.
std::unique_ptr<QTextDocument> buildReport(const ProjectRecord &record, const QDate &date,
                                           const QLocale &locale = QLocale::system());

// Prints on the system's default printer as one job titled "Lumaverbund", over as many pages
// as the text needs, without asking anything.
Result<void> printReport(const QTextDocument &report);
// Writes the report as a PDF file (A4), replacing the file if it exists.
Result<void> writeReportPdf(const QTextDocument &report, const QString &path);

} // namespace luve
