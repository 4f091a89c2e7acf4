// SPDX-License-Identifier: GPL-3.0-or-later
// The readers against tables of references, one per format (cases.cpp), each with the two
// cells its row must show; and pandoc as a second reader of the BibLaTeX fixtures.

#include "cases.h"
#include "document/grid.h"
#include "references/gridimport.h"
#include "references/readers.h"
#include "references/textex.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

using namespace luve;

// Runs the BibTeX, RIS and CSL-JSON readers on inline sources and checks the references, error
// messages and import plans that result. Qt Test calls each private slot; a slot with a partner
// ending in _data runs once per row of that partner's table and gets its values with QFETCH. The
// format tables go through addRows and compareRow, which share the column names source, authors
// and title. Later slots move on to format detection, DOI and edition clean-up, duplicate handling
// against a Grid, the README and a comparison with pandoc. The slots share no state, so each
// builds its own input.
class TestReaders : public QObject
{
    Q_OBJECT

private:
    // Fills the table of the running slot, one row per case. The column names are a contract: the
    // slots fetch source and compareRow fetches authors and title, and a QFETCH of a name or type
    // that differs from its column aborts the run.
    static void addRows(const QList<ReferenceCase> &cases)
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("authors");
        QTest::addColumn<QString>("title");
        for (const ReferenceCase &c : cases)
            QTest::newRow(c.name) << c.source << c.authors << c.title;
    }

    // Call this last in a slot: a failing check returns from this helper alone, not from its
    // caller. QFETCH works here because it reads the current row of the running test, wherever it
    // is called.
    static void compareRow(const Result<QList<Reference>> &read)
    {
        QFETCH(QString, authors);
        QFETCH(QString, title);
        // The conditional keeps error() from being asked of a result that succeeded.
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
        QVERIFY(!read->isEmpty());
        // The last reference counts, so a source may hold other entries ahead of the one under
        // test.
        const QStringList row = referenceRow(read->last());
        QCOMPARE(row.at(0), authors);
        QCOMPARE(row.at(1), title);
    }

