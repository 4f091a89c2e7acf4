// SPDX-License-Identifier: GPL-3.0-or-later
// Nothing the user typed is lost or silently changed: text in an open cell editor counts,
// values of any length survive, the questions come exactly when something would be lost,
// a session end leaves no agreement behind, and a crash leaves a recovery copy.

#include "test_window_helpers.h"

#include "document/entrydocument.h"
#include "document/recovery.h"
#include "ui/startup.h"
#include "ui/stringgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <memory>

using luve::TForm1;
using luve::dialogs::Answer;
namespace dialogs = luve::dialogs;
using namespace luvetest;

namespace {

const QString kDiscard =
    QStringLiteral("Sind Sie sicher? Seit dem letzten Speichern geänderte Daten gehen verloren.");
const QString kExit = QStringLiteral("Sind Sie sicher? Eventuell geänderte Daten gehen verloren.");

// The test binary started with this argument is the window that gets killed.
const char *const kChildArgument = "--recovery-child";

// The buttons of the recovery question.
constexpr int kRestore = 0;
constexpr int kDiscardCopy = 1;

} // namespace

class TestKeepData : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> w;
    std::unique_ptr<QTemporaryDir> dir;
    QTemporaryDir dataHome;

    QString temp(const char *name) const { return dir->filePath(QLatin1StringView(name)); }
    QString recoveryFolder() const { return luve::RecoveryStore::defaultFolder(); }

    void typeInto(const char *name, const QString &text)
    {
        auto *edit = w->findChild<QLineEdit *>(QLatin1StringView(name));
        QVERIFY(edit);
        edit->setFocus();
        QTest::keyClicks(edit, text);
    }

    // Types into a grid cell and leaves its editor open.
    QWidget *typeIntoCell(const char *gridName, const QString &text)
    {
        auto *grid = w->findChild<luve::StringGrid *>(QLatin1StringView(gridName));
        if (!grid)
            return nullptr;
        w->findChild<QTabWidget *>(QStringLiteral("PageControl1"))
            ->setCurrentWidget(grid->parentWidget());
        grid->setFocus();
        if (!grid->indexWidget(grid->currentIndex()))
            grid->edit(grid->currentIndex());
        QWidget *editor = grid->indexWidget(grid->currentIndex());
        if (editor)
            QTest::keyClicks(editor, text);
        return editor;
    }

    // A copy whose window is gone: written and left without its lock.
    void leaveOrphanCopy(const QString &name, const QString &fileName)
    {
        luve::ProjectRecord record;
        luve::resetall(record);
        record.Name = name;
        luve::RecoveryStore store;
        QVERIFY(store.write(record, fileName));
    }

    void saveAs(const QString &path)
    {
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Speichernunter1");
    }

