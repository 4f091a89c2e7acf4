// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stringgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <QVBoxLayout>

using namespace luve;

namespace {

// A shown, active window around the grid, so that focus and editors behave as for a user.
struct Window
{
    // Builds the window with the grid below a line edit and shows it. Activation completes later,
    // through events, so the tests call qWaitForWindowActive() before they rely on the focus.
    explicit Window(int columns, bool alwaysEditor = false)
    {
        auto *layout = new QVBoxLayout(&widget);
        other = new QLineEdit(&widget);
        grid = new StringGrid(columns, &widget);
        grid->setAlwaysShowEditor(alwaysEditor);
        layout->addWidget(other);
        layout->addWidget(grid);
        widget.resize(600, 400);
        widget.show();
        widget.activateWindow();
    }

    QWidget widget;
    // Both are children of widget and are deleted with it. The line edit gives the focus a place
    // outside the grid, for tests that leave the grid or come back to it.
    QLineEdit *other;
    StringGrid *grid;
};

// Translates the grid's counting to the model's: grid rows start at 1 because row 0 is the header,
// model rows start at 0, and the model takes the row first. at(grid, 1, 4) is index(3, 1).
QModelIndex at(const StringGrid &grid, int column, int row)
{
    return grid.model()->index(row - 1, column);
}

// Counts as selecting a cell like a click or a key does, so entering a last row that holds text
// makes the grid grow. Tests that don't want this move first and fill afterwards.
void makeCurrent(StringGrid &grid, int column, int row)
{
    grid.setCurrentIndex(at(grid, column, row));
}

// Returns column and row as x and y, with the row in the grid's counting. Without a current cell
// it gives (-1, 0).
QPoint current(const StringGrid &grid)
{
    return {grid.currentIndex().column(), grid.currentIndex().row() + 1};
}

// Reads through the model, so it sees what the view shows. rowCount() includes the header: with 5,
// the loop covers rows 1 to 4.
QStringList firstColumn(const StringGrid &grid)
{
    QStringList cells;
    for (int row = 1; row < grid.rowCount(); ++row)
        cells << grid.model()->data(at(grid, 0, row)).toString();
    return cells;
}

// Leaves an editor that is already open alone, so it serves both kinds of grid. The result is null
// if none could be opened, and it belongs to the view, which may delete it when the editor closes.
QWidget *openEditor(StringGrid &grid)
{
    if (!grid.indexWidget(grid.currentIndex()))
        grid.edit(grid.currentIndex());
    return grid.indexWidget(grid.currentIndex());
}

// The editor takes Tab itself when open; otherwise the grid does.
void pressTab(StringGrid &grid)
{
    QWidget *editor = grid.indexWidget(grid.currentIndex());
    QTest::keyClick(editor ? editor : static_cast<QWidget *>(&grid), Qt::Key_Tab);
}

} // namespace

class TestStringGrid : public QObject
{
    Q_OBJECT

private slots:
    void shape();
    void tabIntoTypedLastRow_data();
    void tabIntoTypedLastRow();
    void growthOnCellSelection_data();
    void growthOnCellSelection();
    void rowCommands_data();
    void rowCommands();
    void deleteLastRowWhileCurrent();
    void deleteThenAddGivesEmptyRow();
    void commandsGiveTheGridFocus_data();
    void commandsGiveTheGridFocus();
    void editorAlwaysOpenInPublications();
    void setGridKeepsHeadersAndDoesNotGrow();
    void typingAfterClickOnSelectedCell_data();
    void typingAfterClickOnSelectedCell();
    void undoAndRedoRowCommands_data();
    void undoAndRedoRowCommands();
    void undoTypingStepsFromEditorToGrid();
    void undoGrowthThenTyping();
    void newContentStartsANewHistory();
    void appendedRowsAreOneStep();
    void clipboardOnCurrentCell();
};