private slots:
    void bibtex_data() { addRows(bibtexCases()); }
    void bibtex()
    {
        QFETCH(QString, source);
        Result<QList<Reference>> read = readBibtex(source);
        compareRow(read);
    }

    // A chapter takes what it lacks from its parent. The parent stands after the child and its key
    // differs in case (C and c), so the lookup can neither rely on file order nor compare keys
    // exactly. Editor, title, place, publisher and year come from the collection, while the
    // chapter's own title and pages stay its own.
    void bibtexCrossrefChapter()
    {
        const QString source = QStringLiteral(
            "@incollection{k, author = {Ostergaard, Soren}, title = {Holz}, crossref = {C},\n"
            "  pages = {45--67}}\n"
            "@collection{c, editor = {Lange, Otto}, title = {Handbuch}, location = {Ulm},\n"
            "  publisher = {Hanser}, year = {2018}}\n");
        Result<QList<Reference>> read = readBibtex(source);
        QVERIFY(read.ok());
        // The collection remains a reference of its own beside the chapter, hence two and not one.
        QCOMPARE(read->size(), 2);
        QCOMPARE(referenceRow(read->first()),
                 QStringList({QStringLiteral("Ostergaard, S."),
                              QStringLiteral("Holz. In: Lange, O. (Hrsg.): Handbuch. Ulm: Hanser, "
                                             "2018, S. 45–67")}));
    }

    // The message column holds a piece of the German text, mostly the part with the line number,
    // so the remaining wording can change without touching the table. Lines count from 1.
    void bibtexErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("unclosed brace") << QStringLiteral("@article{a,\n title = {Ohne Ende,\n}")
                                        << QStringLiteral("Zeile 1 ist nicht geschlossen");
        QTest::newRow("unknown macro") << QStringLiteral("@article{a,\n\n journal = jphys}")
                                       << QStringLiteral("In Zeile 3 steht die Abkürzung „jphys“");
        QTest::newRow("missing =")
            << QStringLiteral("@book{b,\n title {X}}") << QStringLiteral("In Zeile 2 fehlt");
        QTest::newRow("missing comma after the key")
            << QStringLiteral("@misc{a}\n@article{mueller2020\n  author = {M}}")
            << QStringLiteral("„@article{mueller2020“ in Zeile 2 fehlt nach dem Schlüssel ein "
                              "Komma");
        QTest::newRow("no key") << QStringLiteral("@book{title = {X}}")
                                << QStringLiteral("fehlt sein Schlüssel");
        QTest::newRow("missing comma between fields")
            << QStringLiteral("@book{b,\n title = {X}\n year = 2000}")
            << QStringLiteral("In Zeile 3 fehlt im BibTeX-Eintrag „@book“ nach dem Feld „title“ "
                              "ein Komma");
        QTest::newRow("entry not closed before the next")
            << QStringLiteral("@book{a, title = {X},\n@book{b, title = {Y}}")
            << QStringLiteral("„@book“ in Zeile 1 ist nicht geschlossen");
        // Braces have to balance inside a quoted value too: this one closes a group that was never
        // opened.
        QTest::newRow("brace closing nothing")
            << QStringLiteral("@book{b,\n title = \"a}b\"}")
            << QStringLiteral("In Zeile 2 steht im BibTeX-Eintrag „@book“ eine Klammer „}“");
        QTest::newRow("field without a value")
            << QStringLiteral("@misc{k, title = }") << QStringLiteral("ein Wert");
        QTest::newRow("65 groups")
            << QStringLiteral("@misc{k,\n title = ") + QString(65, u'{') + QString(65, u'}') + u'}'
            << QStringLiteral("In Zeile 2 stehen mehr als 64 Klammern ineinander");
        // Comments give no reference, yet the nesting limit holds in them as well.
        QTest::newRow("65 groups in a comment")
            << QStringLiteral("@comment{") + QString(65, u'{') + QString(65, u'}') + u'}'
            << QStringLiteral("mehr als 64 Klammern");
        QTest::newRow("a value over 1 MB")
            << QStringLiteral("@misc{k,\n\n title = {") + QString(1024 * 1024 + 1, u'x') +
                   QStringLiteral("}}")
            << QStringLiteral("In Zeile 3 wird ein Wert des BibTeX-Eintrags „@misc“ länger als "
                              "1 MB");
        QTest::newRow("a value over 1 MB through abbreviations")
            << QStringLiteral("@string{a = {") + QString(600 * 1024, u'x') +
                   QStringLiteral("}}\n@misc{k, title = a # a}")
            << QStringLiteral("In Zeile 2 wird ein Wert");
    }
    void bibtexErrors()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        Result<QList<Reference>> read = readBibtex(source);
        QVERIFY(!read.ok());
        QVERIFY2(read.error().contains(message), qPrintable(read.error()));
    }

    // Just within every limit, and an abbreviation used as often as the file's length allows.
    void bibtexWithinLimits()
    {
        // The 63 groups of the title and the brace of the entry make 64 open at once; the comment
        // is built the same way. The groups vanish from the title, which leaves the single x.
        const QString deep = QStringLiteral("@misc{k, title = ") + QString(63, u'{') + u'x' +
                             QString(63, u'}') + QStringLiteral("}\n@comment{") +
                             QString(63, u'{') + QString(63, u'}') + u'}';
        Result<QList<Reference>> read = readBibtex(deep);
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
        QCOMPARE(read->first().title, QStringLiteral("x"));

        // 100 KB of abbreviation put in eight times: within eight times the file plus 1 MB.
        QString text = QStringLiteral("@string{a = {") + QString(100 * 1024, u'x') + u'}' + u'}';
        for (int i = 0; i < 8; ++i)
            text += QStringLiteral("\n@misc{k%1, title = a}").arg(i);
        // The eight titles add up to 800 KB from a file of little more than 100 KB. A limit on the
        // total that looked at the file's size alone would refuse this.
        Result<QList<Reference>> many = readBibtex(text);
        QVERIFY2(many.ok(), many.ok() ? "" : qPrintable(many.error()));
        QCOMPARE(many->size(), 8);
    }

    // TeX read without recursion, in one pass: deep accents on a thread with a small stack.
    void texNestingOnASmallStack()
    {
        constexpr int depth = 200000;
        QString tex;
        // Each level takes three characters to open and one to close, and the u in the middle adds
        // the last one.
        tex.reserve(4 * depth + 1);
        for (int i = 0; i < depth; ++i)
            tex += QStringLiteral("\\\"{");
        tex += u'u';
        tex += QString(depth, u'}');
        QString plain;
        // The lambda writes to plain by reference, so plain may be read only after wait() has
        // returned. The caller owns the thread that create() returns, hence the delete below.
        QThread *thread = QThread::create([&] { plain = plainFromTex(tex); });
        // The stack size has to be set before start() to have an effect. With 128 KB for 200000
        // levels, less than one byte is left per level, so a reader that called itself for each
        // group would overflow.
        thread->setStackSize(128 * 1024);
        thread->start();
        QVERIFY(thread->wait());
        delete thread;
        // The innermost accent and the u combine into one character, ü. Each of the other 199999
        // accents finds no composed form and stays as a combining mark, so the length is 1 +
        // 199999 = 200000.
        QCOMPARE(plain.size(), qsizetype(depth));
        QCOMPARE(plain.at(0), QChar(u'ü'));

        // Accents in each other combine from the inside out: ü first, then ǘ. An accent on an
        // empty group leaves nothing, and the blanks on both sides of it become one. The cedilla
        // on an empty group must not move on to the c that follows.
        QCOMPARE(plainFromTex(u"\\'{\\\"u} \\\"{} x {\\\"{a}b} \\c{}c"),
                 QStringLiteral("ǘ x äb c"));
    }

    void ris_data() { addRows(risCases()); }
    void ris()
    {
        QFETCH(QString, source);
        // The source goes through bytes and back, so decodeReferenceBytes is tested on UTF-8 along
        // with the RIS reader.
        compareRow(readRis(decodeReferenceBytes(source.toUtf8())));
    }

    // A line without a tag continues the field before it. The line break and the indent together
    // become a single blank.
    void risWrappedTitle()
    {
        Result<QList<Reference>> read =
            readRis(QStringLiteral("TY  - RPRT\nTI  - Ein langer\n  Titel\nER  - \n"));
        QVERIFY(read.ok());
        QCOMPARE(read->first().title, QStringLiteral("Ein langer Titel"));
    }

    void csl_data() { addRows(cslCases()); }
    void csl()
    {
        QFETCH(QString, source);
        compareRow(readCslJson(source.toUtf8()));
    }

    // Two kinds of refusal: text that is not JSON at all, and valid JSON whose object does not
    // look like a reference. The second message says which entry is meant, counted from 1.
    void cslErrors()
    {
        Result<QList<Reference>> broken = readCslJson("[{\"type\": \"book\",");
        QVERIFY(!broken.ok());
        QVERIFY2(broken.error().contains(QStringLiteral("kein gültiges JSON")),
                 qPrintable(broken.error()));
        Result<QList<Reference>> foreign = readCslJson("[{\"name\": \"x\"}]");
        QVERIFY(!foreign.ok());
        QVERIFY2(foreign.error().contains(QStringLiteral("1. Eintrag")),
                 qPrintable(foreign.error()));
    }

    void detect_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("format");
        QTest::newRow("bibtex") << QStringLiteral("  @Article{x, title={T}}")
                                << int(ReferenceFormat::BibTeX);
        QTest::newRow("ris") << QStringLiteral("\r\nTY  - JOUR\r\nER  - \r\n")
                             << int(ReferenceFormat::Ris);
        QTest::newRow("csl array")
            << QStringLiteral("[\n {\"type\": \"book\"}]") << int(ReferenceFormat::CslJson);
        QTest::newRow("csl object")
            << QStringLiteral("{\"title\": \"T\"}") << int(ReferenceFormat::CslJson);
        // Lines ahead of the first TY tag do not keep a text from being recognised as RIS.
        QTest::newRow("ris after a header")
            << QStringLiteral("Provider: Verlag\nDatabase: X\n\nTY  - JOUR\nER  - \n")
            << int(ReferenceFormat::Ris);
        QTest::newRow("a name") << QStringLiteral("Müller, H.") << int(ReferenceFormat::None);
        QTest::newRow("an address")
            << QStringLiteral("Mail an info@example.org (bitte)") << int(ReferenceFormat::None);
        QTest::newRow("cells from a sheet")
            << QStringLiteral("Müller\tTitel [2020]\n") << int(ReferenceFormat::None);
        // An @ with a word and a bracket is not enough, not even with a comma inside or with a
        // known type such as book. The rows further down mark the other side: a known type with a
        // plain key counts, and so does an unknown type once it has a field.
        QTest::newRow("a note with \"@word (\"")
            << QStringLiteral("Vortrag @DPG (Berlin 2020), Poster") << int(ReferenceFormat::None);
        QTest::newRow("a note with \"@word (a, b)\"")
            << QStringLiteral("Poster @DPG (Berlin, 2020)") << int(ReferenceFormat::None);
        QTest::newRow("a note with \"@book (\"")
            << QStringLiteral("siehe @book (S. 5)") << int(ReferenceFormat::None);
        QTest::newRow("a key alone") << QStringLiteral("@misc{k}") << int(ReferenceFormat::BibTeX);
        QTest::newRow("an unknown type with a field")
            << QStringLiteral("@gesetz{bgb, title = {BGB}}") << int(ReferenceFormat::BibTeX);
        // A damaged entry still counts as BibTeX. That way it reaches readBibtex, which can name
        // the missing comma, instead of passing for ordinary text.
        QTest::newRow("an entry without its comma")
            << QStringLiteral("@article{mueller2020\n title = {X}}")
            << int(ReferenceFormat::BibTeX);
    }
    void detect()
    {
        QFETCH(QString, text);
        QFETCH(int, format);
        QCOMPARE(int(detectReferenceFormat(text)), format);
    }

    // A text in a format, but without a reference, is refused as such.
    void noReference_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("a note") << QStringLiteral("Vortrag @DPG (Berlin 2020), Poster")
                                << QStringLiteral("X enthält weder BibTeX noch RIS noch CSL-JSON.");
        QTest::newRow("only a comment") << QStringLiteral("@comment{nichts}")
                                        << QStringLiteral("X enthält keine Literaturangabe.");
    }
    void noReference()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        // The second argument is the name the message begins with. The same text gets two answers:
        // readReferences was asked for references and fails, while referencesInText only looks for
        // them and succeeds with an empty list.
        const Result<QList<Reference>> read = readReferences(text, QStringLiteral("X"));
        QVERIFY(!read.ok());
        QCOMPARE(read.error(), message);
        const Result<QList<Reference>> found = referencesInText(text);
        QVERIFY(found.ok() && found->isEmpty());
    }

    void editions_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("shown");
        // Digits, English and German words all lead to the same text. The spelling serves as the
        // name of its row too.
        for (const char *number : {"2", "2.", "2nd", "second", "Second", "zweite"})
            QTest::newRow(number) << QString::fromUtf8(number) << QStringLiteral("2. Aufl.");
        QTest::newRow("21st") << QStringLiteral("21st") << QStringLiteral("21. Aufl.");
        // More than a bare number or ordinal is kept word for word, so that details such as a
        // revised edition are not lost.
        QTest::newRow("as given") << QStringLiteral("2., überarb. Aufl.")
                                  << QStringLiteral("2., überarb. Aufl.");
    }
    void editions()
    {
        QFETCH(QString, edition);
        QFETCH(QString, shown);
        QCOMPARE(editionText(edition), shown);
    }

    void doi_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("doi");
        QTest::newRow("bare") << QStringLiteral("10.1000/xyz123")
                              << QStringLiteral("10.1000/xyz123");
        QTest::newRow("doi:") << QStringLiteral(" doi:10.1000/a(b)c ")
                              << QStringLiteral("10.1000/a(b)c");
        // In an address the DOI is percent-encoded: %2F has to become a slash again, or the same
        // DOI would compare as different.
        QTest::newRow("address") << QStringLiteral("https://doi.org/10.1002/anie.2020%2F1")
                                 << QStringLiteral("10.1002/anie.2020/1");
        QTest::newRow("old address")
            << QStringLiteral("http://dx.doi.org/10.1000/x") << QStringLiteral("10.1000/x");
        // An empty result means that the text as a whole is not a DOI. One in the middle of a
        // sentence or behind another host is not picked out.
        QTest::newRow("not a DOI") << QStringLiteral("11.1000/x") << QString();
        QTest::newRow("text around") << QStringLiteral("siehe 10.1000/x") << QString();
        QTest::newRow("other host") << QStringLiteral("https://example.org/10.1000/x") << QString();
        // DOIs do not depend on case, so lower case is the form in which they are compared.
        QTest::newRow("upper case")
            << QStringLiteral("10.1000/ABC.x") << QStringLiteral("10.1000/abc.x");
        QTest::newRow("prefix and address")
            << QStringLiteral("doi:https://doi.org/10.1000/XYZ") << QStringLiteral("10.1000/xyz");
        QTest::newRow("DOI: with a blank")
            << QStringLiteral("DOI: 10.1000/x") << QStringLiteral("10.1000/x");
        QTest::newRow("address without scheme")
            << QStringLiteral("doi.org/10.1000/x") << QStringLiteral("10.1000/x");
        QTest::newRow("www") << QStringLiteral("https://www.doi.org/10.1000/x")
                             << QStringLiteral("10.1000/x");
    }
    void doi()
    {
        QFETCH(QString, text);
        QFETCH(QString, doi);
        QCOMPARE(normalizedDoi(text), doi);
    }

    void fileInWindows1252()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("alt.bib"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The bytes FC, F6 and DF are ü, ö and ß in Windows-1252 and are not valid UTF-8 in these
        // places. The literal is split after \xDF because a hex escape takes in every hex digit
        // that follows, and the e of Größe is one.
        file.write("@book{b, author = {M\xFCller, Hans}, title = {Gr\xF6\xDF"
                   "e}, year = 2000}");
        // Closing writes out what QFile still buffers; the reader opens the file by its path and
        // would otherwise risk finding it incomplete.
        file.close();
        Result<QList<Reference>> read = readReferenceFile(path);
        QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(read.error()));
        QCOMPARE(referenceRow(read->first()),
                 QStringList({QStringLiteral("Müller, H."), QStringLiteral("Größe. 2000")}));
        Result<QList<Reference>> missing = readReferenceFile(dir.filePath(QStringLiteral("x.bib")));
        QVERIFY(!missing.ok());
        QVERIFY(missing.error().contains(QStringLiteral("kann nicht geöffnet werden")));
    }

    // An import skips what the grid has, compared as `check` compares publications.
    void importPlan()
    {
        Grid grid(2, 6);
        // The first index is the column, 0 for the authors and 1 for the title, and the second is
        // the row. Both cells lie in row 2, with empty rows around them.
        QVERIFY(grid.setCell(0, 2, QStringLiteral("Müller, H.")));
        QVERIFY(grid.setCell(1, 2, QStringLiteral("Straße")));
        Result<QList<Reference>> read =
            readBibtex(QStringLiteral("@misc{a, author = {Mueller, Hans}, title = {Strasse}}\n"
                                      "@misc{b, author = {Ott, Uwe}, title = {Neu}}\n"
                                      "@misc{c, author = {Ott, U.}, title = {neu.}}\n"
                                      "@misc{d, year = 2000}\n"
                                      "@misc{e, author = {Weber, Anna}, title = {Auch neu}}\n"));
        QVERIFY(read.ok());
        // Entry a matches the grid although ü and ß are written ue and ss. Entry b is new, and c
        // repeats b but for the first name, the case and a full stop, so references are also
        // compared with those accepted before them. Entry d has neither authors nor title and
        // counts as empty, not as skipped; e is new. That makes 2 + 2 + 1 for five entries.
        const PublicationImport import = planPublicationImport(grid, read.value());
        QCOMPARE(import.rows,
                 QList<QStringList>({{QStringLiteral("Ott, U."), QStringLiteral("Neu")},
                                     {QStringLiteral("Weber, A."), QStringLiteral("Auch neu")}}));
        QCOMPARE(import.skipped, 2);
        QCOMPARE(import.empty, 1);
        QCOMPARE(import.summary(),
                 QStringLiteral("2 Veröffentlichungen übernommen, 2 schon vorhandene "
                                "übersprungen, 1 Angabe ohne Autor und Titel übersprungen."));
    }

    // The same work is skipped by its DOI once normalised, or by its title and year, whatever
    // the authors look like; two DOIs that differ are two works.
    void importDuplicates_data()
    {
        QTest::addColumn<QString>("cell"); // the second cell of a row the grid holds
        QTest::addColumn<QString>("csl");  // the reference imported
        QTest::addColumn<bool>("skipped");
        const QString article = QStringLiteral(
            "Korrosion von Bewehrungsstahl. Materials and Corrosion 74 (2023), S. 1603–1615. "
            "doi:10.5555/MWT.2023.112");
        QTest::newRow("same DOI as an address, other title")
            << article
            << QStringLiteral("{\"title\": \"Corrosion of rebar\", \"DOI\": "
                              "\"https://doi.org/10.5555/mwt.2023.112\", \"author\": "
                              "[{\"family\": \"Carberry\"}]}")
            << true;
        // Title and year agree here, but both sides have a DOI and the two differ. The DOI
        // decides, and the reference is imported.
        QTest::newRow("other DOI, same title and year")
            << article
            << QStringLiteral("{\"title\": \"Korrosion von Bewehrungsstahl\", \"DOI\": "
                              "\"10.5555/mwt.2023.999\", \"issued\": {\"date-parts\": [[2023]]}}")
            << false;
        // Only the reference has a DOI, so title and year decide. The hyphens in the cell and the
        // en dashes in the reference must compare as equal, and a comma may end the title in the
        // cell.
        QTest::newRow("same title and year, typed by hand without DOI")
            << QStringLiteral("Feuchtetransport in Holz-Beton-Verbunddecken, Bauphysik 46, 2024")
            << QStringLiteral("{\"title\": \"Feuchtetransport in Holz–Beton–Verbunddecken\", "
                              "\"DOI\": \"10.5555/b.2024.017\", \"author\": [{\"family\": "
                              "\"Carberry\", \"given\": \"Josiah\"}], \"issued\": "
                              "{\"date-parts\": [[2024, 3]]}}")
            << true;
        QTest::newRow("same title, other year")
            << QStringLiteral("Feuchtetransport in Holz-Beton-Verbunddecken. Bauphysik 46 (2024)")
            << QStringLiteral("{\"title\": \"Feuchtetransport in Holz-Beton-Verbunddecken\", "
                              "\"issued\": {\"date-parts\": [[2025]]}}")
            << false;
        // The year agrees and the cell begins with the word Beton, but its title goes on after it.
        // Comparing the beginning alone would drop a different work.
        QTest::newRow("a title that only begins the row's")
            << QStringLiteral("Beton im Wasserbau. Berlin: Springer, 2020")
            << QStringLiteral("{\"title\": \"Beton\", \"issued\": {\"date-parts\": [[2020]]}}")
            << false;
        // The counterpart to the row above: a colon within the title must not be taken for its
        // end.
        QTest::newRow("a title with a colon")
            << QStringLiteral("Rissbildung in jungem Beton: Messungen. In: Tagungsband, 2024")
            << QStringLiteral("{\"title\": \"Rissbildung in jungem Beton: Messungen\", "
                              "\"issued\": {\"date-parts\": [[2024]]}}")
            << true;
    }
    void importDuplicates()
    {
        QFETCH(QString, cell);
        QFETCH(QString, csl);
        QFETCH(bool, skipped);
        Grid grid(2, 3);
        QVERIFY(grid.setCell(0, 1, QStringLiteral("Carberry, J.")));
        QVERIFY(grid.setCell(1, 1, cell));
        const Result<QList<Reference>> read = readCslJson(csl.toUtf8());
        QVERIFY(read.ok());
        // Twice: the second is a duplicate of the first whether or not the grid had it.
        const PublicationImport import = planPublicationImport(grid, read.value() + read.value());
        // If the grid has the work, both copies are skipped. If not, the first becomes a row and
        // only the second is skipped.
        QCOMPARE(import.skipped, skipped ? 2 : 1);
        QCOMPARE(import.rows.size(), skipped ? 0 : 1);
    }

    // The README shows the patterns the code has.
    void readmeShowsPatterns()
    {
        QFile readme(QStringLiteral(LUVE_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        const QStringList patterns = rowPatternTable();
        // A fixed count, so a pattern added or removed has to be changed here as well as in the
        // README.
        QCOMPARE(patterns.size(), 7);
        for (const QString &line : patterns) {
            // Everything after the first tab is the pattern. The README must show it in straight
            // double quotes, character for character.
            const QString pattern = line.section(u'\t', 1);
            QVERIFY2(text.contains(u'"' + pattern + u'"'), qPrintable(pattern));
        }
    }

    // pandoc reads the BibLaTeX fixtures on its own; what both read must agree.
    void pandocAgrees()
    {
        const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
        // Without pandoc the test fails instead of being skipped, so a missing tool cannot pass
        // for agreement.
        QVERIFY2(!pandoc.isEmpty(), "pandoc is missing: tools/install-deps.sh installs it");
        const QDir fixtures(QStringLiteral(LUVE_FIXTURES "/references"));
        const QStringList files = fixtures.entryList({QStringLiteral("*.bib")}, QDir::Files);
        QVERIFY(!files.isEmpty());
        // Compared as letters and digits only: pandoc writes CO_2 and changes title case.
        auto key = [](const QString &text) {
            QString out;
            // Punctuation and blanks drop out, so CO_2 and CO2 both become co2, and a page range
            // is the same with a hyphen or an en dash. In return, a difference in punctuation
            // alone goes unnoticed here.
            for (QChar c : text.toLower()) {
                if (c.isLetterOrNumber())
                    out += c;
            }
            return out;
        };
        int compared = 0;
        for (const QString &name : files) {
            QProcess process;
            process.start(pandoc,
                          {QStringLiteral("-f"), QStringLiteral("biblatex"), QStringLiteral("-t"),
                           QStringLiteral("csljson"), fixtures.filePath(name)});
            // The limit is in milliseconds, one minute per file.
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
            const QJsonArray items =
                QJsonDocument::fromJson(process.readAllStandardOutput()).array();
            Result<QList<Reference>> ours = readReferenceFile(fixtures.filePath(name));
            QVERIFY2(ours.ok(), ours.ok() ? "" : qPrintable(ours.error()));
            // Entries are paired by position, so both readers must give the same number in the
            // same order. Equal sizes also keep at(i) within our list.
            QCOMPARE(ours->size(), items.size());
            for (qsizetype i = 0; i < items.size(); ++i) {
                const QJsonObject item = items.at(i).toObject();
                const Reference &r = ours->at(i);
                const QString where = name + u' ' + item.value(u"id").toString();
                QStringList theirAuthors;
                for (const QJsonValue &a : item.value(u"author").toArray()) {
                    const QJsonObject o = a.toObject();
                    // This is how the closing "and others" of a list of authors arrives from
                    // pandoc. It is not a person and is left out, so our list must not hold it as
                    // an author either.
                    if (o.value(u"literal").toString() == u"others")
                        continue;
                    // Pandoc splits off particles such as "von", while our family name includes
                    // them. Joined and reduced by key, both give for example "vonberg". First
                    // names are not compared.
                    theirAuthors.append(key(o.contains(u"literal")
                                                ? o.value(u"literal").toString()
                                                : o.value(u"dropping-particle").toString() +
                                                      o.value(u"non-dropping-particle").toString() +
                                                      o.value(u"family").toString()));
                }
                QStringList ourAuthors;
                for (const PersonName &n : r.authors)
                    ourAuthors.append(key(n.literal.isEmpty() ? n.family : n.literal));
                QVERIFY2(ourAuthors == theirAuthors, qPrintable(where));
                const QJsonArray dateParts =
                    item.value(u"issued").toObject().value(u"date-parts").toArray();
                // The year is the first number of the first date: [[2024, 3]] gives 2024. Without
                // a date the text is empty, and our year must then be empty too.
                const QString theirYear =
                    dateParts.isEmpty()
                        ? QString()
                        : QString::number(dateParts.first().toArray().first().toInt());
                QVERIFY2(r.year == theirYear, qPrintable(where + u' ' + r.year + u' ' + theirYear));
                QVERIFY2(key(r.title) == key(item.value(u"title").toString()),
                         qPrintable(where + u' ' + r.title));
                QVERIFY2(key(r.container) == key(item.value(u"container-title").toString()),
                         qPrintable(where + u' ' + r.container));
                // The fields every row keeps, where pandoc reads them: a thesis's and a
                // report's institution is its publisher there.
                const bool institution =
                    r.kind == ReferenceKind::Thesis || r.kind == ReferenceKind::Report;
                const QList<std::pair<QString, const char16_t *>> fields = {
                    {institution ? r.school : r.publisher, u"publisher"},
                    {r.place, u"publisher-place"},
                    {r.edition, u"edition"},
                    {r.series, u"collection-title"},
                    {r.seriesNumber, u"collection-number"},
                    {r.number, u"number"},
                    {r.volume, u"volume"},
                    {r.pages, u"page"},
                };
                // Within this loop name is the CSL field and hides the file name of the outer
                // loop, which is still part of where. A field pandoc does not give reads as empty
                // text, so a value that only one side has is a mismatch.
                for (const auto &[ourValue, name] : fields) {
                    const QString theirs = item.value(QStringView(name)).toString();
                    QVERIFY2(key(ourValue) == key(theirs),
                             qPrintable(where + u' ' + QString::fromUtf16(name) + u' ' + ourValue +
                                        QStringLiteral(" / ") + theirs));
                }
                QStringList theirEditors;
                for (const QJsonValue &e : item.value(u"editor").toArray())
                    theirEditors.append(key(e.toObject().value(u"family").toString()));
                QStringList ourEditors;
                for (const PersonName &n : r.editors)
                    ourEditors.append(key(n.literal.isEmpty() ? n.family : n.literal));
                QVERIFY2(ourEditors == theirEditors, qPrintable(where));
                const QString theirDoi = item.value(u"DOI").toString();
                // Only pandoc's DOI is normalised here; ours must already be in that form when it
                // leaves the reader.
                if (!theirDoi.isEmpty())
                    QCOMPARE(r.doi, normalizedDoi(theirDoi));
                ++compared;
            }
        }
        // Entries are counted after their last check. The minimum keeps the test from passing on
        // fixtures that have shrunk or yield nothing; more entries are fine.
        QVERIFY(compared >= 11);
    }
};

// Supplies main() with a QCoreApplication and no GUI, so the tests need no display. The moc output
// is included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestReaders)
#include "tst_readers.moc"
