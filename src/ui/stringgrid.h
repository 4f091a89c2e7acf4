#pragma once

#include "document/grid.h"

#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace luve {

class GridModel;

// A string grid holds what is typed as it is typed: the cell editor hands every change to the
// model at once, so saving, printing and the questions see a cell whose editor is still open.
// A grid's own delegate must derive from this one.
class LiveCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

    // The text the cell held when its editor opened: Esc brings it back.
    static QString originalText(QWidget *editor);
    // What the cell's tooltip says about its text besides the text itself (marks, hints).
    virtual QString hintFor(const QModelIndex &index) const;

private:
    static constexpr const char *kOriginal = "luveOriginalText";
};

// A string grid over luve::Grid (`wissenschaftler`, `veroeffentlichungen`): the header texts
// are row 0, the data rows are the view's rows (view row r is grid row r + 1). Tab moves from
// cell to cell, a new current cell runs the growth rule, rows are 24 pixels and can't be resized.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit StringGrid(int columns, QWidget *parent = nullptr);
    using QTableView::edit;

    const Grid &grid() const;
    void setGrid(const Grid &grid); // replaces rows and cells; header texts stay
    void setHeaderTexts(const QStringList &texts);
    void setColumnWidths(const QList<int> &widths);
    void setAlwaysShowEditor(bool on); // the in-place editor opens whenever a cell is current

    int rowCount() const; // including the header row, as the entry counts rows
    void setRowCount(int rowCount);
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    // The grid row commands; each works on the selection's top data row and gives the grid
    // the focus back.
    void addRow();
    void insertRowAtSelection();
    void deleteRowAtSelection();
    int selectionTopRow() const; // grid row (1-based), 1 when nothing is selected

signals:
    void cellSelected(int column, int row); // grid row numbering, after the growth rule ran

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    // Runs a change of rows with the current cell and the selection kept where they stand in
    // the grid (Qt's own bookkeeping would move them with their rows). When the current row
    // is gone, the current cell moves to the same column of the new last row, and that move
    // is a cell selection like any other.
    void changeRows(const std::function<void()> &change, bool selectionMoves);
    void commitOpenEditor();
    void openEditorIfShown();

    GridModel *m_model;
    bool m_alwaysEditor = false;
    bool m_quiet = false; // moves of the current cell made by the grid's own bookkeeping
    bool m_inCurrentChanged = false;
    bool m_inCloseEditor = false;
};

} // namespace luve
