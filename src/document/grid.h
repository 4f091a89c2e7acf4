// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace luve {

// One change of a grid's rows, as a row command makes it, told exactly enough to make it
// again or take it back: a row put in at `row` holding `cells`, the row at `row` taken out
// (it held `cells`), or the cells of the row at `row` replaced (they were `previous`).
struct RowChange
{
    enum class Kind { None, Insert, Remove, Replace };
    Kind kind = Kind::None;
    int row = 0;
    QStringList cells;
    QStringList previous;

    RowChange inverse() const;
    bool operator==(const RowChange &other) const = default;
};

// A string grid's data as the entry sees it. Row 0 is the header row and is not stored here;
// data rows are 1 .. rowCount() - 1. A row the grid gains is always empty: cells of removed
// rows are dropped for good.
class Grid
{
public:
    static constexpr int kInitialRowCount = 5;

    explicit Grid(int columns, int rowCount = kInitialRowCount);

    int columnCount() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()) + 1; }
    void setRowCount(int rowCount); // at least 1 (the header row alone)
    static int validRowCount(int rowCount);

    QString cell(int column, int row) const;
    // False, and nothing changes, for a cell outside the data rows.
    bool setCell(int column, int row, const QString &text);
    QStringList row(int row) const;
    bool isRowEmpty(int row) const;
    bool hasData() const; // some data row holds a character

    // Row commands of the two grids: add, insert at, delete at, and the growth on entering a
    // cell, which returns whether it added a row. Each has a question that says beforehand
    // what it will do, for views that announce a change before it happens.
    void addRow();
    int insertionRow(int top) const; // where insertRow(top) puts the new row
    void insertRow(int top);
    enum class Deletion { None, EmptyOnlyRow, RemoveRow };
    Deletion deletionAt(int top) const;
    void deleteRow(int top);
    bool growsOnSelect(int row) const;
    bool growOnSelect(int row);

    // The same commands as changes, planned before anything happens (Kind::None where the
    // command does nothing), for views that announce a change and for an undo history.
    RowChange addition() const;
    RowChange insertion(int top) const;
    RowChange deletion(int top) const;
    RowChange growth(int row) const;
    // A row holding these cells (cut or padded to the grid's columns) after the last row that
    // holds text: into the empty rows that follow it, else as a new last row.
    RowChange appending(const QStringList &cells) const;
    void apply(const RowChange &change);

    bool operator==(const Grid &other) const = default;

private:
    int m_columns;
    QList<QStringList> m_rows; // m_rows[r - 1] is data row r
};

} // namespace luve
