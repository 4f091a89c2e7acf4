// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/grid.h"

#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

class QLineEdit;
class QUndoStack;

namespace luve {

class GridModel;
class CellEditCommand;
class RowCommand;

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
//
// The grid keeps an undo history of its own: each time a cell's editor is open is one step,
// each row command is one (the growth that follows it included), and a growth on entering a
// cell is one. A deleted row comes back with its cells. Ctrl+Z in an open cell editor first
// takes back what was typed there, then steps back through the grid's history.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    explicit StringGrid(int columns, QWidget *parent = nullptr);
    using QTableView::edit;

    const Grid &grid() const;
    void setGrid(const Grid &grid); // replaces rows and cells; header texts stay
    void setHeaderTexts(const QStringList &texts);
    // The columns' widths, and from then on their shares of the grid's width: as the grid
    // grows or shrinks, the columns fill it in these proportions, or in the ones the user
    // dragged them to.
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

    // Puts rows of cells after the last row that holds text (into the empty rows there, then
    // as new rows), as one step of the undo history.
    void appendRows(const QList<QStringList> &rows, const QString &stepName);
    // Runs change (setCell, addRow, appendRows, ...) as one step of the undo history.
    void runAsOneStep(const QString &stepName, const std::function<void()> &change);

    // The history (setGrid() and setRowCount() start a new one, as a new entry does). Step
    // through it with undo() and redo(), which see to an open cell editor first.
    QUndoStack *undoStack() const { return m_undo; }
    void clearUndoHistory();
    bool canUndo() const; // the open cell editor's own typing included
    bool canRedo() const;

    // What the keys do with the focus in the grid or its cell editor: the open editor's own
    // commands, else the grid's (the current cell for the clipboard, all cells for select all).
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll() override;
    // Takes the clipboard's text before paste() puts it into a cell; returns whether it did
    // (the publications grid imports references this way).
    void setPasteHandler(std::function<bool(const QString &)> handler);

signals:
    void cellSelected(int column, int row); // grid row numbering, after the growth rule ran

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class CellEditCommand;
    friend class RowCommand;
    friend class LiveCellDelegate;

    enum class EditKey { None, Undo, Redo, Cut, Copy, Paste, SelectAll };
    static EditKey editKey(const QKeyEvent *event);
    void runEditKey(EditKey key);
    QLineEdit *openLineEditor() const; // the open editor of the current cell, if any

    // A row command as the user gives it: one step of the history, with the growth that
    // follows when the current cell had to move.
    void runRowCommand(const QString &name, const RowChange &change);
    // Undo and redo: the change, with the current cell and the selection kept in place.
    void applyRowChange(const RowChange &change);
    void applyCell(int column, int row, const QString &text);
    void recordCellEdit(int column, int row, const QString &before, const QString &after,
                        int session);

    // Runs a change of rows with the current cell and the selection kept where they stand in
    // the grid (Qt's own bookkeeping would move them with their rows). When the current row
    // is gone, the current cell moves to the same column of the new last row, and that move
    // is a cell selection like any other.
    // Returns whether the current cell moved; the caller runs what a cell selection runs.
    bool changeRows(const std::function<void()> &change);
    void growOnEntering(int row); // the growth rule for a cell being entered, recorded
    void commitOpenEditor();
    void openEditorIfShown();
    void fitColumns();
    void fitRowsToFont();

    GridModel *m_model;
    QUndoStack *m_undo;
    std::function<bool(const QString &)> m_pasteHandler;
    int m_editSession = 0; // keystrokes of one open editor merge into one step
    bool m_alwaysEditor = false;
    bool m_quiet = false; // moves of the current cell made by the grid's own bookkeeping
    bool m_inCurrentChanged = false;
    bool m_inCloseEditor = false;
    QList<double> m_columnShares; // empty: the columns keep the widths they have
    bool m_fittingColumns = false;
};

} // namespace luve
