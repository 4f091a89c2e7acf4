// SPDX-License-Identifier: GPL-3.0-or-later
// compile into a folder: the web site of the report. Its pages, their names from codes that
// can hold anything, the folder it may write to, the search, the university's name, logo and
// links on every page, the links of DOIs, keywords and persons, and every kind of page checked
// with axe-core's WCAG 2.1 AA rules in Debian's chromium.

#include "print/site.h"

#include "base/webaddress.h"
#include "print/compile.h"
#include "print/htmltext.h"
#include "print/logo.h"

#include "clirun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;
using luvetest::readAll;
using luvetest::writeAll;

namespace {

// Holds one run's result with both streams decoded from UTF-8 to text, so that the checks can look
// for German messages with umlauts and quotation marks as QString literals. exitCode starts at -1,
// which no check here expects, so an unset result cannot pass for a real one.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool; pagefind as LUMAVERBUND_PAGEFIND ("" for none, a null string for the one
// compile finds itself).
CliRun runCli(const QStringList &arguments, const QString &pagefind = QString(),
              const QString &workingDirectory = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"de_DE.UTF-8"_s);
    // Taken out first so that a value from the caller's own environment never reaches the tool:
    // what it sees depends on the argument alone. The test below is isNull and not isEmpty because
    // an empty value is a setting of its own and has to be passed on.
    env.remove(u"LUMAVERBUND_PAGEFIND"_s);
    if (!pagefind.isNull())
        env.insert(u"LUMAVERBUND_PAGEFIND"_s, pagefind);
    const luvetest::ProgramRun ran = luvetest::runProgram(arguments, env, workingDirectory);
    return {ran.exitCode, QString::fromUtf8(ran.out), QString::fromUtf8(ran.err)};
}

QString officeFolder()
{
    return QDir::cleanPath(QStringLiteral(LUVE_FIXTURES "/office"));
}

// A project file with the given codes and name, made from a fixture entry.
QByteArray entryWithCodes(const QStringList &codes, const QString &name)
{
    // Works on the raw bytes of the fixture, which are Latin-1, so codes and name must fit into
    // Latin-1 too. They are put in as they are, without escaping: a "<" or "&" in them would
    // become markup of the input file. codes needs four values. If the fixture's own codes change,
    // the replacements below find nothing and the entry silently keeps them.
    QByteArray bytes = readAll(officeFolder() + u"/Lu07abcd12.txt"_s);
    // The two arrays and codes run in step. For i = 0 and the code "../", "<FB>07</FB>" becomes
    // "<FB>../</FB>". The pattern includes the closing bracket of the tag, so that "IN" does not
    // match inside "IND".
    const char *elements[] = {"FB", "IN", "AB", "IND"};
    const char *values[] = {"07", "ab", "cd", "12"};
    for (int i = 0; i < 4; ++i) {
        const QByteArray tag = elements[i];
        bytes.replace("<" + tag + ">" + values[i] + "</" + tag + ">",
                      "<" + tag + ">" + codes.at(i).toLatin1() + "</" + tag + ">");
    }
    // The literal is split after \xe4 because a hex escape takes in all hex digits that follow:
    // joined up, the "c" of "chen" would become part of the escape.
    bytes.replace("<PRO>Katalyse an Oberfl\xe4"
                  "chen</PRO>",
                  "<PRO>" + name.toLatin1() + "</PRO>");
    return bytes;
}

// What a page is made of, read as XML: every page must be well formed.
struct Page
{
    // Empty as long as the page is well formed; otherwise the parser's message with the line.
    // After an error the other fields hold only what came before it.
    QString error;
    QString lang;
    QStringList elements;
    QList<int> headings;    // levels in order
    QStringList links;      // href and src values
    QStringList attributes; // "name=value" of every attribute
    QSet<QString> ids;
    QString text;
    // Name and href with a blank between them, such as "a #inhalt". An element without href leaves
    // just its name and the blank.
    QString firstInBody; // the first element inside body, with its href
    QString icon;        // the href of <link rel="icon">
    QString header;      // the text of the banner
    QList<std::pair<QString, QString>> footerLinks; // text, href
    QString footer;      // its text
    // Lets a test go from the text a reader sees to the id of its line, by a reverse lookup. A
    // <dt> without an id is left out.
    QHash<QString, QString> terms; // the text of each <dt> with an id, by its id
};

// Reads the page in one pass, with a few variables that remember where the reader stands: inside
// body, how deep in header and footer, in which <dt>. Using an XML reader is itself part of the
// check, since markup that a browser would quietly repair ends the loop here and sets error.
Page readPage(const QString &path)
{
    Page page;
    QXmlStreamReader xml(readAll(path));
    bool inBody = false;
    int inHeader = 0;
    int inFooter = 0;
    QString linkText;
    QString linkHref;
    QString term; // the id of the <dt> being read
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            page.elements.append(name);
            if (name == u"html"_s)
                page.lang = xml.attributes().value(u"lang"_s).toString();
            // Comes before inBody is set, so that body itself is not taken for its own first
            // element. The recorded value always has a blank in it and so is never empty, which
            // keeps later elements from replacing it.
            if (inBody && page.firstInBody.isEmpty())
                page.firstInBody = name + u' ' + xml.attributes().value(u"href"_s).toString();
            inBody = inBody || name == u"body"_s;
            // Counters rather than flags: a start element adds one and the end element takes one
            // away, so text after a nested header or footer still counts as inside the outer one.
            inHeader += name == u"header"_s;
            inFooter += name == u"footer"_s;
            if (name == u"link"_s && xml.attributes().value(u"rel"_s) == u"icon"_s)
                page.icon = xml.attributes().value(u"href"_s).toString();
            // A <dt> without an id leaves term empty, and the text that follows is then not
            // collected.
            if (name == u"dt"_s)
                term = xml.attributes().value(u"id"_s).toString();
            // Only links in the footer have their text recorded. The pair is appended at the end
            // element, once all pieces of the text have arrived, including those from elements
            // inside the link.
            if (name == u"a"_s && inFooter) {
                linkHref = xml.attributes().value(u"href"_s).toString();
                linkText.clear();
            }
            // The anchors and the digit keep "html", "head", "header" and "hr" from counting as
            // headings.
            static const QRegularExpression heading(u"^h([1-6])$"_s);
            if (const QRegularExpressionMatch m = heading.match(name); m.hasMatch())
                page.headings.append(m.captured(1).toInt());
            // An href or src goes into both attributes and links. ids is a set, so an id used
            // twice on a page shows up once.
            for (const QXmlStreamAttribute &a : xml.attributes()) {
                page.attributes.append(a.name().toString() + u'=' + a.value().toString());
                if (a.name() == u"href"_s || a.name() == u"src"_s)
                    page.links.append(a.value().toString());
                if (a.name() == u"id"_s)
                    page.ids.insert(a.value().toString());
            }
        } else if (xml.isEndElement()) {
            inHeader -= xml.name() == u"header"_s;
            inFooter -= xml.name() == u"footer"_s;
            if (xml.name() == u"dt"_s)
                term.clear();
            if (xml.name() == u"a"_s && inFooter)
                page.footerLinks.append({linkText, linkHref});
        } else if (xml.isCharacters()) {
            // The reader has already resolved the entities: "&lt;script&gt;" in the file arrives
            // here as "<script>". Checks for hostile values rely on this. A value found in text
            // was written escaped, while an unescaped one would have become elements or an error.
            // Text in head, such as the title, is collected as well.
            page.text += xml.text();
            // Added piece by piece, because the reader may deliver the text of one <dt> in several
            // parts when it has elements or entities in it.
            if (!term.isEmpty())
                page.terms[term] += xml.text();
            if (inHeader)
                page.header += xml.text();
            if (inFooter) {
                page.footer += xml.text();
                linkText += xml.text();
            }
        }
    }
    if (xml.hasError())
        page.error = xml.errorString() + u" (Zeile "_s + QString::number(xml.lineNumber()) + u')';
    return page;
}

