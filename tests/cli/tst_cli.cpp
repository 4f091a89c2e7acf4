// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/descriptionjson.h"
#include "projectfile/writer.h"

#include "clirun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;
using luvetest::readAll;
using luvetest::writeAll;

namespace {

// Standard output stays as bytes, because the JSON that show prints is parsed or handed to write
// without a detour through QString. Standard error is decoded, since the tests look for German
// messages in it.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// The header of full.txt, in local time; the tool runs in the same time zone as the test.
const QDateTime kMoment(QDate(2005, 2, 1), QTime(0, 0));

// Starts from the test's own environment and overrides two variables. LC_ALL asks for German
// formats whatever the machine uses, and SOURCE_DATE_EPOCH fixes the moment a written file carries
// in its header. Without it the byte comparisons in writeMatchesSave() and showThenWrite() would
// depend on the clock.
CliRun runCli(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"de_DE.UTF-8"_s);
    env.insert(u"SOURCE_DATE_EPOCH"_s, QString::number(kMoment.toSecsSinceEpoch()));
    const luvetest::ProgramRun ran = luvetest::runProgram(arguments, env, QString(), input);
    return {ran.exitCode, ran.out, QString::fromUtf8(ran.err)};
}

QString fixture(const char *name)
{
    return QStringLiteral(LUVE_FIXTURES "/projectfile/") + QLatin1StringView(name);
}

// The lists have gaps: an empty keyword between two others, a scientist's row without cells and
// one with three cells out of four. entryRecord() must show the same gaps, or writeMatchesSave()
// compares two different entries.
const QByteArray kEntryJson = R"({
    "fbnr": "12", "instkenn": "ab", "abkenn": "cd", "laufnr": "01",
    "drittmittel": "DFG", "Name": "Größe a<b",
    "rtftext": {"text": "Beschreibung", "markup": "Beschreibung"},
    "Register": ["Alpha", "", "Beta"],
    "wissenschaftler": [["Dr.", "Anna", "Meier", ""], [], ["", "", "Schulz"]],
    "veroeffentlichungen": [["Meier, A.", "Titel"]]
})"_ba;

// The entry kEntryJson describes, built directly.
ProjectRecord entryRecord()
{
    ProjectRecord r;
    r.fbnr = u"12"_s;
    r.instkenn = u"ab"_s;
    r.abkenn = u"cd"_s;
    r.laufnr = u"01"_s;
    r.drittmittel = u"DFG"_s;
    r.Name = u"Größe a<b"_s;
    const QJsonObject description{{u"text"_s, u"Beschreibung"_s}, {u"markup"_s, u"Beschreibung"_s}};
    r.rtftext = descriptionFromJson(description).value();
    r.Register = {u"Alpha"_s, QString(), u"Beta"_s};
    // Table row 0 holds no data, so three JSON rows need a row count of 4 and JSON row 2 becomes
    // table row 3. setCell() takes the column first: (2, 3) is the surname "Schulz". Table row 2
    // gets no cell and stays empty.
    r.wissenschaftler.setRowCount(4);
    r.wissenschaftler.setCell(0, 1, u"Dr."_s);
    r.wissenschaftler.setCell(1, 1, u"Anna"_s);
    r.wissenschaftler.setCell(2, 1, u"Meier"_s);
    r.wissenschaftler.setCell(2, 3, u"Schulz"_s);
    r.veroeffentlichungen.setCell(0, 1, u"Meier, A."_s);
    r.veroeffentlichungen.setCell(1, 1, u"Titel"_s);
    return r;
}

} // namespace

