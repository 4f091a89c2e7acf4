// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/book/bookpage.h"

#include "base/xmltext.h"
#include "document/checks.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace luve::book {

QFont bookFont(const QString &family, qreal points, bool bold)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString printable(QString text)
{
    for (QChar &c : text) {
        if (isUndisplayable(c))
            c = QChar(QChar::ReplacementCharacter);
    }
    return xmlSafeText(text);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

Error pageRefused()
{
    return Error{QStringLiteral("Der Bericht konnte nicht in die PDF-Datei gezeichnet werden.")};
}

namespace {

// The document's first block is an empty spacer (see newDocument()); the top margin of the
// block after it sets where the text begins on the first page.
void setTopMargin(QTextDocument &document, qreal margin)
{
    QTextCursor cursor(document.firstBlock().next());
    QTextBlockFormat format = cursor.blockFormat();
    format.setTopMargin(px(margin));
    cursor.setBlockFormat(format);
}

int pageOf(qreal y)
{
    return int(y / kBody.height());
}

// The first heading that a page break parts: between two of its own lines (a long heading
// wraps), or between its last line and the first line after it.
QTextBlock separatedHeading(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.blockFormat().boolProperty(kKeepWithNext))
            continue;
        const QTextBlock next = block.next();
        const QTextLayout *own = block.layout();
        const QTextLayout *following = next.isValid() ? next.layout() : nullptr;
        if (!own || !following || own->lineCount() == 0 || following->lineCount() == 0)
            continue;
        const QTextLine first = own->lineAt(0);
        const QTextLine end = own->lineAt(own->lineCount() - 1);
        const QTextLine start = following->lineAt(0);
        const int page = pageOf(own->position().y() + first.y());
        if (page != pageOf(own->position().y() + end.y()) ||
            page != pageOf(following->position().y() + start.y()))
            return block;
    }
    return {};
}

// The running head's title (left) and section (right), shortened with "…" to share the
// line: either keeps its whole width while it needs no more than half the line; of two long
// ones each gets half.
QStringList runningHead(const QFontMetricsF &metrics, const QString &title, const QString &section)
{
    constexpr qreal gap = 24;
    const qreal room = kBody.width() - gap;
    const qreal titleWidth = metrics.horizontalAdvance(title);
    const qreal sectionRoom = std::max(room / 2, room - titleWidth);
    const QString shownSection = metrics.elidedText(section, Qt::ElideRight, sectionRoom);
    const qreal titleRoom = std::max(0.0, room - metrics.horizontalAdvance(shownSection));
    return {metrics.elidedText(title, Qt::ElideRight, titleRoom), shownSection};
}

} // namespace

Pager::Pager(QPdfWriter &writer, const QString &title) : m_writer(writer), m_title(title)
{
    m_painter.begin(&writer);
    m_headFont = bookFont(kSans, 8);
}

bool Pager::newPage(const QString &section, bool numbered)
{
    if (m_pages > 0 && !m_writer.newPage())
        return false;
    ++m_pages;
    ++m_number;
    m_y = 0;
    if (!numbered)
        return true;
    m_painter.setPen(Qt::black);
    m_painter.setFont(m_headFont);
    const QFontMetricsF metrics(m_headFont, &m_writer);
    const QStringList head = runningHead(metrics, m_title, section);
    m_painter.drawText(QPointF(kBody.left(), kHeadBaseline), head.at(0));
    m_painter.drawText(
        QPointF(kBody.right() - metrics.horizontalAdvance(head.at(1)), kHeadBaseline), head.at(1));
    m_painter.setPen(QPen(Qt::black, 0.4));
    m_painter.drawLine(QPointF(kBody.left(), kHeadBaseline + 5),
                       QPointF(kBody.right(), kHeadBaseline + 5));
    const QString number = QString::number(m_number);
    m_painter.setFont(bookFont(kSerif, 9));
    const QFontMetricsF numberMetrics(m_painter.font(), &m_writer);
    m_painter.drawText(
        QPointF(kBody.center().x() - numberMetrics.horizontalAdvance(number) / 2, kFootBaseline),
        number);
    return true;
}

Result<void> Pager::flow(QTextDocument &document, bool fromNewPage, const QString &section,
                         qreal gap)
{
    document.setDocumentMargin(0);
    document.setPageSize(QSizeF(0, 0));
    document.documentLayout()->setPaintDevice(&m_writer);
    // Below what the page holds, if at least a line fits there.
    bool below =
        !fromNewPage && m_pages > 0 && m_y > 0 && m_y + gap + 3 * kBodySize < kBody.height();
    setTopMargin(document, below ? m_y + gap : 0);
    // The glyphs shaped for the layout are kept for painting, which otherwise shapes every
    // paragraph again: a third of the time a long one takes.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    document.setPageSize(kBody.size());

    // Each round moves one heading that ended a page to the next one.
    for (int round = 0; round < 64; ++round) {
        QTextBlock heading = separatedHeading(document);
        if (!heading.isValid())
            break;
        while (heading.previous().isValid() &&
               heading.previous().blockFormat().boolProperty(kKeepWithNext))
            heading = heading.previous();
        if (heading.previous() == document.firstBlock()) {
            if (!below)
                break; // a page of headings alone: nothing better to do
            below = false;
            setTopMargin(document, 0);
        } else {
            QTextCursor cursor(heading);
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.mergeBlockFormat(format);
        }
    }

    if (!layoutFits(document)) {
        return Error{QStringLiteral("Er füllte mehr als %1 Seiten, mehr als sich setzen "
                                    "lässt.")
                         .arg(mostLaidOutPages(kBody.height()))};
    }

    const qreal bottom =
        document.documentLayout()->blockBoundingRect(document.lastBlock()).bottom();
    const int last = std::max(0, int(std::ceil(bottom / kBody.height())) - 1);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    for (int page = 0; page <= last; ++page) {
        if ((page > 0 || !below) && !newPage(section))
            return pageRefused();
        if (page == 0)
            m_firstNumber = m_number;
        const qreal top = page * kBody.height();
        m_painter.save();
        m_painter.translate(kBody.left(), kBody.top() - top);
        context.clip = QRectF(QPointF(0, top), kBody.size());
        m_painter.setClipRect(context.clip);
        document.documentLayout()->draw(&m_painter, context);
        m_painter.restore();
    }
    m_y = bottom - last * kBody.height();
    return {};
}

Place Pager::place(const QTextDocument &document, const QTextBlock &block) const
{
    qreal y = document.documentLayout()->blockBoundingRect(block).top();
    if (block.layout() && block.layout()->lineCount() > 0)
        y = block.layout()->position().y() + block.layout()->lineAt(0).y();
    const int page = int(y / kBody.height());
    return {m_firstNumber + page, kBody.top() + y - page * kBody.height()};
}

void Pager::link(const QTextBlock &block, int from, int to, Place target)
{
    const QTextLayout *layout = block.layout();
    if (!layout)
        return;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int start = std::max(from, line.textStart());
        const int end = std::min(to, line.textStart() + line.textLength());
        if (start >= end)
            continue;
        const qreal x1 = line.cursorToX(start);
        const qreal x2 = line.cursorToX(end);
        const qreal y = layout->position().y() + line.y();
        const int page = pageOf(y);
        const QRectF area(kBody.left() + layout->position().x() + std::min(x1, x2),
                          kBody.top() + y - page * kBody.height(), std::abs(x2 - x1),
                          line.height());
        m_links.push_back({m_firstNumber + page, area, target});
    }
}

} // namespace luve::book