private slots:
    void initTestCase()
    {
        // Recovery copies go to a folder of the test's own.
        QVERIFY(dataHome.isValid());
        qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    }

    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        QDir(recoveryFolder()).removeRecursively();
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        w = std::make_unique<TForm1>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
    }

    void cleanup()
    {
        dialogs::resetRecord();
        w.reset();
        dir.reset();
    }

    // Text in a cell whose editor is still open is part of the entry for every reader.
    void openCellEditorCounts_data()
    {
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QByteArray>("element");
        QTest::newRow("scientists")
            << QStringLiteral("wissenschaftler") << QByteArray("<BWT>Meier</BWT>");
        QTest::newRow("publications")
            << QStringLiteral("veroeffentlichungen") << QByteArray("<VN>Meier</VN>");
    }

    void openCellEditorCounts()
    {
        QFETCH(QString, grid);
        QFETCH(QByteArray, element);
        QWidget *editor = typeIntoCell(grid.toLatin1().constData(), QStringLiteral("Meier"));
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(w->enthaeltDaten());
        QVERIFY(w->hasUnsavedChanges());

        // The questions see it.
        dialogs::setNextAnswer(Answer::Cancel);
        TRIGGER(w.get(), "Neu1");
        QCOMPARE(dialogs::questions(), QStringList{kDiscard});

        // Save writes it, with the editor still open.
        const QString path = temp("zelle.txt");
        saveAs(path);
        QVERIFY(fileBytes(path).contains(element));
        QCOMPARE(caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
    }

    // Esc in a cell editor brings back what the cell held before, also in the entry.
    void escapeRevertsCell()
    {
        QWidget *editor = typeIntoCell("wissenschaftler", QStringLiteral("Dr."));
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(w->record().wissenschaftler.cell(0, 1), QString());
        QVERIFY(!w->enthaeltDaten());
    }

    // A value from a file comes back whole on the next save, however long.
    void longValuesSurvive_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::newRow("Name") << QByteArray("PRO");
        QTest::newRow("drittmittel") << QByteArray("FR");
        QTest::newRow("fbnr") << QByteArray("FB");
        QTest::newRow("scientist") << QByteArray("BWN");
    }

    void longValuesSurvive()
    {
        QFETCH(QByteArray, element);
        const QByteArray value(40000, 'x');
        const QByteArray tagged = '<' + element + '>' + value + "</" + element + '>';
        const QString source = temp("lang.txt");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(tagged + "\r\n");
        file.close();
        dialogs::setNextFileName(source);
        TRIGGER(w.get(), "Laden1");
        QVERIFY(dialogs::messages().isEmpty());
        const QString copy = temp("kopie.txt");
        saveAs(copy);
        QVERIFY(fileBytes(copy).contains(tagged));
        // Typing into a code field still stops at two characters.
        auto *laufnr = w->findChild<QLineEdit *>(QStringLiteral("laufnr"));
        laufnr->clear();
        typeInto("laufnr", QStringLiteral("123"));
        QCOMPARE(laufnr->text(), QStringLiteral("12"));
    }

    // The questions come only when something would be lost; the caption's marker says so.
    void asksOnlyWhenUnsaved_data()
    {
        QTest::addColumn<QString>("command"); // menu item, or "close"
        QTest::addColumn<QString>("question");
        QTest::newRow("Neu") << QStringLiteral("Neu1") << kDiscard;
        QTest::newRow("Öffnen") << QStringLiteral("Laden1") << kDiscard;
        QTest::newRow("Beenden") << QStringLiteral("Beenden1") << kExit;
        QTest::newRow("close box") << QStringLiteral("close") << kDiscard;
    }

    void asksOnlyWhenUnsaved()
    {
        QFETCH(QString, command);
        QFETCH(QString, question);
        const auto run = [&] {
            dialogs::resetRecord();
            dialogs::setNextAnswer(Answer::Cancel);
            dialogs::setNextFileName(QString()); // Open: the dialog is cancelled
            if (command == QStringLiteral("close")) {
                w->close();
                return;
            }
            QVERIFY(luvetest::trigger(w.get(), command.toLatin1().constData()));
        };

        typeInto("Name", QStringLiteral("Projekt"));
        QCOMPARE(caption(w.get()), QStringLiteral("Lumaverbund*"));
        run();
        QCOMPARE(dialogs::questions(), QStringList{question});

        // Saved: nothing would be lost.
        const QString path = temp("gespeichert.txt");
        saveAs(path);
        QCOMPARE(caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
        run();
        QVERIFY2(dialogs::questions().isEmpty(), qPrintable(dialogs::questions().join(u'|')));

        // Opened, changed and changed back: the entry is as opened again.
        w = std::make_unique<TForm1>();
        w->show();
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
        typeInto("Name", QStringLiteral("x"));
        QCOMPARE(caption(w.get()), QStringLiteral("Lumaverbund - ") + path + u'*');
        QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("Name")), Qt::Key_Backspace);
        QTRY_COMPARE(caption(w.get()), QStringLiteral("Lumaverbund - ") + path);
        run();
        QVERIFY(dialogs::questions().isEmpty());
    }

    // After an open, a change of the description alone, even of its formatting, is unsaved.
    void descriptionChangeAfterOpen()
    {
        const QString path = temp("beschreibung.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<INH>Katalyse</INH>\r\n");
        file.close();
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        QVERIFY(!w->isWindowModified());
        auto *rtftext = w->findChild<QTextEdit *>(QStringLiteral("rtftext"));
        QVERIFY(rtftext);
        rtftext->selectAll();
        TRIGGER(w.get(), "Neu1"); // nothing unsaved yet: no question
        QVERIFY(dialogs::questions().isEmpty());
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        rtftext = w->findChild<QTextEdit *>(QStringLiteral("rtftext"));
        rtftext->selectAll();
        w->FettClick();
        QVERIFY(w->isWindowModified());
        dialogs::setNextAnswer(Answer::Cancel);
        QVERIFY(!w->close());
        QCOMPARE(dialogs::questions(), QStringList{kDiscard});
    }

    // An empty row holds nothing and is never written: adding one loses nothing.
    void emptyRowAddsNothingUnsaved()
    {
        const QString path = temp("zeilen.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<BWT>Dr.</BWT><BWN>Meier</BWN>\r\n");
        file.close();
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        auto *add = w->findChild<QPushButton *>(QStringLiteral("Hinzufuegen"));
        QVERIFY(add);
        add->click();
        QCOMPARE(w->record().wissenschaftler.rowCount(), 6);
        QVERIFY(!w->hasUnsavedChanges());
        TRIGGER(w.get(), "Neu1");
        QVERIFY(dialogs::questions().isEmpty());
    }

    // Typing into the description and undoing it all leaves nothing unsaved.
    void descriptionUndoneIsUnchanged()
    {
        auto *rtftext = w->findChild<QTextEdit *>(QStringLiteral("rtftext"));
        QVERIFY(rtftext);
        typeInto("Name", QStringLiteral("P"));
        saveAs(temp("d.txt"));
        QVERIFY(!w->isWindowModified());
        rtftext->setFocus();
        QTest::keyClicks(rtftext, QStringLiteral("Text"));
        QTRY_VERIFY(w->isWindowModified());
        while (rtftext->document()->isUndoAvailable())
            rtftext->undo();
        QTRY_VERIFY(!w->isWindowModified());
        TRIGGER(w.get(), "Neu1");
        QVERIFY(dialogs::questions().isEmpty());
    }

    // Typed and deleted again, the description equals the saved one: the caption's "*" goes,
    // as the comparison decides, although the text's own undo history is not at its start.
    void descriptionTypedBackIsUnchanged()
    {
        FIND(rtftext, QTextEdit, w.get(), "rtftext");
        typeInto("Name", QStringLiteral("P"));
        const QString path = temp("zurueck.txt");
        saveAs(path);
        const QString saved = QStringLiteral("Lumaverbund - ") + path;
        QCOMPARE(w->windowHandle()->title(), saved);
        rtftext->setFocus();
        QTest::keyClicks(rtftext, QStringLiteral("Text"));
        QCOMPARE(w->windowHandle()->title(), saved + u'*');
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(rtftext, Qt::Key_Backspace);
        QVERIFY(rtftext->document()->isModified());
        QTRY_COMPARE(w->windowHandle()->title(), saved);
        QVERIFY(!w->recoveryStore().hasCopy());
        TRIGGER(w.get(), "Neu1");
        QVERIFY(dialogs::questions().isEmpty());
    }

    // An OK to a session end lets its close through once, and not after the end was
    // cancelled: neither once its time is over nor once the entry changed.
    void sessionEndAgreementDoesNotOutliveIt_data()
    {
        QTest::addColumn<bool>("expire");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("closeAsks");
        QTest::newRow("close of the session end") << false << false << false;
        QTest::newRow("logout cancelled, later close") << true << false << true;
        QTest::newRow("logout cancelled, typed on") << false << true << true;
    }

    void sessionEndAgreementDoesNotOutliveIt()
    {
        QFETCH(bool, expire);
        QFETCH(bool, edit);
        QFETCH(bool, closeAsks);
        typeInto("Name", QStringLiteral("Projekt"));
        w->setSessionEndGrace(std::chrono::milliseconds(expire ? 50 : 60000));
        dialogs::setNextAnswer(Answer::Ok);
        QVERIFY(w->sessionEndQuery());
        QCOMPARE(dialogs::questions(), QStringList{kDiscard});
        if (expire)
            QTest::qWait(100);
        if (edit)
            typeInto("Name", QStringLiteral("!"));
        dialogs::resetRecord();
        dialogs::setNextAnswer(Answer::Cancel);
        QCOMPARE(w->close(), !closeAsks);
        QCOMPARE(dialogs::questions().size(), closeAsks ? 1 : 0);
    }

    // A recovery copy exists while something is unsaved and goes once it is saved.
    void recoveryCopyFollowsUnsavedState()
    {
        QVERIFY(!w->recoveryStore().hasCopy());
        typeInto("Name", QStringLiteral("Projekt"));
        w->writeRecoveryCopy();
        QVERIFY(w->recoveryStore().hasCopy());
        saveAs(temp("e.txt"));
        QVERIFY(!w->recoveryStore().hasCopy());
        typeInto("Name", QStringLiteral("2"));
        w->writeRecoveryCopy();
        QVERIFY(w->recoveryStore().hasCopy());
        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Neu1");
        QVERIFY(!w->recoveryStore().hasCopy());
    }

    // A window killed outright leaves its copy within ten seconds of a change; the next window
    // offers it. Only Verwerfen deletes it.
    void recoveryAfterKill_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("Wiederherstellen") << kRestore;
        QTest::newRow("Verwerfen") << kDiscardCopy;
    }

    void recoveryAfterKill()
    {
        QFETCH(int, choice);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildArgument)});
        QVERIFY(child.waitForStarted());
        // The child says when it has typed; from then on the copy has ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 60000);
        QCOMPARE(child.readLine().trimmed(), QByteArray("getippt"));
        QDir folder(recoveryFolder());
        QTRY_VERIFY_WITH_TIMEOUT(
            !folder.entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty(), 10000);
        // While the child runs, its copy is not offered.
        QVERIFY(!w->offerRecovery());
        QVERIFY(dialogs::questions().isEmpty());

        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());

        std::unique_ptr<TForm1> next = std::make_unique<TForm1>();
        dialogs::setNextChoice(choice);
        const bool restored = next->offerRecovery();
        QCOMPARE(dialogs::questions().size(), 1);
        const QString question = dialogs::questions().constFirst();
        QVERIFY2(question.contains(QStringLiteral("„unbenannt“")), qPrintable(question));
        QCOMPARE(restored, choice == kRestore);
        if (restored) {
            QCOMPARE(next->record().Name, QStringLiteral("Ψ-Zustand ≠ 0"));
            QCOMPARE(next->record().veroeffentlichungen.cell(0, 1), QStringLiteral("Meier"));
            QVERIFY(next->isWindowModified());
        } else {
            QCOMPARE(next->record().Name, QString());
        }
        // Taken or deleted, the old copy is offered no more.
        dialogs::resetRecord();
        std::unique_ptr<TForm1> third = std::make_unique<TForm1>();
        QVERIFY(!third->offerRecovery());
        QVERIFY(dialogs::questions().isEmpty());
        next.reset(); // closes normally: its own copy goes too
        QVERIFY(folder.entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty());
    }

    // Esc or the close box on the question decides nothing: the copy stays, unrestored, and is
    // offered again at the next start.
    void recoveryQuestionUnansweredKeepsCopy()
    {
        leaveOrphanCopy(QStringLiteral("Katalyse"), QString());
        dialogs::setNextChoice(-1);
        QVERIFY(!w->offerRecovery());
        QCOMPARE(dialogs::questions().size(), 1);
        QCOMPARE(w->record().Name, QString());
        QVERIFY(!w->isWindowModified());
        dialogs::resetRecord(); // unanswered while capturing: as Esc
        std::unique_ptr<TForm1> next = std::make_unique<TForm1>();
        QVERIFY(!next->offerRecovery());
        QCOMPARE(dialogs::questions().size(), 1);
        dialogs::setNextChoice(kRestore);
        QVERIFY(next->offerRecovery());
        QCOMPARE(next->record().Name, QStringLiteral("Katalyse"));
    }

    // A restored entry stays unsaved until it is saved or discarded with consent, whatever
    // changes that add nothing come after it.
    void restoredEntryStaysUnsaved_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("empty row added") << QStringLiteral("Hinzufuegen");
        QTest::newRow("empty field cleared") << QStringLiteral("clear");
        QTest::newRow("typed and taken back") << QStringLiteral("back");
    }

    void restoredEntryStaysUnsaved()
    {
        QFETCH(QString, change);
        leaveOrphanCopy(QStringLiteral("Katalyse"), QString());
        dialogs::setNextChoice(kRestore);
        QVERIFY(w->offerRecovery());
        QVERIFY(w->isWindowModified());
        if (change == QStringLiteral("Hinzufuegen")) {
            FIND(add, QPushButton, w.get(), "Hinzufuegen");
            add->click();
        } else if (change == QStringLiteral("clear")) {
            FIND(register_, QPlainTextEdit, w.get(), "Register");
            register_->clear();
            register_->setPlainText(QString());
        } else {
            typeInto("Name", QStringLiteral("x"));
            FIND(name, QLineEdit, w.get(), "Name");
            QTest::keyClick(name, Qt::Key_Backspace);
        }
        // Longer than the pause after which the entry is compared.
        QTest::qWait(int(luve::EntryDocument::kModifiedCheckDelay.count()) + 300);
        QVERIFY(w->isWindowModified());
        QVERIFY(w->hasUnsavedChanges());
        QVERIFY(w->recoveryStore().hasCopy());
        dialogs::setNextAnswer(Answer::Cancel);
        TRIGGER(w.get(), "Neu1");
        QCOMPARE(dialogs::questions().size(), 2);
        QCOMPARE(w->record().Name, QStringLiteral("Katalyse"));
        // Discarded with consent: nothing is left to keep.
        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Neu1");
        QVERIFY(!w->isWindowModified());
        QVERIFY(!w->recoveryStore().hasCopy());
    }

    // The start as the program makes it: a copy is offered before the file named on the
    // command line, and a restored copy is not replaced by that file.
    void startOffersCopyBeforeFile_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("fileOpened");
        QTest::newRow("Wiederherstellen") << kRestore << false;
        QTest::newRow("Verwerfen") << kDiscardCopy << true;
        QTest::newRow("unanswered") << -1 << true;
    }

    void startOffersCopyBeforeFile()
    {
        QFETCH(int, choice);
        QFETCH(bool, fileOpened);
        const QString file = temp("Lu01.txt");
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("<PRO>aus der Datei</PRO>\r\n");
        out.close();
        leaveOrphanCopy(QStringLiteral("aus der Kopie"), QString());
        w.reset();
        TForm1 window(nullptr, luve::PageBuilding::WhenNeeded);
        dialogs::setNextChoice(choice);
        luve::openAtStart(window, {file});
        QVERIFY(window.isVisible());
        QCOMPARE(dialogs::questions().size(), 1);
        QCOMPARE(window.record().Name,
                 fileOpened ? QStringLiteral("aus der Datei") : QStringLiteral("aus der Kopie"));
        QCOMPARE(window.currentFileName(), fileOpened ? file : QString());
        QCOMPARE(window.isWindowModified(), !fileOpened);
    }

    // A copy that can't be read is reported and put aside, never deleted.
    void unreadableCopyIsMovedAside()
    {
        QVERIFY(QDir().mkpath(recoveryFolder()));
        const QString copy = recoveryFolder() + QStringLiteral("/kaputt.json");
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"Datei\": \"x\", \"Eintrag\": [");
        file.close();
        QVERIFY(!w->offerRecovery());
        QCOMPARE(dialogs::messages().size(), 1);
        QVERIFY2(dialogs::lastMessage().contains(QStringLiteral("kaputt.json")),
                 qPrintable(dialogs::lastMessage()));
        QVERIFY(!QFile::exists(copy));
        const QStringList aside =
            QDir(recoveryFolder()).entryList({QStringLiteral("kaputt.json.*")});
        QCOMPARE(aside.size(), 1);
        QVERIFY(!aside.constFirst().endsWith(QStringLiteral(".lock")));
    }
};

// The window a test kills: unsaved data, including characters the project file can't hold,
// kept until the process is ended from outside.
static int runRecoveryChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TForm1 window;
    window.show();
    auto *name = window.findChild<QLineEdit *>(QStringLiteral("Name"));
    name->setText(QStringLiteral("Ψ-Zustand ≠ 0"));
    auto *grid = window.findChild<luve::StringGrid *>(QStringLiteral("veroeffentlichungen"));
    grid->setFocus();
    grid->edit(grid->currentIndex());
    QTest::keyClicks(grid->indexWidget(grid->currentIndex()), QStringLiteral("Meier"));
    std::fputs("getippt\n", stdout);
    std::fflush(stdout);
    // The copy comes from the window's own timer.
    return app.exec();
}

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], kChildArgument) == 0)
            return runRecoveryChild(argc, argv);
    }
    QApplication app(argc, argv);
    TestKeepData test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_keepdata.moc"
