// SPDX-License-Identifier: GPL-3.0-or-later
// Datei -> "Prüfen...": the entry's findings in a list, and each one leading to its page,
// control and grid cell.

#include "test_window_helpers.h"

#include "ui/checkdialog.h"
#include "ui/descriptionedit.h"
#include "ui/dialogs.h"
#include "ui/stringgrid.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

using luve::TForm1;
using namespace luvetest;
using namespace Qt::StringLiterals;

// Opens the check dialog of a real main window on a prepared entry and compares what it lists,
// where a finding leads and how a new check changes the list. Qt Test runs init() before a test
// function and again for each of its data rows, so the window w and the record from entry() start
// fresh. The tests reach the dialog through openCheck(), which triggers the menu action and then
// looks the dialog up among the window's children. The expected rows, the row numbers in
// activatingGoesToTheFinding_data() and the count in checkAgainAfterMending() rest on the contents
// of entry(), so a change there has to be carried into them.
class TestCheckDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Runs after a failed check too. Deleting the window also deletes the dialog, which is its
    // child, so a pointer from openCheck() must not outlive the test function.
    void cleanup() { w.reset(); }

    void listsTheEntrysFindings();
    void activatingGoesToTheFinding_data();
    void activatingGoesToTheFinding();
    void checkAgainAfterMending();
    void showsTheWeights();
    void encodingIsAFindingUntilSaved_data();
    void encodingIsAFindingUntilSaved();

private:
    // An entry with one finding on each page; saved nowhere, so the file name rule is silent.
    luve::ProjectRecord entry() const
    {
        luve::ProjectRecord r;
        r.fbnr = u"07"_s;
        r.instkenn = u"ab"_s;
        r.abkenn = u"cd"_s;
        // Three characters where the field takes two; this gives the first finding of the list.
        r.laufnr = u"123"_s;
        r.Name = u"Projekt"_s;
        // The bad character is the 20th: "Erste Zeile" has 11, CR and LF make 13, "Zweite" makes
        // 19.
        r.rtftext = luve::Description::plain(u"Erste Zeile\r\nZweite\u0081Zeile"_s);
        // The second keyword holds the control character in third place, hence "Zeile 2" and
        // "Stelle 3" in the message.
        r.Register = {u"Alpha"_s, u"Be\u0007ta"_s};
        // setCell() takes the column first, and data rows count from 1. Row 1 has columns 1 and 2
        // filled; row 2 lacks column 2, the surname.
        r.wissenschaftler.setCell(1, 1, u"Anna"_s);
        r.wissenschaftler.setCell(2, 1, u"Meier"_s);
        r.wissenschaftler.setCell(1, 2, u"Jörg"_s);
        // Rows 1 and 3 have column 0 but no title in column 1. Row 2 stays empty in between and
        // must give no finding, while row 3 must keep its number.
        r.veroeffentlichungen.setCell(0, 1, u"Meier, A."_s);
        r.veroeffentlichungen.setCell(0, 3, u"Meier, A."_s);
        return r;
    }

    luve::CheckDialog *openCheck()
    {
        // A null result means the action could not be triggered or no dialog of that name exists;
        // callers check it before use.
        if (!trigger(w.get(), "Pruefen1"))
            return nullptr;
        return w->findChild<luve::CheckDialog *>(u"Pruefen"_s);
    }

    std::unique_ptr<TForm1> w;
};

void TestCheckDialog::init()
{
    w = std::make_unique<TForm1>();
    w->show();
    // A failed check in init() keeps the test function from running on a window that is not on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->setRecord(entry());
}

void TestCheckDialog::listsTheEntrysFindings()
{
    luve::CheckDialog *dialog = openCheck();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    FIND(list, QTreeWidget, dialog, "Befunde");
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // Compared inside the loop, so one finding of another weight fails at its own row.
        QCOMPARE(list->topLevelItem(i)->text(0), u"Warnung"_s);
        rows.append(list->topLevelItem(i)->text(1) + u": "_s + list->topLevelItem(i)->text(2));
    }
    // The findings do not follow the tabs: description and keywords, both on page 1, come after
    // the scientists of page 2 and the publications of page 3.
    const QStringList expected = {
        u"Laufende Projektnummer: Die Kennung „123“ ist länger als die zwei Zeichen, die das "
        "Feld beim Eintippen annimmt."_s,
        u"Wissenschaftler, Zeile 2, Nachname: Der Nachname fehlt."_s,
        u"Veröffentlichungen, Zeile 1, Titel, Erscheinungsort, Jahr: Der Titel fehlt."_s,
        u"Veröffentlichungen, Zeile 3, Titel, Erscheinungsort, Jahr: Der Titel fehlt."_s,
        u"Projektbeschreibung: Enthält ein Zeichen, das kein Programm anzeigen kann (0x81 an "
        "Stelle 20)."_s,
        u"Sachregister, Zeile 2: Enthält ein Zeichen, das kein Programm anzeigen kann (0x07 an "
        "Stelle 3)."_s,
    };
    QCOMPARE(rows, expected);
    // A second check reuses the open dialog.
    QCOMPARE(openCheck(), dialog);
    // openCheck() returns the first match by name and would hide a second dialog, so the dialogs
    // are counted by type.
    QCOMPARE(w->findChildren<luve::CheckDialog *>().size(), 1);
}

