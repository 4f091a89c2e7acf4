// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's file commands, their questions and the caption rule, driven through the
// menu with the dialogs answered by the test.

#include "test_window_helpers.h"

#include "ui/descriptionedit.h"
#include "ui/stringgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <memory>

using luve::TForm1;
using luve::dialogs::Answer;
namespace dialogs = luve::dialogs;
using namespace luvetest;

namespace {

// Drives a real TForm1 through its menu actions and checks what follows from them: the record, the
// caption, the current file name, the open dialog's proposal and the bytes on disk. A test queues
// the answer and the file name first, then triggers the action, then reads the questions, messages
// and proposals recorded by the dialogs module. That record is shared and keeps growing, so
// resetRecord() separates one step from the next. init() gives each test a new window and a new
// folder, and cleanup() takes both away again.
const QString kDiscard =
    QStringLiteral("Sind Sie sicher? Seit dem letzten Speichern geänderte Daten gehen verloren.");
// Worded differently from kDiscard, so that exitAsksOnce() can tell the question of Exit from the
// one asked when the window is closed.
const QString kExit = QStringLiteral("Sind Sie sicher? Eventuell geänderte Daten gehen verloren.");
// Questions are compared as whole strings, so the line break and the blank after it belong to the
// expected text.
const QString kOverwrite = QStringLiteral(
    "Die Datei existiert bereits. Sind Sie sicher,\n daß Sie diese Datei überschreiben wollen?");
// The bare caption, without a file. An unsaved entry adds "*" to it, an opened or saved file adds
// " - " and its path.
const QString kTitle = QStringLiteral("Lumaverbund");

// Cuts everything up to and including the first CR LF, so that the round trip compares the rest of
// the file. For "ab\r\ncd" indexOf() gives 2 and mid(4) returns "cd". Without a CR LF it gives -1,
// and mid(1) drops just the first byte.
QByteArray withoutHeader(const QByteArray &bytes)
{
    return bytes.mid(bytes.indexOf("\r\n") + 2);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Declared before dir, so plain member destruction would remove the folder first. cleanup()
    // therefore resets both by hand, the window before the folder.
    std::unique_ptr<TForm1> w;
    std::unique_ptr<QTemporaryDir> dir;

    // Gives a path inside the test's own folder and creates nothing there. The name is read as
    // Latin-1, so a name in UTF-8 with umlauts would come out wrong.
    QString temp(const char *name) const { return dir->filePath(QLatin1StringView(name)); }
    // Sets the text by program, for which QLineEdit emits textChanged but not textEdited. A
    // failing QVERIFY returns from this helper alone; the calling test goes on, already marked as
    // failed.
    void typeName(const QString &text)
    {
        auto *name = w->findChild<QLineEdit *>(QStringLiteral("Name"));
        QVERIFY(name);
        name->setText(text);
    }
    // Opens path through the menu, with nothing in the entry to ask about.
    void open(const QString &path)
    {
        // Answer and file name have to be queued before the trigger, because the command takes
        // them while it runs.
        dialogs::setNextAnswer(Answer::Ok);
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        // Forgets what the opening recorded, so that the caller's checks see the questions and
        // messages of its own steps.
        dialogs::resetRecord();
    }
    // An empty path plays a cancelled dialog. Unlike open(), this keeps the record for the caller
    // to check and queues no answer: where the file exists already, the caller sets the answer to
    // the overwrite question beforehand.
    void saveAs(const QString &path)
    {
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Speichernunter1");
    }

private slots:
    // Qt Test runs this before every test function and every data row, so no row sees the window
    // or the files of another. The dialogs are reset and set to capture before the window is
    // built, so that a message would be recorded from the start.
    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        w = std::make_unique<TForm1>();
        w->show();
    }