QString siteFixture(const QString &name)
{
    return QDir::cleanPath(QStringLiteral(LUVE_FIXTURES "/site/") + name);
}

// The site of the files written in this process, with the office's settings as given; no
// search. notices gets what compile would tell.
bool compileSite(const QStringList &files, const QString &out, const luve::OfficeSettings &office,
                 QStringList &notices)
{
    // The compile runs in this process, so the variable has to be changed for the whole process
    // and put back afterwards. qgetenv gives an empty array both for an unset and for an empty
    // variable, which is why hadPagefind is asked separately: restoring an unset variable as an
    // empty one would change what later compiles in this process see.
    const QByteArray pagefind = qgetenv("LUMAVERBUND_PAGEFIND");
    const bool hadPagefind = qEnvironmentVariableIsSet("LUMAVERBUND_PAGEFIND");
    // Made before the variable is changed, and runs on any way out of the function.
    const auto restore = qScopeGuard([&] {
        if (hadPagefind)
            qputenv("LUMAVERBUND_PAGEFIND", pagefind);
        else
            qunsetenv("LUMAVERBUND_PAGEFIND");
    });
    qputenv("LUMAVERBUND_PAGEFIND", "");
    luve::CompileOptions options;
    options.title = u"Forschungsbericht 2026"_s;
    options.office = office;
    luve::CompileOutcome outcome;
    const luve::Result<void> written =
        luve::compileReport(files, out, luve::CompileFormat::Site, outcome, options);
    // Replaces what the caller's list held, so one list can serve several compiles. It is filled
    // before the result is looked at, so a failed compile leaves its notices too.
    notices = outcome.warnings;
    // With the search switched off, a notice about Pagefind is expected and says nothing about the
    // case under test. Without it a caller can demand an empty list, or exactly one notice.
    notices.removeIf([](const QString &notice) { return notice.startsWith(u"Pagefind"_s); });
    if (!written)
        qWarning().noquote() << written.error();
    // The caller learns only whether it worked; the error text goes to the test log above.
    return written.ok();
}

// Every file below folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    // Lists folders and links as well as files, and hidden names, so the lock and marker files of
    // a site show up. Folders behind a link are not entered. Sorted because the iterator promises
    // no order and the tests compare whole lists. Only names are compared this way: a file whose
    // content changed looks the same and needs a check of its own.
    QStringList files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration; a slot ending in _data fills
// the table that the slot of the same name is then run with, once for each row. Tests that write
// do so in a QTemporaryDir of their own, so no test depends on what an earlier one left behind.
class TestSite : public QObject
{
    Q_OBJECT

private slots:
    void pageNames_data();
    void pageNames();
    void pages();
    void hostileCodesStayInTheFolder();
    void linksInTheFolderAreRefused();
    void pagesOfGoneEntriesGo();
    void foldersItMayNotWriteTo_data();
    void foldersItMayNotWriteTo();
    void searchAndAccessibility();
    void doiLinks_data();
    void doiLinks();
    void webAddresses_data();
    void webAddresses();
    void logos_data();
    void logos();
    void universityOnEveryPage_data();
    void universityOnEveryPage();
    void keywordsAndPersonsLeadToTheirLines();
};

// The rows fix how four codes become a page name: lower case, accents dropped, anything but
// letters and digits removed, and what is left joined with hyphens. A code with nothing left adds
// no hyphen: "../", "..", "/etc" and "a b" give "etc-ab".
void TestSite::pageNames_data()
{
    QTest::addColumn<QList<QStringList>>("codes");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << QList<QStringList>{{u"07"_s, u"ab"_s, u"cd"_s, u"12"_s}}
                           << QStringList{u"07-ab-cd-12"_s};
    QTest::newRow("case and accents") << QList<QStringList>{{u"07"_s, u"AB"_s, u"Äö"_s, u"12"_s}}
                                      << QStringList{u"07-ab-ao-12"_s};
    QTest::newRow("only letters and digits")
        << QList<QStringList>{{u"../"_s, u".."_s, u"/etc"_s, u"a b"_s}} << QStringList{u"etc-ab"_s};
    // A name is needed even when no code leaves anything, since it becomes a file name.
    QTest::newRow("nothing left") << QList<QStringList>{{u"../"_s, u""_s, u"<>"_s, u" "_s}}
                                  << QStringList{u"eintrag"_s};
    QTest::newRow("one name, told apart in order")
        << QList<QStringList>{{u"07"_s, u"a/b"_s, u"c"_s, u"1"_s},
                              {u"07"_s, u"ab"_s, u"c"_s, u"1"_s},
                              {u"07"_s, u"a.b"_s, u"c"_s, u"1"_s}}
        << QStringList{u"07-ab-c-1"_s, u"07-ab-c-1-2"_s, u"07-ab-c-1-3"_s};
    // A later entry keeps its own name even when an earlier one's number would take it.
    QTest::newRow("numbered name taken")
        << QList<QStringList>{{u"07"_s, u"ab"_s, u"c"_s, u""_s},
                              {u"07"_s, u"ab"_s, u""_s, u"c"_s},
                              {u"07"_s, u"ab"_s, u"c"_s, u"2"_s}}
        << QStringList{u"07-ab-c"_s, u"07-ab-c-3"_s, u"07-ab-c-2"_s};
    QTest::newRow("the site's own pages")
        << QList<QStringList>{{u"index"_s, u""_s, u""_s, u""_s}} << QStringList{u"index-2"_s};
}