void TestCheckDialog::activatingGoesToTheFinding_data()
{
    // Index into the list that listsTheEntrysFindings() pins, counted from 0.
    QTest::addColumn<int>("finding");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("row");    // view row of a grid, block of a text
    QTest::addColumn<int>("column"); // grid column, or the caret's place in the block

    // The code sits in a line edit, which none of the position checks handles, so -1 stands for
    // "not compared".
    QTest::newRow("code") << 0 << 0 << u"laufnr"_s << -1 << -1;
    // Row 2 of setCell() is view row 1, because the view counts its data rows from 0.
    QTest::newRow("scientist's surname") << 1 << 2 << u"wissenschaftler"_s << 1 << 2;
    QTest::newRow("publication's title, third row") << 3 << 3 << u"veroeffentlichungen"_s << 2 << 1;
    // Block 1 begins after the line break, so the 20th character has 6 characters before it in its
    // block: 20 - 13 - 1.
    QTest::newRow("description character") << 4 << 1 << u"rtftext"_s << 1 << 6;
    QTest::newRow("keyword character") << 5 << 1 << u"Register"_s << 1 << 2;
}

void TestCheckDialog::activatingGoesToTheFinding()
{
    QFETCH(int, finding);
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(int, row);
    QFETCH(int, column);

    luve::CheckDialog *dialog = openCheck();
    QVERIFY(dialog);
    FIND(list, QTreeWidget, dialog, "Befunde");
    FIND(pages, QTabWidget, w.get(), "PageControl1");
    // Start on a different page than the expected one, or the page comparison below would pass
    // without any move.
    pages->setCurrentIndex(page == 0 ? 1 : 0);

    // Enter on the finding, as the keyboard user does.
    list->setCurrentItem(list->topLevelItem(finding));
    emit list->itemActivated(list->currentItem(), 0);

    QCOMPARE(pages->currentIndex(), page);
    FIND(target, QWidget, w.get(), control);
    // Focus may arrive only after events have been handled, so this polls instead of checking
    // once.
    QTRY_VERIFY(focusIsIn(target));
    // QPlainTextEdit does not derive from QTextEdit, so the two text controls need a branch each
    // although the checks read the same.
    if (auto *grid = qobject_cast<luve::StringGrid *>(target)) {
        QCOMPARE(grid->currentIndex().row(), row);
        QCOMPARE(grid->currentIndex().column(), column);
    } else if (auto *text = qobject_cast<QTextEdit *>(target)) {
        QCOMPARE(text->textCursor().blockNumber(), row);
        QCOMPARE(text->textCursor().positionInBlock(), column);
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(target)) {
        QCOMPARE(memo->textCursor().blockNumber(), row);
        QCOMPARE(memo->textCursor().positionInBlock(), column);
    }
}

void TestCheckDialog::checkAgainAfterMending()
{
    luve::CheckDialog *dialog = openCheck();
    QVERIFY(dialog);
    FIND(laufnr, QLineEdit, w.get(), "laufnr");
    // Two characters fit the field, which removes the first of the six findings.
    laufnr->setText(u"12"_s);
    FIND(again, QPushButton, dialog, "ErneutPruefen");
    again->click();
    // Five are left, and the scientist's missing surname has moved to the front.
    QCOMPARE(dialog->findings().size(), 5);
    QVERIFY(dialog->findings().first().place.field == luve::RecordField::wissenschaftler);
}