// Starts the program with arguments, files in m_dir or JSON on standard input, and checks the exit
// status, both output streams and the bytes written. show turns a project file into JSON and write
// turns JSON into a project file, so some tests feed the output of one to the other. All tests
// share m_dir, so each relies on cleanup() having emptied it after the one before.
class TestCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this after each test function and each of its data rows. Hidden files go too,
    // so a leftover temporary file cannot spoil writeRefuses(), which compares the folder's full
    // list. A subfolder would stay, but no test here creates one.
    void cleanup()
    {
        for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(name));
    }

    // Help that was asked for goes to standard output with status 0. Without a command, the same
    // names go to standard error with status 2, so a script can tell the two apart.
    void helpAndVersion()
    {
        const CliRun help = runCli({u"--help"_s});
        QCOMPARE(help.exitCode, 0);
        // Both the help and the complaint about a missing command name every command.
        const CliRun bare = runCli(QStringList());
        QCOMPARE(bare.exitCode, 2);
        for (const char *word : {"show", "write", "report", "check", "compile", "table"}) {
            QVERIFY2(help.out.contains(word), word);
            QVERIFY2(bare.err.contains(QLatin1StringView(word)), word);
        }
        QVERIFY(help.out.contains("-o"));
        const CliRun version = runCli({u"--version"_s});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.startsWith("lumaverbund-cli "));
    }

    void badUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{u"zeige"_s};
        QTest::newRow("show without file") << QStringList{u"show"_s};
        QTest::newRow("write without -o") << QStringList{u"write"_s, u"-"_s};
        QTest::newRow("unknown option") << QStringList{u"show"_s, u"--frei"_s, fixture("full.txt")};
    }

    // A wrong call must leave standard output empty, so a program reading from a pipe gets no
    // partial result. The status only has to differ from 0 here.
    void badUsage()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = runCli(arguments);
        QVERIFY(run.exitCode != 0);
        QVERIFY(!run.err.isEmpty());
        QVERIFY(run.out.isEmpty());
    }

    void show()
    {
        const CliRun run = runCli({u"show"_s, fixture("full.txt")});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        // Output that is no JSON would give an empty object, so the parse error is compared before
        // any value is looked at.
        const QJsonObject json = QJsonDocument::fromJson(run.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(json.value(u"fbnr"_s).toString(), u"12"_s);
        QCOMPARE(json.value(u"laufnr"_s).toString(), u"01"_s);
        QCOMPARE(json.value(u"drittmittel"_s).toString(),
                 u"Deutsche Forschungsgemeinschaft (DFG)"_s);
        QCOMPARE(json.value(u"Name"_s).toString(), u"Größe & Wirkung: x > y, 5 €"_s);
        QVERIFY(json.value(u"rtftext"_s).isObject());
        QCOMPARE(json.value(u"Register"_s).toArray().size(), 3);
        // Every data row, empty ones included: two scientists and three empty rows.
        const QJsonArray scientists = json.value(u"wissenschaftler"_s).toArray();
        QCOMPARE(scientists.size(), 5);
        // A scientist with only a surname still gives four cells, which keeps the surname at index
        // 2 in each row.
        QCOMPARE(scientists.at(1).toArray(), (QJsonArray{u""_s, u""_s, u"Schulz"_s, u""_s}));
        QCOMPARE(scientists.at(4).toArray(), (QJsonArray{u""_s, u""_s, u""_s, u""_s}));
        const QJsonArray publications = json.value(u"veroeffentlichungen"_s).toArray();
        QCOMPARE(publications.size(), 4);
        QCOMPARE(publications.at(0).toArray(), (QJsonArray{u"Meier, A."_s, u"Titel, Ort, 2004"_s}));
        QCOMPARE(json.value(u"warnings"_s).toArray(), QJsonArray());
    }

    void showReportsElementLeftOpen()
    {
        const CliRun run = runCli({u"show"_s, fixture("handmade.txt")});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray warnings =
            QJsonDocument::fromJson(run.out).object().value(u"warnings"_s).toArray();
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.at(0).toString().contains(u"„VN“"_s));
    }

    // A file written by hand in UTF-8 reads as UTF-8, with a warning on stderr; what show
    // prints is written back in Windows-1252.
    void utf8File_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("show") << QStringList{u"show"_s};
        QTest::newRow("report") << QStringList{u"report"_s, u"--text"_s};
    }

    void utf8File()
    {
        QFETCH(QStringList, command);
        const QString file = m_dir.filePath(u"utf8.txt"_s);
        // The literal is cut before "e" because a hexadecimal escape takes in all hex digits that
        // follow: "\x9Fe" would be read as one escape, too large for a char.
        QVERIFY(writeAll(file, "<FB>12</FB>\r\n<PRO>Gr\xC3\xB6\xC3\x9F"
                               "e</PRO>\r\n"_ba));
        // The file goes between the command and its options: {"report", "--text"} becomes report,
        // utf8.txt, --text.
        QStringList arguments{command.first(), file};
        arguments += command.mid(1);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(u"Warnung: Die Datei ist in UTF-8 geschrieben"_s),
                 qPrintable(run.err));
        QVERIFY2(run.out.contains("Größe"), run.out.constData());
        // report prints plain text, so only show goes on from here. Its JSON is piped into write,
        // where the two UTF-8 bytes C3 B6 of "ö" must come out as the single Windows-1252 byte F6.
        if (command.first() != u"show"_s)
            return;
        const QJsonArray warnings =
            QJsonDocument::fromJson(run.out).object().value(u"warnings"_s).toArray();
        QCOMPARE(warnings.size(), 1);
        QVERIFY(warnings.at(0).toString().contains(u"UTF-8"_s));
        const QString target = m_dir.filePath(u"Lu12.txt"_s);
        const CliRun written = runCli({u"write"_s, u"-"_s, u"-o"_s, target}, run.out);
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        QVERIFY(readAll(target).contains("<PRO>Gr\xF6\xDF"
                                         "e</PRO>\r\n"));
    }

    void showUnreadable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << m_dir.filePath(u"fehlt.txt"_s);
        QTest::newRow("folder") << m_dir.path();
    }

    void showUnreadable()
    {
        QFETCH(QString, file);
        const CliRun run = runCli({u"show"_s, file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        // The cause after the colon differs between the two rows, so only the common beginning is
        // compared.
        QVERIFY2(run.err.startsWith(u"Die Datei „"_s + file + u"“ kann nicht geöffnet werden: "_s),
                 qPrintable(run.err));
    }

    // A file without any element of the project file is no entry: both commands refuse it.
    void notAProjectFile_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("show, empty") << QStringList{u"show"_s} << QByteArray();
        QTest::newRow("show, notes") << QStringList{u"show"_s} << "Notizen\r\nohne <Tags>\r\n"_ba;
        // The length is given because the bytes hold NULs: built from the pointer alone, the array
        // would end after eight bytes and not ten.
        QTest::newRow("report, PNG")
            << QStringList{u"report"_s, u"--text"_s} << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
    }

    void notAProjectFile()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, bytes);
        const QString file = m_dir.filePath(u"fremd.txt"_s);
        QVERIFY(writeAll(file, bytes));
        QStringList arguments{command.first(), file};
        arguments += command.mid(1);
        const CliRun run = runCli(arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        // Only the last line is compared, which allows warnings to stand before the refusal.
        QCOMPARE(run.err.trimmed().split(u'\n').constLast(),
                 u"Die Datei „"_s + file + u"“ ist keine Projektdatei von Lumaverbund."_s);
    }

    void writeMatchesSave_data()
    {
        QTest::addColumn<bool>("fromStdin");
        QTest::newRow("JSON file") << false;
        QTest::newRow("standard input") << true;
    }

    void writeMatchesSave()
    {
        QFETCH(bool, fromStdin);
        const QString jsonFile = m_dir.filePath(u"eintrag.json"_s);
        QVERIFY(writeAll(jsonFile, kEntryJson));
        const QString target = m_dir.filePath(u"Lu12abcd01.txt"_s);
        const CliRun run = fromStdin ? runCli({u"write"_s, u"-"_s, u"-o"_s, target}, kEntryJson)
                                     : runCli({u"write"_s, jsonFile, u"-o"_s, target});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // The expected bytes are made in the test's own process, from the record built by hand and
        // with the moment and locale that runCli() sets for the tool. The way through JSON is thus
        // measured against the direct one.
        const Result<QByteArray> expected =
            projectFileBytes(entryRecord(), kMoment, QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(expected.ok());
        QCOMPARE(readAll(target), expected.value());
    }

    // show, then write what it printed: the same file again.
    void showThenWrite()
    {
        // The comparison takes in the header with its date. It can hold because SOURCE_DATE_EPOCH
        // is the very moment that stands in the header of full.txt.
        const QByteArray original = readAll(fixture("full.txt"));
        const CliRun shown = runCli({u"show"_s, fixture("full.txt")});
        QCOMPARE(shown.exitCode, 0);
        const QString target = m_dir.filePath(u"kopie.txt"_s);
        const CliRun written = runCli({u"write"_s, u"-"_s, u"-o"_s, target}, shown.out);
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        QCOMPARE(readAll(target), original);
    }

    // Doubled backslashes put escapes such as \n into the JSON text, and only the JSON parser
    // turns them into characters. In the row "noncharacter and lone surrogate" the JSON names Name
    // first, yet the message for "Drittmittelgeber" comes first: the order is not that of the
    // input.
    void writeRefuses_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed") << "{\"fbnr\": \"1\""_ba << u"JSON"_s;
        QTest::newRow("not an object") << "[\"12\"]"_ba << u"Objekt"_s;
        QTest::newRow("number for a text") << "{\"fbnr\": 12}"_ba << u"„fbnr“"_s;
        QTest::newRow("misspelt key") << "{\"name\": \"x\"}"_ba << u"„name“"_s;
        QTest::newRow("keywords not a list") << "{\"Register\": \"a\"}"_ba << u"„Register“"_s;
        QTest::newRow("row too long") << "{\"veroeffentlichungen\": [[\"a\", \"b\", \"c\"]]}"_ba
                                      << u"„veroeffentlichungen“"_s;
        QTest::newRow("character Windows-1252 lacks")
            << "{\"Name\": \"a → b\"}"_ba << u"Das Zeichen „→\" im Feld „Projektname\""_s;
        QTest::newRow("text that would read back as a tag")
            << "{\"rtftext\": {\"text\": \"<b>nicht fett</b>\"}}"_ba
            << u"„<b>\" (als Formatierung), „</b>\" (als Formatierung) im Feld „Projektbeschreibung\""_s;
        QTest::newRow("unknown key in a run")
            << "{\"rtftext\": {\"runs\": [{\"text\": \"x\", \"superscript\": true}]}}"_ba
            << u"Beschreibung: Abschnitt 1 von \"runs\": Unbekannter Schlüssel „superscript“."_s;
        QTest::newRow("line breaks in single-line values")
            << "{\"Name\": \"erste\\nzweite\", \"Register\": [\"a\\r\\nb\"]}"_ba
            << u"Zeilenumbruch (U+000A) im Feld „Projektname\"\nZeilenumbruch (U+000D), "
               u"Zeilenumbruch (U+000A) in Zeile 1 im Feld „Sachregister-Einträge\""_s;
        QTest::newRow("own closing tag in a single-line value")
            << "{\"Name\": \"a</PRO>b\"}"_ba
            << u"Der Text „</PRO>\" im Feld „Projektname\" kann in der Projektdatei nicht "
               u"gespeichert werden."_s;
        // Named by number: the characters themselves reach no message whole.
        QTest::newRow("noncharacter and lone surrogate")
            << "{\"Name\": \"a\\uffffb\", \"drittmittel\": \"\\ud800\"}"_ba
            << u"U+D800 im Feld „Drittmittelgeber\"\nU+FFFF im Feld „Projektname\""_s;
        QTest::newRow("empty input") << QByteArray() << u"JSON"_s;
    }

    void writeRefuses()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        const QString existing = m_dir.filePath(u"alt.txt"_s);
        QVERIFY(writeAll(existing, "alter Inhalt"_ba));
        const QString fresh = m_dir.filePath(u"neu.txt"_s);
        // Tries an existing target and a new one. The two comparisons after the loop show that a
        // refusal keeps the old bytes, creates no new file and leaves no hidden temporary one.
        for (const QString &target : {existing, fresh}) {
            const CliRun run = runCli({u"write"_s, u"-"_s, u"-o"_s, target}, json);
            QVERIFY(run.exitCode != 0);
            QVERIFY2(run.err.contains(message), qPrintable(run.err));
        }
        QCOMPARE(readAll(existing), "alter Inhalt"_ba);
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"alt.txt"_s});
    }

    // --ersetzen writes what Ersetzen makes of it instead of refusing.
    void writeReplaces()
    {
        const QByteArray json = u"{\"Name\": \"Yıldız: α-Quarz → β\", "
                                u"\"veroeffentlichungen\": [[\"Nowak, Ł.\", \"μ-Opioid\"]], "
                                u"\"rtftext\": {\"text\": \"α ≤ β\"}}"_s.toUtf8();
        const QString target = m_dir.filePath(u"ersetzt.txt"_s);
        // The same JSON has to be refused without the option first; otherwise the second run would
        // not show that the option made the difference.
        const CliRun refused = runCli({u"write"_s, u"-"_s, u"-o"_s, target}, json);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(!QFile::exists(target));
        const CliRun run = runCli({u"write"_s, u"-"_s, u"-o"_s, target, u"--ersetzen"_s}, json);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QByteArray bytes = readAll(target);
        // A replacement may be longer than what it replaces: "α" becomes "alpha" and "→" becomes
        // "->". The Greek "μ" turns into the single byte B5, the micro sign of Windows-1252, and
        // not into letters.
        QVERIFY2(bytes.contains("<PRO>Yildiz: alpha-Quarz -> beta</PRO>"), bytes.constData());
        QVERIFY2(bytes.contains("Nowak, L.") && bytes.contains("\xB5-Opioid"), bytes.constData());
        // The description stores Greek letters: only "≤" changes there.
        QVERIFY2(bytes.contains("<INH>&alpha; <= &beta;</INH>"), bytes.constData());
    }

    // An empty object is input that write accepts, so the missing folder is the only obstacle.
    // write does not create it, whereas compile does create its output folder in the office tests.
    void writeToMissingFolder()
    {
        const QString target = m_dir.filePath(u"fehlt/Lu.txt"_s);
        const CliRun run = runCli({u"write"_s, u"-"_s, u"-o"_s, target}, "{}"_ba);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.startsWith(u"Die Datei „"_s + target + u"“ kann nicht gespeichert werden: "_s),
            qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