void TestSite::pageNames()
{
    QFETCH(QList<QStringList>, codes);
    QFETCH(QStringList, names);
    // Only the codes are filled in; the names expected here depend on nothing else in the summary.
    std::vector<luve::EntrySummary> entries;
    for (const QStringList &c : codes) {
        luve::EntrySummary e;
        for (int i = 0; i < 4; ++i)
            e.codes[i] = c.at(i);
        entries.push_back(e);
    }
    // The name of the site's own start page is reserved from the outset, so an entry whose only
    // code is "index" has to become "index-2" instead of replacing it.
    QSet<QString> taken = {u"index"_s};
    // In the row "numbered name taken" the first two entries both come out as "07-ab-c". The
    // second would get "-2", but the codes of the third give "07-ab-c-2" directly, so the second
    // moves on to "07-ab-c-3". Names can therefore not be handed out in a single pass that looks
    // only at earlier entries.
    QCOMPARE(luve::entryPageNames(entries, taken), names);
}

void TestSite::pages()
{
    QTemporaryDir dir;
    const QString site = dir.filePath(u"web"_s);
    // The title has angle brackets on purpose: written unescaped, it would break the page as XML
    // or vanish from its text, and both are checked for each page below.
    const CliRun run = runCli(
        {u"compile"_s, officeFolder(), u"-o"_s, site + u'/', u"--title"_s, u"Bericht <2026>"_s},
        u""_s);
    // The note is no project file; the rest is written, without search, and said so.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"Warnung: Pagefind ist nicht installiert; die Web-Seiten haben "
                              "keine Suche."_s),
             qPrintable(run.err));

    // The number in 07-ab-cd-13-2 tells apart two entries whose codes give the same name. The list
    // is tied to the fixtures in the office folder: a project file added there needs its page
    // here.
    const QStringList entryPages = {u"07-ab-12345.html"_s, u"07-ab-cd-12.html"_s,
                                    u"07-ab-cd-13.html"_s, u"07-ab-cd-13-2.html"_s,
                                    u"08-ef-gh-01.html"_s, u"09-aa-aa-01.html"_s,
                                    u"09-aa-aa-02.html"_s, u"09-aa-aa-03.html"_s,
                                    u"09-aa-aa-04.html"_s, u"09-aa-aa-05.html"_s};
    QStringList expected = entryPages;
    // The hidden lock and marker files belong to the finished site. The comparison is exact, so a
    // temporary file left over by the compile fails the test just as a missing page does.
    expected += {u".lumaverbund-lock"_s,   u".lumaverbund-site"_s,   u"favicon.png"_s,
                 u"fachbereich-07.html"_s,
                 u"fachbereich-08.html"_s, u"fachbereich-09.html"_s, u"index.html"_s,
                 u"personen.html"_s,       u"stichworte.html"_s,     u"stil.css"_s};
    expected.sort();
    QCOMPARE(filesBelow(site), expected);

    // Allows a plain file name, an anchor, or both, such as "personen.html#x" or "#inhalt". There
    // is no slash, colon or leading dot in the pattern, so a link with a scheme, a host or a step
    // to another folder does not match.
    static const QRegularExpression ownLink(u"^([a-z0-9-]+\\.(html|css|png))?(#[a-z0-9-]+)?$"_s);
    for (const QString &name : expected) {
        if (!name.endsWith(u".html"_s))
            continue;
        const Page page = readPage(site + u'/' + name);
        QVERIFY2(page.error.isEmpty(), qPrintable(name + u": "_s + page.error));
        QCOMPARE(page.lang, u"de"_s);
        // Counts the headings of level 1: there must be exactly one, and it must come first.
        QCOMPARE(page.headings.count(1), 1);
        QCOMPARE(page.headings.first(), 1);
        // A heading may go at most one level deeper than the one before it, but back up by any
        // number: h2 then h3 passes, h4 then h2 passes, h2 then h4 fails.
        for (int i = 1; i < page.headings.size(); ++i)
            QVERIFY2(page.headings.at(i) <= page.headings.at(i - 1) + 1, qPrintable(name));
        // The page has to open with a link past the banner and navigation to its content, for
        // those who use a keyboard or a screen reader. The next check makes sure that the place it
        // leads to exists.
        QCOMPARE(page.firstInBody, u"a #inhalt"_s);
        QVERIFY(page.ids.contains(u"inhalt"_s));
        QVERIFY2(page.elements.contains(u"main"_s) && page.elements.contains(u"nav"_s),
                 qPrintable(name));
        // Holds for this site, which was compiled without search.
        QVERIFY2(!page.elements.contains(u"script"_s), qPrintable(name));
        // Every link leads to a page of the folder or a place on this page.
        for (const QString &link : page.links) {
            QVERIFY2(ownLink.match(link).hasMatch(), qPrintable(name + u": "_s + link));
            // Splits at the first "#": "a.html#b" gives "a.html" and "b", and "#b" gives an empty
            // file name, which stands for the page itself.
            const QString file = link.section(u'#', 0, 0);
            const QString anchor = link.section(u'#', 1);
            QVERIFY2(file.isEmpty() || QFile::exists(site + u'/' + file),
                     qPrintable(name + u": "_s + link));
            if (!anchor.isEmpty()) {
                const Page target = file.isEmpty() ? page : readPage(site + u'/' + file);
                QVERIFY2(target.ids.contains(anchor), qPrintable(name + u": "_s + link));
            }
        }
        QCOMPARE(page.icon, u"favicon.png"_s);
        // Entries have the form "name=value", so this looks at attribute names and finds event
        // handlers such as onclick or onerror.
        for (const QString &attribute : page.attributes)
            QVERIFY2(!attribute.startsWith(u"on"_s), qPrintable(name + u": "_s + attribute));
        QVERIFY2(page.text.contains(u"Bericht <2026>"_s), qPrintable(name));
    }

    // The contents: each Fachbereich with its entries, the indexes.
    const Page index = readPage(site + u"/index.html"_s);
    for (const QString &page : entryPages + QStringList{u"fachbereich-07.html"_s,
                                                        u"personen.html"_s, u"stichworte.html"_s})
        QVERIFY2(index.links.contains(page), qPrintable(page));
    QVERIFY(index.text.contains(u"Fachbereich 08"_s));
    // An entry's page: its heading, fields and lists; hostile values as text, nowhere else.
    const Page hostile = readPage(site + u"/09-aa-aa-05.html"_s);
    // Two halves of one check. The values must turn up whole in the text, which shows that they
    // were neither dropped nor taken as markup; and no attribute may contain "alert", which shows
    // that none of them broke out of a quoted value or created an element with a handler.
    for (const QString &value :
         {u"09 aa aa 05 – <script>alert(1)</script>"_s, u"\"><img src=x onerror=alert(2)>"_s,
          u"<script>alert(3)</script>"_s, u"\"><img src=x onerror=alert(4)>"_s,
          u"<b onmouseover=alert(5)>"_s, u"\"><img src=x onerror=alert(6)>"_s})
        QVERIFY2(hostile.text.contains(value), qPrintable(value));
    for (const QString &attribute : hostile.attributes)
        QVERIFY2(!attribute.contains(u"alert"_s), qPrintable(attribute));
    const Page entry = readPage(site + u"/07-ab-cd-12.html"_s);
    QVERIFY(entry.text.contains(u"07 ab cd 12 – Katalyse an Oberflächen"_s));
    QVERIFY(entry.text.contains(u"α-Strahlung"_s));
    QVERIFY(entry.elements.contains(u"sub"_s) && entry.elements.contains(u"sup"_s));
    QVERIFY(entry.links.contains(u"fachbereich-07.html"_s));
    // The entry's page also links to the pages of other entries, under the names those pages have
    // in the folder.
    QVERIFY(entry.links.contains(u"07-ab-12345.html"_s) &&
            entry.links.contains(u"07-ab-cd-13.html"_s));
    // The indexes lead to the entries' pages.
    const Page persons = readPage(site + u"/personen.html"_s);
    QVERIFY(persons.text.contains(u"Müller, Hans"_s));
    QVERIFY(persons.links.contains(u"08-ef-gh-01.html"_s));
    const Page keywords = readPage(site + u"/stichworte.html"_s);
    QVERIFY(keywords.text.contains(u"Katalyse"_s) &&
            keywords.links.contains(u"07-ab-cd-13.html"_s));
    // The style sheet prints as well: no banner or navigation on paper.
    const QByteArray style = readAll(site + u"/stil.css"_s);
    QVERIFY(style.contains("@media print"));
    QVERIFY(style.contains(":focus-visible"));
}

