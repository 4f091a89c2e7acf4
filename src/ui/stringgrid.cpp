// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stringgrid.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QRect>
#include <QStyledItemDelegate>
#include <QUndoCommand>
#include <QUndoStack>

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
        const QString before = grid.cell(index.column(), index.row() + 1);
        if (before == text)
            return true;
        if (edited) {
            edited(index.column(), index.row() + 1, before, text);
            return true;
        }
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

    // Announces the change to the view as it happens.
    void apply(const RowChange &change)
    {
        switch (change.kind) {
        case RowChange::Kind::None:
            break;
        case RowChange::Kind::Insert:
            if (change.row < 1 || change.row > grid.rowCount())
                break;
            beginInsertRows({}, change.row - 1, change.row - 1);
            grid.apply(change);
            endInsertRows();
            break;
        case RowChange::Kind::Remove:
            if (change.row < 1 || change.row >= grid.rowCount())
                break;
            beginRemoveRows({}, change.row - 1, change.row - 1);
            grid.apply(change);
            endRemoveRows();
            break;
        case RowChange::Kind::Replace:
            grid.apply(change);
            emit dataChanged(index(change.row - 1, 0),
                             index(change.row - 1, grid.columnCount() - 1),
                             {Qt::DisplayRole, Qt::EditRole});
            break;
        }
    }

    Grid grid;
    QStringList headers;
    // Where the editor's changes go instead of straight into the grid: the undo history.
    std::function<void(int column, int row, const QString &before, const QString &after)> edited;
};

// One cell's change. The keystrokes of one open editor come one by one and merge into one
// step; a step that ends where it began is dropped.
class CellEditCommand : public QUndoCommand
{
public:
    CellEditCommand(StringGrid *grid, int column, int row, QString before, QString after,
                    int session)
        : QUndoCommand(StringGrid::tr("Eingabe")), m_grid(grid), m_column(column), m_row(row),
          m_before(std::move(before)), m_after(std::move(after)), m_session(session)
    {
    }

    int id() const override { return m_session >= 0 ? 1 : -1; }
    void redo() override { m_grid->applyCell(m_column, m_row, m_after); }
    void undo() override { m_grid->applyCell(m_column, m_row, m_before); }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const CellEditCommand *>(other);
        if (next->m_session != m_session || next->m_column != m_column || next->m_row != m_row)
            return false;
        m_after = next->m_after;
        setObsolete(m_after == m_before);
        return true;
    }

private:
    StringGrid *m_grid;
    int m_column;
    int m_row;
    QString m_before;
    QString m_after;
    int m_session;
};

// A change of rows. The growth on entering a cell has happened when it is recorded; every
// other change happens as it is recorded.
class RowCommand : public QUndoCommand
{
public:
    RowCommand(StringGrid *grid, RowChange change, const QString &name, bool happened = false)
        : QUndoCommand(name), m_grid(grid), m_change(std::move(change)), m_happened(happened)
    {
    }

    void redo() override
    {
        if (m_happened) {
            m_happened = false;
            return;
        }
        m_grid->applyRowChange(m_change);
    }
    void undo() override { m_grid->applyRowChange(m_change.inverse()); }

private:
    StringGrid *m_grid;
    RowChange m_change;
    bool m_happened;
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
        // Undo and redo keys in the editor step on through the grid's history.
        if (auto *grid = qobject_cast<StringGrid *>(parent ? parent->parentWidget() : nullptr))
            line->installEventFilter(grid);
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
    : QTableView(parent), m_model(new GridModel(columns, this)), m_undo(new QUndoStack(this))
{
    setModel(m_model);
    m_model->edited = [this](int column, int row, const QString &before, const QString &after) {
        recordCellEdit(column, row, before, after, m_editSession);
    };
    setItemDelegate(new LiveCellDelegate(this));

    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    fitRowsToFont();

    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(false); // the header row is not selectable
    // A width the user drags a column to is the column's new share.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (m_fittingColumns || m_columnShares.isEmpty())
            return;
        for (int column = 0; column < m_columnShares.size(); ++column)
            m_columnShares[column] = columnWidth(column);
    });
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
    changeRows([] {});
}

const Grid &StringGrid::grid() const
{
    return m_model->grid;
}

void StringGrid::setGrid(const Grid &grid)
{
    changeRows([&] { m_model->setGrid(grid); });
    clearUndoHistory();
    openEditorIfShown();
}

void StringGrid::setHeaderTexts(const QStringList &texts)
{
    m_model->setHeaders(texts);
}

