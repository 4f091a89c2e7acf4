// SPDX-License-Identifier: GPL-3.0-or-later
// The report office's commands run as the office runs them: the real program over the fixture
// folder tests/fixtures/office (clean entries, each finding once, a hostile entry).

#include "../print/pdftext.h"
#include "clirun.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Both streams are decoded from UTF-8, since these tests compare German text in either. The -1
// comes over from ProgramRun, so a crash cannot be mistaken for one of the statuses 0, 1 and 2.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// LC_ALL outranks LANG, and both get the same value so that it does not matter which one the tool
// reads. No moment is fixed here, so tests that look for a date work out today's. The working
// directory matters where messages name a file by the relative path given.
CliRun runCli(const QStringList &arguments, const QString &workingDirectory = QString(),
              const QString &locale = u"de_DE.UTF-8"_s)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, locale);
    env.insert(u"LANG"_s, locale);
    const luvetest::ProgramRun ran = luvetest::runProgram(arguments, env, workingDirectory);
    return {ran.exitCode, QString::fromUtf8(ran.out), QString::fromUtf8(ran.err)};
}

QString officeFolder()
{
    return QDir::cleanPath(QStringLiteral(LUVE_FIXTURES "/office"));
}

QString office(const QString &name)
{
    return officeFolder() + u'/' + name;
}

// Entries whose findings weigh differently: Hinweise alone, Warnungen alone, and a
// publication all three list.
QString weighed(const QString &name)
{
    // An empty name gives the folder itself, because cleanPath() removes the slash left at the
    // end. checkWeighsAndGroups() relies on this.
    return QDir::cleanPath(QStringLiteral(LUVE_FIXTURES "/check/") + name);
}

// The findings the fixture folder must give, and no others: file, field, weight, message.
struct Expected
{
    // The four parts are UTF-8 and are joined by check_data() into one line, "file: field: weight:
    // message", exactly as the tool prints it.
    const char *file;
    const char *field;
    const char *weight;
    const char *message;
};

// The order in this table does not matter: check() looks up each line in the whole output, and
// checkListsNothingElse() compares the number. The 27 rows are 6 Fehler, 10 Warnungen and 11
// Hinweise in 10 files, so a new row also changes the summary expected there. Some findings exist
// only by comparison: Lu07abcd12.txt is clean when checked alone.
const Expected kFindings[] = {
    {"Lu07ab12345.txt", "Arbeitsbereichkennbuchstaben", "Fehler", "Die Kennung fehlt."},
    {"Lu07ab12345.txt", "Laufende Projektnummer", "Warnung",
     "Die Kennung „12345“ ist länger als die zwei Zeichen, die das Feld beim Eintippen annimmt."},
    {"Lu07ab12345.txt", "Wissenschaftler", "Hinweis", "Es ist kein Wissenschaftler eingetragen."},
    {"Lu07ab12345.txt", "Sachregister", "Hinweis", "Es ist kein Stichwort eingetragen."},
    {"Lu07abcd12.txt", "Wissenschaftler, Zeile 1", "Warnung",
     "„Hans Müller“ ist wohl dieselbe Person wie „Dr. Hans Mueller“ (Lu08efgh01.txt)."},
    {"Lu07abcd12.txt", "Veröffentlichungen, Zeile 1", "Hinweis",
     "Dieselbe Veröffentlichung steht auch in: Lu08efgh01.txt."},
    {"Lu07abcd13.txt", "Datei", "Fehler", "Dieselben Kennungen „07 ab cd 13“ hat auch: kopie.txt."},
    {"Lu07abcd13.txt", "Wissenschaftler, Zeile 2", "Warnung",
     "„Hans Müller“ ist wohl dieselbe Person wie „Dr. Hans Mueller“ (Lu08efgh01.txt)."},
    {"Lu08efgh01.txt", "Wissenschaftler, Zeile 1", "Warnung",
     "„Dr. Hans Mueller“ ist wohl dieselbe Person wie „Hans Müller“ (Lu07abcd12.txt)."},
    {"Lu09aaaa01.txt", "Projektname", "Fehler", "Der Projektname fehlt."},
    {"Lu09aaaa01.txt", "Projektbeschreibung", "Hinweis", "Die Projektbeschreibung ist leer."},
    {"Lu09aaaa01.txt", "Wissenschaftler", "Hinweis", "Es ist kein Wissenschaftler eingetragen."},
    {"Lu09aaaa01.txt", "Sachregister", "Hinweis", "Es ist kein Stichwort eingetragen."},
    {"Lu09aaaa02.txt", "Wissenschaftler, Zeile 1, Nachname", "Warnung", "Der Nachname fehlt."},
    {"Lu09aaaa02.txt", "Veröffentlichungen, Zeile 1, Autor(en)", "Warnung", "Die Autoren fehlen."},
    {"Lu09aaaa02.txt", "Veröffentlichungen, Zeile 2, Titel, Erscheinungsort, Jahr", "Warnung",
     "Der Titel fehlt."},
    {"Lu09aaaa02.txt", "Sachregister", "Hinweis", "Es ist kein Stichwort eingetragen."},
    {"Lu09aaaa03.txt", "Projektname", "Warnung",
     "Enthält ein Zeichen, das kein Programm anzeigen kann (0x81 an Stelle 8)."},
    {"Lu09aaaa03.txt", "Wissenschaftler, Zeile 1, Nachname", "Warnung",
     "Enthält ein Zeichen, das kein Programm anzeigen kann (0x07 an Stelle 6)."},
    {"Lu09aaaa03.txt", "Sachregister", "Hinweis", "Es ist kein Stichwort eingetragen."},
    {"Lu09aaaa04.txt", "Datei", "Fehler",
     "Die Datei endet im Element „SR“, das nicht geschlossen wurde; sein Inhalt und alles, was "
     "danach in der Datei steht, fehlen."},
    {"Lu09aaaa04.txt", "Wissenschaftler", "Hinweis", "Es ist kein Wissenschaftler eingetragen."},
    {"kopie.txt", "Datei", "Fehler", "Dieselben Kennungen „07 ab cd 13“ hat auch: Lu07abcd13.txt."},
    {"kopie.txt", "Datei", "Warnung",
     "Der Dateiname „kopie.txt“ weicht vom Namen „Lu07abcd13.txt“ ab, den die Kennungen ergeben."},
    {"kopie.txt", "Wissenschaftler", "Hinweis", "Es ist kein Wissenschaftler eingetragen."},
    {"kopie.txt", "Sachregister", "Hinweis", "Es ist kein Stichwort eingetragen."},
    {"notiz.txt", "Datei", "Fehler",
     "Die Datei ist keine Projektdatei von Lumaverbund: sie enthält kein einziges Element einer "
     "Projektdatei."},
};

// Entries of the fixture folder in the order of their codes, by project name.
const QStringList kCompiledOrder = {u"Lange Nummer"_s,
                                    u"Katalyse an Oberflächen"_s,
                                    u"Strömung in Kanälen"_s,
                                    u"Kopie"_s,
                                    u"Grenzflächen"_s,
                                    u"09 aa aa 01"_s /* no name: its codes alone */,
                                    u"Zeilen"_s,
                                    u"Name"_s,
                                    u"Offen"_s,
                                    u"<script>alert(1)</script>"_s};

// "15. Dezember 2026".
QString germanDate(const QDate &date)
{
    // The names stand here and do not come from QLocale, so the expected date does not rest on the
    // locale data under test. The date has to be valid: month() of an invalid one is 0, which
    // would point before the table.
    static const char *const months[] = {"Januar",    "Februar", "März",     "April",
                                         "Mai",       "Juni",    "Juli",     "August",
                                         "September", "Oktober", "November", "Dezember"};
    return u"%1. %2 %3"_s.arg(date.day())
        .arg(QString::fromUtf8(months[date.month() - 1]))
        .arg(date.year());
}

// The book's pages as pdftotext lays them out, one text each.
QStringList bookPages(const QString &pdf)
{
    // pdftotext ends each page with a form feed, so two pages "A\fB\f" split into "A", "B" and an
    // empty rest, which is dropped. If the conversion fails, the list comes out empty. A blank
    // page in the middle stays, so a page's index plus one is its number.
    QStringList pages = luvetest::pdfText(pdf, {u"-layout"_s}).value_or(QString()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// A page's text with every run of blanks, line breaks included, made one blank.
QString flat(const QString &text)
{
    // Makes text comparable across line breaks: an index line that wraps on the page still matches
    // as one string. A no-break space counts as a blank too.
    return QString(text).replace(QChar::Nbsp, u' ').simplified();
}

// A page's lines that hold anything, trimmed, blanks inside made single.
QStringList pageLines(const QString &page)
{
    // With the blank lines of the layout gone, the first line of a page after the title page is
    // its running head and the last one its number. The callers count from both ends on that
    // basis.
    QStringList lines;
    for (const QString &line : page.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(flat(line));
    }
    return lines;
}

// Every page after the title page holds text, begins with the running head (the title and
// what the page holds) and ends with its own number. Empty when that holds, else what not.
QString pagesNumberedAndHeaded(const QStringList &pages, const QString &title)
{
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QStringList lines = pageLines(pages.at(p));
        // A page needs at least three lines: the running head, something below it and the number.
        // The title page has neither head nor number, so one line is enough there.
        if (lines.size() < (p == 0 ? 1 : 3))
            return u"Seite %1 ist (fast) leer: %2"_s.arg(p + 1).arg(pages.at(p));
        if (p == 0)
            continue;
        // The blank after the title demands that something follows it, as in "Forschungsbericht
        // Inhalt"; the title alone is not enough.
        if (!lines.first().startsWith(title + u' '))
            return u"Seite %1 ohne Kolumnentitel: %2"_s.arg(p + 1).arg(lines.first());
        // The printed number must be the position in the file. The title page counts as 1 without
        // showing it, so the second page, index 1, has to end with "2".
        if (lines.last() != QString::number(p + 1))
            return u"Seite %1 trägt die Nummer „%2“"_s.arg(p + 1).arg(lines.last());
    }
    return QString();
}

// One line of the contents: its title and the page it names.
struct ContentsLine
{
    QString title;
    int page = 0;
};

// The contents, read from the pages whose running head says "Inhalt". A title that wraps is
// joined again.
QList<ContentsLine> contentsOf(const QStringList &pages)
{
    // The first group is greedy and leaves only the last number to the second: "Fachbereich 07 5"
    // gives the title "Fachbereich 07" and page 5. A line that does not end in a blank and a
    // number is taken as the beginning of a wrapped title.
    static const QRegularExpression numbered(u"^(.*\\S)\\s+(\\d+)$"_s);
    QList<ContentsLine> contents;
    QString pending;
    // Starts behind the title page and stops at the first page whose running head does not end in
    // " Inhalt", so contents of several pages are read to their end.
    for (qsizetype p = 1; p < pages.size(); ++p) {
        const QStringList lines = pageLines(pages.at(p));
        if (lines.isEmpty() || !lines.first().endsWith(u" Inhalt"_s))
            break;
        // The bounds leave out the running head and the page number. A lone number would not match
        // the expression, and would then stick to the next title as its beginning.
        for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
            if (lines.at(i) == u"Inhalt"_s)
                continue;
            const QRegularExpressionMatch match = numbered.match(lines.at(i));
            if (!match.hasMatch()) {
                // "Ein langer" followed by "Titel 12" becomes the title "Ein langer Titel" on page
                // 12. The text waiting here outlives the change of page, so a title may also break
                // across two pages.
                pending += lines.at(i) + u' ';
                continue;
            }
            contents.append({pending + match.captured(1), match.captured(2).toInt()});
            pending.clear();
        }
    }
    return contents;
}

