// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QAbstractItemView;
class QModelIndex;

namespace luve {

// Shows a cell's whole text as its tooltip when the column is too narrow for it, together
// with what the grid's delegate has to say about the cell.
class CellToolTip : public QObject
{
public:
    explicit CellToolTip(QAbstractItemView *view);

    // The tooltip for index: its text when the cell cuts it off, otherwise empty.
    static QString toolTipFor(const QAbstractItemView *view, const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
};

} // namespace luve