void TestStringGrid::shape()
{
    StringGrid grid(4);
    grid.setHeaderTexts({QStringLiteral("Titel"), QStringLiteral("Vorname"),
                         QStringLiteral("Nachname"), QStringLiteral("Ggf. 2. Titel")});
    grid.setColumnWidths({74, 136, 171, 132});
    QCOMPARE(grid.rowCount(), 5);
    // The model leaves out the header row, so it has one row less than the grid reports.
    QCOMPARE(grid.model()->rowCount(), 4);
    QCOMPARE(grid.model()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("Ggf. 2. Titel"));
    QCOMPARE(grid.columnWidth(1), 136);
    QCOMPARE(grid.rowHeight(3), 24);
    QVERIFY(grid.verticalHeader()->isHidden());
    QCOMPARE(grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QVERIFY(grid.tabKeyNavigation());
    QCOMPARE(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
    // Holds without the grid ever being shown, so row commands have a cell to work on from the
    // beginning.
    QCOMPARE(current(grid), QPoint(0, 1)); // a current cell from the start
}

void TestStringGrid::tabIntoTypedLastRow_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("alwaysEditor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave"); // how the typed cell is left for the next one

    const QString tab = QStringLiteral("tab");
    const QString click = QStringLiteral("click");
    const QString program = QStringLiteral("setCurrentIndex");
    QTest::newRow("scientists") << 4 << false << QStringLiteral("Dr.") << tab;
    // A single blank counts as text: it is enough to make the last row a filled one.
    QTest::newRow("scientists, one blank") << 4 << false << QStringLiteral(" ") << tab;
    QTest::newRow("scientists, click") << 4 << false << QStringLiteral("Dr.") << click;
    QTest::newRow("scientists, moved by the program")
        << 4 << false << QStringLiteral("Dr.") << program;
    QTest::newRow("publications, editor always open")
        << 2 << true << QStringLiteral("Autor") << tab;
    QTest::newRow("publications, click") << 2 << true << QStringLiteral("Autor") << click;
}

void TestStringGrid::tabIntoTypedLastRow()
{
    QFETCH(int, columns);
    QFETCH(bool, alwaysEditor);
    QFETCH(QString, typed);
    QFETCH(QString, leave);

    Window w(columns, alwaysEditor);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    grid.setFocus();
    makeCurrent(grid, 0, 4);
    // Growth depends on text in the last row and not on reaching it.
    QCOMPARE(grid.rowCount(), 5); // an empty last row is entered without growing

    QWidget *editor = openEditor(grid);
    QVERIFY(editor);
    QTest::keyClicks(editor, typed);
    if (leave == u"click")
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(at(grid, 1, 4)).center());
    else if (leave == u"tab")
        pressTab(grid);
    else
        makeCurrent(grid, 1, 4);
    // The text must be in the cell by the time the neighbour is selected, since the growth depends
    // on it. Moving from (0, 4) to (1, 4) stays in the last row, finds "Dr." there and appends row
    // 5, so the count goes from 5 to 6.
    QCOMPARE(grid.cell(0, 4), typed);
    QCOMPARE(current(grid), QPoint(1, 4));
    QCOMPARE(grid.rowCount(), 6);
    QCOMPARE(grid.cell(0, 5), QString());

    // Row 4 is no longer the last: moving on appends nothing further.
    pressTab(grid);
    QCOMPARE(grid.rowCount(), 6);
}

void TestStringGrid::growthOnCellSelection_data()
{
    // filledCell is the one cell with text, from and to are the current cells before and after the
    // step. Points hold the column first, then the row.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QPoint>("filledCell");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("grows");

    QTest::newRow("click into empty last row")
        << QStringLiteral("click") << QPoint(0, 2) << QStringLiteral("a") << QPoint(0, 1)
        << QPoint(2, 4) << false;
    QTest::newRow("click into filled other row")
        << QStringLiteral("click") << QPoint(1, 2) << QStringLiteral("a") << QPoint(0, 1)
        << QPoint(1, 2) << false;
    // The text is in column 3 and the click goes to column 0: text anywhere in the last row is
    // enough.
    QTest::newRow("click into last row with text")
        << QStringLiteral("click") << QPoint(3, 4) << QStringLiteral("a") << QPoint(0, 1)
        << QPoint(0, 4) << true;
    QTest::newRow("arrow down into last row with text")
        << QStringLiteral("down") << QPoint(0, 4) << QStringLiteral("a") << QPoint(2, 3)
        << QPoint(2, 4) << true;
    QTest::newRow("arrow down into empty last row")
        << QStringLiteral("down") << QPoint(0, 3) << QStringLiteral("a") << QPoint(2, 3)
        << QPoint(2, 4) << false;
    // From the last column of row 3, Tab wraps to the first column of row 4, and the blank there
    // counts as text.
    QTest::newRow("tab into last row holding a blank")
        << QStringLiteral("tab") << QPoint(3, 4) << QStringLiteral(" ") << QPoint(3, 3)
        << QPoint(0, 4) << true;
    // The row isn't entered anew here; a move between two cells of the filled last row makes the
    // grid grow as well.
    QTest::newRow("shift+tab within the last row")
        << QStringLiteral("backtab") << QPoint(3, 4) << QStringLiteral("x") << QPoint(1, 4)
        << QPoint(0, 4) << true;
}

