// SPDX-License-Identifier: GPL-3.0-or-later
// The menu "Bearbeiten" of the real window: each item does in the focused field what its key
// does there, one key press is one step, and a grid's row commands can be taken back.
#include "test_window_helpers.h"

#include "ui/descriptionedit.h"
#include "ui/stringgrid.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTabWidget>
#include <QUndoStack>
#include <QWheelEvent>

#include <memory>

using namespace luve;
using namespace Qt::StringLiterals;

// Drives a real TForm1 with simulated keys, clicks and menu triggers, then compares what its
// fields and record hold. Qt Test runs init() and cleanup() around each test function and each
// data row, so no run inherits the window in w or its undo steps. The undo test sends one script
// of edits through several kinds of field, once by keys and once by menu. Keys go to whatever has
// the focus, so a test first shows the field's page and focuses the field.
class TestEditMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    // A field on a hidden page can't take the focus, so this comes before setFocus(). Events left
    // by the switch are handled before it returns.
    void showPage(int page)
    {
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(page);
        QCoreApplication::processEvents();
    }

    // What the field named holds, as the user sees it.
    QString valueOf(const QString &field)
    {
        QObject *o = w->findChild<QObject *>(field);
        if (auto *line = qobject_cast<QLineEdit *>(o))
            return line->text();
        if (auto *combo = qobject_cast<QComboBox *>(o))
            return combo->currentText();
        if (auto *text = qobject_cast<QTextEdit *>(o))
            return text->toPlainText();
        if (auto *plain = qobject_cast<QPlainTextEdit *>(o))
            return plain->toPlainText();
        // Arguments are column, then row: this is the first column of the first data row, where
        // the undo test's typing lands.
        if (auto *grid = qobject_cast<StringGrid *>(o))
            return grid->cell(0, 1);
        // A wrong or missing name also ends here, since qobject_cast of null is null; the
        // comparison then fails showing the name.
        return u"(no field named "_s + field + u')';
    }

    // Needs a focused widget: focusWidget() is null while no window of the program is active.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

