// SPDX-License-Identifier: GPL-3.0-or-later
// The DOI lookup against recorded answers served from 127.0.0.1, in the library and through
// lumaverbund-cli publications.

#include "net/doilookup.h"
#include "recordedserver.h"
#include "references/readers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTest>

using namespace luve;

namespace {

// Reads a fixture whole. A file that can't be opened gives an empty array rather than a failure
// here, so the caller has to check: initTestCase() does, and a missing fixture then stops the run
// at setup instead of showing up as a puzzling lookup error. LUVE_FIXTURES has to be a string
// literal, since the compiler joins it to the folder name.
QByteArray recorded(const char *name)
{
    QFile file(QStringLiteral(LUVE_FIXTURES "/references/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Lookups find the server through LUMAVERBUND_DOI_RESOLVER, which is set for the whole process. A
// test that points it elsewhere puts it back straight after the lookup, before its first check of
// the result, because a failing QVERIFY returns from the function at once and would leave later
// tests with the wrong address. m_server is shared too: lastPath and lastAccept tell of the latest
// request alone, so they are read right after the lookup they belong to.
class TestDoi : public QObject
{
    Q_OBJECT

    RecordedServer m_server;

    // Runs one lookup to its end. wait() turns this thread's event loop, and m_server answers from
    // that same loop, so a wait that blocked the thread would leave the request unanswered.
    // finished() has to arrive after start() has returned: wait() counts just the signals that
    // come while it runs.
    Result<Reference> lookUp(const QString &doi,
                             std::chrono::milliseconds timeout = std::chrono::milliseconds(15000))
    {
        DoiLookup lookup;
        lookup.setTimeout(timeout);
        QSignalSpy finished(&lookup, &DoiLookup::finished);
        lookup.start(doi);
        // 20 s is longer than the default timeout of 15 s, so a lookup that gives up by itself
        // still reports its own error; "no answer" means that finished() did not come in that
        // time.
        if (!finished.wait(20000))
            return Error{QStringLiteral("no answer")};
        return lookup.result();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        qputenv("LUMAVERBUND_DOI_RESOLVER", m_server.base());
        const QByteArray answer = recorded("doi-10.1000-xyz123.json");
        QVERIFY(!answer.isEmpty());
        // The media type carries a charset parameter, so found() passes only if the lookup accepts
        // CSL-JSON announced in this longer form.
        m_server.answers.insert("/10.1000/xyz123", {200,
                                                    "application/vnd.citationstyles.csl+json; "
                                                    "charset=utf-8",
                                                    answer, true, false});
        m_server.answers.insert("/10.1000/html",
                                {200, "text/html", "<html>Verlagsseite</html>", true, false});
        // Valid JSON whose items are numbers, not objects: parsing succeeds, and the refusal has
        // to come from the step that looks for a reference.
        m_server.answers.insert("/10.1000/list", {200, "application/json", "[1, 2]", true, false});
        m_server.answers.insert("/10.1000/fehler", {500, "text/plain", "Fehler", true, false});
        // Brackets around 2,097,152 spaces make 2,097,154 bytes: well over 1 MB, yet still valid
        // JSON (an empty list), so a syntax error can't be what refuses it.
        const QByteArray huge = "[" + QByteArray(2 * 1024 * 1024, ' ') + "]";
        m_server.answers.insert("/10.1000/gross", {200, "application/json", huge, true, false});
        m_server.answers.insert("/10.1000/gross-ohne-laenge",
                                {200, "application/json", huge, false, false});
        // With silent set, serve() returns without writing and leaves the connection open. That
        // gives timeout() and cancel() a request that does not end by itself.
        m_server.answers.insert("/10.1000/still", {200, "", "", true, true});
    }

    void found()
    {
        Result<Reference> r = lookUp(QStringLiteral("10.1000/xyz123"));
        // The condition inside the message keeps error() from being called on a successful result,
        // should the macro evaluate its message argument in that case too.
        QVERIFY2(r.ok(), r.ok() ? "" : qPrintable(r.error()));
        QCOMPARE(referenceRow(r.value()),
                 QStringList({QStringLiteral("Müller, H.-P.; van der Berg, J."),
                              QStringLiteral("Wasserdampf und CO2 in Beton. Bauphysik 42 (2020), "
                                             "3, S. 101–119. doi:10.1000/xyz123")}));
        // The DOI travels as one segment, its "/" encoded too.
        QCOMPARE(m_server.lastPath, QByteArray("/10.1000%2Fxyz123"));
        // A DOI resolver chooses its answer by this header: without it the request would lead to
        // the publisher's web page instead of CSL-JSON.
        QCOMPARE(m_server.lastAccept, QByteArray("application/vnd.citationstyles.csl+json"));
    }

    // Each row pairs a DOI with a piece of the message it must lead to. Being refused is not
    // enough: a lookup that failed for some unrelated reason would lack the piece.
    void failures_data()
    {
        QTest::addColumn<QString>("doi");
        QTest::addColumn<QString>("message");
        // No answer is recorded for this path, so the server falls back to its 404.
        QTest::newRow("404") << QStringLiteral("10.1000/unbekannt")
                             << QStringLiteral("Die DOI „10.1000/unbekannt“ ist nicht bekannt");
        QTest::newRow("HTML") << QStringLiteral("10.1000/html")
                              << QStringLiteral("keine Literaturangabe im Format CSL-JSON");
        QTest::newRow("JSON, but not CSL")
            << QStringLiteral("10.1000/list") << QStringLiteral("keine Literaturangabe");
        QTest::newRow("500") << QStringLiteral("10.1000/fehler") << QStringLiteral("Fehler 500");
        QTest::newRow("over 1 MB, announced")
            << QStringLiteral("10.1000/gross") << QStringLiteral("größer als 1 MB");
        // The same body without Content-Length. The client can't refuse it from the headers and
        // has to notice the size from the bytes that arrive.
        QTest::newRow("over 1 MB, not announced")
            << QStringLiteral("10.1000/gross-ohne-laenge") << QStringLiteral("größer als 1 MB");
    }
    void failures()
    {
        QFETCH(QString, doi);
        QFETCH(QString, message);
        Result<Reference> r = lookUp(doi);
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(message), qPrintable(r.error()));
    }

    // The message is the real check here. If the 300 ms were ignored, lookUp() would return its
    // own "no answer" or the lookup would name another cause; both are errors, so the first check
    // alone would pass.
    void timeout()
    {
        Result<Reference> r =
            lookUp(QStringLiteral("10.1000/still"), std::chrono::milliseconds(300));
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(QStringLiteral("nicht innerhalb von")), qPrintable(r.error()));
    }

    void noNetwork()
    {
        // A port that was just free: nothing listens there.
        quint16 port = 0;
        {
            // listen() without a port lets the system pick a free one. Leaving the block destroys
            // the probe and closes the port, so the lookup meets a refused connection rather than
            // a listener that accepts and stays silent.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        // No "/" at the end here, unlike base(): the lookup has to cope with a resolver address in
        // either form.
        qputenv("LUMAVERBUND_DOI_RESOLVER", "http://127.0.0.1:" + QByteArray::number(port));
        Result<Reference> r = lookUp(QStringLiteral("10.1000/xyz123"));
        qputenv("LUMAVERBUND_DOI_RESOLVER", m_server.base());
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(QStringLiteral("nicht erreichbar")), qPrintable(r.error()));
    }

    // Whatever a DOI holds, the request stays one segment below the resolver's path: no "."
    // or ".." in it climbs, nothing in it becomes a query or a fragment.
    void staysBelowTheResolversPath_data()
    {
        QTest::addColumn<QString>("doi");
        QTest::newRow("climbing") << QStringLiteral("10.1000/../../../etc/passwd");
        QTest::newRow("dot segments") << QStringLiteral("10.1000/./x/../y");
        QTest::newRow("query and fragment") << QStringLiteral("10.1000/a?b=c#d");
        // The "%" of the DOI has to be encoded itself: "%2e" travels as "%252e", and decoding once
        // gives "%2e" back. Sent unchanged, it would decode to "." and the comparison at the end
        // of the test would fail.
        QTest::newRow("encoded dots") << QStringLiteral("10.1000/%2e%2e/%2E%2E/x");
    }
    void staysBelowTheResolversPath()
    {
        QFETCH(QString, doi);
        // A resolver with a path of its own, so that climbing out of it would show in lastPath.
        // Nothing is recorded below /proxy/doi, hence each lookup ends in a 404 and the request
        // alone is of interest.
        qputenv("LUMAVERBUND_DOI_RESOLVER", m_server.base() + "proxy/doi");
        Result<Reference> r = lookUp(doi);
        qputenv("LUMAVERBUND_DOI_RESOLVER", m_server.base());
        QVERIFY(!r.ok());
        QVERIFY2(m_server.lastPath.startsWith("/proxy/doi/"), m_server.lastPath.constData());
        const QByteArray segment = m_server.lastPath.mid(qstrlen("/proxy/doi/"));
        QVERIFY2(!segment.contains('/') && !segment.contains('?') && !segment.contains('#'),
                 m_server.lastPath.constData());
        // Decoding once must give the DOI back letter for letter; this catches characters that
        // were dropped, normalised or encoded twice on the way.
        QCOMPARE(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)), doi);
    }