    void cleanup()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        // The window goes while the folder still exists; it may hold the path of a file in there.
        w.reset();
        dir.reset();
    }

    // The row count includes the header row, so 5 means four empty rows for entries.
    void startsEmpty()
    {
        QCOMPARE(luvetest::caption(w.get()), kTitle);
        QVERIFY(w->currentFileName().isEmpty());
        QVERIFY(!w->enthaeltDaten());
        FIND(grid, luve::StringGrid, w.get(), "wissenschaftler");
        QCOMPARE(grid->rowCount(), 5);
    }

    // The first row queues Cancel although no question is expected: a question asked by mistake
    // would stop the reset and show up twice, in the questions and in the record. One blank
    // already counts as data.
    void newAsksOnlyWhenThereIsData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("reset");
        QTest::newRow("empty entry") << QString() << int(Answer::Cancel) << false << true;
        QTest::newRow("one blank, Cancel")
            << QStringLiteral(" ") << int(Answer::Cancel) << true << false;
        QTest::newRow("data, OK") << QStringLiteral("Projekt") << int(Answer::Ok) << true << true;
    }

    void newAsksOnlyWhenThereIsData()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, reset);
        typeName(name);
        FIND(grid, luve::StringGrid, w.get(), "wissenschaftler");
        // The added rows are empty. In the first data row they show that empty grid rows don't
        // count as data, and in the rows that reset, New has to bring 12 back to 5.
        grid->setRowCount(12);
        dialogs::setNextAnswer(Answer(answer));
        TRIGGER(w.get(), "Neu1");
        QCOMPARE(dialogs::questions(), asked ? QStringList{kDiscard} : QStringList{});
        // After Cancel the typed name and the twelve rows must both still be there.
        QCOMPARE(w->record().Name, reset ? QString() : name);
        QCOMPARE(grid->rowCount(), reset ? 5 : 12);
    }

    // Save without a file name proposes "Lu" + the codes; the next Save writes without asking.
    void saveProposesDefaultNameThenWritesSilently()
    {
        FIND(fbnr, QLineEdit, w.get(), "fbnr");
        FIND(instkenn, QLineEdit, w.get(), "instkenn");
        FIND(abkenn, QLineEdit, w.get(), "abkenn");
        FIND(laufnr, QLineEdit, w.get(), "laufnr");
        // Each code gets its own value, so that a swapped order shows both in the proposed name
        // and in the file.
        fbnr->setText(QStringLiteral("12"));
        instkenn->setText(QStringLiteral("ab"));
        abkenn->setText(QStringLiteral("cd"));
        laufnr->setText(QStringLiteral("01"));

        const QString path = temp("eintrag.txt");
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Speichern1");
        // "Lu", then 12, ab, cd and 01 in this order, then the extension.
        QCOMPARE(dialogs::lastProposedName(), QStringLiteral("Lu12abcd01.txt"));
        QCOMPARE(dialogs::lastFilter(), QStringLiteral("Textdateien (*.txt)"));
        QVERIFY(dialogs::questions().isEmpty());
        QVERIFY(dialogs::messages().isEmpty());
        // Searched as one piece, which checks the order of the four elements and their CR LF line
        // ends along with the values.
        QVERIFY(fileBytes(path).contains(
            "<FB>12</FB>\r\n<IN>ab</IN>\r\n<AB>cd</AB>\r\n<IND>01</IND>\r\n"));
        QCOMPARE(luvetest::caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
        QCOMPARE(w->currentFileName(), path);
        // A save also sets what the open dialog proposes next.
        QCOMPARE(w->openDialogFileName(), path);

        // The file exists now, and still nothing is asked.
        laufnr->setText(QStringLiteral("02"));
        // Clears the filter recorded by the first save. Without this the empty filter below would
        // prove nothing about the second one.
        dialogs::resetRecord();
        TRIGGER(w.get(), "Speichern1");
        QVERIFY(dialogs::lastFilter().isEmpty()); // no dialog
        QVERIFY(dialogs::questions().isEmpty());
        // No dialog and no question could also mean that nothing happened; the new number in the
        // file shows that the save was done.
        QVERIFY(fileBytes(path).contains("<IND>02</IND>"));

        // Save as always shows the dialog, with the codes as they are now.
        dialogs::setNextFileName(QString());
        // The empty file name cancels this dialog, since the proposal is all that matters here. 02
        // instead of 01 shows that the name is built anew from the fields each time.
        TRIGGER(w.get(), "Speichernunter1");
        QCOMPARE(dialogs::lastProposedName(), QStringLiteral("Lu12abcd02.txt"));

        // Just saved, nothing would be lost: New asks nothing.
        TRIGGER(w.get(), "Neu1");
        // The Save as just cancelled doesn't make the entry unsaved again. The four codes are
        // still in the fields, so it is the earlier save that keeps New from asking.
        QVERIFY(dialogs::questions().isEmpty());
        QVERIFY(!w->enthaeltDaten());
    }

    // Cancelling the save dialog or declining the overwrite question clears the current file
    // name but leaves the caption naming the file; the next Save shows the dialog again.
    void saveAsCancelledOrDeclined_data()
    {
        QTest::addColumn<bool>("decline");
        QTest::newRow("dialog cancelled") << false;
        QTest::newRow("overwrite declined") << true;
    }

    // Both rows start from the same opened file and end in the same state, though they stop at
    // different points: one in the dialog, the other at the question after it.
    void saveAsCancelledOrDeclined()
    {
        QFETCH(bool, decline);
        const QString opened = temp("alt.txt");
        QFile::copy(fixture("formatted.txt"), opened);
        open(opened);
        // Kept to show afterwards that a declined overwrite left the file as it was.
        const QByteArray before = fileBytes(opened);
        const QString caption = luvetest::caption(w.get());
        QCOMPARE(caption, QStringLiteral("Lumaverbund - ") + opened);

        // A cancelled dialog never gets as far as the overwrite question, so that row needs no
        // answer.
        if (decline)
            dialogs::setNextAnswer(Answer::Cancel);
        // Declining needs a file that exists, and the opened file serves for it: choosing the
        // entry's own file in Save as is asked about too.
        saveAs(decline ? opened : QString());
        QCOMPARE(dialogs::questions(), decline ? QStringList{kOverwrite} : QStringList{});
        QVERIFY(w->currentFileName().isEmpty());
        QCOMPARE(luvetest::caption(w.get()), caption);
        QCOMPARE(w->openDialogFileName(), opened);
        QCOMPARE(fileBytes(opened), before);
        QVERIFY(dialogs::messages().isEmpty());

        dialogs::resetRecord();
        dialogs::setNextFileName(QString());
        TRIGGER(w.get(), "Speichern1");
        // The proposal is built from the codes in the opened file and not from its name, alt.txt,
        // because the current file name was cleared.
        QCOMPARE(dialogs::lastProposedName(), QStringLiteral("Lu12abcd01.txt"));
    }

    // The file is created with other content first, since its existence is what brings up the
    // question. Finding the new name in it shows that OK led to a write.
    void overwriteConfirmedWrites()
    {
        const QString path = temp("vorhanden.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alt");
        // Closing flushes the text and releases the file before the window writes to the same
        // path.
        file.close();
        typeName(QStringLiteral("Neu"));
        dialogs::setNextAnswer(Answer::Ok);
        saveAs(path);
        QCOMPARE(dialogs::questions(), QStringList{kOverwrite});
        QVERIFY(fileBytes(path).contains("<PRO>Neu</PRO>"));
        QCOMPARE(luvetest::caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
    }

    // A failed write keeps the chosen path for the next Save, the caption and the open
    // dialog's name as they were, and writes nothing.
    void saveFailureKeepsState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<QString>("messagePart");
        // The folder "fehlt" is never created, so the file can't be opened for writing, whoever
        // runs the test.
        QTest::newRow("missing folder")
            << QStringLiteral("Projekt") << QStringLiteral("fehlt/eintrag.txt")
            << QStringLiteral("fehlt/eintrag.txt");
    }

    void saveFailureKeepsState()
    {
        QFETCH(QString, name);
        QFETCH(QString, relativePath);
        QFETCH(QString, messagePart);
        typeName(name);
        const QString path = dir->filePath(relativePath);
        saveAs(path);
        QCOMPARE(dialogs::messages().size(), 1);
        QVERIFY2(dialogs::lastMessage().contains(messagePart), qPrintable(dialogs::lastMessage()));
        QVERIFY(!QFile::exists(path));
        // The "*" stays because the entry isn't on disk, while the current file name already holds
        // the path that failed.
        QCOMPARE(luvetest::caption(w.get()), kTitle + u'*'); // still unsaved
        QCOMPARE(w->currentFileName(), path);
        QVERIFY(w->openDialogFileName().isEmpty());

        dialogs::resetRecord();
        // No file name is queued after the reset. The save goes straight to the remembered path,
        // fails again and reports exactly one new message.
        TRIGGER(w.get(), "Speichern1");
        QVERIFY(dialogs::lastFilter().isEmpty()); // tried the same path again, no dialog
        QCOMPARE(dialogs::messages().size(), 1);
    }

    void openFillsEntryAndCaption()
    {
        // Starts from an explicitly cleared entry, so the open below has no reason to ask.
        w->resetall();
        const QString path = fixture("formatted.txt");
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        QVERIFY(dialogs::questions().isEmpty()); // nothing to lose
        QVERIFY(dialogs::messages().isEmpty());
        QCOMPARE(dialogs::lastFilter(), QStringLiteral("Textdateien (*.txt)"));
        QCOMPARE(luvetest::caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
        QCOMPARE(w->currentFileName(), path);
        QCOMPARE(w->openDialogFileName(), path);

        const luve::ProjectRecord r = w->record();
        QCOMPARE(r.fbnr, QStringLiteral("12"));
        QCOMPARE(r.drittmittel, QStringLiteral("Volkswagen-Stiftung"));
        QCOMPARE(r.Name, QStringLiteral("Katalyse & Co. > Rest"));
        QCOMPARE(r.Register, (QStringList{QStringLiteral("Katalyse"), QStringLiteral("Isotope")}));
        // Six rows with the header are five entries, one more than an empty grid has, so the grid
        // takes its size from the file. cell() takes the column first, then the row.
        QCOMPARE(r.wissenschaftler.rowCount(), 6);
        QCOMPARE(r.wissenschaftler.cell(2, 1), QStringLiteral("Müller"));
        QCOMPARE(r.wissenschaftler.cell(3, 2), QStringLiteral("M.A."));
        QCOMPARE(r.veroeffentlichungen.rowCount(), 5);
        QCOMPARE(r.veroeffentlichungen.cell(1, 1), QStringLiteral("Über Katalyse, Talbrunn, 2004"));

        // Opening again asks first and proposes the file last opened; New keeps that name.
        // Just opened, New has nothing to ask.
        dialogs::resetRecord();
        TRIGGER(w.get(), "Neu1");
        QCOMPARE(luvetest::caption(w.get()), kTitle);
        QCOMPARE(w->openDialogFileName(), path);
        // New has emptied the entry. One typed letter makes it data again, so the next open has to
        // ask.
        typeName(QStringLiteral("x"));
        dialogs::setNextAnswer(Answer::Cancel);
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        // The question comes before the dialog: after Cancel no filter was recorded and the typed
        // "x" is still there.
        QCOMPARE(dialogs::questions(), (QStringList{kDiscard}));
        QVERIFY(dialogs::lastFilter().isEmpty()); // Cancel: no dialog
        QCOMPARE(w->record().Name, QStringLiteral("x"));
        // Only the answer is queued again. The file name set above hasn't been used, because the
        // cancelled attempt never reached the dialog.
        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(dialogs::lastProposedName(), path);
        QCOMPARE(w->record().Name, QStringLiteral("Katalyse & Co. > Rest"));
    }

    void openDialogProposesFileJustSaved()
    {
        const QString path = temp("gespeichert.txt");
        saveAs(path);
        // Cancels the dialog, as the test needs nothing from it but the proposed name.
        dialogs::setNextFileName(QString());
        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(dialogs::lastProposedName(), path);
    }

    // A file that can't be read changes nothing at all.
    void openFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("missing file") << QStringLiteral("gibtsnicht.txt");
        QTest::newRow("directory") << QStringLiteral("ordner.txt");
    }

    void openFailureChangesNothing()
    {
        QFETCH(QString, relativePath);
        // Made for both rows, though only one uses it. As a directory it exists under a name that
        // fits the filter, yet it can't be read as a file.
        QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("ordner.txt")));
        const QString opened = temp("vorher.txt");
        QVERIFY(QFile::copy(fixture("formatted.txt"), opened));
        open(opened);
        // Taken from an entry filled by a file, so a failed open that cleared the fields would be
        // noticed.
        const luve::ProjectRecord before = w->record();

        const QString path = dir->filePath(relativePath);
        dialogs::setNextAnswer(Answer::Ok);
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(dialogs::messages().size(), 1);
        QVERIFY2(dialogs::lastMessage().contains(relativePath), qPrintable(dialogs::lastMessage()));
        QCOMPARE(luvetest::caption(w.get()), QStringLiteral("Lumaverbund - ") + opened);
        QCOMPARE(w->currentFileName(), opened);
        QVERIFY(w->record() == before);
    }

    // A file that ends inside an element: the fields before it are filled and the user is
    // told which element is missing.
    void openTruncatedFileWarns()
    {
        // Unlike a file that can't be read, a truncated one is taken over: it fills what it can
        // and becomes the file named in the caption.
        const QString path = fixture("truncated.txt");
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(dialogs::messages().size(), 1);
        QVERIFY2(dialogs::lastMessage().contains(QStringLiteral("PRO")),
                 qPrintable(dialogs::lastMessage()));
        QCOMPARE(w->record().fbnr, QStringLiteral("07"));
        QCOMPARE(w->record().laufnr, QStringLiteral("03"));
        // Name is what the PRO element holds, the element named in the warning, so it stays empty
        // instead of taking a partial text.
        QVERIFY(w->record().Name.isEmpty());
        QCOMPARE(luvetest::caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
    }

    // A file without any element of the project file is refused: the entry, the caption, the
    // current file name and the open dialog's proposal stay, and Save can't replace it.
    void notAProjectFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("notes") << QByteArray("Einkaufsliste\r\nMilch <3 Liter>\r\n");
        // The length is given because the bytes contain zeros. Without it QByteArray would stop at
        // the first zero and keep 8 of the 18 bytes.
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18);
    }

    void notAProjectFileIsRefused()
    {
        QFETCH(QByteArray, bytes);
        const QString project = fixture("truncated.txt");
        open(project);
        // Adds unsaved text on top of the opened file. The refusal comes after the question was
        // answered with OK, and even then this text must survive.
        typeName(QStringLiteral("ungespeichert"));
        const luve::ProjectRecord before = w->record();
        const QString caption = luvetest::caption(w.get());

        const QString other = temp("fremd.txt");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        dialogs::setNextAnswer(Answer::Ok);
        dialogs::setNextFileName(other);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(dialogs::messages(),
                 QStringList{QStringLiteral("Die Datei „") + QDir::toNativeSeparators(other) +
                             QStringLiteral("“ ist keine Projektdatei von Lumaverbund.")});
        QCOMPARE(w->record(), before);
        QCOMPARE(luvetest::caption(w.get()), caption);
        QCOMPARE(w->currentFileName(), project);
        QCOMPARE(w->openDialogFileName(), project);
        // The refused file itself must not have been written to either.
        QCOMPARE(fileBytes(other), bytes);
    }

    // The code fields show a value from a file whole, though only two characters can be typed.
    void longCodesFromFileShowWhole()
    {
        open(fixture("longcodes.txt"));
        FIND(fbnr, QLineEdit, w.get(), "fbnr");
        FIND(instkenn, QLineEdit, w.get(), "instkenn");
        // QLineEdit cuts text set by program to its maxLength as well, so a plain limit of two
        // would leave "12" here and the next save would lose the rest.
        QCOMPARE(fbnr->text(), QStringLiteral("12345"));
        QCOMPARE(instkenn->text(), QStringLiteral("abcdef"));
        QCOMPARE(w->record().fbnr, QStringLiteral("12345"));
    }

    // Formatting and Greek letters come through the window unchanged: the description's
    // markup is the same byte for byte after opening and saving, and so is everything else.
    void descriptionRoundTrip()
    {
        const QString source = fixture("formatted.txt");
        open(source);
        FIND(rtftext, luve::DescriptionEdit, w.get(), "rtftext");
        // Checks the letters as shown, since markup could pass through byte for byte and still be
        // displayed wrongly.
        const QString shown = rtftext->toPlainText();
        QVERIFY2(shown.contains(u'α') && shown.contains(u'Ω') && shown.contains(u'β'),
                 qPrintable(shown));

        const QString copy = temp("kopie.txt");
        saveAs(copy);
        QVERIFY(dialogs::messages().isEmpty());
        QCOMPARE(withoutHeader(fileBytes(copy)), withoutHeader(fileBytes(source)));

        // And again, from the copy: nothing drifts.
        open(copy);
        const QString again = temp("nochmal.txt");
        saveAs(again);
        // Compared with the source and not with the first copy, so that a change in either pass is
        // found.
        QCOMPARE(withoutHeader(fileBytes(again)), withoutHeader(fileBytes(source)));
    }

    void closeAsksOnlyWithData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("empty") << QString() << int(Answer::Cancel) << true;
        QTest::newRow("data, Cancel") << QStringLiteral("x") << int(Answer::Cancel) << false;
        QTest::newRow("data, OK") << QStringLiteral("x") << int(Answer::Ok) << true;
    }

    // close() returns whether the window accepted it, which has to agree with its visibility. The
    // name stays in the record in every row: closing discards nothing by itself.
    void closeAsksOnlyWithData()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        typeName(name);
        dialogs::setNextAnswer(Answer(answer));
        QCOMPARE(w->close(), closes);
        QCOMPARE(w->isVisible(), !closes);
        QCOMPARE(dialogs::questions(), name.isEmpty() ? QStringList{} : QStringList{kDiscard});
        QCOMPARE(w->record().Name, name);
    }

    // Exit asks its own question; once answered, ending the application asks nothing more.
    void exitAsksOnce()
    {
        typeName(QStringLiteral("x"));
        dialogs::setNextAnswer(Answer::Cancel);
        TRIGGER(w.get(), "Beenden1");
        QCOMPARE(dialogs::questions(), QStringList{kExit});
        QVERIFY(w->isVisible());

        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Beenden1");
        // The record wasn't reset, so the list holds the question from the cancelled attempt and
        // the one from this attempt.
        QCOMPARE(dialogs::questions(), (QStringList{kExit, kExit}));
        // The entry still holds "x", for which closing would normally ask. The confirmed Exit must
        // carry over to this close, so the count stays at two.
        QVERIFY(w->close()); // what quitting does to the window
        QCOMPARE(dialogs::questions().size(), 2);
    }

    void pdfGoesThroughItsOwnDialog()
    {
        typeName(QStringLiteral("Bericht"));
        const QString pdf = temp("bericht.pdf");
        dialogs::setNextFileName(pdf);
        TRIGGER(w.get(), "AlsPdf1");
        QCOMPARE(dialogs::lastFilter(), QStringLiteral("PDF-Dateien (*.pdf)"));
        // With all four codes empty, just the prefix "Lu" is left of the default name.
        QCOMPARE(dialogs::lastProposedName(), QStringLiteral("Lu.pdf"));
        QVERIFY(dialogs::messages().isEmpty());
        QVERIFY(fileBytes(pdf).startsWith("%PDF"));
        // The project file's state is not touched.
        QVERIFY(w->currentFileName().isEmpty());
        // Writing a PDF doesn't count as saving the entry, so the mark for unsaved data stays.
        QCOMPARE(luvetest::caption(w.get()), kTitle + u'*');
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
