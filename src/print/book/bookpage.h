// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "print/report.h"

#include <QFont>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTextFormat>

#include <utility>
#include <vector>

class QPdfWriter;
class QTextBlock;
class QTextDocument;

// The book's page: its measures and fonts, and the pager that sets the book's documents on it.
namespace luve::book {

// Everything is laid out in points. At the PDF's usual 1200 dots per inch a text layout
// overflows after some 2,800 pages, which one long description reaches; in points it holds
// more than 40,000.
constexpr int kResolution = kLayoutResolution;
constexpr QSizeF kPaper(595.276, 841.890); // A4
constexpr qreal kLeft = 70.87;             // 25 mm
constexpr qreal kRight = 56.69;            // 20 mm
constexpr qreal kTop = 70.87;
constexpr qreal kBottom = 62.36; // 22 mm
constexpr qreal kHeadBaseline = 45.35;
constexpr qreal kFootBaseline = kPaper.height() - 34.0;
inline const QRectF kBody(kLeft, kTop, kPaper.width() - kLeft - kRight,
                          kPaper.height() - kTop - kBottom);

constexpr qreal kBodySize = 10;
inline const QString kSerif = QStringLiteral("DejaVu Serif");
inline const QString kSans = QStringLiteral("DejaVu Sans");

// Qt's shaping draws "ff" and "fi" as one ligature glyph, and the text layer then holds the
// ligature's code point: a search for "Wasserstoff" would find nothing.
QFont bookFont(const QString &family, qreal points, bool bold = false);

// Qt takes the margins, indents and line heights of a text document in pixels of 96 dots per
// inch and scales them to the device: the book gives them in points.
constexpr qreal px(qreal points)
{
    return points * 96.0 / kResolution;
}

// Block property: a heading that must not stand alone at the foot of a page.
constexpr int kKeepWithNext = QTextFormat::UserProperty + 0x4b57;

// Characters no program can show become U+FFFD, as on the web page.
QString printable(QString text);

QString nativePath(const QString &path);

// Where something stands in the finished book: its printed page number and its distance from
// the top of the paper, in points.
struct Place
{
    int page = 0;
    qreal y = 0;
};

Error pageRefused();

// A link on a page of the finished book: the page's printed number, the area in points from
// the top left of the paper, and where it leads.
struct Link
{
    int page = 0;
    QRectF area;
    Place target;
};

// Paints documents one after another on the book's pages, each below the one before it, or
// from the top of a new page; draws the running head and the page number on every page.
class Pager
{
public:
    Pager(QPdfWriter &writer, const QString &title);

    bool isActive() const { return m_painter.isActive(); }
    QPainter &painter() { return m_painter; }
    bool finish() { return m_painter.end(); }

    // The printed number the next page gets.
    void setNextNumber(int number) { m_number = number - 1; }

    // Starts a page; its running head names section. A page without a number (the title page)
    // has no head either.
    bool newPage(const QString &section, bool numbered = true);

    // Lays the document out in the body of the pages and paints it: from the top of a new page,
    // or below what the current page holds. Headings marked to keep with what follows never end
    // a page. The places of the document's blocks are known afterwards (place()).
    Result<void> flow(QTextDocument &document, bool fromNewPage, const QString &section, qreal gap);

    // Where the block's first line stands, after flow().
    Place place(const QTextDocument &document, const QTextBlock &block) const;

    // Links the block's text from position from to position to (within the block), as flow()
    // laid it out, to target: one area for each line it stands on.
    void link(const QTextBlock &block, int from, int to, Place target);
    // Links an area of the current page to target.
    void link(const QRectF &area, Place target) { m_links.push_back({m_number, area, target}); }
    // The links made so far, in the order they were made.
    std::vector<Link> takeLinks() { return std::move(m_links); }

private:
    QPdfWriter &m_writer;
    QString m_title;
    QPainter m_painter;
    QFont m_headFont;
    int m_pages = 0;       // pages begun
    int m_number = 0;      // the printed number of the current page
    int m_firstNumber = 0; // the number of the page the last document began on
    qreal m_y = 0;         // how far the current page's body is filled
    std::vector<Link> m_links;
};

} // namespace luve::book