// Each line of the contents leads to a page that shows its title. Empty when that holds.
QString contentsLeadToTheirPages(const QStringList &pages, const QList<ContentsLine> &contents)
{
    for (const ContentsLine &line : contents) {
        // Page 1 is the title page, so a number below 2 cannot be right. Together with the upper
        // bound this also keeps pages.at() below in range.
        if (line.page < 2 || line.page > pages.size())
            return u"„%1“ nennt Seite %2"_s.arg(line.title).arg(line.page);
        const QStringList lines = pageLines(pages.at(line.page - 1));
        // Below the running head, which may name the same Fachbereich.
        if (!flat(lines.mid(1).join(u' ')).contains(line.title))
            return u"„%1“ steht nicht auf Seite %2"_s.arg(line.title).arg(line.page);
    }
    return QString();
}

// One item of the PDF's outline: its title, the page it leads to and how deep it stands.
struct OutlineLine
{
    QString title;
    int page = 0;
    int level = 0;
};

// Walks depth first, an item before its children, which gives the order in which the contents list
// the same titles. Pages are matched by object number and generation, not by title. An item whose
// destination is none of the pages keeps page 0, which cannot equal a page that the contents name.
void collectOutline(std::vector<QPDFOutlineObjectHelper> items,
                    const std::vector<QPDFPageObjectHelper> &pages, int level,
                    QList<OutlineLine> &out)
{
    for (QPDFOutlineObjectHelper &item : items) {
        const QPDFObjGen target = item.getDestPage().getObjGen();
        int page = 0;
        for (size_t p = 0; p < pages.size(); ++p) {
            if (pages[p].getObjectHandle().getObjGen() == target)
                page = int(p) + 1;
        }
        out.append({QString::fromStdString(item.getTitle()), page, level});
        collectOutline(item.getKids(), pages, level + 1, out);
    }
}

// The outline in reading order, each item with its depth.
QList<OutlineLine> outlineOf(QPDF &pdf)
{
    QPDFOutlineDocumentHelper outline(pdf);
    QList<OutlineLine> lines;
    collectOutline(outline.getTopLevelOutlines(), QPDFPageDocumentHelper(pdf).getAllPages(), 0,
                   lines);
    return lines;
}

// Runs a python3 script from Debian's own interpreter (python3-openpyxl lives there).
QString python(const QString &script, const QStringList &arguments)
{
    QProcess process;
    process.start(u"/usr/bin/python3"_s, QStringList{u"-c"_s, script} + arguments);
    process.waitForFinished(60000);
    // A failed script returns its error text in place of the output. The comparison in the calling
    // test then fails and shows the cause, so callers need no check of their own. The arguments
    // reach the script as sys.argv[1] onwards.
    if (process.exitCode() != 0)
        return u"python failed: "_s + QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Runs the tool on fixture folders or on small folders built in a QTemporaryDir, and reads the
// results by independent means: pdftotext and qpdf for PDF, an XML parser for HTML, Python for
// workbooks and CSV. The helpers above turn a book into pages, contents and outline items, which
// are compared with each other, so hardly a page number is written down. Data rows that need the
// temporary folder carry paths beginning with "OUT/", which the test function replaces. The one
// state shared between tests is the output kept by checkOutput().
class TestOffice : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
    void checkListsNothingElse();
    void checkExitStatus_data();
    void checkExitStatus();
    void checkWeighsAndGroups();

    void inputFiles_data();
    void inputFiles();

    void checkTellsTheEncoding_data();
    void checkTellsTheEncoding();

    void compilePdf();
    void compileBook();
    void compileKeepsHeadingsWithTheirText();
    void compileHtmlShowsHostileTextAndRunsNothing();
    void userTextLikePlaceholdersPrintsAsTyped();
    void compileUsage_data();
    void compileUsage();
    void compileNamesAndTitle();
    void compileBadNames_data();
    void compileBadNames();

    void tableWorkbook();
    void tableWorkbookColumnsFitTheirContent();
    void tableCsv();
    void tableCsvGuardsFormulasAfterATab();

    void helpNamesEveryCommand();
    void everyOptionIsTakenByItsCommand_data();
    void everyOptionIsTakenByItsCommand();

    void compileCreatesTheOutputFolder_data();
    void compileCreatesTheOutputFolder();
    void compileTakesTheSettings();
    void tableNamesAndExcel();
    void germanDatesOnACLocale();
    void quietStartWithoutARuntimeFolder_data();
    void quietStartWithoutARuntimeFolder();
    void germanCauses_data();
    void germanCauses();

    void progressOnlyOnATerminal_data();
    void progressOnlyOnATerminal();

private:
    QString checkOutput();
    QString m_checkOutput;
};

// check() asks for this once per finding, so the first output is kept and 27 rows need one
// process. An empty output does not count as kept: the next call would run the tool again.
QString TestOffice::checkOutput()
{
    // Run in the folder, so the findings name the files as given: "kopie.txt".
    if (m_checkOutput.isEmpty())
        m_checkOutput = runCli({u"check"_s, u"."_s}, officeFolder()).out;
    return m_checkOutput;
}

void TestOffice::check_data()
{
    QTest::addColumn<QString>("line");
    for (const Expected &e : kFindings) {
        const QString line = QString::fromUtf8(e.file) + u": "_s + QString::fromUtf8(e.field) +
                             u": "_s + QString::fromUtf8(e.weight) + u": "_s +
                             QString::fromUtf8(e.message);
        // The row's name needs part of the message, because file and field can repeat: kopie.txt
        // has two findings for "Datei". The first 24 characters tell them apart.
        QTest::newRow(qPrintable(QString::fromUtf8(e.file) + u" / "_s + QString::fromUtf8(e.field) +
                                 u" / "_s + QString::fromUtf8(e.message).left(24)))
            << line;
    }
}

void TestOffice::check()
{
    QFETCH(QString, line);
    const QStringList lines = checkOutput().split(u'\n');
    // Whole lines are compared, so a finding with another weight or with text added to its end
    // does not count as found.
    QVERIFY2(lines.contains(line), qPrintable(checkOutput()));
}

void TestOffice::checkListsNothingElse()
{
    // Runs the tool once more and does not use checkOutput(), because that keeps standard output
    // alone, while the status and the summary on standard error are needed here.
    const CliRun run = runCli({u"check"_s, u"."_s}, officeFolder());
    QCOMPARE(run.exitCode, 1);
    // Standard output holds the findings alone; the summary goes to standard error.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // check() finds each expected line, so an equal number of lines leaves no room for a further
    // finding.
    QCOMPARE(lines.size(), qsizetype(std::size(kFindings)));
    // File and field may hold no colon, the message may: "Dieselbe Veröffentlichung steht auch in:
    // Lu08efgh01.txt." has one. The weight is therefore the part after the second colon.
    static const QRegularExpression findingLine(
        u"^[^:]+\\.txt: [^:]+: (Fehler|Warnung|Hinweis): .+$"_s);
    for (const QString &line : lines)
        QVERIFY2(findingLine.match(line).hasMatch(), qPrintable(line));
    QCOMPARE(run.err, u"27 Befunde in 10 von 11 Dateien: 6 Fehler, 10 Warnungen, 11 Hinweise.\n"_s);
    // Ordered by file, in the order the folder lists them, and a file's Fehler first.
    const QStringList weights = {u"Fehler"_s, u"Warnung"_s, u"Hinweis"_s};
    QStringList files;
    qsizetype lastWeight = 0;
    for (const QString &line : std::as_const(lines)) {
        const QString file = line.section(u": "_s, 0, 0);
        // The weights become 0, 1 and 2, and within one file the number may not fall. The first
        // line of a new file is not compared, since there the count may start again at 0.
        const qsizetype weight = weights.indexOf(findingLine.match(line).captured(1));
        if (files.isEmpty() || files.last() != file)
            files.append(file);
        else
            QVERIFY2(weight >= lastWeight, qPrintable(line));
        lastWeight = weight;
    }
    // The list grows at each change of file name, so a file whose findings stood in two places is
    // in it twice: A, B, A gives three names, but a set of two.
    QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), files.size());
}

// A publication that several files list is one Hinweis under the first, naming the others, and
// text like "&nbsp;" in a description, which prints as typed, is a Warnung.
void TestOffice::checkWeighsAndGroups()
{
    const CliRun run = runCli({u"check"_s, u"."_s}, weighed(QString()));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{
                 u"Lu07abcd14.txt: Sachregister: Hinweis: Es ist kein Stichwort eingetragen."_s,
                 u"Lu07abcd14.txt: Veröffentlichungen, Zeile 1: Hinweis: Dieselbe "
                 "Veröffentlichung steht auch in: Lu07abcd15.txt, Lu07abcd16.txt."_s,
                 u"Lu07abcd15.txt: Projektbeschreibung: Warnung: „&nbsp;“ steht 2-mal im Text "
                 "und wird gedruckt, wie es dasteht; gemeint ist wohl ein geschütztes "
                 "Leerzeichen (U+00A0)."_s,
                 u"Lu07abcd15.txt: Projektbeschreibung: Warnung: „&rarr;“ wird gedruckt, wie es "
                 "dasteht; gemeint ist wohl „→“ (U+2192)."_s,
                 u"Lu07abcd15.txt: Projektbeschreibung: Warnung: „&lt;“ wird gedruckt, wie es "
                 "dasteht; gemeint ist wohl „<“ (U+003C)."_s,
             }));
    // Lu07abcd16.txt lists the shared publication too but gets no line for it, hence findings in 2
    // of 3 files. A weight without findings is left out of the summary: nothing is said of Fehler.
    QCOMPARE(run.err, u"5 Befunde in 2 von 3 Dateien: 3 Warnungen, 2 Hinweise.\n"_s);
}

void TestOffice::checkExitStatus_data()
{
    // The rows fix the meaning of the status: 0 for no findings or Hinweise alone, 1 for a
    // Warnung, a Fehler or an unreadable file beside a readable one, 2 when nothing could be read
    // or the call was wrong. A script can thus act on 1 without stopping at mere Hinweise.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::newRow("clean file") << QStringList{office(u"Lu07abcd12.txt"_s)} << 0
                                << u"Keine Befunde in 1 Datei."_s;
    QTest::newRow("not a project file")
        << QStringList{office(u"notiz.txt"_s)} << 1 << u"1 Befund in 1 von 1 Datei: 1 Fehler."_s;
    QTest::newRow("Hinweise alone") << QStringList{weighed(u"Lu07abcd14.txt"_s)} << 0
                                    << u"1 Befund in 1 von 1 Datei: 1 Hinweis."_s;
    QTest::newRow("Warnungen alone") << QStringList{weighed(u"Lu07abcd15.txt"_s)} << 1
                                     << u"3 Befunde in 1 von 1 Datei: 3 Warnungen."_s;
    QTest::newRow("Hinweise and a missing file")
        << QStringList{weighed(u"Lu07abcd14.txt"_s), u"/nicht/da.txt"_s} << 1
        << u"1 Datei war nicht lesbar"_s;
    QTest::newRow("missing and readable")
        << QStringList{office(u"Lu07abcd12.txt"_s), u"/nicht/da.txt"_s} << 1
        << u"1 Datei war nicht lesbar"_s;
    QTest::newRow("nothing readable") << QStringList{u"/nicht/da.txt"_s} << 2 << QString();
    QTest::newRow("no path") << QStringList{} << 2 << QString();
    QTest::newRow("unknown option")
        << QStringList{u"--gibts-nicht"_s, officeFolder()} << 2 << QString();
}