void TestSite::hostileCodesStayInTheFolder()
{
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(u"in"_s));
    // Each row holds the four codes of one entry. Reduced to letters and digits, they give "e-1",
    // "e-1" again, "2e" and "07-ab-cd-12", so the list tests steps out of the folder, a clash of
    // names and an ordinary entry together.
    const QList<QStringList> codes = {{u"../"_s, u".."_s, u"/e"_s, u"1"_s},
                                      {u".."_s, u"./"_s, u"e"_s, u"1"_s},
                                      {u"~"_s, u"\\\\"_s, u"%2e"_s, u"../.."_s},
                                      {u"07"_s, u"ab"_s, u"cd"_s, u"12"_s}};
    // The input files have plain names, f0.txt to f3.txt; just the codes inside them are hostile.
    for (int i = 0; i < codes.size(); ++i) {
        QVERIFY(writeAll(root.filePath(u"in/f%1.txt"_s.arg(i)),
                         entryWithCodes(codes.at(i), u"Eintrag %1"_s.arg(i))));
    }
    // Run inside the temporary folder with the site two levels down: a page that climbed out with
    // "../.." would land in the temporary folder itself, where the listing below finds it.
    const CliRun run = runCli({u"compile"_s, u"in"_s, u"-o"_s, u"out/site/"_s}, u""_s, dir.path());
    QCOMPARE(run.exitCode, 0);
    QStringList files = filesBelow(dir.path());
    // Nothing beside the inputs and the site's own folder.
    for (const QString &file : files) {
        QVERIFY2(file.startsWith(u"in"_s) || file == u"out"_s || file.startsWith(u"out/site"_s),
                 qPrintable(file));
    }
    const QStringList pages =
        QDir(dir.filePath(u"out/site"_s)).entryList({u"*.html"_s}, QDir::Files, QDir::Name);
    QVERIFY2(pages.contains(u"e-1.html"_s) && pages.contains(u"e-1-2.html"_s) &&
                 pages.contains(u"2e.html"_s) && pages.contains(u"07-ab-cd-12.html"_s),
             qPrintable(pages.join(u' ')));
    // The two entries that map to one name each have a page; in the order of the codes, ".."
    // comes before "../".
    QVERIFY(readPage(dir.filePath(u"out/site/e-1.html"_s)).text.contains(u"Eintrag 1"_s));
    QVERIFY(readPage(dir.filePath(u"out/site/e-1-2.html"_s)).text.contains(u"Eintrag 0"_s));
}

void TestSite::linksInTheFolderAreRefused()
{
    // A link left in the site's folder, or at its name, must not carry a page out of it: the
    // compile refuses it and names it, and nothing changes.
    QTemporaryDir dir;
    const QString site = dir.filePath(u"web"_s);
    QCOMPARE(
        runCli({u"compile"_s, officeFolder() + u"/Lu07abcd12.txt"_s, u"-o"_s, site + u'/'}, u""_s)
            .exitCode,
        0);
    const QString outside = dir.filePath(u"draussen.txt"_s);
    QVERIFY(writeAll(outside, "bleibt"));
    // A page that the next compile would write again is replaced by a link to a file outside.
    // Writing through the link would overwrite that file.
    QVERIFY(QFile::remove(site + u"/07-ab-cd-12.html"_s));
    QVERIFY(QFile::link(outside, site + u"/07-ab-cd-12.html"_s));
    // The second trap is a link to the site's folder itself, used below as the output with a
    // trailing slash, which the system would otherwise follow without a word.
    QVERIFY(QFile::link(site, dir.filePath(u"verweis"_s)));
    const QStringList before = filesBelow(dir.path());

    // The site is named without a slash this time.
    CliRun run =
        runCli({u"compile"_s, officeFolder() + u"/Lu07abcd12.txt"_s, u"-o"_s, site}, u""_s);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"„07-ab-cd-12.html“ eine Verknüpfung"_s), qPrintable(run.err));
    run = runCli(
        {u"compile"_s, officeFolder() + u"/Lu07abcd12.txt"_s, u"-o"_s, dir.filePath(u"verweis/"_s)},
        u""_s);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(u"ist eine Verknüpfung"_s), qPrintable(run.err));

    // Three checks, because the listing compares names alone: the file outside must keep its
    // content, and the page's name must still be a link, not a page written in its place.
    QCOMPARE(filesBelow(dir.path()), before);
    QCOMPARE(readAll(outside), QByteArray("bleibt"));
    QVERIFY(QFileInfo(site + u"/07-ab-cd-12.html"_s).isSymLink());
}