void StringGrid::setColumnWidths(const QList<int> &widths)
{
    m_columnShares.clear();
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidth(column, widths.at(column));
    for (int width : widths)
        m_columnShares.append(width);
    if (isVisible())
        fitColumns();
}

void StringGrid::fitColumns()
{
    double total = 0;
    for (double share : std::as_const(m_columnShares))
        total += share;
    const int available = viewport()->width();
    if (total <= 0 || available <= 0)
        return;
    m_fittingColumns = true;
    // Rounded at the running sum, so that the last column ends at the viewport's edge.
    double sum = 0;
    int left = 0;
    for (int column = 0; column < m_columnShares.size(); ++column) {
        sum += m_columnShares.at(column);
        const int right = qRound(available * sum / total);
        setColumnWidth(column, right - left);
        left = right;
    }
    m_fittingColumns = false;
}

void StringGrid::fitRowsToFont()
{
    // A row is high enough for a cell's editor in the grid's font; at the usual size that is
    // the classic 24 pixels.
    QLineEdit probe;
    probe.setFont(font());
    verticalHeader()->setDefaultSectionSize(qMax(24, probe.sizeHint().height()));
}

void StringGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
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
    changeRows([&] { m_model->setRowCount(rowCount); });
    clearUndoHistory();
}

QString StringGrid::cell(int column, int row) const
{
    return m_model->grid.cell(column, row);
}

void StringGrid::setCell(int column, int row, const QString &text)
{
    const QString before = m_model->grid.cell(column, row);
    if (row < 1 || row >= rowCount() || column < 0 || column >= m_model->columnCount() ||
        before == text)
        return;
    recordCellEdit(column, row, before, text, -1);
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
    commitOpenEditor();
    runRowCommand(tr("Hinzufügen"), m_model->grid.addition());
}

// The selection stays where it is: its top row is then the new empty row.
void StringGrid::insertRowAtSelection()
{
    commitOpenEditor();
    runRowCommand(tr("Einfügen"), m_model->grid.insertion(selectionTopRow()));
}

void StringGrid::deleteRowAtSelection()
{
    commitOpenEditor();
    runRowCommand(tr("Löschen"), m_model->grid.deletion(selectionTopRow()));
}

void StringGrid::runRowCommand(const QString &name, const RowChange &change)
{
    const bool changes =
        change.kind != RowChange::Kind::None &&
        !(change.kind == RowChange::Kind::Replace && change.cells == change.previous);
    if (changes) {
        m_undo->beginMacro(name);
        const QModelIndex before = currentIndex();
        m_undo->push(new RowCommand(this, change, name));
        // The current row went away: moving to the new last row is a cell selection.
        const QModelIndex after = currentIndex();
        if (before.isValid() && after.isValid() && after.row() != before.row()) {
            growOnEntering(after.row() + 1);
            emit cellSelected(after.column(), after.row() + 1);
        }
        m_undo->endMacro();
    }
    setFocus();
    openEditorIfShown();
}

void StringGrid::appendRows(const QList<QStringList> &rows, const QString &stepName)
{
    runAsOneStep(stepName, [&] {
        for (const QStringList &cells : rows)
            m_undo->push(new RowCommand(this, m_model->grid.appending(cells), stepName));
    });
}

void StringGrid::runAsOneStep(const QString &stepName, const std::function<void()> &change)
{
    commitOpenEditor();
    m_undo->beginMacro(stepName);
    change();
    m_undo->endMacro();
    openEditorIfShown();
}

void StringGrid::clearUndoHistory()
{
    m_undo->clear();
}

void StringGrid::applyRowChange(const RowChange &change)
{
    changeRows([&] { m_model->apply(change); });
}

void StringGrid::applyCell(int column, int row, const QString &text)
{
    m_model->setCell(column, row, text);
}

void StringGrid::recordCellEdit(int column, int row, const QString &before, const QString &after,
                                int session)
{
    m_undo->push(new CellEditCommand(this, column, row, before, after, session));
}

void StringGrid::growOnEntering(int row)
{
    const RowChange growth = m_model->grid.growth(row);
    if (growth.kind == RowChange::Kind::None)
        return;
    // Made at once, as the view expects it while the current cell moves; recorded after.
    m_model->apply(growth);
    m_undo->push(new RowCommand(this, growth, tr("Neue Zeile"), true));
}

QLineEdit *StringGrid::openLineEditor() const
{
    if (state() != QAbstractItemView::EditingState)
        return nullptr;
    return qobject_cast<QLineEdit *>(indexWidget(currentIndex()));
}

bool StringGrid::canUndo() const
{
    const QLineEdit *line = openLineEditor();
    return (line && line->isUndoAvailable()) || m_undo->canUndo();
}