void TestOffice::checkExitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    const CliRun run = runCli(QStringList{u"check"_s} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(output), qPrintable(run.err));
    // Each text contains the empty string, so rows that expect no particular message pass the line
    // above and need the exception here. For the others this keeps the summary out of standard
    // output, where a program would read it as a finding.
    QVERIFY2(!run.out.contains(output) || output.isEmpty(), qPrintable(run.out));
    if (exitCode == 2)
        QVERIFY(!run.err.isEmpty());
}

// What the commands are given: files named twice are read once, and what is no regular file is
// named and never read.
void TestOffice::inputFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("errors");
    const QString once = u"Keine Befunde in 1 Datei."_s;
    QTest::newRow("a file named twice")
        << QStringList{u"a/Lu07abcd12.txt"_s, u"a/Lu07abcd12.txt"_s} << 0 << QStringList{once};
    // Names one file in three ways: through its folder, by a path with a detour and through a
    // symbolic link. "1 Datei" shows that the file itself is recognised, not the spelling of its
    // path.
    QTest::newRow("through its folder and by itself")
        << QStringList{u"a"_s, u"./a/../a/Lu07abcd12.txt"_s, u"link.txt"_s} << 0
        << QStringList{once};
    QTest::newRow("a FIFO") << QStringList{u"b/fifo.txt"_s} << 2
                            << QStringList{u"„b/fifo.txt“ ist keine gewöhnliche Datei und wird "
                                           "nicht gelesen."_s};
    QTest::newRow("a link to nothing")
        << QStringList{u"b/tot.txt"_s} << 2
        << QStringList{u"„b/tot.txt“ verweist auf „/nicht/da.txt“, das es nicht gibt."_s};
    // Folder b also holds a good copy of the fixture. That is why the status is 1 here and not the
    // 2 that the FIFO or the dead link gives when named alone.
    QTest::newRow("both in a folder")
        << QStringList{u"b"_s} << 1
        << QStringList{u"„b/fifo.txt“ ist keine gewöhnliche Datei"_s, u"„b/tot.txt“ verweist auf"_s,
                       once, u"2 Dateien waren nicht lesbar"_s};
    QTest::newRow("an empty folder")
        << QStringList{u"leer"_s} << 2
        << QStringList{u"Der Ordner „leer“ enthält keine Datei *.txt."_s};
}

void TestOffice::inputFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, errors);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    for (const char *folder : {"a", "b", "leer"})
        QVERIFY(root.mkdir(QLatin1StringView(folder)));
    QVERIFY(QFile::copy(office(u"Lu07abcd12.txt"_s), root.filePath(u"a/Lu07abcd12.txt"_s)));
    QVERIFY(QFile::copy(office(u"Lu07abcd12.txt"_s), root.filePath(u"b/Lu07abcd12.txt"_s)));
    QVERIFY(QFile::link(root.filePath(u"a/Lu07abcd12.txt"_s), root.filePath(u"link.txt"_s)));
    QVERIFY(QFile::link(u"/nicht/da.txt"_s, root.filePath(u"b/tot.txt"_s)));
    QCOMPARE(mkfifo(QFile::encodeName(root.filePath(u"b/fifo.txt"_s)).constData(), 0600), 0);

    // The tool starts in the temporary folder, so the relative paths of the rows work and come
    // back in the messages as they were typed, without the folder's changing name.
    const CliRun run = runCli(QStringList{u"check"_s} + arguments, dir.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    for (const QString &error : errors)
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
    // compile and table take their files the same way, and nothing waits on the FIFO.
    const CliRun table =
        runCli(QStringList{u"table"_s} + arguments + QStringList{u"-o"_s, u"t.csv"_s}, dir.path());
    // Where check answers 2 because nothing was readable, table may answer 1. A usage error is
    // ruled out, and so is a crash, which would give -1.
    QVERIFY(table.exitCode == 0 || table.exitCode == 1);
    // Only the part before the first full stop is looked for: "„b/fifo.txt“ ist keine gewöhnliche
    // Datei" is cut to "„b/fifo". Rows with status 0 are exempt, because their text is the summary
    // that check prints.
    QVERIFY2(table.err.contains(errors.first().section(u'.', 0, 0)) || exitCode == 0,
             qPrintable(table.err));
}

// What the reader made of a file's encoding is a finding of its own: a file written by hand in
// UTF-8 (with the noncharacters it held), or Windows-1252 behind UTF-8's byte order mark.
void TestOffice::checkTellsTheEncoding_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QByteArray>("suffix");
    QTest::addColumn<QString>("finding");
    const QString readAsUtf8 = u"Die Datei ist in UTF-8 geschrieben, nicht in Windows-1252, und "
                               "wurde als UTF-8 gelesen. Beim nächsten Speichern wird sie in "
                               "Windows-1252 geschrieben."_s;
    QTest::newRow("UTF-8") << QByteArray() << true << QByteArray() << readAsUtf8;
    // The suffix is a keyword made of the UTF-8 bytes for U+FFFE and U+FFFF. They lengthen the
    // finding by a sentence and do not add a second one, which the comparison of the whole output
    // relies on.
    QTest::newRow("UTF-8 with noncharacters")
        << QByteArray() << true << "<SR>\xEF\xBF\xBE\xEF\xBF\xBF</SR>\r\n"_ba
        << readAsUtf8 + u" Die Nichtzeichen U+FFFE, U+FFFF darin dürfen in keinem Text stehen "
                        "und stehen als „\uFFFD“ im Eintrag."_s;
    QTest::newRow("Windows-1252 with BOM")
        << "\xEF\xBB\xBF"_ba << false << QByteArray()
        << u"Die Datei beginnt mit der Byte-Order-Markierung von UTF-8, ist aber in Windows-1252 "
           "geschrieben. Sie wurde ohne die Markierung als Windows-1252 gelesen; beim nächsten "
           "Speichern entfällt die Markierung."_s;
}

void TestOffice::checkTellsTheEncoding()
{
    QFETCH(QByteArray, prefix);
    QFETCH(bool, utf8);
    QFETCH(QByteArray, suffix);
    QFETCH(QString, finding);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Lu07abcd12.txt"_s);
    QFile fixture(office(u"Lu07abcd12.txt"_s));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray clean = fixture.readAll();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Latin-1 and Windows-1252 differ only from 0x80 to 0x9F, so letters such as "ü" come out
    // right: FC becomes C3 BC. With utf8 false the fixture's bytes stay as they are, behind the
    // mark that the prefix holds.
    file.write(prefix + (utf8 ? QString::fromLatin1(clean).toUtf8() : clean) + suffix);
    file.close();
    const CliRun run = runCli({u"check"_s, path});
    QCOMPARE(run.exitCode, 1);
    // The fixture is clean when checked alone, so the finding about the encoding has to be the
    // entire output. A second finding, even a correct one, would fail the test.
    QCOMPARE(run.out, path + u": Datei: Warnung: "_s + finding + u'\n');
}

void TestOffice::compilePdf()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"bericht.pdf"_s);
    const CliRun run = runCli({u"compile"_s, officeFolder(), u"-o"_s, pdf});
    // The folder's note is no project file: listed, left out, and the status says so.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"„"_s + office(u"notiz.txt"_s) + u"“ ist keine Projektdatei"_s),
             qPrintable(run.err));
    QVERIFY(QFile::exists(pdf));

    const QStringList pages = bookPages(pdf);
    QVERIFY(pages.size() >= 4);
    QVERIFY2(pages.first().contains(u"Forschungsbericht"_s), qPrintable(pages.first()));
    QVERIFY2(pages.first().contains(u"10 Einträge"_s), qPrintable(pages.first()));
    const QString headed = pagesNumberedAndHeaded(pages, u"Forschungsbericht"_s);
    QVERIFY2(headed.isEmpty(), qPrintable(headed));

    // The contents: each Fachbereich, then its entries in the order of their codes, then the
    // indexes; each line leads to the page it names.
    const QList<ContentsLine> contents = contentsOf(pages);
    QStringList entries;
    // Keeps the entries alone. The other lines are told apart by wording: they begin with
    // "Fachbereich " or end in "verzeichnis".
    for (const ContentsLine &line : contents) {
        if (!line.title.startsWith(u"Fachbereich "_s) && !line.title.endsWith(u"verzeichnis"_s))
            entries.append(line.title);
    }
    QCOMPARE(entries.size(), kCompiledOrder.size());
    // A line shows the codes before the name, so the name only has to be contained in it. The
    // entry without a name is recognised by its codes, "09 aa aa 01".
    for (qsizetype i = 0; i < entries.size(); ++i)
        QVERIFY2(entries.at(i).contains(kCompiledOrder.at(i)), qPrintable(entries.at(i)));
    QCOMPARE(contents.first().title, u"Fachbereich 07"_s);
    QCOMPARE(contents.at(contents.size() - 2).title, u"Personenverzeichnis"_s);
    QCOMPARE(contents.last().title, u"Stichwortverzeichnis"_s);
    const QString led = contentsLeadToTheirPages(pages, contents);
    QVERIFY2(led.isEmpty(), qPrintable(led));

    // The indexes cite the pages the entries are printed on. Spelling variants of one person
    // share a line; both entries are named.
    auto pageOf = [&contents](const QString &label) {
        // Takes the first line that begins with the label, and 0 if there is none. A label must
        // therefore be long enough to fit a single entry.
        for (const ContentsLine &line : contents) {
            if (line.title.startsWith(label))
                return line.page;
        }
        return 0;
    };
    const QString persons = flat(pages.at(pageOf(u"Personenverzeichnis"_s) - 1));
    // Two entries have the codes 07 ab cd 13, one of them from kopie.txt, so the label goes on to
    // "– Strömung" to name the right one. "Hans Müller" and "Dr. Hans Mueller" must end up in this
    // one line, without the title and under the spelling with "ü".
    const QString muller =
        u"Müller, Hans: 07 ab cd 12 (S. %1); 07 ab cd 13 (S. %2); 08 ef gh 01 (S. %3)"_s
            .arg(pageOf(u"07 ab cd 12"_s))
            .arg(pageOf(u"07 ab cd 13 – Strömung"_s))
            .arg(pageOf(u"08 ef gh 01"_s));
    QVERIFY2(persons.contains(muller), qPrintable(muller + u"\n"_s + persons));
    const QString keywords = flat(pages.at(pageOf(u"Stichwortverzeichnis"_s) - 1));
    const QString katalyse =
        u"Katalyse: 07 ab cd 12 (S. %1); 07 ab cd 13 (S. %2)"_s.arg(pageOf(u"07 ab cd 12"_s))
            .arg(pageOf(u"07 ab cd 13 – Strömung"_s));
    QVERIFY2(keywords.contains(katalyse), qPrintable(katalyse + u"\n"_s + keywords));

    // The outline, read by another PDF library: the contents, then the same lines as the
    // contents, entries below their Fachbereich, each pointing at the page the contents name.
    QPDF reader;
    reader.processFile(QFile::encodeName(pdf).constData());
    const QList<OutlineLine> outline = outlineOf(reader);
    // The outline has one item more, "Inhalt" itself, which the contents do not list. Contents
    // line i therefore belongs to outline item i + 1 in the loop below.
    QCOMPARE(outline.size(), contents.size() + 1);
    QCOMPARE(outline.first().title, u"Inhalt"_s);
    QCOMPARE(outline.first().page, 2);
    for (qsizetype i = 0; i < contents.size(); ++i) {
        const OutlineLine &item = outline.at(i + 1);
        QCOMPARE(item.title, contents.at(i).title);
        QCOMPARE(item.page, contents.at(i).page);
        // No names table is given in this run, so there is no level for institutes: Fachbereiche
        // and indexes stand at the top, and entries directly below, at level 1. compileBook()
        // covers the deeper case.
        const bool top =
            item.title.startsWith(u"Fachbereich "_s) || item.title.endsWith(u"verzeichnis"_s);
        QCOMPARE(item.level, top ? 0 : 1);
    }
    const std::vector<QPDFPageObjectHelper> pdfPages = QPDFPageDocumentHelper(reader).getAllPages();

    // The pages share their resources and paper through the page tree: every font, graphics
    // state and colour space a page's content names is there, as a reader resolves it.
    static const QRegularExpression named(u"/(\\w+)\\s+(?:[-\\d.]+\\s+(Tf)|(gs)|(cs|CS))\\b"_s);
    for (size_t p = 0; p < pdfPages.size(); ++p) {
        QPDFPageObjectHelper page = pdfPages[p];
        // getAttribute() goes up the page tree when the page lacks the key. Asking the page's own
        // dictionary would miss resources that are shared through a parent.
        QPDFObjectHandle resources = page.getAttribute("/Resources", false);
        QVERIFY2(resources.isDictionary(), qPrintable(u"Seite %1"_s.arg(p + 1)));
        // A4 in points; a page without paper of its own or inherited would come out as Letter.
        const QPDFObjectHandle::Rectangle paper =
            page.getAttribute("/MediaBox", false).getArrayAsRectangle();
        // A4 is 210 by 297 mm, which is 595.28 by 841.89 points at 72 to the inch, so the rounded
        // values are 595 and 842.
        QCOMPARE(qRound(paper.urx - paper.llx), 595);
        QCOMPARE(qRound(paper.ury - paper.lly), 842);
        // getStreamData() undoes the compression; the operators could not be found in the raw
        // stream. It takes one content stream per page for granted, not an array of them.
        const std::shared_ptr<Buffer> data =
            page.getObjectHandle().getKey("/Contents").getStreamData();
        // Latin-1 turns each byte into one character and rejects none, so binary strings between
        // the operators do not disturb the search.
        const QString content = QString::fromLatin1(
            reinterpret_cast<const char *>(data->getBuffer()), qsizetype(data->getSize()));
        for (const QRegularExpressionMatch &use : named.globalMatch(content)) {
            const std::string category = use.hasCaptured(2)   ? "/Font"
                                         : use.hasCaptured(3) ? "/ExtGState"
                                                              : "/ColorSpace";
            const std::string name = "/" + use.captured(1).toStdString();
            if (name.starts_with("/Device") || name == "/Pattern")
                continue; // colour spaces of their own, not resources
            QVERIFY2(resources.getKey(category).hasKey(name),
                     qPrintable(u"Seite %1: %2 %3"_s.arg(p + 1).arg(
                         QString::fromStdString(category), QString::fromStdString(name))));
        }
    }
}

