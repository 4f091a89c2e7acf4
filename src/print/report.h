#pragma once

#include "base/result.h"
#include "document/projectrecord.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace luve {

// The printed report of an entry, built once and printed or written as PDF alike.
// The header line carries the date in the locale's short date format.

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

// Lays the report out on the device's pages and paints them. False when the device can't
// be painted on or refuses a new page.
bool paintReport(const QTextDocument &report, QPagedPaintDevice &device);
// Writes the report as a PDF file (A4), replacing the file if it exists.
Result<void> writeReportPdf(const QTextDocument &report, const QString &path);

} // namespace luve