void TestSite::pagesOfGoneEntriesGo()
{
    QTemporaryDir dir;
    // Ends with a slash, so that file names can be appended to it directly.
    const QString site = dir.filePath(u"web/"_s);
    const QString a = officeFolder() + u"/Lu07abcd12.txt"_s;
    const QString b = officeFolder() + u"/Lu08efgh01.txt"_s;
    QCOMPARE(runCli({u"compile"_s, a, b, u"-o"_s, site}, u""_s).exitCode, 0);
    QVERIFY(QFile::exists(site + u"08-ef-gh-01.html"_s));
    QVERIFY(QFile::exists(site + u"fachbereich-08.html"_s));
    // The second compile goes into the same folder with one entry fewer. Since that entry was the
    // only one of its Fachbereich, the page of the Fachbereich has to go too.
    QCOMPARE(runCli({u"compile"_s, a, u"-o"_s, site}, u""_s).exitCode, 0);
    QVERIFY(!QFile::exists(site + u"08-ef-gh-01.html"_s));
    QVERIFY(!QFile::exists(site + u"fachbereich-08.html"_s));
    QVERIFY(QFile::exists(site + u"07-ab-cd-12.html"_s));
}

void TestSite::foldersItMayNotWriteTo_data()
{
    // setup says what is in place before the compile, out is the target relative to the temporary
    // folder, and message is the part of the error that tells the cases apart.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");
    QTest::newRow("someone's folder")
        << u"folder"_s << u"eigenes/"_s
        << u"enthält schon Dateien, die nicht von Lumaverbund stammen"_s;
    QTest::newRow("a file named with a slash") << u"file"_s << u"datei/"_s << u"ist eine Datei"_s;
    // The site replaces its folder whole, which would delete what someone put into it.
    QTest::newRow("someone's file in a site")
        << u"added"_s << u"eigenes/"_s
        << u"enthält „notizen.txt“, das nicht von Lumaverbund stammt"_s;
}

void TestSite::foldersItMayNotWriteTo()
{
    QFETCH(QString, setup);
    QFETCH(QString, out);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QDir root(dir.path());
    // The one file that must survive the refused compile with its content unchanged. The value
    // here fits the "file" setup; the other two set their own.
    QString mine = u"datei"_s;
    if (setup == u"folder"_s) {
        QVERIFY(root.mkdir(u"eigenes"_s));
        // Named like a page that the site has itself, so that the file's name alone must not make
        // the folder pass for a site.
        mine = u"eigenes/index.html"_s;
        QVERIFY(writeAll(root.filePath(mine), "meins"));
    } else if (setup == u"added"_s) {
        // Here the folder first becomes a genuine site of the tool, so the refusal that follows
        // can come only from the file added to it.
        QCOMPARE(runCli({u"compile"_s, officeFolder() + u"/Lu07abcd12.txt"_s, u"-o"_s, out}, u""_s,
                        dir.path())
                     .exitCode,
                 0);
        mine = u"eigenes/notizen.txt"_s;
        QVERIFY(writeAll(root.filePath(mine), "meins"));
    } else {
        QVERIFY(writeAll(root.filePath(u"datei"_s), "meins"));
    }
    const QStringList before = filesBelow(dir.path());
    const CliRun run = runCli({u"compile"_s, officeFolder() + u"/Lu07abcd12.txt"_s, u"-o"_s, out},
                              u""_s, dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refused compile must neither remove anything nor leave anything new, such as a half-built
    // folder.
    QCOMPARE(filesBelow(dir.path()), before);
    QCOMPARE(readAll(root.filePath(mine)), QByteArray("meins"));
}

void TestSite::searchAndAccessibility()
{
    // What this needs is installed by tools/install-deps.sh; without it the test fails.
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString chromium = u"/usr/bin/chromium"_s;
    const QString script = QStringLiteral(LUVE_SOURCE_DIR "/tests/site/accessibility.cjs");
    QVERIFY2(!node.isEmpty(), "node fehlt: sh tools/install-deps.sh");
    QVERIFY2(QFileInfo(chromium).isExecutable(), "chromium fehlt: sh tools/install-deps.sh");
    QVERIFY2(QFile::exists(QStringLiteral(LUVE_SOURCE_DIR "/node_modules/pa11y/package.json")),
             "pa11y fehlt: sh tools/install-deps.sh");

    QTemporaryDir dir;
    const QString site = dir.filePath(u"web/"_s);
    // The Pagefind compile finds in the project's node_modules.
    const CliRun run = runCli({u"compile"_s, officeFolder(), u"-o"_s, site, u"--subtitle"_s,
                               u"Universität Talbrunn 2026"_s});
    QCOMPARE(run.exitCode, 1); // the note in the folder
    QVERIFY2(!run.err.contains(u"Pagefind"_s), qPrintable(run.err));
    // The search index must have been built for German.
    const QByteArray entry = readAll(site + u"pagefind/pagefind-entry.json"_s);
    QVERIFY2(entry.contains("\"de\""), entry.constData());
    QVERIFY(QFile::exists(site + u"suche.html"_s));
    QVERIFY(readPage(site + u"index.html"_s).links.contains(u"suche.html"_s));
    // Beside it, a site with the university's name, logo and links, and DOIs.
    luve::OfficeSettings office;
    office.universityName = u"Universität Talbrunn"_s;
    office.logoPath = siteFixture(u"logo.png"_s);
    office.imprintUrl = u"https://uni.example/impressum"_s;
    office.privacyUrl = u"https://uni.example/datenschutz"_s;
    office.accessibilityUrl = u"https://uni.example/barrierefreiheit"_s;
    office.footer = u"Forschungsreferat der Universität Talbrunn"_s;
    QStringList notices;
    QVERIFY(compileSite({officeFolder() + u"/Lu07abcd12.txt"_s, siteFixture(u"Lu07abcd20.txt"_s)},
                        dir.filePath(u"amt"_s), office, notices));

    // Served on this machine only, as any static web server would.
    QProcess server;
    // Serves the working directory, so the sites are reached as web/ and amt/. Both output
    // channels are joined because the loop below has to find the line with the port in whichever
    // the server uses.
    server.setWorkingDirectory(dir.path());
    server.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free one, so that test runs side by side do not collide; the
    // server prints the number. Without -u Python would hold that line back in its buffer, as its
    // output is a pipe.
    server.start(u"/usr/bin/python3"_s,
                 {u"-u"_s, u"-m"_s, u"http.server"_s, u"0"_s, u"--bind"_s, u"127.0.0.1"_s});
    QVERIFY(server.waitForStarted());
    static const QRegularExpression port(u"port (\\d+)"_s);
    QString said;
    QRegularExpressionMatch match;
    // Waits in steps of up to 100 ms, at most 100 of them, so about ten seconds. The output is
    // gathered in said because the line may arrive in pieces.
    for (int i = 0; i < 100 && !(match = port.match(said)).hasMatch(); ++i) {
        server.waitForReadyRead(100);
        said += QString::fromUtf8(server.readAll());
    }
    QVERIFY2(match.hasMatch(), qPrintable(said));
    const QString base = u"http://127.0.0.1:%1/"_s.arg(match.captured(1));

    // Every kind of page, and the search with its results.
    QProcess check;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"CHROMIUM"_s, chromium);
    check.setProcessEnvironment(env);
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(node, {script, base, u"web/index.html"_s, u"web/fachbereich-07.html"_s,
                       u"web/07-ab-cd-12.html"_s, u"web/09-aa-aa-05.html"_s,
                       u"web/personen.html"_s, u"web/stichworte.html"_s,
                       u"web/suche.html?q=Katalyse"_s, u"amt/index.html"_s,
                       u"amt/07-ab-cd-20.html"_s, u"amt/personen.html"_s});
    // Allows four minutes for all pages together.
    const bool finished = check.waitForStarted() && check.waitForFinished(240000);
    const QString report = QString::fromUtf8(check.readAll());
    // The server is stopped before the results are judged, because a failed check leaves the
    // function at once.
    server.kill();
    server.waitForFinished();
    QVERIFY2(finished, qPrintable(report));
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             qPrintable(report));
    // One line for each of the ten pages passed to the script: seven of web/ and three of amt/.
    // The exit code alone would not show that all of them were looked at, so a page added to the
    // call has to raise this number.
    QCOMPARE(report.count(u": 0 Befunde"_s), 10);
}