// The book of a small folder, read as its reader reads it, on a machine set to English.
void TestOffice::compileBook()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"buch.pdf"_s);
    const QDate today = QDate::currentDate();
    const CliRun run =
        runCli({u"compile"_s, QStringLiteral(LUVE_FIXTURES "/print/buch"), u"-o"_s, pdf,
                u"--title"_s, u"Jahresbericht 2026"_s, u"--subtitle"_s, u"Universität Nordstadt"_s,
                u"--names"_s, QStringLiteral(LUVE_FIXTURES "/print/buch-namen.csv")},
               QString(), u"en_US.UTF-8"_s);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    QPDF reader;
    reader.processFile(QFile::encodeName(pdf).constData());
    QPDFObjectHandle info = reader.getTrailer().getKey("/Info");
    QCOMPARE(QString::fromStdString(info.getKey("/Title").getUTF8Value()), u"Jahresbericht 2026"_s);
    QCOMPARE(QString::fromStdString(info.getKey("/Creator").getUTF8Value()), u"Lumaverbund"_s);

    const QStringList pages = bookPages(pdf);
    const QString date = germanDate(today);
    const QString title = flat(pages.value(0));
    // The title page is searched as flat text, so the order and the line breaks of its four parts
    // are left open. The date has to be German although the run is set to English.
    for (const QString &shown :
         {u"Jahresbericht 2026"_s, u"Universität Nordstadt"_s, date, u"3 Einträge"_s})
        QVERIFY2(title.contains(shown), qPrintable(shown + u" / "_s + title));
    const QString headed = pagesNumberedAndHeaded(pages, u"Jahresbericht 2026"_s);
    QVERIFY2(headed.isEmpty(), qPrintable(headed));

    const QList<ContentsLine> contents = contentsOf(pages);
    QStringList titles;
    for (const ContentsLine &line : contents)
        titles.append(line.title);
    // "7 ef gh 02" is printed as typed but stands under Fachbereich 07, because codes compare as
    // numbers there. The entry has no institute heading of its own, and Fachbereich 08 appears
    // without a name. The fixed positions used below (0, 4, 6 and so on) count in this list.
    QCOMPARE(titles,
             (QStringList{u"Fachbereich 07 – Chemie"_s, u"Institut für Anorganische Chemie"_s,
                          u"07 ab cd 01 – Wasserstoff im Kristall"_s,
                          u"7 ef gh 02 – Offizielle Treffen"_s, u"Fachbereich 08"_s,
                          u"08 ij kl 03 – Strömung"_s, u"Personenverzeichnis"_s,
                          u"Stichwortverzeichnis"_s}));
    const QString led = contentsLeadToTheirPages(pages, contents);
    QVERIFY2(led.isEmpty(), qPrintable(led));
    QList<int> levels;
    for (const OutlineLine &item : outlineOf(reader))
        levels.append(item.level);
    // Read along the outline: Inhalt 0, Fachbereich 07 0, its institute 1, the entry in it 2, the
    // entry 7 ef gh 02 without an institute 1, Fachbereich 08 0, its entry 1, and the two indexes
    // 0 each.
    QCOMPARE(levels, (QList<int>{0, 0, 1, 2, 1, 0, 1, 0, 0}));

    // The running head names the Fachbereich of its page.
    const int first = contents.at(0).page;
    // Positions 0 and 4 are the two Fachbereich lines. The second has to begin on a later page, or
    // the running head checked below could not name both.
    const int second = contents.at(4).page;
    QVERIFY(second > first);
    QVERIFY(pageLines(pages.at(first - 1)).first().endsWith(u" Fachbereich 07 – Chemie"_s));
    QVERIFY(pageLines(pages.at(second - 1)).first().endsWith(u" Fachbereich 08"_s));

    // The entry: its description in paragraphs without the mark, the lists without the empty
    // rows. The text layer holds the words as typed, no ligatures.
    const QStringList entry = pageLines(pages.at(first - 1));
    // The text layer knows no raised or lowered digits, so the lowered 2 reads as "H2O" and ten to
    // the third as "103". Whether they really stand higher or lower is checked by their boxes
    // further down.
    const qsizetype description =
        entry.indexOf(u"Erster Absatz mit fett und kursiv über H2O bei 103 und α-Strahlung."_s);
    // Position 0 is the running head, so the description has to be found behind it; -1 would mean
    // that it is missing or broken differently.
    QVERIFY2(description > 0, qPrintable(entry.join(u'\n')));
    QCOMPARE(entry.value(description + 1), u"Zweiter Absatz über Auflösung und Schiffbau."_s);
    const qsizetype scientists = entry.indexOf(u"Beteiligte Wissenschaftler"_s);
    // Takes the three lines behind the heading. The next heading follows the second person
    // directly, so no further row was printed.
    QCOMPARE(entry.mid(scientists + 1, 3),
             (QStringList{u"Prof. Dr. Anna Gärtner"_s, u"Dr. Bernd Ährenfeld"_s,
                          u"Veröffentlichungen"_s}));
    QVERIFY(entry.at(entry.indexOf(u"Veröffentlichungen"_s) + 1)
                .startsWith(u"Gärtner, A.; Ährenfeld, B.: Wasserstoff in Kristallen"_s));
    const QString all = pages.join(u'\n');
    QVERIFY(!luvetest::hasLigature(all));
    QVERIFY(!all.contains(u"<p>"_s));
    for (const QString &word : {u"Wasserstoff"_s, u"Offizielle"_s, u"Treffen"_s, u"Schiffbau"_s})
        QVERIFY2(all.contains(word), qPrintable(word));

    // As a reader sees it: raised and lowered, and the publications with a hanging indent.
    const std::optional<QList<luvetest::PdfWord>> words =
        luvetest::pdfWords(pdf, {u"-f"_s, QString::number(first), u"-l"_s, QString::number(first)});
    QVERIFY(words);
    // nth counts down only at words with the wanted text, so 0 takes the first of them and 1 would
    // take the second. A word that is not on the page gives a null rectangle, which the callers
    // check before they compare positions.
    auto box = [&words](const QString &text, int nth = 0) {
        for (const luvetest::PdfWord &word : *words) {
            if (word.text == text && nth-- == 0)
                return word.box;
        }
        return QRectF();
    };
    const QRectF h = box(u"H"_s), two = box(u"2"_s), ten = box(u"10"_s), three = box(u"3"_s);
    for (const QRectF &found : {h, two, ten, three})
        QVERIFY(!found.isNull());
    // y grows downwards, so a lowered digit has the greater bottom edge. It must be smaller as
    // well; a full-size 2 that was merely shifted would fail.
    QVERIFY2(two.bottom() > h.bottom() + 0.1 && two.height() < h.height(),
             qPrintable(u"H %1, 2 %2"_s.arg(h.bottom()).arg(two.bottom())));
    // A smaller glyph on the line would have its middle below the text's middle.
    QVERIFY2(three.center().y() < ten.center().y() - 0.5 && three.height() < ten.height(),
             qPrintable(u"10 %1, 3 %2"_s.arg(ten.center().y()).arg(three.center().y())));
    const QRectF authors = box(u"Gärtner,"_s);
    const QRectF wrapped = box(u"man"_s);
    QVERIFY(!authors.isNull() && !wrapped.isNull());
    // The word from the wrapped line has to stand more than 5 points below the first author and
    // more than 5 points to the right of it. Both are needed: lower alone would hold for any
    // second line.
    QVERIFY2(wrapped.top() > authors.top() + 5 && wrapped.left() > authors.left() + 5,
             "the publication's second line stands in");

    // The indexes in German order, citing the printed pages.
    const int persons = contents.at(6).page;
    const QStringList index = pageLines(pages.at(persons - 1));
    const int p1 = contents.at(2).page;
    const int p2 = contents.at(3).page;
    const int p3 = contents.at(5).page;
    // mid(2, 6) leaves out the running head and the index's own heading. "Ä" sorts as "A" and
    // digits as numbers, so Ährenfeld comes first and Person2 before Person10. By character codes
    // Ährenfeld would be last and Person10 before Person2.
    QCOMPARE(index.mid(2, 6), (QStringList{u"Ährenfeld, Bernd: 07 ab cd 01 (S. %1)"_s.arg(p1),
                                           u"Gärtner, Anna: 07 ab cd 01 (S. %1)"_s.arg(p1),
                                           u"Person2, Eva: 7 ef gh 02 (S. %1)"_s.arg(p2),
                                           u"Person10, Eva: 7 ef gh 02 (S. %1)"_s.arg(p2),
                                           u"Schäfer, Jan: 08 ij kl 03 (S. %1)"_s.arg(p3),
                                           u"Schmidt, Jan: 08 ij kl 03 (S. %1)"_s.arg(p3)}));
}

