#include "ui/stringgrid.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QRect>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>

namespace luve {

// The data rows of a Grid as a table model: model row r is grid row r + 1. Grid decides every
// change; the model only announces it, through beginInsertRows/beginRemoveRows, so the view
// keeps its cells in step.
class GridModel : public QAbstractTableModel
{
public:
    GridModel(int columns, QObject *parent) : QAbstractTableModel(parent), grid(columns) {}

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : grid.rowCount() - 1;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : grid.columnCount();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return grid.cell(index.column(), index.row() + 1);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole)
            return false;
        // The editor sends every keystroke; the same text again is no change.
        const QString text = value.toString();
        if (grid.cell(index.column(), index.row() + 1) == text)
            return true;
        if (!grid.setCell(index.column(), index.row() + 1, text))
            return false;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return headers.value(section);
        return section + 1;
    }

    void setHeaders(const QStringList &texts)
    {
        headers = texts;
        if (grid.columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, grid.columnCount() - 1);
    }

    void setGrid(const Grid &other)
    {
        beginResetModel();
        grid = other;
        endResetModel();
    }

    void setRowCount(int rowCount)
    {
        rowCount = Grid::validRowCount(rowCount);
        const int old = grid.rowCount();
        if (rowCount > old) {
            beginInsertRows({}, old - 1, rowCount - 2);
            grid.setRowCount(rowCount);
            endInsertRows();
        } else if (rowCount < old) {
            beginRemoveRows({}, rowCount - 1, old - 2);
            grid.setRowCount(rowCount);
            endRemoveRows();
        }
    }

    void setCell(int column, int row, const QString &text)
    {
        if (!grid.setCell(column, row, text))
            return;
        const QModelIndex changed = index(row - 1, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    }

    void addRow()
    {
        const int row = grid.rowCount() - 1;
        beginInsertRows({}, row, row);
        grid.addRow();
        endInsertRows();
    }

    void insertRow(int top)
    {
        const int row = grid.insertionRow(top);
        beginInsertRows({}, row - 1, row - 1);
        grid.insertRow(top);
        endInsertRows();
    }

    void deleteRow(int top)
    {
        switch (grid.deletionAt(top)) {
        case Grid::Deletion::None:
            break;
        case Grid::Deletion::EmptyOnlyRow:
            grid.deleteRow(top);
            emit dataChanged(index(0, 0), index(0, grid.columnCount() - 1),
                             {Qt::DisplayRole, Qt::EditRole});
            break;
        case Grid::Deletion::RemoveRow:
            beginRemoveRows({}, top - 1, top - 1);
            grid.deleteRow(top);
            endRemoveRows();
            break;
        }
    }

    void growOnSelect(int row)
    {
        if (!grid.growsOnSelect(row))
            return;
        const int added = grid.rowCount() - 1;
        beginInsertRows({}, added, added);
        grid.growOnSelect(row);
        endInsertRows();
    }

    Grid grid;
    QStringList headers;
};

QWidget *LiveCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // A screen reader names the cell being typed in by its column.
    editor->setAccessibleName(
        index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // Cells hold values of any length, as a file may bring them.
        line->setMaxLength(std::numeric_limits<int>::max());
        auto *self = const_cast<LiveCellDelegate *>(this);
        connect(line, &QLineEdit::textChanged, self, [self, line] {
            if (line->property(kOriginal).isValid())
                emit self->commitData(line);
        });
    }
    return editor;
}

void LiveCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QString text = index.data(Qt::EditRole).toString();
    // The model echoes each committed keystroke back; setting the same text again would
    // move the cursor to the end and forget the undo history.
    if (line->property(kOriginal).isValid() && line->text() == text)
        return;
    line->setText(text);
    if (!line->property(kOriginal).isValid())
        line->setProperty(kOriginal, text);
}

QString LiveCellDelegate::hintFor(const QModelIndex &) const
{
    return {};
}

QString LiveCellDelegate::originalText(QWidget *editor)
{
    return editor->property(kOriginal).toString();
}

StringGrid::StringGrid(int columns, QWidget *parent)
    : QTableView(parent), m_model(new GridModel(columns, this))
{
    setModel(m_model);
    setItemDelegate(new LiveCellDelegate(this));

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(24);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(false); // the header row is not selectable
    setCornerButtonEnabled(false);

    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    // Like the entry's grids, this one has a current cell from the start: the first data
    // cell. Getting there is no cell selection.
    changeRows([] {}, false);
}

const Grid &StringGrid::grid() const
{
    return m_model->grid;
}

void StringGrid::setGrid(const Grid &grid)
{
    changeRows([&] { m_model->setGrid(grid); }, false);
    openEditorIfShown();
}

void StringGrid::setHeaderTexts(const QStringList &texts)
{
    m_model->setHeaders(texts);
}

void StringGrid::setColumnWidths(const QList<int> &widths)
{
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths.at(column));
}

void StringGrid::setAlwaysShowEditor(bool on)
{
    m_alwaysEditor = on;
    openEditorIfShown();
}

int StringGrid::rowCount() const
{
    return m_model->grid.rowCount();
}