void TestStringGrid::growthOnCellSelection()
{
    QFETCH(QString, how);
    QFETCH(QPoint, filledCell);
    QFETCH(QString, text);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, grows);

    Window w(4);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    grid.setFocus();
    makeCurrent(grid, from.x(), from.y());
    // Filled after the starting cell is current. In the last data row of the table that cell is
    // already in row 4, and the other order would grow the grid too early.
    grid.setCell(filledCell.x(), filledCell.y(), text);
    const int before = grid.rowCount();

    // Created after the preparation, so that the signals counted come from the user's step alone.
    QSignalSpy selected(&grid, &StringGrid::cellSelected);
    if (how == u"click")
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                          grid.visualRect(at(grid, to.x(), to.y())).center());
    else if (how == u"down")
        QTest::keyClick(&grid, Qt::Key_Down);
    else if (how == u"tab")
        QTest::keyClick(&grid, Qt::Key_Tab);
    else if (how == u"backtab")
        QTest::keyClick(&grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(current(grid), to);
    QCOMPARE(grid.rowCount(), before + (grows ? 1 : 0));
    // Growing must not report a second selection. The second argument of the signal is the row in
    // the grid's counting.
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.at(0).at(1).toInt(), to.y());
}

void TestStringGrid::rowCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("rows"); // column 0 of the data rows before
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<QStringList>("expected");

    const QStringList four{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"),
                           QStringLiteral("r4")};
    // One row is inserted, above the top row of the selection, however many rows are selected.
    // With rows 2 to 4 selected, the new row becomes row 2 and r2 moves to row 3.
    QTest::newRow("insert with rows 2-4 selected")
        << QStringLiteral("insert") << four << 2 << 4
        << QStringList{QStringLiteral("r1"), QStringLiteral(""), QStringLiteral("r2"),
                       QStringLiteral("r3"), QStringLiteral("r4")};
    QTest::newRow("insert on the last data row")
        << QStringLiteral("insert") << four << 4 << 4
        << QStringList{QStringLiteral("r1"), QStringLiteral("r2"), QStringLiteral("r3"),
                       QStringLiteral(""), QStringLiteral("r4")};
    QTest::newRow("insert on the first row")
        << QStringLiteral("insert") << four << 1 << 1
        << QStringList{QStringLiteral(""), QStringLiteral("r1"), QStringLiteral("r2"),
                       QStringLiteral("r3"), QStringLiteral("r4")};
    // Here too the top row alone counts: r2 goes, while r3 and r4 stay although they were
    // selected.
    QTest::newRow("delete with rows 2-4 selected")
        << QStringLiteral("delete") << four << 2 << 4
        << QStringList{QStringLiteral("r1"), QStringLiteral("r3"), QStringLiteral("r4")};
    QTest::newRow("delete the first row")
        << QStringLiteral("delete") << four << 1 << 2
        << QStringList{QStringLiteral("r2"), QStringLiteral("r3"), QStringLiteral("r4")};
    // The grid keeps at least one data row, so deleting the last one left empties its cells and
    // the count stays at 2.
    QTest::newRow("delete the only data row empties it")
        << QStringLiteral("delete") << QStringList{QStringLiteral("x")} << 1 << 1
        << QStringList{QStringLiteral("")};
    // Add always appends, even behind rows that are empty already, and it takes no notice of the
    // selection.
    QTest::newRow("add with an empty last row")
        << QStringLiteral("add")
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral("")}
        << 2 << 3
        << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral(""),
                       QStringLiteral(""), QStringLiteral("")};
    // The commands are separated by commas and run one after the other on the same grid.
    QTest::newRow("add twice") << QStringLiteral("add,add") << QStringList{QStringLiteral("a")} << 1
                               << 1
                               << QStringList{QStringLiteral("a"), QStringLiteral(""),
                                              QStringLiteral("")};
}

