// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/report.h"

#include "base/outputfile.h"
#include "base/xmltext.h"
#include "document/caption.h"
#include "render/descriptionformat.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace luve {

namespace {

// What a layout's positions can hold (26.6 fixed point), with room to spare.
constexpr double kLayoutLimit = 0.9 * (2147483647.0 / 64.0);

// Puts text on a line of its own at the end of the report. A report that is empty or ends
// with a line break gets the text and then a break; otherwise the break comes first and no
// break follows, which is how the line after the description merely ends its last line.
// The appended lines are plain text in the report's default font, whatever the
// description's last character carried; what no written document may hold is left out.
void appendLine(QTextCursor &cursor, const QString &line)
{
    const QString text = xmlSafeText(line);
    const QTextCharFormat plain;
    cursor.movePosition(QTextCursor::End);
    if (cursor.block().length() == 1) {
        cursor.insertText(text, plain);
        cursor.insertBlock(QTextBlockFormat(), plain);
    } else {
        cursor.insertBlock(QTextBlockFormat(), plain);
        cursor.insertText(text, plain);
    }
}

// The description without its final paragraph end: the lone CR the import leaves behind, or
// a closing CR LF. Its last real character always stays.
Description withoutFinalParagraphEnd(const Description &description)
{
    const QString &text = description.text();
    qsizetype keep = text.size();
    if (text.endsWith(u"\r\n"))
        keep -= 2;
    else if (text.endsWith(u'\r'))
        keep -= 1;
    Description kept = description;
    kept.truncate(keep);
    return kept;
}

// Gives the characters from start to end the report's height and nothing else of the screen's
// sizes; bold, italic, colours, faces and raised or lowered text stay as inserted.
void setReportHeight(QTextDocument &document, int start, int end)
{
    QList<std::pair<FormatRange, QTextCharFormat>> pieces;
    forEachFormatRange(document, start, end, [&pieces](const FormatRange &range) {
        if (range.isBreak)
            return;
        QTextCharFormat format = range.format;
        format.clearProperty(QTextFormat::FontPixelSize);
        format.setFontPointSize(kReportPointSize);
        pieces.append({range, format});
    });
    // One edit block: outside one, every move of the cursor lays its paragraph out again (to
    // know where the caret would stand), and every change of format throws that layout away.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const auto &[range, format] : std::as_const(pieces)) {
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
    cursor.endEditBlock();
}

// The description without what no written document may hold (see base/xmltext.h). The text
// document would even take U+FDD0 and U+FDD1 for the edges of a frame of its own.
Description withoutXmlForbidden(const Description &description)
{
    if (firstXmlForbidden(description.text()) < 0)
        return description;
    Description safe;
    for (const Run &run : description.runs())
        safe.append(xmlSafeText(run.text), run.attrs);
    return safe;
}

QString pathText(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

PagePainter::PagePainter(QPagedPaintDevice &device)
    : m_device(device), m_painter(std::make_unique<QPainter>())
{
    m_painter->begin(&device);
}

PagePainter::~PagePainter()
{
    if (m_painter->isActive())
        m_painter->end();
}

bool PagePainter::isActive() const
{
    return m_painter->isActive();
}

QSizeF PagePainter::pageSize() const
{
    return QSizeF(m_device.width(), m_device.height());
}

bool PagePainter::startPage()
{
    if (m_pages > 0 && !m_device.newPage())
        return false;
    ++m_pages;
    return true;
}

int PagePainter::paint(const QTextDocument &document)
{
    // The layout is made for the device, so fonts and line breaks come out in its resolution;
    // the document itself stays untouched for the next print.
    const std::unique_ptr<QTextDocument> pages(document.clone());
    pages->setDefaultFont(document.defaultFont());
    return paintInPlace(*pages);
}

bool layoutFits(const QTextDocument &pages)
{
    double height = 0;
    for (QTextBlock block = pages.begin(); block.isValid(); block = block.next())
        height += pages.documentLayout()->blockBoundingRect(block).height();
    return height <= kLayoutLimit;
}

int mostLaidOutPages(qreal pageHeight)
{
    return int(kLayoutLimit / pageHeight);
}

Result<void> layOutForDevice(QTextDocument &pages, QPagedPaintDevice &device)
{
    // A document without a page size is not laid out: its layout, made on first asking, is
    // then laid out once, for the device, instead of first for the screen and then again.
    pages.setPageSize(QSizeF(0, 0));
    pages.documentLayout()->setPaintDevice(&device);
    const QSizeF size(device.width(), device.height());
    pages.setPageSize(size);
    if (!layoutFits(pages)) {
        return Error{QStringLiteral("Der Bericht ist zu lang: er füllte mehr als %1 Seiten, "
                                    "mehr als sich setzen lässt. Bitte kürzen Sie die "
                                    "Projektbeschreibung.")
                         .arg(mostLaidOutPages(size.height()))};
    }
    return {};
}

int PagePainter::paintInPlace(QTextDocument &pages)
{
    const QSizeF size = pageSize();
    if (pages.documentLayout()->paintDevice() != &m_device || pages.pageSize() != size) {
        Result<void> laidOut = layOutForDevice(pages, m_device);
        if (!laidOut) {
            m_error = laidOut.error();
            return 0;
        }
    }

    QAbstractTextDocumentLayout::PaintContext context;
    // Paper is white whatever the desktop's colour scheme says.
    context.palette.setColor(QPalette::Text, Qt::black);

    const int first = m_pages + 1;
    const int pageCount = pages.pageCount();
    for (int page = 0; page < pageCount; ++page) {
        if (!startPage()) {
            m_error = QStringLiteral("Das Gerät hat keine neue Seite angenommen.");
            return 0;
        }
        const qreal top = page * size.height();
        m_painter->save();
        m_painter->translate(0, -top);
        context.clip = QRectF(QPointF(0, top), size);
        pages.documentLayout()->draw(m_painter.get(), context);
        m_painter->restore();
    }
    return first;
}

bool PagePainter::finish()
{
    return m_painter->end();
}

QStringList reportLines(const ProjectRecord &record, const QDate &date, const QLocale &locale)
{
    const std::unique_ptr<QTextDocument> report = buildReport(record, date, locale);
    QStringList lines;
    for (QTextBlock block = report->begin(); block.isValid(); block = block.next())
        lines.append(block.text().split(QChar::LineSeparator));
    // The last line's break leaves an empty paragraph behind it.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

std::unique_ptr<QTextDocument> buildReport(const ProjectRecord &record, const QDate &date,
                                           const QLocale &locale)
{
    auto report = std::make_unique<QTextDocument>();
    report->setUndoRedoEnabled(false);
    report->setMetaInformation(QTextDocument::DocumentTitle, kTitle);
    QFont font = report->defaultFont();
    font.setPointSizeF(kReportPointSize);
    // Shaping would draw "ff" as one ligature glyph, and the PDF's text would then hold the
    // ligature's code point: a search for "Wasserstoff" would find nothing.
    font.setStyleStrategy(QFont::PreferNoShaping);
    report->setDefaultFont(font);

    QTextCursor cursor(report.get());
    appendLine(cursor, kTitle + u' ' + locale.toString(date, QLocale::ShortFormat));
    appendLine(cursor, QString());
    appendLine(cursor, QStringLiteral("Fachbereich: ") + record.fbnr);
    appendLine(cursor, QStringLiteral("Institutskennbuchstaben: ") + record.instkenn);
    appendLine(cursor, QStringLiteral("Arbeitsbereichskennbuchstaben: ") + record.abkenn);
    appendLine(cursor, QStringLiteral("Projektnummer: ") + record.laufnr);
    appendLine(cursor, QStringLiteral("Drittmittelgeber: ") + record.drittmittel);
    appendLine(cursor, QStringLiteral("Projektbezeichnung: ") + record.Name);
    appendLine(cursor, QStringLiteral("Angaben zum Projekt: "));

    // The description goes in at the end, right behind the line break of the line above.
    const Description description = withoutXmlForbidden(withoutFinalParagraphEnd(record.rtftext));
    if (!description.isEmpty()) {
        cursor.movePosition(QTextCursor::End);
        const int start = cursor.position();
        insertDescription(cursor, description);
        setReportHeight(*report, start, cursor.position());
    }

    appendLine(cursor, QString());
    appendLine(cursor, QString());
    appendLine(cursor, QStringLiteral("Sachregister-Einträge zum Projekt:"));
    for (const QString &keyword : record.Register) {
        if (!keyword.isEmpty())
            appendLine(cursor, QStringLiteral("   ") + keyword);
    }

    appendLine(cursor, QString());
    appendLine(cursor, QStringLiteral("Beteiligte Wissenschaftler:"));
    const Grid &scientists = record.wissenschaftler;
    for (int row = 1; row < scientists.rowCount(); ++row) {
        QString cells;
        for (int column = 0; column < kScientistColumns; ++column)
            cells += scientists.cell(column, row) + u' ';
        // Only a row of four empty cells is left out; a cell holding a blank counts.
        if (cells != QStringLiteral("    "))
            appendLine(cursor, QStringLiteral("   ") + cells);
    }

    appendLine(cursor, QString());
    appendLine(cursor, QStringLiteral("Veröffentlichungen:"));
    const Grid &publications = record.veroeffentlichungen;
    for (int row = 1; row < publications.rowCount(); ++row) {
        appendLine(cursor, QStringLiteral("  ") + publications.cell(0, row));
        appendLine(cursor, QStringLiteral("      ") + publications.cell(1, row));
    }

    appendLine(cursor, QString());
    appendLine(cursor, QStringLiteral("Ende der Projektangaben."));
    return report;
}

Result<void> paintReport(const QTextDocument &report, QPagedPaintDevice &device)
{
    // Laid out before the device is opened: a report too long to be laid out starts no print
    // job. The report itself stays untouched for the next print.
    const std::unique_ptr<QTextDocument> layout(report.clone());
    layout->setDefaultFont(report.defaultFont());
    Result<void> laidOut = layOutForDevice(*layout, device);
    if (!laidOut)
        return laidOut;
    PagePainter pages(device);
    if (!pages.isActive())
        return Error{QStringLiteral("Auf dem Gerät lässt sich nicht zeichnen.")};
    const bool painted = pages.paintInPlace(*layout) > 0;
    if (!pages.finish() && painted)
        return Error{QStringLiteral("Das Gerät meldete am Ende einen Fehler.")};
    if (!painted)
        return Error{pages.error()};
    return {};
}

Result<void> writeReportPdf(const QTextDocument &report, const QString &path)
{
    // A PDF has no printable area of its own; these are the margins a print would leave.
    return writeReportPdf(report, path,
                          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
}

Result<void> writeReportPdf(const QTextDocument &report, const QString &path,
                            const QPageLayout &layout)
{
    OutputFile file(path, QStringLiteral("Die PDF-Datei"));
    if (Result<void> opened = file.open(); !opened)
        return opened;
    Result<void> painted;
    {
        QPdfWriter writer(&file.device());
        writer.setTitle(kTitle);
        writer.setCreator(kTitle);
        // In points a layout holds some 40,000 pages; at the usual 1200 dots per inch one long
        // description would overflow it.
        writer.setResolution(kLayoutResolution);
        writer.setPageLayout(layout);
        painted = paintReport(report, writer);
    }
    if (!painted) {
        return Error{
            QStringLiteral("Der Bericht konnte nicht in die PDF-Datei „%1“ gezeichnet werden. %2")
                .arg(pathText(path), painted.error())};
    }
    return file.commit();
}

} // namespace luve