// Each finding shows its weight, as word and icon, Fehler first; the keys still lead from a
// Hinweis on a whole field to that field.
void TestCheckDialog::showsTheWeights()
{
    // Starts from entry() but replaces its faulty fields, so what is listed comes from the values
    // set here.
    luve::ProjectRecord r = entry();
    r.laufnr = u"12"_s;
    r.Name.clear();
    // plain() takes the entity as literal text, and that gives the description its Warnung.
    r.rtftext = luve::Description::plain(u"10&nbsp;km"_s);
    r.Register.clear();
    // A new grid with the same column count drops the rows and keeps the shape. Empty scientists
    // and keywords each give a Hinweis; empty publications give none.
    r.wissenschaftler = luve::Grid(r.wissenschaftler.columnCount());
    r.veroeffentlichungen = luve::Grid(r.veroeffentlichungen.columnCount());
    w->setRecord(r);
    luve::CheckDialog *dialog = openCheck();
    QVERIFY(dialog);
    FIND(list, QTreeWidget, dialog, "Befunde");
    FIND(summary, QLabel, dialog, "PruefenErgebnis");
    QCOMPARE(list->headerItem()->text(0), u"Gewicht"_s);
    QStringList rows;
    QList<QImage> icons;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        rows.append(item->text(0) + u" | "_s + item->text(1));
        QVERIFY(!item->icon(0).isNull());
        // QIcon has no comparison of its own, so the icons are rendered and compared as images.
        icons.append(item->icon(0).pixmap(16).toImage());
    }
    QCOMPARE(rows, (QStringList{u"Fehler | Projektname"_s, u"Warnung | Projektbeschreibung"_s,
                                u"Hinweis | Wissenschaftler"_s, u"Hinweis | Sachregister"_s}));
    // One icon a weight.
    QVERIFY(icons[0] != icons[1] && icons[1] != icons[2] && icons[0] != icons[2]);
    QCOMPARE(icons[2], icons[3]);
    // Only the counts at the start are pinned; the text may go on after them. On failure the whole
    // text is printed.
    QVERIFY2(summary->text().startsWith(u"4 Befunde (1 Fehler, 1 Warnung, 2 Hinweise)."_s),
             qPrintable(summary->text()));

    // Enter on the keywords' Hinweis goes to the keyword memo.
    FIND(pages, QTabWidget, w.get(), "PageControl1");
    pages->setCurrentIndex(0);
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(3));
    QTest::keyClick(list, Qt::Key_Return);
    FIND(keywords, QWidget, w.get(), "Register");
    QTRY_VERIFY(focusIsIn(keywords));
}

// A file read as UTF-8, or as Windows-1252 behind UTF-8's byte order mark, is a finding of the
// check, as `check` reports it, until a save has written it in Windows-1252 without the mark.
void TestCheckDialog::encodingIsAFindingUntilSaved_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("finding");
    // The literal is split before "e", because a hex escape takes in every hex digit that follows
    // and would read "\x9fe" as one character.
    QTest::newRow("UTF-8") << "<FBNR>07</FBNR>\r\n<PRO>Gr\xc3\xb6\xc3\x9f"
                              "e</PRO>\r\n"_ba
                           << u"als UTF-8 gelesen"_s;
    QTest::newRow("Windows-1252 with BOM") << "\xef\xbb\xbf<FBNR>07</FBNR>\r\n<PRO>Gr\xf6\xdf"
                                              "e</PRO>\r\n"_ba
                                           << u"Byte-Order-Markierung"_s;
}

void TestCheckDialog::encodingIsAFindingUntilSaved()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, finding);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"Lu07abcd12.txt"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out the buffered bytes before the window reads the file.
    file.close();
    // The window tells of the encoding in a box; here it is only recorded.
    luve::dialogs::setCaptureMessages(true);
    QVERIFY(w->laden(path));
    luve::dialogs::setCaptureMessages(false);
    // Both rows must decode to the same name, whichever encoding the bytes were in.
    QCOMPARE(w->record().Name, u"Größe"_s);
    // The sparse file may have further findings, so a matching message is searched for and the
    // count is left open.
    const auto names = [&finding](const luve::CheckDialog *dialog) {
        for (const luve::Finding &found : dialog->findings())
            if (found.message.contains(finding))
                return true;
        return false;
    };
    luve::CheckDialog *dialog = openCheck();
    QVERIFY(dialog);
    QVERIFY(names(dialog));
    w->saveall(0);
    // Makes sure the save went through before the dialog is asked again.
    QVERIFY(!w->hasUnsavedChanges());
    FIND(again, QPushButton, dialog, "ErneutPruefen");
    again->click();
    QVERIFY(!names(dialog));
}

QTEST_MAIN(TestCheckDialog)
#include "test_checkdialog.moc"