// Entries of every length, one after another: no heading ends a page, no page is blank, and
// every entry is found where the contents say. Each Fachbereich begins a page; in each, a first
// entry of a few lines more or less brings the second one's heading, or a list's, to a
// different place at the foot of the page.
void TestOffice::compileKeepsHeadingsWithTheirText()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    int departments = 0;
    // Writes one project file by hand. Each "<p>" ends a paragraph, so paragraphs sets the height
    // of the entry line by line, and keywords adds to what follows the description. Department 10
    // and number 11 give the file in/Lu1011.txt. The result is false when the file was not written
    // whole, which the caller checks.
    auto entry = [&dir](int department, int number, int paragraphs, int keywords) {
        QByteArray file = "<FB>" + QByteArray::number(department) +
                          "</FB>\r\n<IN>ab</IN>\r\n<AB>cd</AB>\r\n<IND>" +
                          QByteArray::number(number) + "</IND>\r\n<PRO>Eintrag " +
                          QByteArray::number(number) + "</PRO>\r\n<INH>";
        for (int line = 1; line <= paragraphs; ++line)
            file += "Absatz " + QByteArray::number(line) + " des Eintrags.<p>\r\n";
        file += "</INH>\r\n";
        for (int k = 1; k <= keywords; ++k)
            file += "<SR>Wort " + QByteArray::number(k) + "</SR>\r\n";
        file += "<BWV>A</BWV>\r\n<BWN>B</BWN>\r\n<VN>C</VN>\r\n<VT>D</VT>\r\n<ENDE>\r\n";
        QFile out(dir.filePath(u"in/Lu%1%2.txt"_s.arg(department).arg(number)));
        return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
    };
    // 13 lengths times 4 numbers of keywords make 52 Fachbereiche, numbered 10 to 61. The steps
    // are one line each, so a heading moves down to the foot of the page and over it, and no
    // position in between is skipped.
    for (int paragraphs = 36; paragraphs <= 48; ++paragraphs) {
        for (int keywords = 0; keywords <= 3; ++keywords) {
            const int department = 10 + departments++;
            QVERIFY(entry(department, 11, paragraphs, keywords));
            // The second entry is the same in each Fachbereich, so only the place where it begins
            // changes.
            QVERIFY(entry(department, 12, 2, 1));
        }
    }
    const QString pdf = dir.filePath(u"buch.pdf"_s);
    const CliRun run = runCli({u"compile"_s, dir.filePath(u"in"_s), u"-o"_s, pdf});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList pages = bookPages(pdf);
    const QString headed = pagesNumberedAndHeaded(pages, u"Forschungsbericht"_s);
    QVERIFY2(headed.isEmpty(), qPrintable(headed));
    const QList<ContentsLine> contents = contentsOf(pages);
    // Each Fachbereich gives three lines, its heading and two entries, and the two indexes follow:
    // 3 * 52 + 2 = 158.
    QCOMPARE(contents.size(), 3 * departments + 2);
    const QString led = contentsLeadToTheirPages(pages, contents);
    QVERIFY2(led.isEmpty(), qPrintable(led));

    // The expression is anchored at both ends, so a line of the contents does not count as a
    // heading: it has a page number behind the title.
    static const QRegularExpression heading(
        u"^(Fachbereich \\d+|\\d+ ab cd \\d+ – Eintrag \\d+|Stichworte|Beteiligte "
        "Wissenschaftler|Veröffentlichungen)$"_s);
    int feet = 0;
    for (qsizetype p = 1; p < pages.size(); ++p) {
        const QStringList lines = pageLines(pages.at(p));
        // The last line is the page number, so the line before it is the foot of the text.
        const QString foot = lines.value(lines.size() - 2);
        QVERIFY2(!heading.match(foot).hasMatch(),
                 qPrintable(u"Seite %1 endet mit „%2“"_s.arg(p + 1).arg(foot)));
        // Adds 1 for each page that ends within a description. Without such a page the loop would
        // prove nothing about page breaks, which is why the sum is checked afterwards.
        feet += foot.startsWith(u"Absatz"_s);
    }
    QVERIFY(feet > 0); // entries do break over pages
}

void TestOffice::compileHtmlShowsHostileTextAndRunsNothing()
{
    QTemporaryDir dir;
    const QString html = dir.filePath(u"bericht.html"_s);
    const CliRun run = runCli({u"compile"_s, officeFolder(), u"-o"_s, html});
    QCOMPARE(run.exitCode, 1);
    // Entries with the same codes are named.
    QVERIFY2(run.err.contains(u"Warnung: Dieselben Kennungen „07 ab cd 13“ haben: "_s +
                              office(u"Lu07abcd13.txt"_s) + u", "_s + office(u"kopie.txt"_s) +
                              u".\n"_s),
             qPrintable(run.err));
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("<!DOCTYPE html>"));

    // Read as XML: every element closed, every value escaped, or the parser stops.
    QXmlStreamReader xml(bytes);
    // Ids and links are gathered during the pass and compared only after it, because a link in the
    // contents comes before the element that it leads to.
    QSet<QString> ids;
    QStringList links;
    QStringList elements;
    QString text;
    int sup = 0;
    int sub = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            elements.append(name);
            sup += name == u"sup"_s;
            sub += name == u"sub"_s;
            // An attribute whose name begins with "on" would be an event handler, so a single one
            // fails the test, whatever its value.
            for (const QXmlStreamAttribute &attribute : xml.attributes()) {
                QVERIFY2(!attribute.name().startsWith(u"on"_s),
                         qPrintable(attribute.name().toString()));
                if (attribute.name() == u"id"_s)
                    ids.insert(attribute.value().toString());
                if (attribute.name() == u"href"_s)
                    links.append(attribute.value().toString());
            }
        } else if (xml.isCharacters()) {
            // The parser has already resolved the entities, so the hostile values can be compared
            // as they were typed. One that had not been escaped would turn up as an element here
            // and be missing from the text.
            text += xml.text();
        }
    }
    QVERIFY2(!xml.hasError(),
             qPrintable(xml.errorString() + u" at line "_s + QString::number(xml.lineNumber())));
    for (const char *forbidden : {"script", "img", "iframe", "object"})
        QVERIFY2(!elements.contains(QLatin1StringView(forbidden)), forbidden);
    QVERIFY(elements.contains(u"style"_s));
    // The hostile values are there as text.
    for (const QString &value :
         {u"<script>alert(1)</script>"_s, u"\"><img src=x onerror=alert(2)>"_s,
          u"<script>alert(3)</script>"_s, u"\"><img src=x onerror=alert(4)>"_s,
          u"<b onmouseover=alert(5)>"_s, u"\"><img src=x onerror=alert(6)>"_s})
        QVERIFY2(text.contains(value), qPrintable(value));
    // Formatting as HTML, Greek as letters; the undefined byte shows as a replacement.
    QVERIFY(sup > 0 && sub > 0);
    QVERIFY(text.contains(u"α-Strahlung"_s));
    QVERIFY(text.contains(u"Projekt\uFFFDName"_s));
    QVERIFY(text.contains(u"10 Einträge"_s));
    // Every link of the contents and the indices leads to an entry or an index.
    QVERIFY(links.size() >= 10 + 2);
    // mid(1) cuts off the "#". A link that leads out of the page fails too, since it does not
    // begin with that sign. The minimum of 10 + 2 above, for the entries and the two indexes,
    // keeps this loop from passing on a page without links.
    for (const QString &link : std::as_const(links))
        QVERIFY2(link.startsWith(u'#') && ids.contains(link.mid(1)), qPrintable(link));
}

// Text such as "%1" in codes, names and keywords is printed as typed in every output, never
// taken for a placeholder of the program's own messages.
void TestOffice::userTextLikePlaceholdersPrintsAsTyped()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    const QString entry = dir.filePath(u"in/Lu07x.txt"_s);
    // The markers stand in a code, the name, the keywords and a person. QString::arg() replaces
    // the lowest marker in the whole string, text put in by an earlier call included, so building
    // a line by one arg() after another would put a later value into the user's "%1".
    QVERIFY(luvetest::writeAll(entry,
                               "<FB>07</FB>\r\n<IN>%1</IN>\r\n<AB>cd</AB>\r\n<IND>12</IND>\r\n"
                               "<PRO>Projekt %2</PRO>\r\n<INH>Text</INH>\r\n"
                               "<SR>%1</SR>\r\n<SR>%1 und %2</SR>\r\n<SR>%1</SR>\r\n"
                               "<BWT></BWT>\r\n<BWV>%2</BWV>\r\n<BWN>%1</BWN>\r\n"
                               "<BWT2></BWT2>\r\n<ENDE>\r\n"_ba));
    // No arg() is called on this string; %1 and %2 are the very characters the outputs have to
    // show.
    const QString heading = u"07 %1 cd 12 – Projekt %2"_s;

    const CliRun check = runCli({u"check"_s, entry});
    QCOMPARE(check.exitCode, 1);
    for (const QString &finding :
         {u"Institutskennbuchstaben: Warnung: Die Kennung „%1“ besteht nicht nur aus "
          "Buchstaben."_s,
          u"Sachregister, Zeile 3: Warnung: Das Stichwort „%1“ steht schon in Zeile 1."_s})
        QVERIFY2(check.out.contains(finding), qPrintable(check.out));

    const QString pdf = dir.filePath(u"buch.pdf"_s);
    const CliRun book = runCli({u"compile"_s, dir.filePath(u"in"_s), u"-o"_s, pdf});
    QVERIFY2(book.exitCode == 0, qPrintable(book.err));
    // The book is searched as one flat text, so a line that wraps in an index is found all the
    // same.
    const QString printed = flat(bookPages(pdf).join(u'\n'));
    for (const QString &shown : {heading, u"%1: 07 %1 cd 12 (S. "_s,
                                 u"%1 und %2: 07 %1 cd 12 (S. "_s, u"%1, %2: 07 %1 cd 12 (S. "_s})
        QVERIFY2(printed.contains(shown), qPrintable(shown + u" / "_s + printed));
    // "(S. %" would appear if a page number had gone into the user's text and left its own marker
    // unfilled.
    QVERIFY2(!printed.contains(u"(S. %"_s), qPrintable(printed));

    const QString html = dir.filePath(u"buch.html"_s);
    const CliRun page = runCli({u"compile"_s, dir.filePath(u"in"_s), u"-o"_s, html});
    QVERIFY2(page.exitCode == 0, qPrintable(page.err));
    const QString written = QString::fromUtf8(luvetest::readAll(html));
    for (const QString &shown : {heading, u">%1 und %2<"_s, u">%1, %2<"_s, u">07 %1 cd 12<"_s})
        QVERIFY2(written.contains(shown), qPrintable(shown));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LUMAVERBUND_PAGEFIND"_s, QString()); // no search wanted here
    // The slash at the end asks for a folder of pages rather than a single file. The loop below
    // needs it as well, since it joins site and the file name directly.
    const QString site = dir.filePath(u"site/"_s);
    const luvetest::ProgramRun ran =
        luvetest::runProgram({u"compile"_s, dir.filePath(u"in"_s), u"-o"_s, site}, env);
    QVERIFY2(ran.exitCode == 0, ran.err.constData());
    QString pages;
    // All pages are joined, because it does not matter here which of them shows the text.
    for (const QString &name : QDir(site).entryList({u"*.html"_s}))
        pages += QString::fromUtf8(luvetest::readAll(site + name));
    for (const QString &shown : {heading, u">%1 und %2<"_s, u">%1, %2<"_s})
        QVERIFY2(pages.contains(shown), qPrintable(shown));
}