// The rows pin down that the address in href is in lower case and percent-encoded, while the text
// of the link stays as it was typed.
void TestSite::doiLinks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");
    QTest::newRow("none") << u"Katalyse heute, Berlin, 2004"_s << u"Katalyse heute, Berlin, 2004"_s;
    // As the reference patterns write it, the sentence's full stop after it.
    QTest::newRow("pattern")
        << u"Kristalle. Z. Krist. 12, 2025. doi:10.1000/XYZ123."_s
        << u"Kristalle. Z. Krist. 12, 2025. <a href=\"https://doi.org/10.1000/xyz123\">"
           "doi:10.1000/XYZ123</a>."_s;
    // The closing bracket stays outside the link, as it closes one opened before the DOI. In the
    // row "brackets inside", the last bracket closes one within the DOI and stays part of it.
    QTest::newRow("typed with a blank, in brackets")
        << u"(DOI: 10.5555/zwei)"_s
        << u"(<a href=\"https://doi.org/10.5555/zwei\">DOI: 10.5555/zwei</a>)"_s;
    // An address's encoding is undone, then done again the one way.
    QTest::newRow("typed as an address")
        << u"siehe https://dx.doi.org/10.5555/Beug%3Fx, 2020"_s
        << u"siehe <a href=\"https://doi.org/10.5555/beug%3Fx\">"
           "https://dx.doi.org/10.5555/Beug%3Fx</a>, 2020"_s;
    // Each character that has a meaning in an address is encoded: "?" to %3F, "#" to %23, "%" to
    // %25, and "ä" to its two UTF-8 bytes. Since "%" becomes %25, an address that is already
    // encoded has to be decoded first; otherwise its %3F would turn into %253F.
    QTest::newRow("query, fragment, percent, umlaut")
        << u"doi:10.1000/a?b#c%d_ä"_s
        << u"<a href=\"https://doi.org/10.1000/a%3Fb%23c%25d_%C3%A4\">doi:10.1000/a?b#c%d_ä</a>"_s;
    QTest::newRow("brackets inside")
        << u"doi:10.1002/(SICI)1097-4636(199706)"_s
        << u"<a href=\"https://doi.org/10.1002/%28sici%291097-4636%28199706%29\">"
           "doi:10.1002/(SICI)1097-4636(199706)</a>"_s;
    // No "." or ".." may step out of the resolver's path.
    QTest::newRow("dot parts")
        << u"doi:10.1000/../../x."_s
        << u"<a href=\"https://doi.org/10.1000%2F..%2F../x\">doi:10.1000/../../x</a>."_s;
    QTest::newRow("markup in it")
        << u"doi:10.1000/<script>\"x"_s
        << u"<a href=\"https://doi.org/10.1000/%3Cscript%3E%22x\">"
           "doi:10.1000/&lt;script&gt;&quot;x</a>"_s;
    // The semicolon between two DOIs ends the first one and is not part of either link.
    QTest::newRow("two") << u"doi:10.1000/a; doi:10.1000/b"_s
                         << u"<a href=\"https://doi.org/10.1000/a\">doi:10.1000/a</a>; "
                            "<a href=\"https://doi.org/10.1000/b\">doi:10.1000/b</a>"_s;
    // The number after another host's name is not linked as a DOI, and the text around DOIs is
    // escaped as well: "&" becomes "&amp;".
    QTest::newRow("another host") << u"https://example.org/10.1000/x & mehr"_s
                                  << u"https://example.org/10.1000/x &amp; mehr"_s;
    QTest::newRow("no prefix of its own")
        << u"10.1000/xyz <b>"_s << u"10.1000/xyz &lt;b&gt;"_s;
}

void TestSite::doiLinks()
{
    QFETCH(QString, text);
    QFETCH(QString, html);
    // What comes back is finished HTML, so escaping it again would show the markup as text. In the
    // row "dot parts", the slashes before the dots are encoded: the path has the parts
    // "10.1000%2F..%2F.." and "x", and neither is a bare ".." that a browser would resolve.
    QCOMPARE(luve::doiLinkedHtml(text), html);
}

void TestSite::webAddresses_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("address");
    QTest::newRow("https") << u"https://www.uni-talbrunn.de/impressum"_s
                           << u"https://www.uni-talbrunn.de/impressum"_s;
    // Blanks around the address are removed, and scheme and host are put in lower case. The path
    // keeps its capitals, because there they can make a difference. The "&" stays as it is;
    // escaping it for HTML is a later step.
    QTest::newRow("http, capitals, blanks around")
        << u"  HTTP://Uni-Talbrunn.DE/Datenschutz?a=1&b=2 "_s
        << u"http://uni-talbrunn.de/Datenschutz?a=1&b=2"_s;
    QTest::newRow("umlaut") << u"https://uni.example/erklärung"_s
                            << u"https://uni.example/erkl%C3%A4rung"_s;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("data") << u"data:text/html,<script>alert(1)</script>"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("no scheme") << u"www.uni-talbrunn.de/impressum"_s << QString();
    QTest::newRow("relative") << u"/impressum"_s << QString();
    QTest::newRow("no host") << u"https:///impressum"_s << QString();
    // Blanks are forgiven at the ends but not inside.
    QTest::newRow("blank inside") << u"https://uni.example/im pressum"_s << QString();
    QTest::newRow("tab inside") << u"https://uni.example/a\tb"_s << QString();
    QTest::newRow("quote and markup") << u"https://uni.example/\"><script>"_s << QString();
}

