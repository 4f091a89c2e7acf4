// SPDX-License-Identifier: GPL-3.0-or-later
// A person's works from ORCID: the iD and its check digit, the list of works, fetching the
// works from recorded answers served on 127.0.0.1, and lumaverbund-cli publications --orcid.

#include "net/orcidworks.h"
#include "recordedserver.h"
#include "references/orcid.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

const QString kCarberry = QStringLiteral("0000-0002-1825-0097");

// Gives an empty array for a file it can't open; initTestCase() checks Carberry's list and the
// five good works for that before it serves them.
QByteArray recorded(const QString &name)
{
    QFile file(QStringLiteral(LUVE_FIXTURES "/references/orcid/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Put-codes stand in for whole works in comparisons, which check content and order in one go and
// keep a failure message readable.
QStringList putCodes(const QList<OrcidWork> &works)
{
    QStringList codes;
    for (const OrcidWork &work : works)
        codes.append(work.putCode);
    return codes;
}

} // namespace

// Goes from the plain functions for the iD, the list and the year over OrcidWorksFetch and the
// blocking listOrcidWorks() to the command-line program run as its own process. Apart from the TLS
// test the answers come from m_server in this thread's event loop, so a test that waits for one
// has to keep that loop running.
class TestOrcid : public QObject
{
    Q_OBJECT

    RecordedServer m_server;

    // The path is what follows /v3.0/. The default type is ORCID's own JSON, as for a list; the
    // works in CSL-JSON and the error answers pass their own.
    void serve(const QString &path, const QByteArray &body, int status = 200,
               const QByteArray &type = "application/vnd.orcid+json;charset=UTF-8")
    {
        m_server.answers.insert((u"/v3.0/"_s + path).toUtf8(), {status, type, body, true, false});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        // This address ends in a slash while commandLine() passes one without. Both have to lead
        // to the same /v3.0/ paths the answers are stored under.
        qputenv("LUMAVERBUND_ORCID_API", m_server.base() + "v3.0/");
        const QByteArray works = recorded(u"works-"_s + kCarberry + u".json"_s);
        QVERIFY(!works.isEmpty());
        serve(kCarberry + u"/works"_s, works);
        for (const char *putCode :
             {"153410221", "153410388", "139028367", "120774301", "98700412"}) {
            const QByteArray work =
                recorded(QStringLiteral("work-%1.json").arg(QLatin1String(putCode)));
            QVERIFY(!work.isEmpty());
            serve(kCarberry + u"/work/"_s + QLatin1String(putCode), work, 200,
                  "application/vnd.citationstyles.csl+json");
        }
        // Work 139028512 is in the list but can't be had, which gives the tests a fetch that fails
        // in part.
        serve(kCarberry + u"/work/139028512"_s, recorded(u"work-139028512-fehler.json"_s), 500,
              "application/json");
        serve(QStringLiteral("0000-0001-5109-3700/works"),
              recorded(u"works-0000-0001-5109-3700.json"_s));
        // Status 200 with a body that is no JSON: the refusal has to come from reading the answer,
        // not from the status.
        serve(QStringLiteral("0000-0003-1415-9269/works"), "<html>Wartungsarbeiten</html>", 200,
              "text/html");
        serve(QStringLiteral("0000-0002-7182-8185/works"), "Fehler", 503, "text/plain");
        // Well-formed JSON with 2 * 1024 * 1024 = 2,097,152 spaces inside the group, so its size
        // is what gets it refused; the limit named in listFailures_data() is 1 MB.
        serve(QStringLiteral("0000-0001-6180-3390/works"),
              "{\"group\": [" + QByteArray(2 * 1024 * 1024, ' ') + "]}");
        // Works that never answer, for the limit on requests at once and for cancelling.
        QByteArray silentList = "{\"group\": [";
        for (int i = 1; i <= 6; ++i) {
            // A summary here has just a put-code. Title, date and type are missing, and the list
            // must still be read as six works, which fourAtOnceAndCancel() checks. The comma goes
            // before each entry but the first.
            silentList +=
                (i > 1 ? "," : "") + QByteArray("{\"work-summary\": [{\"put-code\": %1}]}")
                                         .replace("%1", QByteArray::number(i));
            // Inserted directly, because serve() has no parameter for an answer that is held back.
            m_server.answers.insert("/v3.0/0000-0002-1414-2136/work/" + QByteArray::number(i),
                                    {200, "", "", true, true});
        }
        serve(QStringLiteral("0000-0002-1414-2136/works"), silentList + "]}");
    }

    // Runs before each test and each data row, so the paths checked there are those of that run
    // alone.
    void init() { m_server.paths.clear(); }

    // An accepted text comes back as the bare iD with its hyphens and a capital X. Refusals are of
    // two kinds, each with its own message: the wrong shape, and the right shape with a last
    // character that doesn't fit the fifteen digits before it.
    void iD_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("id");      // empty when refused
        QTest::addColumn<QString>("message"); // part of the refusal
        QTest::newRow("plain") << kCarberry << kCarberry << QString();
        // The check digit follows ISO 7064 MOD 11-2: from 0 on, add each of the first fifteen
        // digits and double the sum. For 0000-0002-1694-233 that ends in 1410, which leaves 2 when
        // divided by 11; 12 - 2 = 10 is written as X.
        QTest::newRow("check digit X, written small")
            << QStringLiteral("0000-0002-1694-233x") << QStringLiteral("0000-0002-1694-233X")
            << QString();
        QTest::newRow("https address")
            << u"https://orcid.org/"_s + kCarberry << kCarberry << QString();
        QTest::newRow("http address with www and a slash")
            << u" http://www.orcid.org/"_s + kCarberry + u"/ "_s << kCarberry << QString();
        QTest::newRow("address without scheme")
            << u"orcid.org/"_s + kCarberry << kCarberry << QString();
        // For 0000-0002-1825-009 the sum runs 4, 10, 36, 76, 162, 324, 648, 1314 from the first 2
        // on. 1314 leaves 5 when divided by 11, and 12 - 5 = 7. So 8 is wrong, and the message
        // names both digits.
        QTest::newRow("wrong check digit")
            << QStringLiteral("0000-0002-1825-0098") << QString()
            << QStringLiteral("Prüfziffer (die letzte Stelle) müsste nach den übrigen Ziffern 7 "
                              "sein, nicht 8");
        // With 1852 for 1825 the sum ends in 1362, which leaves 9, so the last digit would have to
        // be 12 - 9 = 3. The 7 gives the slip away.
        QTest::newRow("two digits swapped")
            << QStringLiteral("https://orcid.org/0000-0002-1852-0097") << QString()
            << QStringLiteral("Prüfziffer");
        QTest::newRow("X that should be a digit")
            << QStringLiteral("0000-0002-1825-009X") << QString() << QStringLiteral("Prüfziffer");
        // With fifteen digits the shape is wrong, so the message is the one about the iD as a
        // whole and not the one about the check digit.
        QTest::newRow("too short") << QStringLiteral("0000-0002-1825-009") << QString()
                                   << QStringLiteral("ist keine ORCID iD");
        // The iD itself is right; what is refused is the host in front of it.
        QTest::newRow("another site's address")
            << u"https://example.org/"_s + kCarberry << QString()
            << QStringLiteral("ist keine ORCID iD");
        // A slash and a space behind the iD are let through in the rows above, a further path is
        // not.
        QTest::newRow("a path behind it") << u"https://orcid.org/"_s + kCarberry + u"/works"_s
                                          << QString() << QStringLiteral("ist keine ORCID iD");
    }
    void iD()
    {
        QFETCH(QString, text);
        QFETCH(QString, id);
        QFETCH(QString, message);
        const Result<QString> read = orcidFromText(text);
        if (id.isEmpty()) {
            QVERIFY(!read.ok());
            QVERIFY2(read.error().contains(message), qPrintable(read.error()));
        } else {
            // The ternary keeps error() from being called on a result that succeeded.
            QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
            QCOMPARE(read.value(), id);
        }
    }

    // The list as the API gives it: one work per group (the one the record shows), newest
    // first, those without a date last.
    void listOfWorks()
    {
        const Result<QList<OrcidWork>> works =
            readOrcidWorks(recorded(u"works-"_s + kCarberry + u".json"_s));
        QVERIFY(works.ok());
        // Two works of 2024, two of 2023, one of 2022, then the one without a date.
        QCOMPARE(putCodes(works.value()),
                 QStringList({u"153410221"_s, u"153410388"_s, u"139028512"_s, u"139028367"_s,
                              u"120774301"_s, u"98700412"_s}));
        const OrcidWork &first = works->first();
        QCOMPARE(first.title, QStringLiteral("Feuchtetransport in Holz-Beton-Verbunddecken"));
        QCOMPARE(first.year, QStringLiteral("2024"));
        QCOMPARE(first.type, QStringLiteral("journal-article"));
        QCOMPARE(first.journal, QStringLiteral("Bauphysik"));
        QCOMPARE(first.doi, QStringLiteral("10.5555/bauphysik.2024.017"));
        QVERIFY(works->last().year.isEmpty());
        // Six works give three years: a year is listed once however many works it has, and the
        // undated work adds none.
        QCOMPARE(orcidWorkYears(works.value()), QStringList({u"2024"_s, u"2023"_s, u"2022"_s}));
        QCOMPARE(putCodes(orcidWorksOfYear(works.value(), QStringLiteral("2023"))),
                 QStringList({u"139028512"_s, u"139028367"_s}));
        // An empty year means no filter, so the undated work is included.
        QCOMPARE(orcidWorksOfYear(works.value(), QString()).size(), 6);

        // In turn: no JSON, an array where an object belongs, an object without a group, and a
        // put-code that isn't a number. The last matters because the put-code becomes part of the
        // request path, where 1/../2 would lead to another address.
        for (const QByteArray &bad :
             {QByteArray("<html></html>"), QByteArray("[]"), QByteArray("{\"errors\": 1}"),
              QByteArray("{\"group\": [{\"work-summary\": [{\"put-code\": \"1/../2\"}]}]}")})
            QVERIFY2(!readOrcidWorks(bad).ok(), bad.constData());
    }

    // The rule counts from the date in reportYear(), 14 February 2025: 2024 if it is among the
    // years, else the newest one, else an empty string. In the first row 2024 wins although 2025
    // is newer.
    void reportYear_data()
    {
        QTest::addColumn<QStringList>("years");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last year") << QStringList{u"2025"_s, u"2024"_s, u"2020"_s} << u"2024"_s;
        QTest::newRow("none last year: the newest")
            << QStringList{u"2022"_s, u"2021"_s} << u"2022"_s;
        QTest::newRow("only this year") << QStringList{u"2025"_s} << u"2025"_s;
        QTest::newRow("no years") << QStringList{} << QString();
    }
    void reportYear()
    {
        QFETCH(QStringList, years);
        QFETCH(QString, expected);
        QCOMPARE(defaultReportYear(years, QDate(2025, 2, 14)), expected);
    }

    // Each work is asked for as CSL-JSON; one that fails is named with its put-code and title,
    // and the others come.
    void fetchTheWorks()
    {
        // One object does both steps: listWorks() ends with the signal listed, fetchWorks() with
        // fetched. Each spy is made before the call it watches, since a signal sent earlier would
        // be missed.
        OrcidWorksFetch fetch;
        QSignalSpy listed(&fetch, &OrcidWorksFetch::listed);
        fetch.listWorks(kCarberry);
        QVERIFY(listed.wait(20000));
        QVERIFY(fetch.works().ok());
        // The Accept header tells the two kinds of request apart: the list is wanted in ORCID's
        // own JSON, the works below in CSL-JSON.
        QCOMPARE(m_server.lastAccept, QByteArray("application/vnd.orcid+json"));
        // An own copy, so the fetch that follows on the same object can't change the list it is
        // given.
        const QList<OrcidWork> works = fetch.works().value();

        QSignalSpy fetched(&fetch, &OrcidWorksFetch::fetched);
        QSignalSpy progress(&fetch, &OrcidWorksFetch::progress);
        fetch.fetchWorks(kCarberry, works);
        QVERIFY(fetched.wait(20000));
        QCOMPARE(m_server.lastAccept, QByteArray("application/vnd.citationstyles.csl+json"));
        // Progress counts finished requests, the failed one too, so six works give six signals and
        // the last says 6 of 6.
        QCOMPARE(progress.size(), 6);
        QCOMPARE(progress.last(), QVariantList({6, 6}));
        QCOMPARE(fetch.fetchedWorks().size(), 6);
        QStringList failures;
        for (const OrcidFetchedWork &work : fetch.fetchedWorks()) {
            // A failed work keeps its entry, with an error in place of the reference. That is why
            // the count above is six and not five.
            if (!work.reference)
                failures.append(work.reference.error());
        }
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().startsWith(
                     QStringLiteral("Werk 139028512 („Holz im Verbund“) ließ sich nicht lesen")),
                 qPrintable(failures.first()));
        QVERIFY2(failures.first().contains(QStringLiteral("Fehler 500")),
                 qPrintable(failures.first()));
        // The requests overlap, yet the first entry has to be the first work of the list.
        const Reference &first = fetch.fetchedWorks().first().reference.value();
        QCOMPARE(referenceRow(first),
                 QStringList({QStringLiteral("Carberry, J.; Öztürk, Z."),
                              QStringLiteral("Feuchtetransport in Holz-Beton-Verbunddecken. "
                                             "Bauphysik 46 (2024), 2, S. 77–89. "
                                             "doi:10.5555/bauphysik.2024.017")}));
        QVERIFY(m_server.paths.contains("/v3.0/0000-0002-1825-0097/work/153410388"));
    }

    void listFailures_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown iD")
            << QStringLiteral("0000-0002-1694-233X") << QStringLiteral("ist nicht bekannt");
        QTest::newRow("no list") << QStringLiteral("0000-0003-1415-9269")
                                 << QStringLiteral("keine Liste von Werken");
        QTest::newRow("503") << QStringLiteral("0000-0002-7182-8185")
                             << QStringLiteral("mit dem Fehler 503");
        QTest::newRow("over 1 MB")
            << QStringLiteral("0000-0001-6180-3390") << QStringLiteral("größer als 1 MB");
    }
    void listFailures()
    {
        QFETCH(QString, id);
        QFETCH(QString, message);
        // The call blocks, yet m_server lives in this thread: it can answer only if the call lets
        // the event loop run while it waits.
        const Result<QList<OrcidWork>> works = listOrcidWorks(id);
        QVERIFY(!works.ok());
        QVERIFY2(works.error().contains(message), qPrintable(works.error()));
    }

    // A server that speaks no TLS where TLS is asked for is told as such, not as a network
    // that can't be reached.
    void tlsFailureNamed()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt has no TLS backend here");
        // A bare QTcpServer will do, as the answer just has to be something other than TLS. The
        // system picks a free port, which serverPort() gives for the address below.
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = plain.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // The client expects a TLS handshake and gets plain text, so the handshake fails
                // although the connection was made.
                socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
        qputenv("LUMAVERBUND_ORCID_API",
                "https://127.0.0.1:" + QByteArray::number(plain.serverPort()) + "/v3.0");
        const Result<QList<OrcidWork>> works = listOrcidWorks(kCarberry);
        // Put back before the checks: a failing QVERIFY leaves the function at once, and the tests
        // after it would then ask a port that is closed.
        qputenv("LUMAVERBUND_ORCID_API", m_server.base() + "v3.0/");
        QVERIFY(!works.ok());
        QVERIFY2(works.error().contains(u"Die sichere Verbindung (TLS) zum ORCID-Dienst"_s),
                 qPrintable(works.error()));
    }

    // No more than four requests at once; a cancel ends them all and ends the fetch.
    void fourAtOnceAndCancel()
    {
        const Result<QList<OrcidWork>> works = listOrcidWorks(u"0000-0002-1414-2136"_s);
        QVERIFY(works.ok());
        QCOMPARE(works->size(), 6);
        // Drops the request for the list, so that the counts below are of works alone.
        m_server.paths.clear();
        OrcidWorksFetch fetch;
        QSignalSpy fetched(&fetch, &OrcidWorksFetch::fetched);
        fetch.fetchWorks(u"0000-0002-1414-2136"_s, works.value());
        QTRY_COMPARE(m_server.paths.size(), OrcidWorksFetch::kParallel);
        // The comparison above holds as soon as the limit is reached; the pause gives a request
        // beyond it time to show up.
        QTest::qWait(200);
        QCOMPARE(m_server.paths.size(), OrcidWorksFetch::kParallel);
        QVERIFY(fetch.isRunning());
        fetch.cancel();
        // The signal fetched comes after a cancel too, and once, so whoever waits for it is
        // released. wasCanceled() tells this end from a finished fetch.
        QTRY_COMPARE(fetched.size(), 1);
        QVERIFY(fetch.wasCanceled());
        QVERIFY(!fetch.isRunning());
        QVERIFY(fetch.fetchedWorks().isEmpty());
        // Two of the six works were still waiting for their turn; the cancel frees places but must
        // not let them start.
        QTest::qWait(100);
        QCOMPARE(m_server.paths.size(), OrcidWorksFetch::kParallel);
    }

    // Exit code 0 stands for a run without failures, even one that finds no works in the year; 1
    // for a list or a work that couldn't be had; 2 for arguments that are refused.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("titles"); // of the rows printed, in order
        QTest::addColumn<QString>("err");
        QTest::newRow("one year, as an address")
            << QStringList{u"--orcid"_s, u"https://orcid.org/"_s + kCarberry, u"--jahr"_s,
                           u"2024"_s}
            << 0
            << QStringList{u"Feuchtetransport in Holz-Beton-Verbunddecken"_s,
                           u"Rissbildung in jungem Beton"_s}
            << QString();
        // 2023 has two works. The one that fails is named on the error output and sets exit code
        // 1, the other is still printed.
        QTest::newRow("a year with a work that fails")
            << QStringList{u"--orcid"_s, kCarberry, u"--jahr"_s, u"2023"_s} << 1
            << QStringList{u"Korrosion von Bewehrungsstahl"_s}
            << u"Werk 139028512 („Holz im Verbund“) ließ sich nicht lesen"_s;
        // Six works less the failed one give five rows, in the order of the list with the undated
        // work last.
        QTest::newRow("every year")
            << QStringList{u"--orcid"_s, kCarberry} << 1
            << QStringList{u"Feuchtetransport"_s, u"Rissbildung"_s, u"Korrosion"_s,
                           u"Alkali-Kieselsäure-Reaktion"_s, u"Vorlesungsskript"_s}
            << u"Werk 139028512"_s;
        QTest::newRow("a year without works")
            << QStringList{u"--orcid"_s, kCarberry, u"--jahr"_s, u"1999"_s} << 0 << QStringList{}
            << u"keine öffentlichen Werke aus dem Jahr 1999"_s;
        QTest::newRow("wrong check digit") << QStringList{u"--orcid"_s, u"0000-0002-1825-0098"_s}
                                           << 2 << QStringList{} << u"Prüfziffer"_s;
        QTest::newRow("unknown iD") << QStringList{u"--orcid"_s, u"0000-0002-1694-233X"_s} << 1
                                    << QStringList{} << u"ist nicht bekannt"_s;
        QTest::newRow("year without iD")
            << QStringList{u"--jahr"_s, u"2024"_s} << 2 << QStringList{} << u"--orcid"_s;
        QTest::newRow("not a year") << QStringList{u"--orcid"_s, kCarberry, u"--jahr"_s, u"24"_s}
                                    << 2 << QStringList{} << u"ist kein Jahr"_s;
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, titles);
        QFETCH(QString, err);
        QProcess process;
        // The child process gets this one's environment with the address replaced, here without
        // the slash at the end.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LUMAVERBUND_ORCID_API"_s, QString::fromLatin1(m_server.base() + "v3.0"));
        process.setProcessEnvironment(env);
        // Made before start(), so that the end of the process can't be missed.
        QSignalSpy done(&process, &QProcess::finished);
        process.start(QStringLiteral(LUVE_CLI), QStringList{u"publications"_s} + arguments);
        // The server answers from this event loop: wait in it, not in waitForFinished().
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
        const QByteArray stdOut = process.readAllStandardOutput();
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        // Rows are expected with code 0, or with 1 when a part of the works came. In the other
        // cases the output must be empty, so a program reading it isn't handed anything to parse.
        if (exitCode == 2 || (exitCode == 1 && titles.isEmpty())) {
            QVERIFY(stdOut.isEmpty());
            return;
        }
        const QJsonArray rows = QJsonDocument::fromJson(stdOut).array();
        // Compared before the loop, since at(i) past the end of a QJsonArray gives an undefined
        // value and no error. A row is an array of persons and text, so at(1) is the text that
        // begins with the title.
        QCOMPARE(rows.size(), titles.size());
        for (qsizetype i = 0; i < titles.size(); ++i)
            QVERIFY2(rows.at(i).toArray().at(1).toString().startsWith(titles.at(i)),
                     qPrintable(rows.at(i).toArray().at(1).toString()));
    }

    void helpNamesTheOptions()
    {
        QProcess process;
        process.start(QStringLiteral(LUVE_CLI), {u"--help"_s});
        // The help needs no answer from m_server, so it does no harm here that waitForFinished()
        // keeps the event loop from running, unlike in commandLine().
        QVERIFY(process.waitForFinished(30000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(out.contains(u"--orcid ID"_s) && out.contains(u"--jahr JJJJ"_s), qPrintable(out));
    }
};

// A QCoreApplication is enough: the network needs an event loop, but there are no widgets, so the
// test runs without a display.
QTEST_GUILESS_MAIN(TestOrcid)
#include "tst_orcid.moc"
