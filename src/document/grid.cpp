// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/grid.h"

#include <algorithm>

namespace luve {

namespace {
// The result has exactly `columns` cells, as apply ignores an Insert or Replace whose cell count
// differs from the grid's.
QStringList emptyRow(int columns)
{
    QStringList row;
    row.reserve(columns);
    for (int c = 0; c < columns; ++c)
        row.append(QString());
    return row;
}
} // namespace

// Insert and Remove trade places with the same row and cells, while Replace swaps its old and new
// cells. The result undoes the change only on a grid that stands as the change left it, so a
// history has to take changes back in reverse order.
RowChange RowChange::inverse() const
{
    switch (kind) {
    case Kind::None:
        return *this;
    case Kind::Insert:
        return {Kind::Remove, row, cells, {}};
    case Kind::Remove:
        return {Kind::Insert, row, cells, {}};
    case Kind::Replace:
        return {Kind::Replace, row, previous, cells};
    }
    return *this;
}

Grid::Grid(int columns, int rowCount) : m_columns(std::max(columns, 1))
{
    setRowCount(rowCount);
}

int Grid::validRowCount(int rowCount)
{
    return std::max(rowCount, 1);
}

void Grid::setRowCount(int rowCount)
{
    // The count includes the header row, which isn't stored: a count of 5 keeps 4 rows here, and 0
    // or less counts as 1 and keeps none.
    const qsizetype dataRows = validRowCount(rowCount) - 1;
    if (dataRows < m_rows.size()) {
        m_rows.resize(dataRows);
        return;
    }
    m_rows.reserve(dataRows);
    while (m_rows.size() < dataRows)
        m_rows.append(emptyRow(m_columns));
}

QString Grid::cell(int column, int row) const
{
    // With rowCount() 5 the valid rows are 1 to 4, stored at 0 to 3; row 0, the header, is refused
    // like any row outside.
    if (column < 0 || column >= m_columns || row < 1 || row >= rowCount())
        return QString();
    return m_rows.at(row - 1).at(column);
}

bool Grid::setCell(int column, int row, const QString &text)
{
    if (column < 0 || column >= m_columns || row < 1 || row >= rowCount())
        return false;
    m_rows[row - 1][column] = text;
    return true;
}

QStringList Grid::row(int row) const
{
    if (row < 1 || row >= rowCount())
        return emptyRow(m_columns);
    return m_rows.at(row - 1);
}

bool Grid::isRowEmpty(int row) const
{
    // A row outside the data counts as empty. growsOnSelect needs this: in a grid with only the
    // header, row 0 is the last row and must not make the grid grow.
    if (row < 1 || row >= rowCount())
        return true;
    const QStringList &cells = m_rows.at(row - 1);
    return std::all_of(cells.begin(), cells.end(), [](const QString &s) { return s.isEmpty(); });
}

bool Grid::hasData() const
{
    for (int row = 1; row < rowCount(); ++row) {
        if (!isRowEmpty(row))
            return true;
    }
    return false;
}

void Grid::addRow()
{
    apply(addition());
}

// Shifting every row from `top` down by one and emptying `top` is the same as
// putting a fresh empty row in at `top`.
int Grid::insertionRow(int top) const
{
    // The upper bound is one past the last data row, so a new row can also go at the end: with
    // rowCount() 5, a top of 9 gives 5 and a top of 0 gives 1.
    return std::clamp(top, 1, rowCount());
}

void Grid::insertRow(int top)
{
    apply(insertion(top));
}

// Moving every row below `top` up by one and dropping the last is the same as removing
// `top`; a grid never goes below one data row, whose cells are emptied instead.
Grid::Deletion Grid::deletionAt(int top) const
{
    if (top < 1 || top >= rowCount())
        return Deletion::None;
    return rowCount() < 3 ? Deletion::EmptyOnlyRow : Deletion::RemoveRow;
}

void Grid::deleteRow(int top)
{
    apply(deletion(top));
}

// Entering the last row while it holds text appends an empty row.
bool Grid::growsOnSelect(int row) const
{
    return row + 1 == rowCount() && !isRowEmpty(row);
}

bool Grid::growOnSelect(int row)
{
    // Planned before it is applied, since afterwards `row` is no longer the last row and growth
    // would answer None.
    const RowChange change = growth(row);
    apply(change);
    return change.kind != RowChange::Kind::None;
}

RowChange Grid::addition() const
{
    return {RowChange::Kind::Insert, rowCount(), emptyRow(m_columns), {}};
}

RowChange Grid::insertion(int top) const
{
    return {RowChange::Kind::Insert, insertionRow(top), emptyRow(m_columns), {}};
}

RowChange Grid::deletion(int top) const
{
    switch (deletionAt(top)) {
    case Deletion::None:
        break;
    case Deletion::EmptyOnlyRow:
        // The old cells go along as `previous`, without which inverse could not bring the text
        // back.
        return {RowChange::Kind::Replace, top, emptyRow(m_columns), row(top)};
    case Deletion::RemoveRow:
        return {RowChange::Kind::Remove, top, row(top), {}};
    }
    return {};
}

RowChange Grid::growth(int row) const
{
    return growsOnSelect(row) ? addition() : RowChange{};
}

RowChange Grid::appending(const QStringList &cells) const
{
    QStringList fitted = cells.mid(0, m_columns);
    while (fitted.size() < m_columns)
        fitted.append(QString());
    // Searches upwards for the last row with text, so empty rows between filled ones stay as they
    // are. With rowCount() 5 and text down to row 2, row 3 is replaced; with text in row 4, a row
    // is inserted at 5. If no row holds text, `last` ends at 0 and row 1 is used, or inserted when
    // there is only the header.
    int last = rowCount() - 1;
    while (last >= 1 && isRowEmpty(last))
        --last;
    if (last + 1 < rowCount())
        return {RowChange::Kind::Replace, last + 1, fitted, row(last + 1)};
    return {RowChange::Kind::Insert, rowCount(), fitted, {}};
}

// A change that doesn't fit the grid is dropped without a word. Insert alone accepts row ==
// rowCount(), which appends. Remove may take the last data row, unlike deletion: taking back an
// insertion into a grid with only the header needs that.
void Grid::apply(const RowChange &change)
{
    switch (change.kind) {
    case RowChange::Kind::None:
        break;
    case RowChange::Kind::Insert:
        if (change.row >= 1 && change.row <= rowCount() && change.cells.size() == m_columns)
            m_rows.insert(change.row - 1, change.cells);
        break;
    case RowChange::Kind::Remove:
        if (change.row >= 1 && change.row < rowCount())
            m_rows.removeAt(change.row - 1);
        break;
    case RowChange::Kind::Replace:
        if (change.row >= 1 && change.row < rowCount() && change.cells.size() == m_columns)
            m_rows[change.row - 1] = change.cells;
        break;
    }
}

} // namespace luve