bool StringGrid::canRedo() const
{
    const QLineEdit *line = openLineEditor();
    return (line && line->isRedoAvailable()) || m_undo->canRedo();
}

void StringGrid::undo()
{
    if (QLineEdit *line = openLineEditor(); line && line->isUndoAvailable()) {
        line->undo();
        return;
    }
    if (!m_undo->canUndo())
        return;
    // What the editor holds is in the cell already; the step to take back may be its own.
    commitOpenEditor();
    m_undo->undo();
    openEditorIfShown();
}

void StringGrid::redo()
{
    if (QLineEdit *line = openLineEditor(); line && line->isRedoAvailable()) {
        line->redo();
        return;
    }
    if (!m_undo->canRedo())
        return;
    commitOpenEditor();
    m_undo->redo();
    openEditorIfShown();
}

void StringGrid::copy()
{
    if (QLineEdit *line = openLineEditor()) {
        line->copy();
        return;
    }
    if (currentIndex().isValid())
        QGuiApplication::clipboard()->setText(currentIndex().data(Qt::EditRole).toString());
}

void StringGrid::cut()
{
    if (QLineEdit *line = openLineEditor()) {
        line->cut();
        return;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    copy();
    setCell(current.column(), current.row() + 1, QString());
}

// Pasted as if typed: into the current cell's editor, over what the cell held.
void StringGrid::paste()
{
    if (m_pasteHandler && m_pasteHandler(QGuiApplication::clipboard()->text()))
        return;
    QLineEdit *line = openLineEditor();
    if (!line && currentIndex().isValid()) {
        edit(currentIndex());
        line = openLineEditor();
    }
    if (line)
        line->paste();
}

void StringGrid::setPasteHandler(std::function<bool(const QString &)> handler)
{
    m_pasteHandler = std::move(handler);
}

void StringGrid::selectAll()
{
    if (QLineEdit *line = openLineEditor()) {
        line->selectAll();
        return;
    }
    QTableView::selectAll();
}

StringGrid::EditKey StringGrid::editKey(const QKeyEvent *event)
{
    const QKeySequence key(event->keyCombination());
    if (event->matches(QKeySequence::Undo) || key == QKeySequence(Qt::CTRL | Qt::Key_Z))
        return EditKey::Undo;
    if (event->matches(QKeySequence::Redo) || key == QKeySequence(Qt::CTRL | Qt::Key_Y) ||
        key == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z))
        return EditKey::Redo;
    if (event->matches(QKeySequence::Cut))
        return EditKey::Cut;
    if (event->matches(QKeySequence::Copy))
        return EditKey::Copy;
    if (event->matches(QKeySequence::Paste))
        return EditKey::Paste;
    if (event->matches(QKeySequence::SelectAll))
        return EditKey::SelectAll;
    return EditKey::None;
}

void StringGrid::runEditKey(EditKey key)
{
    switch (key) {
    case EditKey::None:
        break;
    case EditKey::Undo:
        undo();
        break;
    case EditKey::Redo:
        redo();
        break;
    case EditKey::Cut:
        cut();
        break;
    case EditKey::Copy:
        copy();
        break;
    case EditKey::Paste:
        paste();
        break;
    case EditKey::SelectAll:
        selectAll();
        break;
    }
}

// The grid answers its editing keys itself, before a menu's shortcut for the same key.
bool StringGrid::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitRowsToFont();
    if (event->type() == QEvent::ShortcutOverride &&
        editKey(static_cast<QKeyEvent *>(event)) != EditKey::None) {
        event->accept();
        return true;
    }
    return QTableView::event(event);
}

void StringGrid::keyPressEvent(QKeyEvent *event)
{
    const EditKey key = editKey(event);
    if (key == EditKey::None) {
        QTableView::keyPressEvent(event);
        return;
    }
    runEditKey(key);
    event->accept();
}

// The cell editor keeps its own clipboard keys; undo and redo go on to the grid's history
// once the editor has nothing of its own to take back.
bool StringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        qobject_cast<QLineEdit *>(watched)) {
        const EditKey key = editKey(static_cast<QKeyEvent *>(event));
        // With a paste handler, Ctrl+V in the editor asks it first, as the menu's Einfügen does.
        if (key == EditKey::Undo || key == EditKey::Redo ||
            (key == EditKey::Paste && m_pasteHandler)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                runEditKey(key);
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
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

bool StringGrid::changeRows(const std::function<void()> &change)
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
        return false;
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
    return moved;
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
    // Typing in another cell is another step of the history.
    ++m_editSession;
    growOnEntering(current.row() + 1);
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
    ++m_editSession;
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