void TestSite::webAddresses()
{
    QFETCH(QString, given);
    QFETCH(QString, address);
    QCOMPARE(luve::webAddress(given), address);
}

void TestSite::logos_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("error"); // part of the message; empty: read
    QTest::addColumn<bool>("svg");
    QTest::newRow("png") << u"logo.png"_s << QString() << false;
    QTest::newRow("svg") << u"logo.svg"_s << QString() << true;
    // The content decides, not the file's name: a text named .png and, further down, an XML page
    // named .svg get the same message. A PNG that is cut off is still recognised as one and gets a
    // message of its own.
    QTest::newRow("text named png") << u"text.png"_s << u"weder ein PNG- noch ein SVG-Bild"_s
                                    << false;
    QTest::newRow("png cut off") << u"kaputt.png"_s << u"beschädigtes PNG-Bild"_s << false;
    QTest::newRow("xml that is no svg")
        << u"seite.svg"_s << u"weder ein PNG- noch ein SVG-Bild"_s << false;
    QTest::newRow("missing") << u"fehlt.png"_s << u"kann nicht geöffnet werden"_s << false;
    // Not a fixture: the test builds this file itself.
    QTest::newRow("too large") << u"gross.svg"_s << u"größer als 2 MB"_s << false;
}

void TestSite::logos()
{
    QFETCH(QString, file);
    QFETCH(QString, error);
    QFETCH(bool, svg);
    QTemporaryDir dir;
    QString path = siteFixture(file);
    if (file == u"gross.svg"_s) {
        // An SVG that would be well formed, one byte over the limit.
        QByteArray bytes = readAll(siteFixture(u"logo.svg"_s));
        // The filling alone is as long as the limit, so the file is over it whatever the size of
        // logo.svg. It sits in an XML comment, which leaves the size as the only reason to refuse
        // the image.
        bytes.insert(bytes.indexOf("</svg>"), "<!--" + QByteArray(luve::kLogoMaxBytes, 'x') + "-->");
        path = dir.filePath(file);
        QVERIFY(writeAll(path, bytes));
    }
    const luve::Result<luve::Logo> logo = luve::readLogo(path);
    if (!error.isEmpty()) {
        QVERIFY(!logo);
        // The message has to name the file as well as the reason.
        QVERIFY2(logo.error().contains(error) && logo.error().contains(file),
                 qPrintable(logo.error()));
        return;
    }
    // error() is asked for only when there is one, as the macro may evaluate its message even when
    // the check holds.
    QVERIFY2(logo.ok(), logo.ok() ? "" : qPrintable(logo.error()));
    QCOMPARE(logo->svg, svg);
    QCOMPARE(logo->bytes, readAll(path));
    // An SVG has no size in pixels and reports an invalid QSize; the PNG fixture measures 160 by
    // 48.
    QCOMPARE(logo->size, svg ? QSize() : QSize(160, 48));
}

void TestSite::universityOnEveryPage_data()
{
    QTest::addColumn<QString>("logo");           // a fixture; empty: none
    QTest::addColumn<QString>("accessibility");  // the Barrierefreiheit address
    QTest::addColumn<QString>("icon");           // the favicon's name
    QTest::addColumn<QString>("image");          // the logo's name in the site; empty: none
    QTest::addColumn<QString>("notice");         // part of a notice; empty: none
    QTest::newRow("png logo") << u"logo.png"_s << u"https://uni.example/barrierefreiheit"_s
                              << u"favicon.png"_s << u"logo.png"_s << QString();
    QTest::newRow("svg logo, no Barrierefreiheit")
        << u"logo.svg"_s << QString() << u"favicon.svg"_s << u"logo.svg"_s << QString();
    QTest::newRow("no logo") << QString() << QString() << u"favicon.png"_s << QString()
                             << QString();
    // A logo that cannot be read does not stop the compile: the site is written as if none had
    // been given, and a notice tells why.
    QTest::newRow("broken logo") << u"kaputt.png"_s << QString() << u"favicon.png"_s
                                 << QString() << u"beschädigtes PNG-Bild"_s;
    QTest::newRow("a script for an address")
        << u"logo.png"_s << u"javascript:alert(9)"_s << u"favicon.png"_s << u"logo.png"_s
        << u"„javascript:alert(9)“ ist keine http- oder https-Adresse; die Web-Seiten "
           "verweisen nicht auf „Barrierefreiheit“."_s;
}