private slots:
    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        w = std::make_unique<TForm1>();
        w->show();
        w->activateWindow();
        // Without an active window the simulated keys would have no target. A failure here skips
        // the test function.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ensurePagesBuilt();
    }

    void cleanup() { w.reset(); }

    void itemsAndKeys()
    {
        const QList<QAction *> menus = w->menuBar()->actions();
        // Guards at(1) below, which must not be reached with a shorter list.
        QVERIFY(menus.size() >= 3);
        QCOMPARE(menus.at(1)->text(), u"&Bearbeiten"_s);
        QCOMPARE(menus.at(1)->menu()->objectName(), u"Bearbeiten1"_s);
        const struct
        {
            const char *name;
            QString caption;
            QList<QKeySequence> keys;
        } items[] = {
            {"Rueckgaengig1", u"&Rückgängig"_s, {QKeySequence(u"Ctrl+Z"_s)}},
            {"Wiederherstellen1",
             u"&Wiederherstellen"_s,
             {QKeySequence(u"Ctrl+Y"_s), QKeySequence(u"Ctrl+Shift+Z"_s)}},
            {"Ausschneiden1", u"&Ausschneiden"_s, {QKeySequence(u"Ctrl+X"_s)}},
            {"Kopieren1", u"&Kopieren"_s, {QKeySequence(u"Ctrl+C"_s)}},
            {"Einfuegen1", u"&Einfügen"_s, {QKeySequence(u"Ctrl+V"_s)}},
            {"AllesAuswaehlen1", u"Alles a&uswählen"_s, {QKeySequence(u"Ctrl+A"_s)}},
        };
        for (const auto &item : items) {
            FIND(action, QAction, w.get(), item.name);
            QCOMPARE(action->text(), item.caption);
            // Further shortcuts are allowed, but each listed one must be there: Wiederherstellen1
            // needs both Ctrl+Y and Ctrl+Shift+Z.
            for (const QKeySequence &key : item.keys)
                QVERIFY2(action->shortcuts().contains(key), item.name);
        }
    }

    void undoActsOnTheFocusedField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("byMenu");
        // Six fields by two ways give twelve rows, named like "name, keys"; page is the tab index
        // handed to showPage().
        for (const bool byMenu : {false, true}) {
            const char *how = byMenu ? "menu" : "keys";
            QTest::addRow("name, %s", how) << u"Name"_s << 1 << byMenu;
            QTest::addRow("funding body, %s", how) << u"drittmittel"_s << 1 << byMenu;
            QTest::addRow("description, %s", how) << u"rtftext"_s << 1 << byMenu;
            QTest::addRow("keywords, %s", how) << u"Register"_s << 1 << byMenu;
            QTest::addRow("scientist cell, %s", how) << u"wissenschaftler"_s << 2 << byMenu;
            QTest::addRow("publication cell, %s", how) << u"veroeffentlichungen"_s << 3 << byMenu;
        }
    }

    // Typed "eins", then "X" in front: one Rückgängig takes back the X alone, whether by key
    // (the field's own undo, never the menu's as well) or by the menu.
    void undoActsOnTheFocusedField()
    {
        QFETCH(QString, field);
        QFETCH(int, page);
        QFETCH(bool, byMenu);
        showPage(page);
        FIND(widget, QWidget, w.get(), field);
        widget->setFocus();
        QCoreApplication::processEvents();
        // The focus is looked up for each letter, because the first one typed into a grid cell can
        // open an editor that takes the focus.
        for (const QChar c : u"eins"_s)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        // Moving the caret ends the run of typing, so "eins" and the X become separate undo steps.
        press(Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), 'X');
        QCOMPARE(valueOf(field), u"Xeins"_s);

        const auto undo = [&] {
            if (byMenu)
                TRIGGER(w.get(), "Rueckgaengig1");
            else
                press(Qt::Key_Z, Qt::ControlModifier);
        };
        const auto redo = [&] {
            if (byMenu)
                TRIGGER(w.get(), "Wiederherstellen1");
            else
                press(Qt::Key_Y, Qt::ControlModifier);
        };
        undo();
        // Had one key press undone twice, the field would already be empty here.
        QCOMPARE(valueOf(field), u"eins"_s);
        undo();
        QCOMPARE(valueOf(field), QString());
        redo();
        QCOMPARE(valueOf(field), u"eins"_s);
        // The second redo key has no menu counterpart. Ctrl+Z empties the field, Ctrl+Shift+Z
        // brings "eins" back.
        if (!byMenu) {
            press(Qt::Key_Z, Qt::ControlModifier);
            press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            QCOMPARE(valueOf(field), u"eins"_s);
        }

        // Alles auswählen, Ausschneiden and Einfügen work on the same field.
        TRIGGER(w.get(), "AllesAuswaehlen1");
        TRIGGER(w.get(), "Ausschneiden1");
        QCOMPARE(valueOf(field), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), u"eins"_s);
        TRIGGER(w.get(), "Einfuegen1");
        // The first paste leaves the caret behind its text with nothing selected, so the second
        // appends: "eins" becomes "einseins".
        TRIGGER(w.get(), "Einfuegen1");
        QCOMPARE(valueOf(field), u"einseins"_s);
    }

    // Löschen removes a row at once; Rückgängig brings it back with its cells, and Neu starts
    // a new history.
    void deletedRowComesBack()
    {
        showPage(2);
        FIND(grid, StringGrid, w.get(), "wissenschaftler");
        FIND(remove, QPushButton, w.get(), "Loeschen");
        grid->setCell(0, 1, u"Prof."_s);
        grid->setCell(2, 1, u"Meier"_s);
        grid->setCell(2, 2, u"Schulz"_s);
        const Grid filled = grid->grid();
        // Model rows count from 0 and cell() rows from 1, so index(1, 0) is the row with Schulz,
        // and Meier in row 1 stays.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(grid->cell(2, 1), u"Meier"_s);
        QCOMPARE(grid->cell(2, 2), QString());
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(grid->cell(2, 1), QString());
        // The button was clicked, yet the focus must be in the grid, or the Ctrl+Z below would go
        // elsewhere.
        QVERIFY(luvetest::focusIsIn(grid));

        // Two deletions take two steps, last one first: Meier's row returns, then Schulz's.
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid->grid(), filled);
        // The record must follow the undo too, not just the display.
        QCOMPARE(w->record().wissenschaftler, filled);

        // The answer has to be in place before Neu1 is triggered.
        dialogs::setNextAnswer(dialogs::Answer::Ok);
        TRIGGER(w.get(), "Neu1");
        QCOMPARE(grid->grid(), Grid(4));
        QVERIFY(!grid->canUndo());
        // With the history gone, the key must not bring the old rows back.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(grid->grid(), Grid(4));
    }

    // The wheel over the funding body without the focus leaves its value alone.
    void fundingBodyIgnoresThePassingWheel()
    {
        showPage(1);
        FIND(funding, QComboBox, w.get(), "drittmittel");
        FIND(name, QLineEdit, w.get(), "Name");
        funding->setEditText(u"Stiftung Eigenwert"_s);
        name->setFocus();
        // StrongFocus takes the focus by Tab and click but not by wheel, unlike WheelFocus.
        QCOMPARE(funding->focusPolicy(), Qt::StrongFocus);
        const QPointF local = QRectF(funding->rect()).center();
        // An angle delta of -120 is one notch down, which would normally move a combo box to its
        // next entry.
        QWheelEvent wheel(local, funding->mapToGlobal(local), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // QApplication applies the wheel's focus rules only to spontaneous events, those that come
        // from the window system.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // Called directly because sendEvent() would clear the spontaneous mark.
        qApp->notify(funding, &wheel);
        QCOMPARE(funding->currentText(), u"Stiftung Eigenwert"_s);
        QVERIFY(name->hasFocus());
    }
};

// The class is defined in a .cpp, so moc's output has to be included after it.
QTEST_MAIN(TestEditMenu)
#include "test_editmenu.moc"
