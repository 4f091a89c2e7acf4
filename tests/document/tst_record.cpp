// SPDX-License-Identifier: GPL-3.0-or-later
#include "setfield.h"

#include "document/grid.h"
#include "document/projectrecord.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Grid contents as text, one row per line, so a failing comparison shows the whole grid.
QString dump(const Grid &grid)
{
    // Row 0 is left out because data rows start at 1. An empty row still shows as its separators:
    // four columns give "|||", two give "|", so a missing row and an empty one look different.
    QStringList rows;
    for (int row = 1; row < grid.rowCount(); ++row)
        rows.append(grid.row(row).join(u'|'));
    return rows.join(u'\n');
}

// rowCount includes row 0, so filledGrid(4, 8) has data in rows 1 to 7. Each cell names its own
// row and column, as in "r2c1", which shows in a failed comparison which row moved or came back.
Grid filledGrid(int columns, int rowCount)
{
    Grid grid(columns, rowCount);
    for (int row = 1; row < rowCount; ++row)
        for (int column = 0; column < columns; ++column)
            grid.setCell(column, row, QStringLiteral("r%1c%2").arg(row).arg(column));
    return grid;
}

// A grid with nothing but row 0 also counts as empty, so callers that care about the row count
// check it separately.
bool allEmpty(const Grid &grid)
{
    for (int row = 1; row < grid.rowCount(); ++row)
        if (!grid.isRowEmpty(row))
            return false;
    return true;
}

} // namespace

// Every test builds its own records and grids, so no data row can influence the next. A slot
// ending in _data supplies the table for the slot of the same name, and its column names must
// match the QFETCH variables.
class TestRecord : public QObject
{
    Q_OBJECT

private slots:
    void newEntryIsEmpty()
    {
        // Built without a call to resetall, so the constructor alone must give the empty layout. A
        // row count of 5 means four data rows below row 0.
        const ProjectRecord record;
        QCOMPARE(record.wissenschaftler.rowCount(), 5);
        QCOMPARE(record.veroeffentlichungen.rowCount(), 5);
        QCOMPARE(record.wissenschaftler.columnCount(), 4);
        QCOMPARE(record.veroeffentlichungen.columnCount(), 2);
        QVERIFY(!enthaeltDaten(record));
    }

    void containsData_data()
    {
        QTest::addColumn<RecordField>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("rows"); // the field's grid gets this many rows first; 0: as new
        QTest::addColumn<bool>("expected");
        // Each row changes one value of an empty entry.
        QTest::newRow("nothing") << RecordField::Name << QString() << 0 << false;
        // A single blank counts as data: the text is not trimmed before it is judged.
        QTest::newRow("blank in Name") << RecordField::Name << u" "_s << 0 << true;
        QTest::newRow("laufnr") << RecordField::laufnr << u"0"_s << 0 << true;
        QTest::newRow("drittmittel") << RecordField::drittmittel << u"DFG"_s << 0 << true;
        QTest::newRow("description") << RecordField::rtftext << u"x"_s << 0 << true;
        // The memo's text is one CR LF: two empty lines.
        QTest::newRow("memo with a lone line break")
            << RecordField::Register << u"\r\n"_s << 0 << true;
        QTest::newRow("memo with one empty line")
            << RecordField::Register << QString() << 0 << false;
        QTest::newRow("blank in the last scientist cell")
            << RecordField::wissenschaftler << u" "_s << 0 << true;
        // 13 rows are the indexes 0 to 12, which makes row 12 the last one. Data far below the
        // initial four rows must still be found.
        QTest::newRow("publication in row 12")
            << RecordField::veroeffentlichungen << u"Titel"_s << 13 << true;
        // The number of rows alone is no data, whether there are more than in a new entry or, as
        // in the next case, fewer.
        QTest::newRow("many empty scientist rows")
            << RecordField::wissenschaftler << QString() << 20 << false;
        QTest::newRow("one empty publication row")
            << RecordField::veroeffentlichungen << QString() << 2 << false;
    }

