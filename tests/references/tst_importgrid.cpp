// SPDX-License-Identifier: GPL-3.0-or-later
// The publications grid's import: files, pasted text (also into an open cell editor), DOIs
// from a recorded server on 127.0.0.1, duplicates skipped, the busy dialog's Abbrechen.

#include "document/projectrecord.h"
#include "net/doilookup.h"
#include "recordedserver.h"
#include "ui/dialogs.h"
#include "ui/referenceimport.h"
#include "ui/stringgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

using namespace luve;

// Drives a ReferenceImporter on a real, visible StringGrid and checks both ends of each import:
// the rows that reach the grid and the message that dialogs records. init() builds a new grid and
// importer and empties the record before each test, so row and message counts start at zero;
// cleanup() deletes the grid. File names and typed DOIs are handed to dialogs before the call that
// would ask for them. DOI answers come from m_server on the same event loop, so tests of a lookup
// have to poll with QTRY macros and must not block.
class TestImportGrid : public QObject
{
    Q_OBJECT

    RecordedServer m_server;
    // Owned by the test class and valid from init() to cleanup().
    StringGrid *m_grid = nullptr;
    // Bound to the grid of the current test: init() replaces it together with the grid.
    ReferenceImporter *m_importer = nullptr;

    // The filled rows from top to bottom, without the gaps between them; a test that cares where a
    // row landed has to look at cell() instead. Counting starts at 1 because grid row 0 is no data
    // row: row 0 of the model is row 1 here. Mind the order of arguments too: cell() takes the
    // column first, model()->index() the row.
    QList<QStringList> filledRows() const
    {
        QList<QStringList> rows;
        for (int row = 1; row < m_grid->rowCount(); ++row) {
            if (!m_grid->grid().isRowEmpty(row))
                rows.append(m_grid->grid().row(row));
        }
        return rows;
    }