    // A server that speaks no TLS where TLS is asked for: the message says what failed, not
    // that there is no connection.
    void tlsFailureNamed()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("Qt has no TLS backend here");
        // m_server would not do here: it waits for the blank line that ends an HTTP header before
        // it answers, and a TLS client opens with a handshake instead. This server writes plain
        // text as soon as a connection is made, which the handshake can't read.
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = plain.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
                socket->disconnectFromHost();
            }
        });
        qputenv("LUMAVERBUND_DOI_RESOLVER",
                "https://127.0.0.1:" + QByteArray::number(plain.serverPort()) + '/');
        Result<Reference> r = lookUp(QStringLiteral("10.1000/xyz123"));
        qputenv("LUMAVERBUND_DOI_RESOLVER", m_server.base());
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains(QStringLiteral("sichere Verbindung (TLS)")),
                 qPrintable(r.error()));
        QVERIFY2(!r.error().contains(QStringLiteral("nicht erreichbar")), qPrintable(r.error()));
    }

    // A canceled lookup still reports finished(), exactly once, and leaves an error as its result;
    // wasCanceled() is what tells it from a lookup that failed.
    void cancel()
    {
        DoiLookup lookup;
        QSignalSpy finished(&lookup, &DoiLookup::finished);
        lookup.start(QStringLiteral("10.1000/still"));
        // Lets the request go out, so that a lookup already under way is canceled. The path stays
        // silent, so no answer can end it during these 100 ms.
        QTest::qWait(100);
        QVERIFY(lookup.isRunning());
        lookup.cancel();
        // Holds whether finished() is emitted inside cancel() or later from the event loop.
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(lookup.wasCanceled());
        QVERIFY(!lookup.result().ok());
        QVERIFY(!lookup.isRunning());
    }

    // The tool's exit codes and output, with the server answering while it runs.
    void commandLine_data()
    {
        // The rows fix three exit codes: 0 when rows were written, 1 when a file or DOI could not
        // be read, 2 when the arguments themselves are unusable.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString fixture = QStringLiteral(LUVE_FIXTURES "/references/biblatex.bib");
        QTest::newRow("DOI") << QStringList{QStringLiteral("--doi"),
                                            QStringLiteral("https://doi.org/10.1000/xyz123")}
                             << 0 << QStringLiteral("Wasserdampf und CO2 in Beton") << QString();
        // found() shows the DOI's row without the name Kraus, so this text proves that the file
        // was read as well and not dropped in favour of the DOI.
        QTest::newRow("file and DOI")
            << QStringList{fixture, QStringLiteral("--doi"), QStringLiteral("10.1000/xyz123")} << 0
            << QStringLiteral("Kraus, E.") << QString();
        QTest::newRow("unknown DOI")
            << QStringList{QStringLiteral("--doi"), QStringLiteral("10.1000/unbekannt")} << 1
            << QString() << QStringLiteral("ist nicht bekannt");
        QTest::newRow("missing file") << QStringList{QStringLiteral("/nicht/da.bib")} << 1
                                      << QString() << QStringLiteral("kann nicht geöffnet werden");
        QTest::newRow("nothing to read") << QStringList{} << 2 << QString()
                                         << QStringLiteral("Aufruf: lumaverbund-cli publications");
        // Exit code 2, where the unknown DOI above gives 1: this text hasn't the form of a DOI, so
        // it counts as a wrong argument and not as a failed lookup.
        QTest::newRow("not a DOI") << QStringList{QStringLiteral("--doi"), QStringLiteral("12345")}
                                   << 2 << QString() << QStringLiteral("ist keine DOI");
        QTest::newRow("text without a reference")
            << QStringList{QStringLiteral(LUVE_FIXTURES "/references/errors/no-reference.txt")} << 1
            << QString() << QStringLiteral("weder BibTeX noch RIS noch CSL-JSON");
        QTest::newRow("syntax error named")
            << QStringList{QStringLiteral(LUVE_FIXTURES "/references/errors/missing-comma.bib")}
            << 1 << QString() << QStringLiteral("in Zeile 4 fehlt nach dem Schlüssel ein Komma");
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LUMAVERBUND_DOI_RESOLVER"),
                   QString::fromLatin1(m_server.base()));
        process.setProcessEnvironment(env);
        // Watching starts before the process does, so a quick exit is not missed. A program that
        // can't be started emits no finished(), and the test then fails after 30 s.
        QSignalSpy done(&process, &QProcess::finished);
        process.start(QStringLiteral(LUVE_CLI),
                      QStringList{QStringLiteral("publications")} + arguments);
        // The server answers from this event loop: wait in it, not in waitForFinished().
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 30000);
        const QString stdOut = QString::fromUtf8(process.readAllStandardOutput());
        // The two streams are decoded differently: the JSON on standard output is UTF-8
        // everywhere, while messages follow the encoding of the locale.
        const QString stdErr = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY2(stdOut.contains(out), qPrintable(stdOut));
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
        if (exitCode == 0) {
            // UTF-8 JSON: a list of rows of two texts.
            const QJsonDocument json = QJsonDocument::fromJson(stdOut.toUtf8());
            // The check for an empty list matters: the loop below would pass without comparing
            // anything.
            QVERIFY(json.isArray() && !json.array().isEmpty());
            for (const QJsonValue &row : json.array())
                QCOMPARE(row.toArray().size(), 2);
        } else {
            // A failed run must leave standard output empty, so that a program reading it doesn't
            // take part of a result for the whole.
            QVERIFY(stdOut.isEmpty());
        }
    }
};

// Gives the test a QCoreApplication: the sockets and the child process need its event loop, but no
// display is needed.
QTEST_GUILESS_MAIN(TestDoi)
#include "tst_doi.moc"