    void containsData()
    {
        QFETCH(RecordField, field);
        QFETCH(QString, value);
        QFETCH(int, rows);
        QFETCH(bool, expected);
        ProjectRecord r;
        // The conditional picks the grid by reference, so the record itself is resized. Every
        // field but wissenschaftler ends at the publications grid, so a non-zero row count makes
        // sense only for the two grid fields.
        if (rows > 0)
            (field == RecordField::wissenschaftler ? r.wissenschaftler : r.veroeffentlichungen)
                .setRowCount(rows);
        luvetest::setField(r, field, value);
        QCOMPARE(enthaeltDaten(r), expected);
        // The window's form of the question: the description's emptiness told apart.
        const bool descriptionEmpty = r.rtftext.isEmpty();
        // The flag has to be taken before this line overwrites the description. The text put in
        // here must not count: for "nothing" the flag is true and the answer stays false, although
        // rtftext now holds a word.
        r.rtftext = Description::plain(QStringLiteral("ignored"));
        QCOMPARE(enthaeltDaten(r, descriptionEmpty), expected);
    }

    void resetEmptiesEverything_data()
    {
        // More, fewer and exactly as many rows as the 5 a reset leaves, so the reset has to
        // shrink, grow or keep the grids.
        QTest::addColumn<int>("rows");
        QTest::newRow("12 rows") << 12;
        QTest::newRow("2 rows") << 2;
        QTest::newRow("5 rows") << 5;
    }

    void resetEmptiesEverything()
    {
        QFETCH(int, rows);
        ProjectRecord r;
        r.fbnr = QStringLiteral("12");
        r.Name = QStringLiteral("Projekt");
        r.rtftext = Description::plain(QStringLiteral("Text"));
        r.Register = {QStringLiteral("a")};
        r.wissenschaftler = filledGrid(4, rows);
        r.veroeffentlichungen = filledGrid(2, rows);

        resetall(r);
        QVERIFY(!enthaeltDaten(r));
        QCOMPARE(r, ProjectRecord{});
        QCOMPARE(r.wissenschaftler.rowCount(), 5);
        QCOMPARE(r.veroeffentlichungen.rowCount(), 5);

        // Rows gained after the reset never bring back earlier content.
        r.wissenschaftler.setRowCount(rows + 3);
        r.veroeffentlichungen.addRow();
        // With 12 rows before the reset, the first grid went from 5 to 15 and covers the indexes 5
        // to 11 again, which once held text. With 2 it only stays at 5.
        QVERIFY(allEmpty(r.wissenschaftler));
        QVERIFY(allEmpty(r.veroeffentlichungen));
    }

    void defaultFileName_data()
    {
        // The codes come in the order fbnr, instkenn, abkenn, laufnr and are joined between "Lu"
        // and ".txt". Short ones are not padded and long ones are not cut.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("full codes")
            << QStringList{u"07"_s, u"ab"_s, u"cd"_s, u"12"_s} << u"Lu07abcd12.txt"_s;
        QTest::newRow("short codes")
            << QStringList{u"1"_s, u"a"_s, u"b"_s, u"2"_s} << u"Lu1ab2.txt"_s;
        QTest::newRow("empty codes") << QStringList{{}, {}, {}, {}} << u"Lu.txt"_s;
        QTest::newRow("long code from a file")
            << QStringList{u"12345"_s, {}, {}, {}} << u"Lu12345.txt"_s;
    }

