// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/book/bookcontents.h"

#include "print/compilation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace luve::book {

// Lays out the book's contents: wrapped titles on the left, page numbers flush right, and a link
// over each entry. count() and paint() both go through run(), which without a pager does the same
// measuring and page breaking but draws nothing. Any change to a height or a break therefore
// belongs outside the pager checks, or the counted pages no longer match the painted ones.
ContentsPages::ContentsPages(QPaintDevice *device) : m_device(device)
{
    m_font = bookFont(kSerif, kBodySize);
    m_strong = bookFont(kSans, kBodySize, true);
    m_heading = bookFont(kSans, 16, true);
}

int ContentsPages::run(const std::vector<ContentsLine> &lines, Pager *pager)
{
    const QFontMetricsF numbers(m_font, m_device);
    // Keeps a column free for a number of five digits and a gap of 8, so titles wrap before they
    // reach it.
    const qreal numberRoom = numbers.horizontalAdvance(QStringLiteral("00000")) + 8;
    const QFontMetricsF heading(m_heading, m_device);
    int pages = 0;
    qreal y = 0;
    auto startPage = [&]() {
        ++pages;
        if (pager && !pager->newPage(kContentsTitle))
            return false;
        y = 0;
        if (pages == 1) {
            if (pager) {
                pager->painter().setFont(m_heading);
                pager->painter().drawText(QPointF(kBody.left(), kBody.top() + heading.ascent()),
                                          kContentsTitle);
            }
            // Moved down when counting too, as the heading takes its room on the first page either
            // way.
            y = heading.lineSpacing() + 10;
        }
        return true;
    };
    // Comes before the loop, so contents without lines still make one page with the heading.
    if (!startPage())
        return 0;
    for (const ContentsLine &line : lines) {
        const QFont &font = line.strong ? m_strong : m_font;
        const qreal indent = line.level * 14;
        QTextLayout layout(printable(line.text), font, m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine text = layout.createLine(); text.isValid(); text = layout.createLine()) {
            text.setLineWidth(kBody.width() - indent - numberRoom);
            text.setPosition(QPointF(0, height));
            height += text.height();
        }
        layout.endLayout();
        // A strong line gets a gap above it, but not at the top of a page. If the line moves to a
        // new page, the gap is dropped.
        const qreal before = line.strong && y > 0 ? 6 : 0;
        // An entry is never split. With a body height of 600, y at 590 and a height of 14 it opens
        // a new page. One taller than a page is set at the top it already has, as y > 0 keeps it
        // from leaving an empty page behind.
        if (y + before + height > kBody.height() && y > 0) {
            if (!startPage())
                return 0;
        } else {
            y += before;
        }
        if (pager) {
            QPainter &p = pager->painter();
            p.setPen(Qt::black);
            layout.draw(&p, QPointF(kBody.left() + indent, kBody.top() + y));
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            const QString number = QString::number(line.target.page);
            const QFontMetricsF metrics(font, m_device);
            p.setFont(font);
            // The number stands on the baseline of the title's last line, so for a title of three
            // lines it is beside the third.
            p.drawText(QPointF(kBody.right() - metrics.horizontalAdvance(number),
                               kBody.top() + y + last.y() + last.ascent()),
                       number);
            // The whole line leads to its page: the title and the number.
            pager->link(
                QRectF(kBody.left() + indent, kBody.top() + y, kBody.width() - indent, height),
                line.target);
        }
        y += height + 1;
    }
    return pages;
}

} // namespace luve::book