void StringGrid::setRowCount(int rowCount)
{
    changeRows([&] { m_model->setRowCount(rowCount); }, false);
}

QString StringGrid::cell(int column, int row) const
{
    return m_model->grid.cell(column, row);
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    m_model->setCell(column, row, text);
}

int StringGrid::selectionTopRow() const
{
    const QItemSelection selection = selectionModel()->selection();
    int top = -1;
    for (const QItemSelectionRange &range : selection)
        if (range.isValid() && (top < 0 || range.top() < top))
            top = range.top();
    if (top < 0 && currentIndex().isValid())
        top = currentIndex().row();
    return top < 0 ? 1 : top + 1;
}

void StringGrid::addRow()
{
    changeRows([&] { m_model->addRow(); }, true);
    setFocus();
    openEditorIfShown();
}

// The selection stays where it is: its top row is then the new empty row.
void StringGrid::insertRowAtSelection()
{
    const int top = selectionTopRow();
    changeRows([&] { m_model->insertRow(top); }, true);
    setFocus();
    openEditorIfShown();
}

void StringGrid::deleteRowAtSelection()
{
    const int top = selectionTopRow();
    changeRows([&] { m_model->deleteRow(top); }, true);
    setFocus();
    openEditorIfShown();
}

void StringGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::changeRows(const std::function<void()> &change, bool selectionMoves)
{
    // A half-typed cell belongs to the row it was typed in, before any row moves.
    commitOpenEditor();

    const QModelIndex before = currentIndex();
    const int column = before.isValid() ? before.column() : 0;
    const int row = before.isValid() ? before.row() : 0;
    // Plain numbers: the selection's own indexes are persistent and would move with the rows.
    QList<QRect> ranges;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        ranges.append(
            QRect(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom())));

    m_quiet = true;
    change();
    const int rows = m_model->rowCount();
    const int columns = m_model->columnCount();
    if (rows == 0 || columns == 0) {
        m_quiet = false;
        return;
    }
    const int newRow = std::min(row, rows - 1);
    const int newColumn = std::min(column, columns - 1);
    const QModelIndex current = m_model->index(newRow, newColumn);
    selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);

    QItemSelection selection;
    const bool moved = before.isValid() && newRow != row;
    if (!moved) {
        for (const QRect &range : ranges) {
            const int top = range.top();
            if (top >= rows || range.left() >= columns)
                continue;
            selection.select(m_model->index(top, range.left()),
                             m_model->index(std::min(range.bottom(), rows - 1),
                                            std::min(range.right(), columns - 1)));
        }
    }
    if (selection.isEmpty())
        selection.select(current, current);
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_quiet = false;

    if (moved && selectionMoves) {
        m_model->growOnSelect(newRow + 1);
        emit cellSelected(newColumn, newRow + 1);
    }
}

void StringGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base commits the editor of the cell being left, so the growth rule below sees
    // what was typed there (Tab from a cell of the last row to the next one).
    m_inCurrentChanged = true;
    QTableView::currentChanged(current, previous);
    m_inCurrentChanged = false;
    if (m_quiet || !current.isValid())
        return;
    m_model->growOnSelect(current.row() + 1);
    // Leaving an editor with Tab, the view opens the next one itself once the move is done.
    if (!m_inCloseEditor)
        openEditorIfShown();
    emit cellSelected(current.column(), current.row() + 1);
}

QModelIndex StringGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    return QTableView::moveCursor(cursorAction, modifiers);
}

void StringGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // What was typed is in the cell already; Esc puts back what the cell held before.
    if (hint == QAbstractItemDelegate::RevertModelCache) {
        const QModelIndex index = indexAt(editor->geometry().center());
        if (index.isValid())
            m_model->setData(index, LiveCellDelegate::originalText(editor), Qt::EditRole);
    }
    m_inCloseEditor = true;
    QTableView::closeEditor(editor, hint);
    m_inCloseEditor = false;
    // Enter and Esc end the edit but leave the cell current: with the editor always shown it
    // opens again at once. Leaving the cell or the grid is handled where that happens.
    if (!m_inCurrentChanged && (hint == QAbstractItemDelegate::SubmitModelCache ||
                                hint == QAbstractItemDelegate::RevertModelCache))
        openEditorIfShown();
}

bool StringGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Qt opens the editor of a clicked cell that was selected already only after the
    // double-click interval, in case a double click follows; the keys typed meanwhile find no
    // editor and are lost ("Schulz" becomes "chulz"). The editor opens at once instead: a
    // second click then lands in it.
    if (trigger == SelectedClicked && (editTriggers() & SelectedClicked) &&
        state() != EditingState && index.isValid() && selectionModel()->isSelected(index))
        trigger = EditKeyPressed;
    return QTableView::edit(index, trigger, event);
}

void StringGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // A click opens the editor in the cell it selects, not in the one that was current.
    if (!m_inCloseEditor && event->reason() != Qt::MouseFocusReason)
        openEditorIfShown();
}

void StringGrid::openEditorIfShown()
{
    if (!m_alwaysEditor || !hasFocus() || state() == QAbstractItemView::EditingState)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        edit(current);
}

} // namespace luve