void TestStringGrid::rowCommands()
{
    QFETCH(QString, command);
    QFETCH(QStringList, rows);
    QFETCH(int, top);
    QFETCH(int, bottom);
    QFETCH(QStringList, expected);

    StringGrid grid(4);
    // One more than the number of texts, for the header row.
    grid.setRowCount(int(rows.size()) + 1);
    // Select first, fill afterwards: entering a filled last row would already grow the grid.
    grid.setCurrentIndex(at(grid, 1, top));
    // Selects a block two columns wide through the selection model, while the current cell stays
    // at its top left corner.
    grid.selectionModel()->select(QItemSelection(at(grid, 1, top), at(grid, 2, bottom)),
                                  QItemSelectionModel::ClearAndSelect);
    for (int row = 1; row <= rows.size(); ++row) {
        grid.setCell(0, row, rows.at(row - 1));
        // The same text in the last column shows later that whole rows moved and not just the
        // first column.
        grid.setCell(3, row, rows.at(row - 1));
    }
    QCOMPARE(grid.selectionTopRow(), top);

    for (const QString &step : command.split(u',')) {
        if (step == u"insert")
            grid.insertRowAtSelection();
        else if (step == u"delete")
            grid.deleteRowAtSelection();
        else
            grid.addRow();
    }
    QCOMPARE(firstColumn(grid), expected);
    QCOMPARE(grid.rowCount(), int(expected.size()) + 1);
    for (int row = 1; row < grid.rowCount(); ++row)
        QCOMPARE(grid.cell(3, row), expected.at(row - 1));
    // The selection stays where it stood in the grid.
    QCOMPARE(grid.selectionTopRow(), top);
    QCOMPARE(current(grid), QPoint(1, top));
}

void TestStringGrid::deleteLastRowWhileCurrent()
{
    StringGrid grid(4);
    makeCurrent(grid, 2, 4);
    grid.setCell(0, 3, QStringLiteral("darüber"));
    grid.setCell(2, 4, QStringLiteral("weg"));
    QSignalSpy selected(&grid, &StringGrid::cellSelected);

    grid.deleteRowAtSelection();
    // Four data rows become three, and the current cell moves up to row 3. That is now the last
    // row and holds "darüber", so a new row is appended and the count is 5 again.
    QCOMPARE(grid.rowCount(), 5);
    // The appended row must be empty, without the "weg" that stood at this place before.
    QCOMPARE(grid.grid().row(4), QStringList(4, QString()));
    QCOMPARE(grid.cell(0, 3), QStringLiteral("darüber"));
    QCOMPARE(current(grid), QPoint(2, 3));
    QCOMPARE(selected.count(), 1); // the grid's own move is a cell selection

    // With an empty row above, the grid simply shrinks.
    makeCurrent(grid, 1, 4);
    grid.deleteRowAtSelection();
    grid.setCell(0, 3, QString());
    makeCurrent(grid, 1, 3);
    grid.deleteRowAtSelection();
    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(current(grid), QPoint(1, 2));
}

void TestStringGrid::deleteThenAddGivesEmptyRow()
{
    StringGrid grid(2);
    makeCurrent(grid, 0, 2);
    // Filled after the cell in row 2 was made current. Column 0 stays empty, as the checks below
    // read column 1.
    for (int row = 1; row <= 4; ++row)
        grid.setCell(1, row, QStringLiteral("r%1").arg(row));
    grid.deleteRowAtSelection();
    // Row 2 is deleted twice, which removes r2 and then r3. Rows r1 and r4 are left, and with the
    // header that makes 3.
    grid.deleteRowAtSelection();
    QCOMPARE(grid.rowCount(), 3);
    grid.addRow();
    grid.addRow();
    QCOMPARE(grid.rowCount(), 5);
    for (int row = 3; row <= 4; ++row) {
        // The new rows 3 and 4 take the places where r3 and r4 once stood, and none of the old
        // text may come back. Both the grid's own data and the model are asked, because the view
        // draws from the model.
        QCOMPARE(grid.cell(1, row), QString());
        QCOMPARE(grid.model()->data(at(grid, 1, row)).toString(), QString());
    }
}

void TestStringGrid::commandsGiveTheGridFocus_data()
{
    QTest::addColumn<bool>("alwaysEditor");
    QTest::newRow("scientists") << false;
    QTest::newRow("publications") << true;
}

void TestStringGrid::commandsGiveTheGridFocus()
{
    QFETCH(bool, alwaysEditor);
    Window w(alwaysEditor ? 2 : 4, alwaysEditor);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;

    // An open editor is a child inside the grid, so the focus on it counts as the grid's.
    const auto gridHasFocus = [&] {
        QWidget *focus = QApplication::focusWidget();
        return focus == &grid || grid.isAncestorOf(focus);
    };
    // Goes through the three row commands by member pointer. Each round first moves the focus
    // away, so that one command's success can't hide another's failure.
    for (auto command : {&StringGrid::addRow, &StringGrid::insertRowAtSelection,
                         &StringGrid::deleteRowAtSelection}) {
        w.other->setFocus();
        QVERIFY(w.other->hasFocus());
        (grid.*command)();
        QVERIFY(gridHasFocus());
        // Afterwards an editor is open exactly in the grid that always shows one; in the other
        // grid a command must not start an edit.
        QCOMPARE(grid.indexWidget(grid.currentIndex()) != nullptr, alwaysEditor);
    }
}

