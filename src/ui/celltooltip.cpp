// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/celltooltip.h"

#include "ui/stringgrid.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace luve {

CellToolTip::CellToolTip(QAbstractItemView *view) : QObject(view), m_view(view)
{
    view->viewport()->installEventFilter(this);
}

QString CellToolTip::toolTipFor(const QAbstractItemView *view, const QModelIndex &index)
{
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    // The item delegate leaves this margin on each side of the text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int needed = view->fontMetrics().horizontalAdvance(text) + 2 * margin;
    return needed > view->visualRect(index).width() ? text : QString();
}

bool CellToolTip::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: while the view is being destroyed its children still send events, and
    // the view must not be asked for anything then.
    if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
        return false;
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = m_view->indexAt(help->pos());
    QString tip = toolTipFor(m_view, index);
    // The grid's delegate may have its own word on the cell (a character the file can't hold,
    // a misspelt word).
    if (const auto *delegate = qobject_cast<const LiveCellDelegate *>(m_view->itemDelegate());
        delegate && index.isValid()) {
        const QString hint = delegate->hintFor(index);
        if (!hint.isEmpty())
            tip = tip.isEmpty() ? hint : tip + QStringLiteral("\n\n") + hint;
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, m_view->viewport(), m_view->visualRect(index));
    return true;
}

} // namespace luve