void TestOffice::compileUsage_data()
{
    // 2 marks a wrong call, and a names table that cannot be read counts as one. 1 marks a run
    // that was called properly but could not go on: no entry among the inputs, or no settings
    // file. check differs here and gives 2 when nothing is readable.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no output") << QStringList{officeFolder()} << 2;
    QTest::newRow("unknown suffix") << QStringList{officeFolder(), u"-o"_s, u"x.doc"_s} << 2;
    QTest::newRow("no input") << QStringList{u"-o"_s, u"x.pdf"_s} << 2;
    QTest::newRow("nothing readable")
        << QStringList{office(u"notiz.txt"_s), u"-o"_s, u"OUT/nie-geschrieben.pdf"_s} << 1;
    QTest::newRow("missing names table")
        << QStringList{office(u"Lu07abcd12.txt"_s), u"-o"_s, u"OUT/nie-geschrieben.pdf"_s,
                       u"--names"_s, u"OUT/fehlt.csv"_s}
        << 2;
    QTest::newRow("empty title") << QStringList{office(u"Lu07abcd12.txt"_s), u"-o"_s,
                                                u"OUT/nie-geschrieben.pdf"_s, u"--title"_s, u" "_s}
                                 << 2;
    QTest::newRow("missing settings file")
        << QStringList{office(u"Lu07abcd12.txt"_s), u"-o"_s, u"OUT/nie-geschrieben.pdf"_s,
                       u"--settings"_s, u"OUT/fehlt.conf"_s}
        << 1;
    QTest::newRow("settings twice") << QStringList{office(u"Lu07abcd12.txt"_s),
                                                   u"-o"_s,
                                                   u"OUT/nie-geschrieben.pdf"_s,
                                                   u"--settings"_s,
                                                   u"OUT/a.conf"_s,
                                                   u"--settings"_s,
                                                   u"OUT/b.conf"_s}
                                    << 2;
}

void TestOffice::compileUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The rows are built before the temporary folder exists, so they carry "OUT/" in its place.
    // The prefix has four characters, and mid(4) leaves the name: "OUT/fehlt.csv" becomes
    // fehlt.csv in that folder. An argument that is the output of no file, such as "x.doc", stays
    // as it is.
    for (QString &argument : arguments) {
        if (argument.startsWith(u"OUT/"_s))
            argument = dir.filePath(argument.mid(4));
    }
    const CliRun run = runCli(QStringList{u"compile"_s} + arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY(!run.err.isEmpty());
    QVERIFY(!QFile::exists(dir.filePath(u"nie-geschrieben.pdf"_s)));
}

void TestOffice::compileNamesAndTitle()
{
    QTemporaryDir dir;
    const QString names = dir.filePath(u"namen.csv"_s);
    QFile csv(names);
    QVERIFY(csv.open(QIODevice::WriteOnly));
    // The table shows what its reader must put up with: a byte order mark, CRLF and LF mixed, a
    // blank line, and a quoted field that holds a comma. The doubled quotes inside stand for one
    // each, so the name ends in "Nord" with quotes around it.
    csv.write("\xEF\xBB\xBF"
              "code,name\r\n7,Chemie\r\n\"07 AB\",\"Institut f\xC3\xBCr Anorganische "
              "Chemie, \"\"Nord\"\"\"\r\n\r\n09,Physik\n");
    csv.close();
    const QString html = dir.filePath(u"bericht.html"_s);
    // On a machine set to English, the page is German all the same.
    const CliRun run =
        runCli({u"compile"_s, officeFolder(), u"-o"_s, html, u"--title"_s, u"Jahresbericht"_s,
                u"--subtitle"_s, u"Universität Nordstadt 2026"_s, u"--names"_s, names},
               QString(), u"en_US.UTF-8"_s);
    QCOMPARE(run.exitCode, 1); // the note is left out
    QFile file(html);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY2(text.contains(u"<p>%1</p>"_s.arg(germanDate(QDate::currentDate()))),
             qPrintable(germanDate(QDate::currentDate())));
    // The quotes in the institute's name must arrive as &quot;. The "<" right behind "Fachbereich
    // 08" proves that nothing follows the number when the table has no name for it.
    for (const QString &shown :
         {u"<title>Jahresbericht</title>"_s, u"<h1>Jahresbericht</h1>"_s,
          u"Universität Nordstadt 2026"_s, u"Fachbereich 07 – Chemie"_s,
          u"Institut für Anorganische Chemie, \"Nord\""_s.replace(u'"', u"&quot;"_s),
          u"Fachbereich 08<"_s, u"Fachbereich 09 – Physik"_s})
        QVERIFY2(text.contains(shown), qPrintable(shown));
    // Codes compare as numbers and without case: "7" names 07, "07 AB" names 07 ab.
    const qsizetype main = text.indexOf(u"<main>"_s);
    // The order is checked from <main> onwards, so equal text before it does not count. The
    // position must be known to be positive first, because indexOf() counts a negative start from
    // the end.
    QVERIFY(main > 0);
    const qsizetype institute = text.indexOf(u"Institut für Anorganische"_s, main);
    QVERIFY(institute > text.indexOf(u"Fachbereich 07 – Chemie"_s, main));
    // The institute's heading has to stand before both entries of 07 ab, the one without a code
    // for the Arbeitsbereich included.
    QVERIFY(institute < text.indexOf(u"07 ab cd 12"_s, main));
    QVERIFY(institute < text.indexOf(u"07 ab 12345"_s, main));
}

void TestOffice::compileBadNames_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    QTest::newRow("no header") << QByteArray("07,Chemie\n") << u"Zeile 1: Die erste Zeile"_s;
    QTest::newRow("empty") << QByteArray() << u"Zeile 1: Die Tabelle ist leer"_s;
    QTest::newRow("Windows-1252") << QByteArray("code,name\n07,Bioch\xe9mie\n")
                                  << u"keine UTF-8-Datei"_s;
    QTest::newRow("three fields") << QByteArray("code,name\n07,Chemie,x\n")
                                  << u"Zeile 2: Die Zeile hat 3 Felder"_s;
    QTest::newRow("open quote") << QByteArray("code,name\n07,\"Chemie\n08,Physik\n")
                                << u"Zeile 2: Ein Anführungszeichen"_s;
    QTest::newRow("no name") << QByteArray("code,name\n07,\n") << u"Zeile 2: Der Name"_s;
    QTest::newRow("not a code") << QByteArray("code,name\n07 ab cd,Chemie\n")
                                << u"Zeile 2: „07 ab cd“ ist keine Kennung"_s;
    QTest::newRow("two names") << QByteArray("code,name\n07,Chemie\n7,Physik\n")
                               << u"Zeile 3: „7“ steht schon weiter oben"_s;
}

void TestOffice::compileBadNames()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString names = dir.filePath(u"namen.csv"_s);
    QFile file(names);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(csv);
    file.close();
    const QString out = dir.filePath(u"bericht.pdf"_s);
    const CliRun run =
        runCli({u"compile"_s, office(u"Lu07abcd12.txt"_s), u"-o"_s, out, u"--names"_s, names});
    // A faulty table stops the run with status 2 and no book is written, so a wrong name is not
    // silently left out of the print.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(u"Namenstabelle „"_s + names + u"“"_s), qPrintable(run.err));
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(!QFile::exists(out));
}

void TestOffice::tableWorkbook()
{
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(u"übersicht.xlsx"_s);
    const CliRun run = runCli({u"table"_s, officeFolder(), u"-o"_s, xlsx});
    QCOMPARE(run.exitCode, 1); // the note is left out
    // Prints for each sheet its name, the number of data rows, the frozen cell and the filter
    // range, then the header and the first data row. row[1:] leaves out the first column. The last
    // line is the surname in the last row of "Personen": index 7 is column H.
    const QString script = uR"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb:
    print(ws.title, ws.max_row - 1, ws.freeze_panes, ws.auto_filter.ref)
    for row in ws.iter_rows(min_row=1, max_row=2, values_only=True):
        print('|'.join('' if v is None else str(v) for v in row[1:]))
p = wb['Personen']
print([r[7] for r in p.iter_rows(min_row=2, values_only=True)][-1])
)"_s;
    const QStringList lines = python(script, {xlsx}).split(u'\n');
    // The numbers belong together: 10 entries plus the header make 11 rows, so the filter covers
    // A1:K11, and A2 as the frozen cell keeps the header in view. The hostile surname has to come
    // back unchanged as the value of a cell.
    const QStringList expected = {
        u"Projekte 10 A2 A1:K11"_s,
        u"Fachbereich|Institut|Arbeitsbereich|Projektnummer|Projektname|Drittmittelgeber|"
        "Wissenschaftler|Veröffentlichungen|Beschreibung (Zeichen)|Stichworte"_s,
        u"07|ab||12345|Lange Nummer||0|0|5|"_s,
        u"Personen 7 A2 A1:I8"_s,
        u"Fachbereich|Institut|Arbeitsbereich|Projektnummer|Titel|Vorname|Nachname|Ggf. 2. Titel"_s,
        u"07|ab|cd|12|Prof. Dr.|Hans|Müller|"_s,
        u"Veröffentlichungen 6 A2 A1:G7"_s,
        u"Fachbereich|Institut|Arbeitsbereich|Projektnummer|Autor(en)|Titel, Erscheinungsort, Jahr"_s,
        u"07|ab|cd|12|Müller, H.; Schmidt, A.|Katalyse heute, Berlin, 2004"_s,
        u"\"><img src=x onerror=alert(4)>"_s,
    };
    // The output ends with a line break, which leaves an empty string after the last line. mid()
    // cuts it off, and still shows the error text if the script failed.
    QCOMPARE(lines.mid(0, expected.size()), expected);
}

void TestOffice::tableWorkbookColumnsFitTheirContent()
{
    QTemporaryDir dir;
    QFile entry(office(u"Lu07abcd12.txt"_s));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QByteArray bytes = entry.readAll();
    // Only the length of this value matters: 200 characters are far above the limit for a column.
    bytes.replace("Katalyse heute, Berlin, 2004", QByteArray(200, 'x'));
    QFile file(dir.filePath(u"Lu07abcd12.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString xlsx = dir.filePath(u"t.xlsx"_s);
    QCOMPARE(runCli({u"table"_s, file.fileName(), u"-o"_s, xlsx}).exitCode, 0);
    const QString script = uR"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb:
    print(' '.join(str(round(ws.column_dimensions[c].width)) for c in 'ABCDEFG'))
)"_s;
    // Header and value fit, plus room for the filter button; the 200 characters stop at 60.
    const qsizetype path = QDir::toNativeSeparators(file.fileName()).size();
    // The widths follow from the longer of header plus 4 and value plus 2. "Fachbereich" has 11
    // characters and gives 15, "Institut" 8 and gives 12. "Katalyse an Oberflächen" has 23 and
    // gives 25, more than the 15 of its header "Projektname". The path stands in the first column,
    // and its length depends on the temporary folder, so it is measured here.
    const QString codes = u"%1 15 12 18 17"_s.arg(path + 2);
    const QStringList expected = {
        codes + u" 25 20"_s,
        codes + u" 11 11"_s,
        codes + u" 25 61"_s,
    };
    QCOMPARE(python(script, {xlsx}).split(u'\n', Qt::SkipEmptyParts), expected);
}

void TestOffice::tableCsv()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(u"übersicht.csv"_s);
    const CliRun run = runCli({u"table"_s, officeFolder(), u"-o"_s, csv});
    QCOMPARE(run.exitCode, 1);
    // One CSV file cannot hold three sheets, so the name given is only a pattern: übersicht.csv
    // leads to übersicht-projekte.csv, übersicht-personen.csv and
    // übersicht-veroeffentlichungen.csv, and no file has the name itself.
    QVERIFY(!QFile::exists(csv));
    // newline='' keeps Python from translating line ends, so the assertion sees the CRLF as
    // written and finds any LF that stands alone. The strict reader stops at faulty quoting. For
    // each file the number of data rows and the last row without its first column are printed.
    const QString script = uR"(
import sys, csv
for name in sys.argv[1:]:
    with open(name, newline='', encoding='utf-8') as f:
        data = f.read()
    assert '\r\n' in data and '\n' not in data.replace('\r\n', '')
    rows = list(csv.reader(data.splitlines(keepends=True), strict=True))
    print(len(rows) - 1, '|'.join(rows[-1][1:]))
)"_s;
    const QString base = dir.filePath(u"übersicht-"_s);
    const QStringList lines = python(script, {base + u"projekte.csv"_s, base + u"personen.csv"_s,
                                              base + u"veroeffentlichungen.csv"_s})
                                  .split(u'\n', Qt::SkipEmptyParts);
    // Values come back whole through the quoting; one a spreadsheet would run as a formula is
    // guarded by an apostrophe.
    const QStringList expected = {
        u"10 07|ab|cd|13|Kopie||0|0|6|"_s,
        u"7 09|aa|aa|05||Eve|\"><img src=x onerror=alert(4)>|'=HYPERLINK(\"http://x\";\"klick\")"_s,
        u"6 09|aa|aa|05|<b onmouseover=alert(5)>|\"><img src=x onerror=alert(6)>"_s,
    };
    // The last project is "Kopie" although its codes are not the last: the table follows the order
    // of the files, where kopie.txt comes behind the Lu names, while compile sorts by codes.
    QCOMPARE(lines, expected);
}

