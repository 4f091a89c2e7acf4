// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "document/projectrecord.h"
#include "print/reportlocale.h"

#include <QDate>
#include <QLocale>
#include <QPageLayout>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace luve {

// The printed report of an entry, built once and printed or written as PDF alike.
// The header line carries the date in the report locale's short date format.

// The character height of the whole report, the description included.
inline constexpr qreal kReportPointSize = 11;

// The report's lines as plain text, exactly as buildReport lays them out: the description
// as it is shown (Greek letters as Greek), without its final paragraph end. The line break
// after "Ende der Projektangaben." ends that line and gives no further line. Needs a
// QGuiApplication, as buildReport does.
QStringList reportLines(const ProjectRecord &record, const QDate &date,
                        const QLocale &locale = reportLocale());

// The report as a formatted document: 11 point text, the description with its formatting.
// Needs a QGuiApplication.
std::unique_ptr<QTextDocument> buildReport(const ProjectRecord &record, const QDate &date,
                                           const QLocale &locale = reportLocale());

// The resolution the report is laid out in, in dots per inch: in points a layout holds some
// 40,000 pages.
inline constexpr int kLayoutResolution = 72;

// Lays the report out on the device's pages and paints them. Fails with a German sentence when
// the device can't be painted on or refuses a new page, or when the report is too long to be
// laid out.
Result<void> paintReport(const QTextDocument &report, QPagedPaintDevice &device);

// Lays the document out for the device's pages. Fails when it is too long to be laid out.
Result<void> layOutForDevice(QTextDocument &pages, QPagedPaintDevice &device);
// Whether the laid-out document stays within what a layout's positions can hold (26.6 fixed
// point in the device's units); beyond it pages wrap round and most of the text is lost.
bool layoutFits(const QTextDocument &pages);
// How many pages of that height a layout can hold at most, for the message that refuses more.
int mostLaidOutPages(qreal pageHeight);

// Paints documents one after another on a paged device, each from a new page, so a long
// document of many parts never has to exist as one. Pages are counted from 1.
class PagePainter
{
public:
    explicit PagePainter(QPagedPaintDevice &device);
    ~PagePainter();
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;

    bool isActive() const;
    QPainter &painter() { return *m_painter; }
    QSizeF pageSize() const;
    int pageCount() const { return m_pages; }

    // Starts a page: the first one as it is, every later one after a page break.
    bool startPage();
    // Lays the document out for the device and paints all its pages. Returns the number of
    // its first page, or 0 when the device refused a page.
    int paint(const QTextDocument &document);
    // The same for a document made for this device alone: laid out in place, without a copy.
    int paintInPlace(QTextDocument &document);
    // Ends painting; false if the device reported a failure at the end.
    bool finish();
    // Why paint() or paintInPlace() returned 0.
    const QString &error() const { return m_error; }

private:
    QPagedPaintDevice &m_device;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    QString m_error;
};
// Writes the report as a PDF file, whole or not at all (see base/outputfile.h): A4 with the
// margins a print leaves, or the given page layout (a print into a file).
Result<void> writeReportPdf(const QTextDocument &report, const QString &path);
Result<void> writeReportPdf(const QTextDocument &report, const QString &path,
                            const QPageLayout &layout);

} // namespace luve
