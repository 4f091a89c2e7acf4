// SPDX-License-Identifier: GPL-3.0-or-later
// Works from ORCID into the publications grid: the iD asked for and remembered, the list of
// works with its year filter and check boxes, the chosen works fetched from recorded answers
// on 127.0.0.1, duplicates skipped, a failed work named, Abbrechen while requests run.

#include "document/projectrecord.h"
#include "net/orcidworks.h"
#include "recordedserver.h"
#include "references/orcid.h"
#include "ui/dialogs.h"
#include "ui/orcidworksdialog.h"
#include "ui/referenceimport.h"
#include "ui/stringgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTreeWidget>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// The iD whose list holds six works in the fixtures. Five of them are served, the sixth,
// 139028512, answers with status 500.
const QString kCarberry = u"0000-0002-1825-0097"_s;
const QString kSilent = u"0000-0002-1414-2136"_s; // works that never answer

// A fixture that can't be opened gives an empty array instead of a failure here, so it shows
// later, as a list that doesn't parse or a row count that is off.
QByteArray recorded(const QString &name)
{
    QFile file(QStringLiteral(LUVE_FIXTURES "/references/orcid/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The server and its answers last for the whole class, while grid, importer and recorded dialogs
// start fresh for each test. An import test first lays down what the dialogs will be answered with
// (setNextText, setNextWorks), then calls askForOrcid() and waits with the QTRY_ macros, since the
// requests need the event loop to run.
class TestImportOrcid : public QObject
{
    Q_OBJECT

    RecordedServer m_server;
    StringGrid *m_grid = nullptr;
    // Made on m_grid by init(). cleanup() leaves this pointer as it is, so it may be used only
    // inside a test.
    ReferenceImporter *m_importer = nullptr;

    // The path is what follows /v3.0/, the end of the address set in initTestCase(): kCarberry +
    // "/works" is stored as /v3.0/0000-0002-1825-0097/works. With silent set, a request is counted
    // in m_server.paths but gets no answer.
    void serve(const QString &path, const QByteArray &body, int status = 200, bool silent = false)
    {
        m_server.answers.insert((u"/v3.0/"_s + path).toUtf8(),
                                {status, "application/json", body, true, silent});
    }

    // Row 0 is passed over, as the entries start in row 1, and so are empty rows. An index into
    // the result is therefore not a grid row.
    QList<QStringList> filledRows() const
    {
        QList<QStringList> rows;
        for (int row = 1; row < m_grid->rowCount(); ++row) {
            if (!m_grid->grid().isRowEmpty(row))
                rows.append(m_grid->grid().row(row));
        }
        return rows;
    }

    // Looks below the grid's window for a progress dialog. One that is hidden but not yet deleted
    // doesn't count, so nullptr means that none is on screen.
    QProgressDialog *busyDialog() const
    {
        for (QProgressDialog *d : m_grid->window()->findChildren<QProgressDialog *>()) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }

    // Reads the same fixture the server hands out, without a request. A list that doesn't parse
    // becomes an empty one, which the count of six in worksDialog() catches.
    QList<OrcidWork> carberrysWorks() const
    {
        const Result<QList<OrcidWork>> works =
            readOrcidWorks(recorded(u"works-"_s + kCarberry + u".json"_s));
        return works.ok() ? works.value() : QList<OrcidWork>();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        // Has to be set before the importer asks for anything, or the requests wouldn't go to the
        // recorded answers.
        qputenv("LUMAVERBUND_ORCID_API", m_server.base() + "v3.0");
        serve(kCarberry + u"/works"_s, recorded(u"works-"_s + kCarberry + u".json"_s));
        for (const char *putCode : {"153410221", "153410388", "139028367", "120774301", "98700412"})
            serve(kCarberry + u"/work/"_s + QLatin1String(putCode),
                  recorded(QStringLiteral("work-%1.json").arg(QLatin1String(putCode))));
        serve(kCarberry + u"/work/139028512"_s, recorded(u"work-139028512-fehler.json"_s), 500);
        serve(u"0000-0001-5109-3700/works"_s, recorded(u"works-0000-0001-5109-3700.json"_s));
        // Here the list itself is left unanswered, which lets cancel() stop an import in its first
        // phase.
        serve(u"0000-0003-1415-9269/works"_s, {}, 200, true);
        // The list of kSilent is answered and its six works are not, so an import gets past the
        // choice and then waits. The JSON is put together by hand, with a comma before each entry
        // but the first: put-codes 1 to 6, each of 2024.
        QByteArray silentList = "{\"group\": [";
        for (int i = 1; i <= 6; ++i) {
            silentList += QByteArray(i > 1 ? "," : "") +
                          "{\"work-summary\": [{\"put-code\": " + QByteArray::number(i) +
                          ", \"publication-date\": {\"year\": "
                          "{\"value\": \"2024\"}}}]}";
            serve(kSilent + u"/work/"_s + QString::number(i), {}, 200, true);
        }
        serve(kSilent + u"/works"_s, silentList + "]}");
        dialogs::setCaptureMessages(true);
    }

    void init()
    {
        // Dialog record, settings and request paths outlive a test. A remembered iD left over
        // would break refusals(), which expects none after a refused input, and old paths would
        // spoil the request counts.
        dialogs::resetRecord();
        QSettings().remove(u"letzteOrcidId"_s);
        m_server.paths.clear();
        m_grid = new StringGrid(kPublicationColumns);
        m_grid->resize(600, 300);
        m_importer = new ReferenceImporter(m_grid);
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_grid));
    }

    void cleanup()
    {
        delete m_grid;
        m_grid = nullptr;
    }

    // The list starts on the year before today's where it has works; what is ticked and
    // shown is taken; the keyboard reaches everything.
    void worksDialog()
    {
        const QList<OrcidWork> works = carberrysWorks();
        QCOMPARE(works.size(), 6);
        // The date is passed in, so the result doesn't hang on the day the test runs: January 2025
        // gives 2024 as the year before.
        OrcidWorksDialog dialog(kCarberry, works, QDate(2025, 1, 20));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *list = dialog.findChild<QTreeWidget *>(u"OrcidListe"_s);
        auto *year = dialog.findChild<QComboBox *>(u"OrcidJahr"_s);
        auto *take = dialog.findChild<QPushButton *>(u"OrcidUebernehmen"_s);
        QVERIFY(list && year && take);
        QVERIFY(dialog.introduction().contains(u"6 öffentliche Werke"_s));
        QCOMPARE(dialog.year(), u"2024"_s);
        // Despite its name this gives put-codes, those of the works dialog.chosen() returns:
        // ticked and within the year shown.
        const auto titles = [&dialog] {
            QStringList titles;
            for (const OrcidWork &work : dialog.chosen())
                titles.append(work.putCode);
            return titles;
        };
        QCOMPARE(titles(), QStringList({u"153410221"_s, u"153410388"_s}));

        // Space on the current row takes its tick away.
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->currentItem()->text(0), u"Feuchtetransport in Holz-Beton-Verbunddecken"_s);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(titles(), QStringList({u"153410388"_s}));

        // Alt+J reaches the year; all years show the works without one too.
        QTest::keyClick(&dialog, Qt::Key_J, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), year);
        // An empty year stands for all years. Five of the six works come back, as the tick taken
        // from 153410221 stays off: ticks belong to the works and outlast this change of the
        // filter.
        dialog.setYear(QString());
        QCOMPARE(titles(), QStringList({u"153410388"_s, u"139028512"_s, u"139028367"_s,
                                        u"120774301"_s, u"98700412"_s}));
        dialog.setYear(u"2023"_s);
        QCOMPARE(titles(), QStringList({u"139028512"_s, u"139028367"_s}));
        QVERIFY(take->isEnabled());
        // A button's Alt letter clicks it a moment later, as it shows itself pressed.
        QTest::keyClick(&dialog, Qt::Key_K, Qt::AltModifier); // Keine ankreuzen
        QTRY_VERIFY(titles().isEmpty());
        QVERIFY(!take->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier); // Alle ankreuzen
        // Two, not six, as the year is still 2023; the count in the label goes by the same filter.
        QTRY_COMPARE(titles().size(), 2);
        QVERIFY(dialog.findChild<QLabel *>(u"OrcidAnzahl"_s)->text().startsWith(u"2 von 2"_s));

        // Without works of last year: the newest year.
        OrcidWorksDialog later(kCarberry, works, QDate(2027, 3, 1));
        // The year before March 2027 is 2026, which has no works, so the newest year in the list
        // is taken.
        QCOMPARE(later.year(), u"2024"_s);
    }

    // The dialogs' answers are laid down before askForOrcid(), which uses them while the import
    // runs. The iD comes as a full address and must end up bare, both in the request path and in
    // the settings.
    void chosenWorksLandAsOneStep()
    {
        dialogs::setNextText(u"https://orcid.org/"_s + kCarberry);
        dialogs::setNextWorks({u"153410221"_s, u"153410388"_s, u"120774301"_s});
        m_importer->askForOrcid();
        QTRY_COMPARE(filledRows().size(), 3);
        // The rows may be there before the progress dialog is gone, so its end is awaited on its
        // own.
        QTRY_VERIFY(busyDialog() == nullptr);
        QCOMPARE(dialogs::lastMessage(), u"3 Veröffentlichungen übernommen."_s);
        QCOMPARE(filledRows().at(0),
                 QStringList({u"Carberry, J.; Öztürk, Z."_s,
                              u"Feuchtetransport in Holz-Beton-Verbunddecken. Bauphysik 46 "
                              "(2024), 2, S. 77–89. doi:10.5555/bauphysik.2024.017"_s}));
        // The rows keep the order of the chosen works: 120774301 comes third.
        QVERIFY(filledRows().at(2).at(1).startsWith(u"Alkali-Kieselsäure-Reaktion"_s));
        // Only the list and the chosen works were asked for.
        QCOMPARE(m_server.paths.size(), 4);
        // A single undo has to clear the three rows together; with one step per row two would
        // remain.
        m_grid->undo();
        QVERIFY(filledRows().isEmpty());

        // The iD is remembered and proposed the next time.
        QCOMPARE(QSettings().value(u"letzteOrcidId"_s).toString(), kCarberry);
        // The empty text answers the question without an iD; what counts here is the text proposed
        // in it.
        dialogs::setNextText(QString());
        m_importer->askForOrcid();
        QCOMPARE(dialogs::lastProposedText(), kCarberry);
    }

    void duplicatesSkippedAndCounted()
    {
        // One by its DOI, one typed by hand with its title and year.
        m_grid->setCell(0, 1, u"Carberry, Josiah"_s);
        // The DOI is in capitals here and in small letters in the fixture. DOIs don't distinguish
        // case, so this row has to match 153410221 although its title is worded differently.
        m_grid->setCell(1, 1, u"Feuchte in Verbunddecken. doi:10.5555/BAUPHYSIK.2024.017"_s);
        m_grid->setCell(0, 2, u"J. Carberry u. a."_s);
        // No DOI here, so the match with 153410388 rests on title and year: the typed text opens
        // with "Rissbildung in jungem Beton" and ends in 2024.
        m_grid->setCell(1, 2,
                        u"Rissbildung in jungem Beton: Messungen am Brückenbau Kelheim, "
                        "Betontag, Regensburg 2024"_s);
        dialogs::setNextText(kCarberry);
        dialogs::setNextWorks({u"153410221"_s, u"153410388"_s, u"139028367"_s});
        m_importer->askForOrcid();
        QTRY_COMPARE(dialogs::messages().size(), 1);
        QCOMPARE(dialogs::lastMessage(),
                 u"1 Veröffentlichung übernommen, 2 schon vorhandene übersprungen."_s);
        // The two typed rows plus one new work: three were chosen and two of them skipped.
        QCOMPARE(filledRows().size(), 3);
        QVERIFY(filledRows().at(2).at(1).startsWith(u"Korrosion von Bewehrungsstahl"_s));
    }

    // One work answers with status 500, the other with its record. The failure must not cost the
    // good work: a single message names the failed one first and closes with the number taken
    // over.
    void failedWorkIsNamed()
    {
        dialogs::setNextText(kCarberry);
        dialogs::setNextWorks({u"139028512"_s, u"139028367"_s});
        m_importer->askForOrcid();
        QTRY_COMPARE(dialogs::messages().size(), 1);
        const QString message = dialogs::lastMessage();
        QVERIFY2(message.startsWith(u"Werk 139028512 („Holz im Verbund“) ließ sich nicht lesen"_s),
                 qPrintable(message));
        QVERIFY2(message.endsWith(u"1 Veröffentlichung übernommen."_s), qPrintable(message));
        QCOMPARE(filledRows().size(), 1);
    }

    // The column requests tells where the refusal comes from. With 0 the input fails before
    // anything is sent; with 1 it is a well-formed iD that was asked for, and the outcome of that
    // request leads to the refusal. The same number decides in refusals() whether the iD has to be
    // remembered.
    void refusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("requests");
        QTest::newRow("wrong check digit") << u"0000-0002-1825-0098"_s << u"Prüfziffer"_s << 0;
        QTest::newRow("not an iD") << u"Carberry"_s << u"ist keine ORCID iD"_s << 0;
        QTest::newRow("unknown iD") << u"0000-0002-1694-233X"_s << u"ist nicht bekannt"_s << 1;
        QTest::newRow("no public works")
            << u"orcid.org/0000-0001-5109-3700"_s << u"keine öffentlichen Werke"_s << 1;
    }
    void refusals()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        QFETCH(int, requests);
        dialogs::setNextText(id);
        m_importer->askForOrcid();
        QTRY_COMPARE(dialogs::messages().size(), 1);
        QVERIFY2(dialogs::lastMessage().contains(message), qPrintable(dialogs::lastMessage()));
        QCOMPARE(m_server.paths.size(), requests);
        QVERIFY(filledRows().isEmpty());
        // Only an iD that can be asked for is remembered.
        QCOMPARE(QSettings().contains(u"letzteOrcidId"_s), requests > 0);
    }

    // Abbrechen while the list is awaited, and while the works are: the requests end, nothing
    // lands and nothing is said.
    void cancel_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("requests"); // awaited when Abbrechen comes
        QTest::newRow("the list") << u"0000-0003-1415-9269"_s << 1;
        // One request for the list, then as many works as may run at once; the others are still
        // held back.
        QTest::newRow("the works") << kSilent << 1 + OrcidWorksFetch::kParallel;
    }
    void cancel()
    {
        QFETCH(QString, id);
        QFETCH(int, requests);
        dialogs::setNextText(id);
        // In the row for the list this choice isn't reached, as the list doesn't arrive.
        dialogs::setNextWorks({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s});
        m_importer->askForOrcid();
        QTRY_COMPARE(m_server.paths.size(), requests);
        QProgressDialog *busy = busyDialog();
        QVERIFY(busy);
        QCOMPARE(busy->windowTitle(), u"Lumaverbund"_s);
        // A maximum of 0 makes QProgressDialog show a busy bar, as the number of works isn't known
        // before the list is in. After that it counts to the six chosen.
        QCOMPARE(busy->maximum(), requests == 1 ? 0 : 6);
        // The fetch is read again right after the click below, so the importer mustn't delete it
        // inside the click; a deletion has to wait for the event loop.
        auto *fetch = m_importer->findChild<OrcidWorksFetch *>();
        QVERIFY(fetch && fetch->isRunning());
        auto *abort = busy->findChild<QPushButton *>();
        QVERIFY(abort);
        QCOMPARE(abort->text(), u"Abbrechen"_s);
        abort->click();
        // click() runs the connected slots before it returns, so the fetch has to have stopped
        // already and nothing is awaited here.
        QVERIFY(!fetch->isRunning());
        QTRY_VERIFY(busyDialog() == nullptr);
        // Leaves time for a late request or message to turn up; without the pause the checks below
        // would hold before one could arrive.
        QTest::qWait(100);
        QCOMPARE(m_server.paths.size(), requests);
        QVERIFY(dialogs::messages().isEmpty());
        QVERIFY(filledRows().isEmpty());
    }
};

// Widgets need a QApplication, which this main makes. The moc file is included below because the
// Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestImportOrcid)
#include "tst_importorcid.moc"