void TestOffice::tableCsvGuardsFormulasAfterATab()
{
    // A tab before the sign does not stop a spreadsheet from running a formula.
    QTemporaryDir dir;
    QFile hostile(office(u"Lu09aaaa05.txt"_s));
    QVERIFY(hostile.open(QIODevice::ReadOnly));
    QByteArray bytes = hostile.readAll();
    // Sets up the two cases in one person's row: a formula behind a tab in the second title, and
    // one that begins with "@" in the first.
    bytes.replace("<BWT2>=HYPERLINK", "<BWT2>\t=HYPERLINK");
    bytes.replace("<BWT></BWT>", "<BWT>@SUMME(A1)</BWT>");
    QFile file(dir.filePath(u"Lu09aaaa05.txt"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const CliRun run = runCli({u"table"_s, file.fileName(), u"-o"_s, dir.filePath(u"t.csv"_s)});
    QCOMPARE(run.exitCode, 0);
    QFile csv(dir.filePath(u"t-personen.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString rows = QString::fromUtf8(csv.readAll());
    QVERIFY2(rows.contains(u",'@SUMME(A1),Eve,"_s), qPrintable(rows));
    // The apostrophe has to stand before the tab, as the first character of the cell. The cell is
    // quoted and its quotes are doubled, because it contains quotes itself; the cell with
    // "@SUMME(A1)" needs no quotes.
    QVERIFY2(rows.contains(u",\"'\t=HYPERLINK(\"\"http://x\"\";\"\"klick\"\")\"\r\n"_s),
             qPrintable(rows));
}

void TestOffice::helpNamesEveryCommand()
{
    const CliRun run = runCli({u"--help"_s});
    QCOMPARE(run.exitCode, 0);
    for (const char *command : {"show", "write", "report", "check", "compile", "table"}) {
        QVERIFY2(run.out.contains(u"lumaverbund-cli "_s + QLatin1StringView(command) + u' '),
                 command);
    }
}

// Each option of each command, as the command's own usage line and the help name it; the
// command takes it (an unknown option is a usage error with exit status 2 and Qt's complaint).
void TestOffice::everyOptionIsTakenByItsCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("option");
    const QString entry = office(u"Lu07abcd12.txt"_s);
    // The JSON file does not exist, so this call fails. That is enough for the test, which accepts
    // any status but 2: the option was understood and the run failed later.
    QTest::newRow("write --ersetzen")
        << QStringList{u"write"_s, u"fehlt.json"_s, u"-o"_s, u"OUT/x.txt"_s, u"--ersetzen"_s}
        << u"--ersetzen"_s;
    QTest::newRow("report --text") << QStringList{u"report"_s, entry, u"--text"_s} << u"--text"_s;
    QTest::newRow("compile --title")
        << QStringList{u"compile"_s, entry, u"-o"_s, u"OUT/b.html"_s, u"--title"_s, u"T"_s}
        << u"--title"_s;
    QTest::newRow("compile --subtitle")
        << QStringList{u"compile"_s, entry, u"-o"_s, u"OUT/b.html"_s, u"--subtitle"_s, u"U"_s}
        << u"--subtitle"_s;
    QTest::newRow("compile --names")
        << QStringList{u"compile"_s,    entry,        u"-o"_s,
                       u"OUT/b.html"_s, u"--names"_s, u"OUT/namen.csv"_s}
        << u"--names"_s;
    QTest::newRow("compile --settings")
        << QStringList{u"compile"_s,    entry,           u"-o"_s,
                       u"OUT/b.html"_s, u"--settings"_s, u"OUT/leer.conf"_s}
        << u"--settings"_s;
    QTest::newRow("table --names")
        << QStringList{u"table"_s, entry, u"-o"_s, u"OUT/t.csv"_s, u"--names"_s, u"OUT/namen.csv"_s}
        << u"--names"_s;
    QTest::newRow("table --excel")
        << QStringList{u"table"_s, entry, u"-o"_s, u"OUT/t.csv"_s, u"--excel"_s} << u"--excel"_s;
}

void TestOffice::everyOptionIsTakenByItsCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, option);
    QTemporaryDir dir;
    QVERIFY(luvetest::writeAll(dir.filePath(u"namen.csv"_s), "code,name\n07,Chemie\n"));
    QVERIFY(luvetest::writeAll(dir.filePath(u"leer.conf"_s), "; nichts\n"));
    for (QString &argument : arguments) {
        if (argument.startsWith(u"OUT/"_s))
            argument = dir.filePath(argument.mid(4));
    }
    const CliRun run = runCli(arguments);
    // Only 2 would mean that the option is unknown. Whether the command then succeeds is left to
    // the other tests.
    QVERIFY2(run.exitCode != 2, qPrintable(run.err));
    const CliRun help = runCli({u"--help"_s});
    // The line break and the two blanks before the option find its own entry in the list of
    // options, not a mention within some sentence.
    QVERIFY2(help.out.contains(u"\n  "_s + option), qPrintable(option));
    // The usage a wrong call shows names it too.
    const CliRun wrong = runCli({arguments.first(), u"--gibt-es-nicht"_s});
    QCOMPARE(wrong.exitCode, 2);
    QVERIFY2(wrong.err.contains(u"Unbekannte Option"_s), qPrintable(wrong.err));
    // Takes what follows the first "Aufruf: ", so the option has to stand in the usage line itself
    // and not in the complaint before it.
    const QString usage = wrong.err.section(u"Aufruf: "_s, 1);
    QVERIFY2(usage.contains(option), qPrintable(wrong.err));
}

void TestOffice::compileCreatesTheOutputFolder_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("made");
    QTest::newRow("pdf") << u"neu/tiefer/bericht.pdf"_s << u"neu/tiefer/bericht.pdf"_s;
    QTest::newRow("html") << u"neu/tiefer/bericht.html"_s << u"neu/tiefer/bericht.html"_s;
    // The slash at the end asks for a folder, so the file to look for is the index.html in it, not
    // the path given.
    QTest::newRow("site") << u"neu/tiefer/seiten/"_s << u"neu/tiefer/seiten/index.html"_s;
}

void TestOffice::compileCreatesTheOutputFolder()
{
    QFETCH(QString, output);
    QFETCH(QString, made);
    QTemporaryDir dir;
    const CliRun run =
        runCli({u"compile"_s, office(u"Lu07abcd12.txt"_s), u"-o"_s, dir.filePath(output)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFileInfo(dir.filePath(made)).isFile());
}

// The settings file's title and subtitle stand on the book, the command line's over them; what
// is wrong in the file is told and the rest is used.
void TestOffice::compileTakesTheSettings()
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(u"buero.conf"_s);
    // Two of the lines are faulty: an Impressum with an ftp address, and a key that does not
    // exist. Each gives one warning, hence exactly two below, while the title and subtitle from
    // the same file are used and the status stays 0.
    QVERIFY(luvetest::writeAll(settings, "[Bericht]\n"
                                         "Titel=Forschungsbericht 2026\n"
                                         "Untertitel=\"Universität Talbrunn, Berichtsjahr 2026\"\n"
                                         "Impressum=ftp://uni.example/impressum\n"
                                         "Fußzeile=falsch geschrieben\n"));
    const QString html = dir.filePath(u"bericht.html"_s);
    CliRun run = runCli(
        {u"compile"_s, office(u"Lu07abcd12.txt"_s), u"-o"_s, html, u"--settings"_s, settings});
    QCOMPARE(run.exitCode, 0);
    QString text = QString::fromUtf8(luvetest::readAll(html));
    QVERIFY(text.contains(u"<h1>Forschungsbericht 2026</h1>"_s));
    QVERIFY(text.contains(u"Universität Talbrunn, Berichtsjahr 2026"_s));
    const QStringList warnings = run.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(warnings.size(), 2);
    const QString shown = QDir::toNativeSeparators(settings);
    QVERIFY2(warnings.at(0).startsWith(u"Warnung: "_s + shown + u": "_s), qPrintable(run.err));
    QVERIFY2(run.err.contains(u"[Bericht] Impressum: „ftp://uni.example/impressum“"_s),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(u"Unbekannter Schlüssel"_s), qPrintable(run.err));

    // The user's own file counts too, and the command line wins over every file.
    QVERIFY(QDir().mkpath(dir.filePath(u"config/Lumaverbund"_s)));
    QVERIFY(luvetest::writeAll(dir.filePath(u"config/Lumaverbund/lumaverbund.conf"_s),
                               "[Bericht]\nTitel=Vom Benutzer\nUntertitel=Zweite Zeile\n"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // XDG_CONFIG_HOME points into the temporary folder, so the two runs below find the file
    // written above and not the settings of whoever runs the test.
    env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
    // The title comes from the user's file and the subtitle from the command line. Each value is
    // decided by itself: giving one on the command line does not discard the other from the file.
    luvetest::ProgramRun ran = luvetest::runProgram(
        {u"compile"_s, office(u"Lu07abcd12.txt"_s), u"-o"_s, html, u"--subtitle"_s, u"Eigen"_s},
        env);
    QCOMPARE(ran.exitCode, 0);
    text = QString::fromUtf8(luvetest::readAll(html));
    QVERIFY(text.contains(u"<h1>Vom Benutzer</h1>"_s));
    QVERIFY(text.contains(u"Eigen"_s));
    QVERIFY(!text.contains(u"Zweite Zeile"_s));
    // The title now has three sources: the user's file, the file named by --settings and the
    // command line, which has to win.
    ran = luvetest::runProgram({u"compile"_s, office(u"Lu07abcd12.txt"_s), u"-o"_s, html,
                                u"--title"_s, u"Von der Befehlszeile"_s, u"--settings"_s, settings},
                               env);
    QCOMPARE(ran.exitCode, 0);
    QVERIFY(
        QString::fromUtf8(luvetest::readAll(html)).contains(u"<h1>Von der Befehlszeile</h1>"_s));
}

void TestOffice::tableNamesAndExcel()
{
    QTemporaryDir dir;
    const QString names = dir.filePath(u"namen.csv"_s);
    QVERIFY(
        luvetest::writeAll(names, "code,name\n07,Chemie\n07 ab,\"Anorganische Chemie; Nord\"\n"));
    const QString csv = dir.filePath(u"t.csv"_s);
    const CliRun run = runCli({u"table"_s, office(u"Lu07abcd12.txt"_s), office(u"Lu08efgh01.txt"_s),
                               u"-o"_s, csv, u"--excel"_s, u"--names"_s, names});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QByteArray bytes = luvetest::readAll(dir.filePath(u"t-projekte.csv"_s));
    // German Excel opens it with a double-click: UTF-8 with its mark, semicolons, CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"
                             "Datei;Fachbereich;Institut;Arbeitsbereich;"
                             "Projektnummer;Fachbereichsname;Institutsname;Projektname;"));
    QVERIFY(bytes.contains("Stichworte\r\n"));
    // The byte order mark takes three bytes, so mid(3) starts at the header. The header and two
    // entries make the three lines expected.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // The keywords in one cell, quoted where they hold the separator.
    QVERIFY2(lines.at(1).endsWith(u";07;ab;cd;12;Chemie;\"Anorganische Chemie; Nord\";"
                                  "Katalyse an Oberflächen;DFG;1;1;51;\"Katalyse; Oberflächen\""_s),
             qPrintable(lines.at(1)));
    // A unit the table doesn't name gets empty cells.
    QVERIFY2(lines.at(2).endsWith(u";08;ef;gh;01;;;Grenzflächen;;1;1;13;Grenzflächen"_s),
             qPrintable(lines.at(2)));
    // The people's and the publications' files name the units too.
    QVERIFY(luvetest::readAll(dir.filePath(u"t-personen.csv"_s)).contains(";Chemie;"));

    // Excel opens a workbook as it is; --excel is for CSV.
    const CliRun xlsx = runCli({u"table"_s, office(u"Lu07abcd12.txt"_s), u"-o"_s,
                                dir.filePath(u"t.xlsx"_s), u"--excel"_s});
    // The option is refused as a wrong call, not ignored, and no workbook is written.
    QCOMPARE(xlsx.exitCode, 2);
    QVERIFY(!QFile::exists(dir.filePath(u"t.xlsx"_s)));
}