void TestStringGrid::editorAlwaysOpenInPublications()
{
    Window w(2, true);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    w.grid->setFocus();
    // The focus alone opens the editor, without a key or a click in the cell.
    QVERIFY(grid.indexWidget(grid.currentIndex()));

    // Typing into the open editor, then clicking another cell: the text is kept, the editor
    // moves along.
    QTest::keyClicks(grid.indexWidget(grid.currentIndex()), QStringLiteral("Meier"));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(at(grid, 1, 2)).center());
    // The click closed the editor at (0, 1), and its text must have gone into that cell and not
    // into the one clicked.
    QCOMPARE(grid.cell(0, 1), QStringLiteral("Meier"));
    QCOMPARE(current(grid), QPoint(1, 2));
    QVERIFY(grid.indexWidget(grid.currentIndex()));

    // Esc reverts the typing but leaves the editor open.
    QTest::keyClicks(grid.indexWidget(grid.currentIndex()), QStringLiteral("x"));
    QTest::keyClick(grid.indexWidget(grid.currentIndex()), Qt::Key_Escape);
    QCOMPARE(grid.cell(1, 2), QString());
    QVERIFY(grid.indexWidget(grid.currentIndex()));

    // Leaving the grid commits and closes the editor.
    QTest::keyClicks(grid.indexWidget(grid.currentIndex()), QStringLiteral("Titel"));
    w.other->setFocus();
    QCOMPARE(grid.cell(1, 2), QStringLiteral("Titel"));
}

void TestStringGrid::setGridKeepsHeadersAndDoesNotGrow()
{
    StringGrid grid(2);
    grid.setHeaderTexts(
        {QStringLiteral("Autor(en)"), QStringLiteral("Titel, Erscheinungsort, Jahr")});
    // Lies below the grid loaded next, which has two data rows, so the current cell has to move.
    makeCurrent(grid, 1, 4);
    // Two columns and three rows including the header, so rows 1 and 2 hold data.
    Grid loaded(2, 3);
    loaded.setCell(0, 1, QStringLiteral("A"));
    loaded.setCell(1, 2, QStringLiteral("B"));
    QSignalSpy selected(&grid, &StringGrid::cellSelected);
    grid.setGrid(loaded);
    QCOMPARE(grid.grid(), loaded);
    QCOMPARE(grid.rowCount(), 3); // the current cell lands on the filled last row: no growth
    // From (1, 4) the cell moves up to the last row that exists and keeps its column. As the
    // signal count below shows, this move isn't reported as a selection, so loading a file adds no
    // row.
    QCOMPARE(current(grid), QPoint(1, 2));
    QCOMPARE(selected.count(), 0);
    QCOMPARE(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Autor(en)"));
    QCOMPARE(grid.model()->data(at(grid, 1, 2)).toString(), QStringLiteral("B"));
}

void TestStringGrid::typingAfterClickOnSelectedCell_data()
{
    QTest::addColumn<bool>("alwaysEditor");
    QTest::addColumn<int>("delay"); // from the click to the first key
    QTest::addColumn<int>("keyDelay");

    for (const bool alwaysEditor : {false, true}) {
        const char *grid = alwaysEditor ? "publications" : "scientists";
        // The first key comes at once or up to 700 ms after the click, so it can fall before,
        // during or after the opening of an editor. With two grids and two key intervals this
        // gives 2 x 6 x 2 = 24 rows.
        for (const int delay : {0, 50, 200, 350, 450, 700}) {
            for (const int keyDelay : {0, 120}) {
                QTest::addRow("%s, first key after %d ms, keys %d ms apart", grid, delay, keyDelay)
                    << alwaysEditor << delay << keyDelay;
            }
        }
    }
}

// Clicking the cell that is already selected opens its editor; the keys typed right after go
// to the keyboard's focus, whatever it is at that moment, and every one of them lands.
void TestStringGrid::typingAfterClickOnSelectedCell()
{
    QFETCH(bool, alwaysEditor);
    QFETCH(int, delay);
    QFETCH(int, keyDelay);

    Window w(4, alwaysEditor);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    grid.setCell(1, 2, QStringLiteral("Meier"));
    grid.setCell(1, 3, QStringLiteral("Sander"));
    makeCurrent(grid, 1, 2);
    // Taking the focus away leaves the grid without an open editor, so both kinds start from the
    // same state, which the next check confirms.
    if (alwaysEditor)
        w.other->setFocus(); // the click brings the focus back, into the current cell
    else
        grid.setFocus();
    QVERIFY(!grid.indexWidget(grid.currentIndex()));

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(at(grid, 1, 2)).center());
    if (delay > 0)
        QTest::qWait(delay);
    for (const QChar c : QStringLiteral("Schulz")) {
        // Asked anew for every key, because the focus can pass from the grid to an editor between
        // two of them.
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, c.toLatin1());
        if (keyDelay > 0)
            QTest::qWait(keyDelay);
    }
    // Qt can open an editor with a delay of one double-click interval. Waiting a little longer
    // lets such a late editor appear before the checks.
    QTest::qWait(QApplication::doubleClickInterval() + 50); // nothing opens late
    QCOMPARE(current(grid), QPoint(1, 2));
    // The typed name replaces "Meier" as a whole. "MeierSchulz" would mean the old text wasn't
    // selected, and a missing letter that a key was lost while the editor opened.
    QCOMPARE(grid.cell(1, 2), QStringLiteral("Schulz"));
    QCOMPARE(grid.cell(1, 3), QStringLiteral("Sander"));
    QWidget *editor = grid.indexWidget(grid.currentIndex());
    QVERIFY(editor);
    QCOMPARE(QApplication::focusWidget(), editor);
}