    void defaultFileName()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        ProjectRecord r;
        r.fbnr = codes.at(0);
        r.instkenn = codes.at(1);
        r.abkenn = codes.at(2);
        r.laufnr = codes.at(3);
        r.Name = QStringLiteral("ignored");
        QCOMPARE(luve::defaultFileName(r), expected);
    }

    // A grid that shrinks and grows again shows empty rows, never the cut-off content.
    void shrinkingDropsContent()
    {
        Grid grid = filledGrid(4, 8);
        // Keeps rows 1 and 2 of the seven. Growing back to 8 then adds five rows, the five "|||"
        // lines expected below.
        grid.setRowCount(3);
        QCOMPARE(grid.rowCount(), 3);
        grid.setRowCount(8);
        QCOMPARE(
            dump(grid),
            QStringLiteral("r1c0|r1c1|r1c2|r1c3\nr2c0|r2c1|r2c2|r2c3\n|||\n|||\n|||\n|||\n|||"));
        // Out-of-range cells are neither read nor written.
        grid.setCell(0, 8, QStringLiteral("x"));
        // Columns run from 0 to 3 here and rows from 1 to 7. Row 0 is refused like an index past
        // the end, and a write outside does not enlarge the grid.
        grid.setCell(4, 1, QStringLiteral("x"));
        grid.setCell(0, 0, QStringLiteral("x"));
        QCOMPARE(grid.cell(0, 8), QString());
        QCOMPARE(grid.cell(0, 0), QString());
        QCOMPARE(grid.rowCount(), 8);
        QCOMPARE(grid.cell(0, 1), QStringLiteral("r1c0"));
    }

    void rowCommands_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("row");
        // An empty row shows as nothing between commas: "r1,,r2" has one in the middle, "r1,r2,"
        // one at the end.
        QTest::addColumn<QString>("expected"); // data rows after the command, column 0 only
        QTest::newRow("add") << 3 << u"add"_s << 0 << u"r1,r2,"_s;
        QTest::newRow("insert at top") << 3 << u"insert"_s << 1 << u",r1,r2"_s;
        QTest::newRow("insert at last row") << 3 << u"insert"_s << 2 << u"r1,,r2"_s;
        QTest::newRow("delete top") << 4 << u"delete"_s << 1 << u"r2,r3"_s;
        QTest::newRow("delete last") << 4 << u"delete"_s << 3 << u"r1,r2"_s;
        // The last remaining data row is never removed, only cleared, so the row count stays 2.
        QTest::newRow("delete single row empties it") << 2 << u"delete"_s << 1 << QString();
        // Insert positions outside the data are moved to the nearest valid one: 9 becomes row 3,
        // after the last, and -1 becomes row 1. Delete ignores such rows instead.
        QTest::newRow("insert below the end") << 3 << u"insert"_s << 9 << u"r1,r2,"_s;
        QTest::newRow("insert above the top") << 3 << u"insert"_s << -1 << u",r1,r2"_s;
        QTest::newRow("delete header row") << 3 << u"delete"_s << 0 << u"r1,r2"_s;
        QTest::newRow("delete below the end") << 3 << u"delete"_s << 3 << u"r1,r2"_s;
        QTest::newRow("grow on filled last row") << 3 << u"select"_s << 2 << u"r1,r2,"_s;
        QTest::newRow("no growth on other rows") << 3 << u"select"_s << 1 << u"r1,r2"_s;
    }

    void rowCommands()
    {
        QFETCH(int, rowCount);
        QFETCH(QString, command);
        QFETCH(int, row);
        QFETCH(QString, expected);
        Grid grid(2, rowCount);
        for (int r = 1; r < rowCount; ++r)
            grid.setCell(0, r, QStringLiteral("r%1").arg(r));
        // What each command says beforehand (a view announces it) is what it then does.
        int announcedRows = rowCount;
        // 0 stands for no emptied row, which is unambiguous because row 0 holds no data.
        int emptiedRow = 0;
        if (command == u"add") {
            grid.addRow();
            announcedRows = rowCount + 1;
            // The old count is the index of the new last row: with 3 rows the data ends at row 2
            // and the added row is 3.
            emptiedRow = rowCount;
        } else if (command == u"insert") {
            // Asked before the insert, since the answer depends on the rows present at that
            // moment.
            emptiedRow = grid.insertionRow(row);
            announcedRows = rowCount + 1;
            grid.insertRow(row);
        } else if (command == u"delete") {
            // A third outcome, for row 0 or a row past the end, changes neither variable: the grid
            // must then keep its rows.
            const Grid::Deletion deletion = grid.deletionAt(row);
            if (deletion == Grid::Deletion::RemoveRow)
                announcedRows = rowCount - 1;
            else if (deletion == Grid::Deletion::EmptyOnlyRow)
                emptiedRow = 1;
            grid.deleteRow(row);
        } else {
            if (grid.growsOnSelect(row)) {
                announcedRows = rowCount + 1;
                emptiedRow = rowCount;
            }
            // The return value must say whether a row was really added: true for row 2 of 3, false
            // for row 1.
            QCOMPARE(grid.growOnSelect(row), announcedRows != rowCount);
        }
        QCOMPARE(grid.rowCount(), announcedRows);
        if (emptiedRow > 0)
            QVERIFY(grid.isRowEmpty(emptiedRow));
        QStringList column;
        for (int r = 1; r < grid.rowCount(); ++r) {
            column.append(grid.cell(0, r));
            // Column 1 was never filled, so text here would mean that a command mixed up cells
            // while moving rows.
            QCOMPARE(grid.cell(1, r), QString());
        }
        QCOMPARE(column.join(u','), expected);
    }

    void growthNeedsText()
    {
        Grid grid(4, 3);
        QVERIFY(!grid.growOnSelect(2)); // empty last row
        // The text is in column 2, so a cell other than the first is enough to make the row count
        // as filled.
        grid.setCell(2, 2, QStringLiteral(" "));
        QVERIFY(grid.growOnSelect(2)); // a blank is text
        QCOMPARE(grid.rowCount(), 4);
        QVERIFY(!grid.growOnSelect(2)); // no longer the last row
        QCOMPARE(grid.rowCount(), 4);
    }

    // Each command's planned change does what the command does, and its inverse gives back
    // the rows before, cells and all: what an undo history relies on.
    void rowChangesAndTheirInverse_data() { rowCommands_data(); }
    void rowChangesAndTheirInverse()
    {
        QFETCH(int, rowCount);
        QFETCH(QString, command);
        QFETCH(int, row);
        Grid before(2, rowCount);
        // Both columns are filled, so an inverse that restored only the first cell of a deleted
        // row would be noticed.
        for (int r = 1; r < rowCount; ++r) {
            before.setCell(0, r, QStringLiteral("r%1").arg(r));
            before.setCell(1, r, QStringLiteral("s%1").arg(r));
        }
        Grid byCommand = before;
        RowChange change;
        // Every change is planned on the untouched grid, while the command runs on a copy. The
        // command's result is the reference here, so the table's expected column is not fetched.
        if (command == u"add") {
            change = before.addition();
            byCommand.addRow();
        } else if (command == u"insert") {
            change = before.insertion(row);
            byCommand.insertRow(row);
        } else if (command == u"delete") {
            change = before.deletion(row);
            byCommand.deleteRow(row);
        } else {
            change = before.growth(row);
            byCommand.growOnSelect(row);
        }
        Grid changed = before;
        changed.apply(change);
        QCOMPARE(changed, byCommand);
        // The inverse is made from the change alone, so a deletion has to carry the removed cells
        // with it: for "delete top" these are r1 and s1.
        changed.apply(change.inverse());
        QCOMPARE(changed, before);
        QCOMPARE(change.inverse().inverse(), change);
    }

    void appendingFillsTheEmptyRowsAfterTheText()
    {
        Grid grid(2, 5);
        grid.setCell(1, 2, u"b"_s);
        // Text in row 2 makes row 3 the target, although row 1 is empty too. The third value is
        // dropped because the grid has two columns.
        const RowChange first = grid.appending({u"A"_s, u"T"_s, u"too many"_s});
        QCOMPARE(first.kind, RowChange::Kind::Replace);
        QCOMPARE(first.row, 3);
        QCOMPARE(first.cells, (QStringList{u"A"_s, u"T"_s}));
        grid.apply(first);
        // Each plan fits only the grid it was made from, so the first must be applied before the
        // next is asked for. This one fills row 4, and its missing second cell stays empty.
        grid.apply(grid.appending({u"B"_s}));
        QCOMPARE(grid.rowCount(), 5);
        // Rows 3 and 4 are now taken, so a new row 5 is inserted instead of an empty one being
        // replaced.
        const RowChange third = grid.appending({u"C"_s, u"U"_s});
        QCOMPARE(third.kind, RowChange::Kind::Insert);
        grid.apply(third);
        QCOMPARE(grid.rowCount(), 6);
        QCOMPARE(grid.row(4), (QStringList{u"B"_s, QString()}));
        QCOMPARE(grid.row(5), (QStringList{u"C"_s, u"U"_s}));
        // An empty grid fills from its first row.
        Grid empty(2, 5);
        QCOMPARE(empty.appending({u"A"_s}).row, 1);
    }

    // Delete followed by Add: the added row is empty.
    void deletedContentNeverReturns()
    {
        Grid grid = filledGrid(2, 4);
        // Removes the last row, so the row added next takes the same index 3 and would show r3c0
        // if old cells were reused.
        grid.deleteRow(3);
        grid.addRow();
        QCOMPARE(dump(grid), QStringLiteral("r1c0|r1c1\nr2c0|r2c1\n|"));
    }
};

QTEST_GUILESS_MAIN(TestRecord)
#include "tst_record.moc"