// A server running with C or POSIX still writes German dates: the report's first line, the
// project file's header and the book.
void TestOffice::germanDatesOnACLocale()
{
    const QDate today = QDate::currentDate();
    CliRun run = runCli({u"report"_s, office(u"Lu07abcd12.txt"_s), u"--text"_s}, QString(), u"C"_s);
    QCOMPARE(run.exitCode, 0);
    // The header's first line ends with today's date in the German short form, with two digits
    // each for day, month and year.
    QCOMPARE(run.out.section(u'\n', 0, 0), u"Lumaverbund "_s + today.toString(u"dd.MM.yy"_s));

    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"POSIX"_s);
    env.insert(u"LANG"_s, u"POSIX"_s);
    env.insert(u"SOURCE_DATE_EPOCH"_s, u"1797512497"_s); // 17.12.2026 13:01:37 UTC
    // Berlin is one hour ahead of UTC in December, so 13:01:37 UTC has to appear as 14:01:37 in
    // the header. The time zone is set here so that the result does not depend on the machine's
    // own.
    env.insert(u"TZ"_s, u"Europe/Berlin"_s);
    const luvetest::ProgramRun shown =
        luvetest::runProgram({u"show"_s, office(u"Lu07abcd12.txt"_s)}, env);
    QCOMPARE(shown.exitCode, 0);
    QVERIFY(luvetest::writeAll(dir.filePath(u"e.json"_s), shown.out));
    const QString written = dir.filePath(u"Lu07abcd12.txt"_s);
    const luvetest::ProgramRun wrote =
        luvetest::runProgram({u"write"_s, dir.filePath(u"e.json"_s), u"-o"_s, written}, env);
    QCOMPARE(wrote.exitCode, 0);
    QVERIFY(luvetest::readAll(written).startsWith(
        "<!--- Erstellt mit LuVe (1.2.1) am 17.12.2026 14:01:37 --->\r\n"));

    const QString html = dir.filePath(u"b.html"_s);
    run = runCli({u"compile"_s, office(u"Lu07abcd12.txt"_s), u"-o"_s, html}, QString(), u"C"_s);
    QCOMPARE(run.exitCode, 0);
    // This run goes through runCli(), which sets no SOURCE_DATE_EPOCH, so the book carries today's
    // date and not the fixed one used above.
    QVERIFY(QString::fromUtf8(luvetest::readAll(html)).contains(germanDate(today)));
}

// In cron or over ssh there is no runtime folder; the tool says nothing of it.
void TestOffice::quietStartWithoutARuntimeFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    const QString entry = office(u"Lu07abcd12.txt"_s);
    QTest::newRow("report") << QStringList{u"report"_s, entry, u"--text"_s};
    QTest::newRow("compile") << QStringList{u"compile"_s, entry, u"-o"_s, u"OUT/b.pdf"_s};
    QTest::newRow("check") << QStringList{u"check"_s, entry};
    QTest::newRow("table") << QStringList{u"table"_s, entry, u"-o"_s, u"OUT/t.csv"_s};
    QTest::newRow("show") << QStringList{u"show"_s, entry};
}

void TestOffice::quietStartWithoutARuntimeFolder()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    for (QString &argument : arguments) {
        if (argument.startsWith(u"OUT/"_s))
            argument = dir.filePath(argument.mid(4));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Takes away what a desktop session provides: the runtime folder, the chosen platform plugin
    // and both kinds of display. The tool has to manage without them, even where it prints a PDF.
    env.remove(u"XDG_RUNTIME_DIR"_s);
    env.remove(u"QT_QPA_PLATFORM"_s);
    env.remove(u"DISPLAY"_s);
    env.remove(u"WAYLAND_DISPLAY"_s);
    env.insert(u"LC_ALL"_s, u"C"_s);
    // Temporary files go into the test's own folder, so the check at the end finds what this run
    // left and nothing from other programs.
    env.insert(u"TMPDIR"_s, dir.path());
    const luvetest::ProgramRun run = luvetest::runProgram(arguments, env);
    QCOMPARE(run.exitCode, 0);
    // Only what the command itself has to say (check's summary), nothing from Qt.
    const QString err = QString::fromUtf8(run.err);
    for (const char *noise : {"XDG_RUNTIME_DIR", "QStandardPaths", "qt.", "QFont"})
        QVERIFY2(!err.contains(QLatin1StringView(noise)), qPrintable(err));
    // A successful run must write nothing to standard error. check is the exception, since its
    // summary belongs there.
    QVERIFY2(err.isEmpty() || arguments.first() == u"check"_s, qPrintable(err));
    // The private runtime folder goes with the run.
    QVERIFY(QDir(dir.path()).entryList({u"lumaverbund-*"_s}, QDir::Dirs | QDir::Hidden).isEmpty());
}

// Causes in German, never the system's English text.
void TestOffice::germanCauses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such file") << QStringList{u"report"_s, u"OUT/fehlt.txt"_s, u"--text"_s}
                                  << u"kann nicht geöffnet werden: die Datei existiert nicht"_s;
    // "OUT/" with nothing behind it becomes the temporary folder itself, which is how a folder
    // gets into the place of a file.
    QTest::newRow("is a directory")
        << QStringList{u"show"_s, u"OUT/"_s} << u"dort steht ein Ordner"_s;
    QTest::newRow("not a directory") << QStringList{u"compile"_s, office(u"Lu07abcd12.txt"_s),
                                                    u"-o"_s, u"OUT/datei/bericht.pdf"_s}
                                     << u"ein Teil des Pfades ist kein Ordner"_s;
    QTest::newRow("JSON missing") << QStringList{u"write"_s, u"OUT/fehlt.json"_s, u"-o"_s,
                                                 u"OUT/x.txt"_s}
                                  << u"die Datei existiert nicht"_s;
    QTest::newRow("settings missing")
        << QStringList{u"compile"_s,    office(u"Lu07abcd12.txt"_s), u"-o"_s, u"OUT/b.pdf"_s,
                       u"--settings"_s, u"OUT/fehlt.conf"_s}
        << u"Die Einstellungsdatei „OUT/fehlt.conf“ kann nicht gelesen werden: die Datei "
           "existiert nicht."_s;
}

void TestOffice::germanCauses()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // This ordinary file serves the row "not a directory", whose output path leads through it as
    // if it were a folder.
    QVERIFY(luvetest::writeAll(dir.filePath(u"datei"_s), "kein Ordner"));
    for (QString &argument : arguments) {
        if (argument.startsWith(u"OUT/"_s))
            argument = dir.filePath(argument.mid(4));
    }
    // The row for the settings file has a path in its message as well, so "OUT/" is replaced here
    // too, by the folder and a slash. The other messages do not contain it.
    message.replace(u"OUT/"_s, dir.path() + u'/');
    const CliRun run = runCli(arguments, QString(), u"C"_s);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The fragments come from the system's English error texts, such as "No such file or
    // directory". The tool runs with the C locale, where that wording would slip in if a cause
    // were passed on as the system gives it.
    for (const char *english : {"No such", "directory", "denied", "Is a", "Not a"})
        QVERIFY2(!run.err.contains(QLatin1StringView(english)), qPrintable(run.err));
}

// Long runs tell a terminal how far they are; a pipe or a log file gets nothing of it.
void TestOffice::progressOnlyOnATerminal_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("progress");
    QTest::newRow("check") << QStringList{u"check"_s} << u"Geprüft: 60 von 60"_s;
    QTest::newRow("compile") << QStringList{u"compile"_s, u"-o"_s, u"out.html"_s}
                             << u"Zusammengestellt: 60 von 60"_s;
    QTest::newRow("table") << QStringList{u"table"_s, u"-o"_s, u"out.csv"_s}
                           << u"Gelesen: 60 von 60"_s;
}

void TestOffice::progressOnlyOnATerminal()
{
    QFETCH(QStringList, command);
    QFETCH(QString, progress);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"in"_s));
    // Copies one entry to Lu08efgh00.txt up to Lu08efgh59.txt; the number is padded to two digits.
    // The codes in them are all the same, which only adds findings and does not affect the count.
    for (int i = 0; i < 60; ++i) {
        QVERIFY(QFile::copy(office(u"Lu08efgh01.txt"_s),
                            dir.filePath(u"in/Lu08efgh%1.txt"_s.arg(i, 2, 10, QChar(u'0')))));
    }
    // The input folder goes behind the command and before its options: {"table", "-o", "out.csv"}
    // becomes table, in, -o, out.csv.
    const QStringList arguments = QStringList{command.first(), u"in"_s} + command.mid(1);

    // Standard error on a terminal.
    int master = -1;
    int slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        QSKIP("This machine offers no pseudo-terminal.");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // Runs in the child between fork() and the start of the tool and puts the terminal in the
    // place of standard error. dup2() may be called there. The process is built by hand because
    // runProgram() reads standard error from a pipe.
    process.setChildProcessModifier([slave] { dup2(slave, STDERR_FILENO); });
    process.start(QStringLiteral(LUVE_CLI), arguments);
    QVERIFY(process.waitForStarted());
    ::close(slave);
    QVERIFY(process.waitForFinished(120000));
    QByteArray onTerminal;
    char buffer[4096];
    // The test has closed its own copy of the slave, so once the tool has ended no one holds that
    // side open and read() stops with an error or 0. With the copy still open, the loop would wait
    // for more output without end.
    for (ssize_t got; (got = ::read(master, buffer, sizeof buffer)) > 0;)
        onTerminal.append(buffer, got);
    ::close(master);
    QVERIFY2(QString::fromUtf8(onTerminal).contains(progress), onTerminal.constData());

    // Standard error on a pipe.
    const CliRun piped = runCli(arguments, dir.path());
    // Besides the text itself, no carriage return may appear: it would show that a line was being
    // rewritten in place, which makes no sense in a log file.
    QVERIFY2(!piped.err.contains(progress) && !piped.err.contains(u'\r'), qPrintable(piped.err));
}

QTEST_GUILESS_MAIN(TestOffice)
#include "tst_office.moc"