namespace {

// The key as the user presses it: to whatever has the keyboard focus.
void pressKey(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    // Going through the focus matters here: the same key may reach the grid or its open editor,
    // and both have to handle it. Ctrl is the default modifier, as most callers press a shortcut.
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// The delegate closes the editor on Return once the key's handling is over.
void pressReturn()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Fills every data cell with its column letter and row number, so each text tells where it came
// from. filled(2, 3) has a1 and b1 in row 1, a2 and b2 in row 2; row 0 is the header and is left
// out.
Grid filled(int columns, int rowCount)
{
    Grid grid(columns, rowCount);
    for (int row = 1; row < rowCount; ++row)
        for (int column = 0; column < columns; ++column)
            grid.setCell(column, row, QStringLiteral("%1%2").arg(QChar(u'a' + column)).arg(row));
    return grid;
}

} // namespace

void TestStringGrid::undoAndRedoRowCommands_data()
{
    QTest::addColumn<bool>("alwaysEditor");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QPoint>("currentCell");

    for (const bool alwaysEditor : {false, true}) {
        const char *grid = alwaysEditor ? "publications" : "scientists";
        // Four rows with the header are three data rows, so row 2 lies in the middle and all rows
        // hold text.
        QTest::addRow("%s: add", grid) << alwaysEditor << u"add"_qs << 4 << QPoint(1, 2);
        QTest::addRow("%s: insert", grid) << alwaysEditor << u"insert"_qs << 4 << QPoint(1, 2);
        QTest::addRow("%s: delete", grid) << alwaysEditor << u"delete"_qs << 4 << QPoint(1, 2);
        // The row is emptied here and not removed, so undo has to bring back its cells in place.
        QTest::addRow("%s: delete the only row", grid)
            << alwaysEditor << u"delete"_qs << 2 << QPoint(0, 1);
        // The current row goes; the new last row holds text, so a row grows at once.
        QTest::addRow("%s: delete the current last row", grid)
            << alwaysEditor << u"delete"_qs << 4 << QPoint(1, 3);
    }
}

// One Rückgängig takes back one command, the growth it caused included; a deleted row comes
// back with its cells. Wiederherstellen, by either key, does it again.
void TestStringGrid::undoAndRedoRowCommands()
{
    QFETCH(bool, alwaysEditor);
    QFETCH(QString, command);
    QFETCH(int, rowCount);
    QFETCH(QPoint, currentCell);

    Window w(2, alwaysEditor);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    // Made current first, so that entering the cell grows nothing.
    makeCurrent(grid, currentCell.x(), currentCell.y());
    const Grid before = filled(2, rowCount);
    // Loading leaves no step in the history, which is why the count below can be exactly 1.
    grid.setGrid(before);
    grid.setFocus();
    QCOMPARE(current(grid), currentCell);
    if (command == u"add")
        grid.addRow();
    else if (command == u"insert")
        grid.insertRowAtSelection();
    else
        grid.deleteRowAtSelection();
    const Grid after = grid.grid();
    QVERIFY(after != before);
    // One step even where the command made the grid grow; with two, a single undo would stop
    // halfway.
    QCOMPARE(grid.undoStack()->count(), 1);
    // With the editor always open, the shortcuts below reach the editor first, otherwise the grid
    // itself. Without an editor indexWidget() is null while the focus is not, so the comparison is
    // false as expected.
    QCOMPARE(QApplication::focusWidget() == grid.indexWidget(grid.currentIndex()), alwaysEditor);

    pressKey(Qt::Key_Z);
    QCOMPARE(grid.grid(), before);
    pressKey(Qt::Key_Y);
    QCOMPARE(grid.grid(), after);
    pressKey(Qt::Key_Z);
    QCOMPARE(grid.grid(), before);
    // The second key for redo; it has to give the same result as Ctrl+Y above.
    pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(grid.grid(), after);
    QVERIFY(grid.hasFocus() || grid.isAncestorOf(QApplication::focusWidget()));
}

// Ctrl+Z in an open editor takes back its typing first (the cell follows), then steps through
// the grid's history; what one open editor typed is one step there.
void TestStringGrid::undoTypingStepsFromEditorToGrid()
{
    Window w(2, true);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    // Rows a1, b1 and a2, b2. After row 1 is deleted, a2 stands in row 1.
    grid.setGrid(filled(2, 3));
    grid.setFocus();
    makeCurrent(grid, 0, 1);
    grid.deleteRowAtSelection(); // step 1: row 1 goes
    QCOMPARE(grid.rowCount(), 2);
    QCOMPARE(current(grid), QPoint(0, 1));
    QTest::keyClicks(QApplication::focusWidget(), u"Schulz"_qs); // step 2, over "a2"
    QCOMPARE(grid.cell(0, 1), u"Schulz"_qs);
    pressReturn();
    // The six letters are one step, next to the deletion.
    QCOMPARE(grid.undoStack()->count(), 2);

    // Drops the selection and puts the cursor at the end, since the next key would otherwise
    // replace "Schulz" instead of adding to it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), u"!"_qs); // typed in a newly opened editor
    QCOMPARE(grid.cell(0, 1), u"Schulz!"_qs);
    pressKey(Qt::Key_Z); // the editor's own
    QCOMPARE(grid.cell(0, 1), u"Schulz"_qs);
    QCOMPARE(grid.undoStack()->count(), 2); // typed and taken back: no step
    // The editor has nothing of its own left to take back, so the same key now undoes step 2 of
    // the grid.
    pressKey(Qt::Key_Z);
    QCOMPARE(grid.cell(0, 1), u"a2"_qs);
    pressKey(Qt::Key_Z);
    QCOMPARE(grid.grid(), filled(2, 3));
    QVERIFY(!grid.canUndo());
    // Two redos bring back the deletion and then the typing, in the order in which they were made.
    pressKey(Qt::Key_Y);
    pressKey(Qt::Key_Y);
    QCOMPARE(grid.cell(0, 1), u"Schulz"_qs);
    QCOMPARE(grid.rowCount(), 2);

    // Esc ends an edit where it began: nothing to take back.
    QTest::keyClicks(QApplication::focusWidget(), u"xyz"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(grid.cell(0, 1), u"Schulz"_qs);
    // index() is the current place in the history. Both steps are applied and the abandoned "xyz"
    // added none.
    QCOMPARE(grid.undoStack()->index(), 2);
}

void TestStringGrid::undoGrowthThenTyping()
{
    Window w(4);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    grid.setFocus();
    makeCurrent(grid, 0, 4);
    QWidget *editor = openEditor(grid);
    QTest::keyClicks(editor, u"Dr."_qs);
    pressTab(grid);
    // Leaving the filled last row adds a row, as in tabIntoTypedLastRow(). Here typing and growth
    // are separate steps.
    QCOMPARE(grid.rowCount(), 6);

    pressKey(Qt::Key_Z);
    // The first undo takes away the added row and leaves the text. The second one takes back the
    // text.
    QCOMPARE(grid.rowCount(), 5);
    QCOMPARE(grid.cell(0, 4), u"Dr."_qs);
    pressKey(Qt::Key_Z);
    QCOMPARE(grid.cell(0, 4), QString());
    // Equal to a new grid with four columns, so the size is back as well as the content.
    QCOMPARE(grid.grid(), Grid(4));
    pressKey(Qt::Key_Y);
    pressKey(Qt::Key_Y);
    QCOMPARE(grid.rowCount(), 6);
    QCOMPARE(grid.cell(0, 4), u"Dr."_qs);
}

void TestStringGrid::newContentStartsANewHistory()
{
    StringGrid grid(2);
    grid.setCell(0, 1, u"A"_qs);
    grid.addRow();
    QVERIFY(grid.canUndo());
    // Loading a grid discards the earlier steps; undoing them against other content would change
    // the wrong cells.
    grid.setGrid(filled(2, 3));
    QVERIFY(!grid.canUndo());
    grid.setCell(0, 1, u"B"_qs);
    // Setting the row count also empties the history, including the "B" typed just before.
    // addRow() above, in contrast, can be undone.
    grid.setRowCount(4);
    QVERIFY(!grid.canUndo());
    grid.setCell(0, 1, u"C"_qs);
    grid.clearUndoHistory();
    QVERIFY(!grid.canUndo());
    // Clearing the history leaves the cells as they are.
    QCOMPARE(grid.cell(0, 1), u"C"_qs);
}

void TestStringGrid::appendedRowsAreOneStep()
{
    StringGrid grid(2);
    grid.setCell(1, 1, u"erste"_qs);
    const Grid before = grid.grid();
    grid.appendRows({{u"A1"_qs, u"T1"_qs},
                     {u"A2"_qs, u"T2"_qs},
                     {u"A3"_qs, u"T3"_qs},
                     {u"A4"_qs, u"T4"_qs},
                     {u"A5"_qs}},
                    u"Import"_qs);
    // Row 1 holds text, so the five new rows go to rows 2 to 6: three fill the empty rows 2 to 4
    // and two are added. With the header that makes 7.
    QCOMPARE(grid.rowCount(), 7);
    QCOMPARE(grid.grid().row(2), (QStringList{u"A1"_qs, u"T1"_qs}));
    // The last row was given with one cell; the missing one is filled up as empty.
    QCOMPARE(grid.grid().row(6), (QStringList{u"A5"_qs, QString()}));
    // The cell set at the start is one step, the whole import the other.
    QCOMPARE(grid.undoStack()->count(), 2);
    QCOMPARE(grid.undoStack()->undoText(), u"Import"_qs);
    grid.undo();
    QCOMPARE(grid.grid(), before);
    // Groups whatever the function does under one name. Two cells and an added row are taken back
    // by the single undo below.
    grid.runAsOneStep(u"Ersetzen"_qs, [&] {
        grid.setCell(0, 1, u"x"_qs);
        grid.setCell(1, 1, u"y"_qs);
        grid.addRow();
    });
    grid.undo();
    QCOMPARE(grid.grid(), before);
}

// Without an open editor the clipboard keys work on the current cell, each a step of the
// history; paste goes through the editor, as if typed.
void TestStringGrid::clipboardOnCurrentCell()
{
    Window w(2);
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    StringGrid &grid = *w.grid;
    grid.setGrid(filled(2, 3));
    grid.setFocus();
    makeCurrent(grid, 1, 2);
    // With an open editor the keys would act on its text, so the test first makes sure there is
    // none.
    QVERIFY(!grid.indexWidget(grid.currentIndex()));

    // Cut copies the text and empties the cell in one step, which the single undo below takes
    // back.
    pressKey(Qt::Key_X);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"b2"_qs);
    QCOMPARE(grid.cell(1, 2), QString());
    pressKey(Qt::Key_Z);
    QCOMPARE(grid.cell(1, 2), u"b2"_qs);

    makeCurrent(grid, 0, 1);
    pressKey(Qt::Key_C);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"a1"_qs);
    makeCurrent(grid, 0, 2);
    pressKey(Qt::Key_V);
    // The cell shows the pasted text at once, before the editor is closed.
    QCOMPARE(grid.cell(0, 2), u"a1"_qs);
    // Closes the editor that the paste opened. The next Ctrl+Z then goes to the grid's history and
    // not to the editor's own undo.
    pressReturn();
    pressKey(Qt::Key_Z);
    QCOMPARE(grid.cell(0, 2), u"a2"_qs);

    // Selects the data cells of both columns; the header row isn't part of the model, hence the
    // minus one.
    pressKey(Qt::Key_A);
    QCOMPARE(grid.selectionModel()->selectedIndexes().size(), 2 * (grid.rowCount() - 1));
}

QTEST_MAIN(TestStringGrid)
#include "test_stringgrid.moc"