    // Finds the progress dialog on the screen, or returns null, so that callers can poll for its
    // coming and going. Hidden dialogs don't count, as one may live on for a while after it was
    // closed.
    QProgressDialog *busyDialog() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
                return d;
        }
        // topLevelWidgets() lists windows only; a dialog embedded in the grid's window would be
        // found here.
        for (QProgressDialog *d : m_grid->window()->findChildren<QProgressDialog *>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        qputenv("LUMAVERBUND_DOI_RESOLVER", m_server.base());
        QFile answer(QStringLiteral(LUVE_FIXTURES "/references/doi-10.1000-xyz123.json"));
        QVERIFY(answer.open(QIODevice::ReadOnly));
        m_server.answers.insert("/10.1000/xyz123", {200, "application/vnd.citationstyles.csl+json",
                                                    answer.readAll(), true, false});
        m_server.answers.insert("/10.1000/still", {200, "", "", true, true});
        // From here on messages are recorded for dialogs::lastMessage() and dialogs::messages(). A
        // modal box would wait for a person and hold up the run.
        dialogs::setCaptureMessages(true);
    }

    void init()
    {
        dialogs::resetRecord();
        m_grid = new StringGrid(kPublicationColumns);
        // With this on, the current cell has an open editor that takes the keyboard focus.
        // pasteIntoOpenEditor() relies on it; pasteOnTheGrid() switches it off.
        m_grid->setAlwaysShowEditor(true);
        m_grid->resize(600, 300);
        m_importer = new ReferenceImporter(m_grid);
        m_grid->show();
        m_grid->activateWindow();
        // Focus and key events go to the active window, so tests that press keys would be
        // unreliable if they started earlier.
        QVERIFY(QTest::qWaitForWindowActive(m_grid));
    }

    void cleanup()
    {
        delete m_grid;
        m_grid = nullptr;
    }

    void fileAfterTheLastFilledRowSkippingWhatIsThere()
    {
        // Row 1 empty, row 2 holds a reference of the file (spelt differently), row 3 empty.
        m_grid->setCell(0, 2, QStringLiteral("Schmidt, K."));
        // Stands for one of the six references in the file, so five are new and one is skipped.
        // The new ones start at row 3, below the last filled row, although row 1 is free; with
        // this row the grid then holds 1 + 5 = 6.
        m_grid->setCell(1, 2, QStringLiteral("Grosse Brücken in Sehirler. Berlin: Springer, 2019"));
        // Answers the file dialog in advance; it has to be set before chooseFile() asks.
        dialogs::setNextFileName(QStringLiteral(LUVE_FIXTURES "/references/biblatex.bib"));
        m_importer->chooseFile();
        QVERIFY(dialogs::lastFilter().contains(QStringLiteral("*.bib *.ris *.json")));
        QCOMPARE(dialogs::lastMessage(),
                 QStringLiteral("5 Veröffentlichungen übernommen, 1 schon vorhandene "
                                "übersprungen."));
        QVERIFY(m_grid->grid().isRowEmpty(1));
        QCOMPARE(m_grid->cell(0, 3), QStringLiteral("Müller, H.-P.; van der Berg, J. u. a."));
        QCOMPARE(m_grid->cell(0, 4), QStringLiteral("Weber, A.; Lange, O. (Hrsg.)"));
        QCOMPARE(filledRows().size(), 6);

        // One Rückgängig takes the whole import back; Wiederherstellen brings it again.
        const Grid imported = m_grid->grid();
        // A single step must undo all five rows and leave the one typed before the import
        // untouched.
        m_grid->undo();
        QCOMPARE(filledRows(),
                 QList<QStringList>({{QStringLiteral("Schmidt, K."),
                                      QStringLiteral("Grosse Brücken in Sehirler. Berlin: "
                                                     "Springer, 2019")}}));
        m_grid->redo();
        // Compares whole grids, not just the filled rows, so a row brought back at another
        // position would be noticed.
        QCOMPARE(m_grid->grid(), imported);

        // The same file again adds nothing.
        m_importer->importFile(QStringLiteral(LUVE_FIXTURES "/references/biblatex.bib"));
        QCOMPARE(dialogs::lastMessage(),
                 QStringLiteral("0 Veröffentlichungen übernommen, 6 schon vorhandene "
                                "übersprungen."));
        QCOMPARE(filledRows().size(), 6);
    }

    void unreadableFile()
    {
        m_importer->importFile(QStringLiteral(LUVE_FIXTURES "/references/errors/no-reference.txt"));
        QVERIFY2(dialogs::lastMessage().contains(QStringLiteral("weder BibTeX noch RIS")),
                 qPrintable(dialogs::lastMessage()));
        QVERIFY(filledRows().isEmpty());
    }

    // An empty expectedRow means that the clipboard is no reference: the text then belongs in the
    // cell as it is, and editorText says what the cell must hold. The first three rows cover one
    // format each; the rest are texts that must not be taken for a reference.
    void pasteIntoOpenEditor_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("expectedRow");
        QTest::addColumn<QString>("editorText");
        QTest::newRow("BibTeX") << QStringLiteral(
                                       "@article{a, author = {Ott, Uwe}, title = {Beton}, "
                                       "journal = {Bauphysik}, year = 2001}")
                                << QStringList{QStringLiteral("Ott, U."),
                                               QStringLiteral("Beton. Bauphysik (2001)")}
                                << QString();
        // Lines end in CR LF here, while gridPaste() uses plain LF; both must be recognised.
        QTest::newRow("RIS") << QStringLiteral("TY  - BOOK\r\nAU  - Ott, Uwe\r\nTI  - Holz\r\n"
                                               "PY  - 1999\r\nER  - \r\n")
                             << QStringList{QStringLiteral("Ott, U."), QStringLiteral("Holz. 1999")}
                             << QString();
        QTest::newRow("CSL-JSON")
            << QStringLiteral(
                   "[{\"type\": \"book\", \"title\": \"Stahl\", \"author\": [{\"family\": \"Ott\", "
                   "\"given\": \"Uwe\"}]}]")
            << QStringList{QStringLiteral("Ott, U."), QStringLiteral("Stahl")} << QString();
        QTest::newRow("brackets that are no JSON go into the cell")
            << QStringLiteral("[{Anmerkung}]") << QStringList() << QStringLiteral("[{Anmerkung}]");
        QTest::newRow("ordinary text goes into the cell")
            << QStringLiteral("Müller, H.") << QStringList() << QStringLiteral("Müller, H.");
        // BibTeX allows an entry to open with a parenthesis, so "@DPG (" has the outward form of
        // one. Recognising "@word (" alone would swallow this note.
        QTest::newRow("a note with \"@word (\" goes into the cell")
            << QStringLiteral("Vortrag @DPG (Berlin 2020), Poster") << QStringList()
            << QStringLiteral("Vortrag @DPG (Berlin 2020), Poster");
        // Correct BibTeX that holds no reference: it must not end in an import of nothing or an
        // error message.
        QTest::newRow("a comment alone goes into the cell")
            << QStringLiteral("@comment{Notiz}") << QStringList()
            << QStringLiteral("@comment{Notiz}");
    }
    void pasteIntoOpenEditor()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, expectedRow);
        QFETCH(QString, editorText);
        m_grid->setFocus();
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
        QPointer<QLineEdit> editor;
        // The editor opens and takes the focus some time after the cell was chosen. The assignment
        // sits inside the condition, so each try looks at the focus again and editor ends up
        // pointing to the widget that passed.
        QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(QApplication::focusWidget())) &&
                    m_grid->isAncestorOf(editor));
        QApplication::clipboard()->setText(clipboard);
        // The key goes to the line edit and not to the grid. An editor would normally paste by
        // itself, so this shows that references are caught before that happens.
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        // The import lands in the row of the open editor; the paste itself goes into no cell.
        QCOMPARE(m_grid->cell(0, 1), expectedRow.isEmpty() ? editorText : expectedRow.at(0));
        if (expectedRow.isEmpty()) {
            // Ordinary text has to pass in silence: no message says that it isn't a reference.
            QVERIFY(dialogs::messages().isEmpty());
        } else {
            const QList<QStringList> expected = {expectedRow};
            QCOMPARE(filledRows(), expected);
            QCOMPARE(dialogs::lastMessage(), QStringLiteral("1 Veröffentlichung übernommen."));
        }
    }

    // A reference with a syntax error is named with its line; nothing reaches the grid.
    void pastedSyntaxErrorNamed()
    {
        m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
        QApplication::clipboard()->setText(
            QStringLiteral("@article{mueller2020\n  author = {Müller, Hans}}"));
        m_grid->paste();
        QVERIFY2(dialogs::lastMessage().contains(
                     QStringLiteral("in Zeile 1 fehlt nach dem Schlüssel ein Komma")),
                 qPrintable(dialogs::lastMessage()));
        QVERIFY(filledRows().isEmpty());
    }

    void pasteOnTheGrid()
    {
        // Without an open editor the grid itself keeps the focus, so Ctrl+V reaches it directly
        // instead of going through a line edit.
        m_grid->setAlwaysShowEditor(false);
        m_grid->setFocus();
        QTRY_VERIFY(m_grid->hasFocus());
        QApplication::clipboard()->setText(
            QStringLiteral("@book{b, author = {Ott, Uwe}, title = {Holz}}"));
        QTest::keyClick(m_grid, Qt::Key_V, Qt::ControlModifier);
        // A named list, because the commas inside the braces would be taken for separators between
        // the macro's arguments.
        const QList<QStringList> expected = {{QStringLiteral("Ott, U."), QStringLiteral("Holz")}};
        QCOMPARE(filledRows(), expected);
    }

    // The grid's own Einfügen (the menu's) imports too, and leaves other text to the cell.
    void gridPaste()
    {
        m_grid->setCurrentIndex(m_grid->model()->index(0, 1));
        // A reference without an author still counts: its first cell stays empty and the title
        // alone fills the row.
        QApplication::clipboard()->setText(QStringLiteral("TY  - BOOK\nTI  - Holz\nER  - \n"));
        m_grid->paste();
        const QList<QStringList> expected = {{QString(), QStringLiteral("Holz")}};
        QCOMPARE(filledRows(), expected);
        m_grid->undo();
        QVERIFY(filledRows().isEmpty());
    }

    void pastedDoi()
    {
        m_grid->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("https://doi.org/10.1000/xyz123"));
        // With the editor always shown, the focus may lie in a child of the grid. The key is sent
        // there, as it would be from a keyboard, and to the grid itself if no child has it.
        QTest::keyClick(m_grid->focusWidget() ? m_grid->focusWidget() : m_grid, Qt::Key_V,
                        Qt::ControlModifier);
        // The row comes after the server has answered, so it has to be waited for; the paste
        // itself returns earlier.
        QTRY_COMPARE(filledRows().size(), 1);
        QCOMPARE(filledRows().first().at(0), QStringLiteral("Müller, H.-P.; van der Berg, J."));
        QCOMPARE(m_server.lastAccept, QByteArray("application/vnd.citationstyles.csl+json"));
    }

    void doiButton_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QTest::newRow("found") << QStringLiteral("doi:10.1000/xyz123") << 1
                               << QStringLiteral("1 Veröffentlichung übernommen.");
        QTest::newRow("not found")
            << QStringLiteral("10.1000/gibtsnicht") << 0 << QStringLiteral("ist nicht bekannt");
        QTest::newRow("not a DOI")
            << QStringLiteral("ISBN 978-3-16-148410-0") << 0 << QStringLiteral("ist keine DOI");
        // The question is dismissed, so nothing may follow: no message and no row.
        QTest::newRow("cancelled question") << QString() << 0 << QString();
    }
    void doiButton()
    {
        QFETCH(QString, answer);
        QFETCH(int, rows);
        QFETCH(QString, message);
        dialogs::setNextText(answer);
        m_importer->askForDoi();
        // This can hold at once if no dialog is up yet, so it does not prove that the lookup is
        // over. The wait for the message on the next line does that for the rows that expect one.
        QTRY_VERIFY(busyDialog() == nullptr);
        QTRY_COMPARE(dialogs::messages().size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(dialogs::lastMessage().contains(message), qPrintable(dialogs::lastMessage()));
        // Compared without waiting: the rows have to be in the grid by the time the message is
        // recorded.
        QCOMPARE(filledRows().size(), rows);
    }

    void busyDialogCancels()
    {
        m_importer->lookUpDoi(QStringLiteral("10.1000/still"));
        QProgressDialog *busy = nullptr;
        QTRY_VERIFY((busy = busyDialog()) != nullptr);
        QCOMPARE(busy->windowTitle(), QStringLiteral("Lumaverbund"));
        QVERIFY(busy->labelText().contains(QStringLiteral("10.1000/still")));
        // The running lookup is a child of the importer, which is how the test gets at it without
        // an accessor.
        auto *lookup = m_importer->findChild<DoiLookup *>();
        QVERIFY(lookup && lookup->isRunning());
        // The button, as a person presses it: QProgressDialog::cancel() alone stops nothing.
        auto *abort = busy->findChild<QPushButton *>();
        QVERIFY(abort);
        abort->click();
        // Checked directly after the click, before the event loop turns again: the button must
        // stop the lookup at once, not merely close the dialog.
        QVERIFY(!lookup->isRunning());
        QTRY_VERIFY(busyDialog() == nullptr);
        // Gives a late finished() from the canceled lookup time to arrive; it must bring neither a
        // message nor a row.
        QTest::qWait(50);
        QVERIFY(dialogs::messages().isEmpty());
        QVERIFY(filledRows().isEmpty());
    }
};

// Widgets and the clipboard need a QApplication, so unlike a test without windows this one needs a
// platform plugin to run on.
QTEST_MAIN(TestImportGrid)
#include "tst_importgrid.moc"