void TestSite::universityOnEveryPage()
{
    QFETCH(QString, logo);
    QFETCH(QString, accessibility);
    QFETCH(QString, icon);
    QFETCH(QString, image);
    QFETCH(QString, notice);
    luve::OfficeSettings office;
    // The name and the footer contain markup and "&", so the checks further down find them in the
    // text of a page only if they were escaped.
    office.universityName = u"Universität <b onmouseover=alert(7)> & Talbrunn"_s;
    office.logoPath = logo.isEmpty() ? QString() : siteFixture(logo);
    office.imprintUrl = u"https://uni.example/impressum?a=1&b=2"_s;
    office.privacyUrl = u"http://uni.example/datenschutz"_s;
    office.accessibilityUrl = accessibility;
    office.footer = u"<script>alert(8)</script> Forschungsreferat & Presse"_s;
    QTemporaryDir dir;
    const QString site = dir.filePath(u"web"_s);
    QStringList notices;
    // Must succeed in each row, also with a broken logo or a refused address: these are notices,
    // not errors.
    QVERIFY(compileSite({officeFolder() + u"/Lu07abcd12.txt"_s,
                         officeFolder() + u"/Lu08efgh01.txt"_s},
                        site, office, notices));
    if (notice.isEmpty()) {
        QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));
    } else {
        // Exactly one, so that a single mistake in the settings is not reported for each page.
        QVERIFY2(notices.size() == 1 && notices.first().contains(notice),
                 qPrintable(notices.join(u'\n')));
    }

    QList<std::pair<QString, QString>> links = {
        {u"Impressum"_s, u"https://uni.example/impressum?a=1&b=2"_s},
        {u"Datenschutz"_s, u"http://uni.example/datenschutz"_s}};
    // The link is expected only if an address was given and accepted. The notice can stand for
    // this because the other row with a notice, the broken logo, gives no address.
    if (notice.isEmpty() && !accessibility.isEmpty())
        links.append({u"Barrierefreiheit"_s, accessibility});

    const QStringList pages = QDir(site).entryList({u"*.html"_s}, QDir::Files, QDir::Name);
    // Two entries, two Fachbereiche, the start page, the persons and the keywords.
    QCOMPARE(pages.size(), 7);
    for (const QString &name : pages) {
        const Page page = readPage(site + u'/' + name);
        QVERIFY2(page.error.isEmpty(), qPrintable(name + u": "_s + page.error));
        QCOMPARE(page.icon, icon);
        QVERIFY2(page.header.contains(office.universityName), qPrintable(name));
        // Checks both ways: the logo is on the page if there is one, and without one there is no
        // src or href left empty.
        QCOMPARE(page.links.contains(image), !image.isEmpty());
        // Compares texts, addresses and order, so an extra link or one in another place fails as
        // well. The "&" in the first address is written as an entity in the page and was decoded
        // by readPage.
        QCOMPARE(page.footerLinks, links);
        QVERIFY2(page.footer.contains(office.footer), qPrintable(name));
        for (const QString &attribute : page.attributes)
            QVERIFY2(!attribute.contains(u"alert"_s), qPrintable(name + u": "_s + attribute));
    }

    // The logo as the office gave it; the favicon from it, or the program's own.
    if (!image.isEmpty())
        QCOMPARE(readAll(site + u'/' + image), readAll(siteFixture(logo)));
    const QByteArray favicon = readAll(site + u'/' + icon);
    // Three sources for the favicon: without a usable logo the program's own image, byte for byte;
    // with an SVG the logo itself, unchanged; with a PNG a new square image, so the logo of 160 by
    // 48 comes out as 64 by 64.
    if (image.isEmpty())
        QCOMPARE(favicon, readAll(QStringLiteral(LUVE_SOURCE_DIR "/src/app/lumaverbund.png")));
    else if (icon.endsWith(u".svg"_s))
        QCOMPARE(favicon, readAll(siteFixture(logo)));
    else
        QCOMPARE(QImage::fromData(favicon, "png").size(), QSize(64, 64));
    // A later compile without a logo leaves none behind.
    QVERIFY(compileSite({officeFolder() + u"/Lu07abcd12.txt"_s}, site, {}, notices));
    // favicon.png is not in the list because a site without a logo has one too.
    QCOMPARE(QDir(site).entryList({u"logo.*"_s, u"favicon.svg"_s}), QStringList());
}

void TestSite::keywordsAndPersonsLeadToTheirLines()
{
    QTemporaryDir dir;
    const QString site = dir.filePath(u"web"_s);
    QStringList notices;
    QDir office(officeFolder());
    QStringList files;
    // The pattern leaves out whatever else lies in the folder: the note there is no project file
    // and would make the compile report a failure.
    for (const QString &name : office.entryList({u"Lu*.txt"_s}, QDir::Files, QDir::Name))
        files.append(office.filePath(name));
    files.append(siteFixture(u"Lu07abcd20.txt"_s));
    QVERIFY(compileSite(files, site, {}, notices));

    // Every link to a place leads to an id on its page; every link out is a DOI's.
    QHash<QString, Page> pages;
    for (const QString &name : QDir(site).entryList({u"*.html"_s}, QDir::Files))
        pages.insert(name, readPage(site + u'/' + name));
    for (auto page = pages.cbegin(); page != pages.cend(); ++page) {
        for (const QString &link : page->links) {
            // This site was compiled with empty office settings, so it has no footer links, and
            // DOIs are the only reason to point outside.
            if (link.startsWith(u"https://"_s)) {
                QVERIFY2(link.startsWith(u"https://doi.org/10."_s), qPrintable(link));
                continue;
            }
            if (!link.contains(u'#'))
                continue;
            const QString file = link.section(u'#', 0, 0);
            // An empty file name means the page that holds the link; otherwise the page is taken
            // from those read above.
            const Page &target = file.isEmpty() ? *page : pages[file];
            QVERIFY2(target.ids.contains(link.section(u'#', 1)),
                     qPrintable(page.key() + u": "_s + link));
        }
    }

    // The line of an index that reads text.
    auto line = [&pages](const QString &index, const QString &text) {
        // Finds the id by the text of its <dt>. If no line reads like that, key() gives an empty
        // string and the result ends in "#"; a check for such a link then fails, because the loop
        // above has found an id behind each anchor.
        const Page &page = pages[index];
        return index + u'#' + page.terms.key(text);
    };
    const Page entry = pages.value(u"07-ab-cd-20.html"_s);
    // Keywords and persons must lead to their own line in the index and not just to the page. The
    // DOIs appear in their encoded form, with brackets as %28 and %29.
    for (const QString &link :
         {line(u"stichworte.html"_s, u"Kristallwachstum"_s),
          line(u"stichworte.html"_s, u"Röntgenbeugung"_s),
          line(u"personen.html"_s, u"Weiß, Jörg"_s), u"https://doi.org/10.1000/kristall%282025%29-7"_s,
          u"https://doi.org/10.5555/beug%3Fx"_s, u"https://doi.org/10.5555/zwei"_s})
        QVERIFY2(entry.links.contains(link), qPrintable(link));
    // A scientist row without a name has no line to lead to.
    QCOMPARE(entry.links.filter(u"personen.html#"_s).size(), 1);
    // Spellings of one keyword or person lead to their one line.
    const QString katalyse = line(u"stichworte.html"_s, u"Katalyse"_s);
    const QString hans = line(u"personen.html"_s, u"Müller, Hans"_s);
    // Both entries must point to the very same line, which shows that the index did not make a
    // second one for another spelling.
    for (const QString &name : {u"07-ab-cd-12.html"_s, u"07-ab-cd-13.html"_s}) {
        QVERIFY2(pages.value(name).links.contains(katalyse), qPrintable(name));
        QVERIFY2(pages.value(name).links.contains(hans), qPrintable(name));
    }
    // Even a keyword made of markup gets a line with an id that its entry's link reaches.
    QVERIFY(pages.value(u"09-aa-aa-05.html"_s)
                .links.contains(line(u"stichworte.html"_s, u"<script>alert(3)</script>"_s)));
}

// Needs no display: the QImage used for the favicon works without a GUI application. The .moc file
// below is included because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestSite)
#include "tst_site.moc"
