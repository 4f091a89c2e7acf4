// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/export.h"
#include "markup/import.h"
#include "projectfile/cp1252.h"
#include "projectfile/reader.h"

#include <QFile>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Feeds byte strings and fixture files to the project file reader and compares the entry it
// builds, condensed to one line of text by summary and gridSummary. The tables follow the reader's
// path: bytes are decoded and joined to lines, elements are scanned, and their contents go to
// fields, grid rows or the description. Where the reader can go straight from the bytes, the
// result is also held against the way through the joined text. Very large inputs at the end check
// time and memory.
QString gridSummary(const Grid &grid)
{
    QStringList rows;
    // Row 0 is not shown, though the count in front includes it. One filled row reads
    // "5{1:t,v,n,z}": row 0, row 1 and three empty rows.
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (!grid.isRowEmpty(row))
            rows.append(QString::number(row) + u':' + grid.row(row).join(u','));
    }
    return QString::number(grid.rowCount()) + u'{' + rows.join(u' ') + u'}';
}

// The single-valued fields, keywords, grids and warnings of an entry on one line: only what is
// set shows, so each expectation names just what the case is about.
QString summary(const OpenedFile &opened)
{
    const ProjectRecord &r = opened.record;
    QStringList parts;
    // This order, not that of the file, decides how the line reads: "<PRO>" before "<IN>" still
    // gives "in=...; pro=...".
    const std::pair<const char *, const QString *> texts[] = {
        {"fb", &r.fbnr},    {"in", &r.instkenn},    {"ab", &r.abkenn},
        {"ind", &r.laufnr}, {"fr", &r.drittmittel}, {"pro", &r.Name}};
    for (const auto &[key, value] : texts) {
        // A field that was read as empty looks the same as one that is absent.
        if (!value->isEmpty())
            parts.append(QLatin1StringView(key) + u'=' + *value);
    }
    // The bars keep empty keywords visible: "a", an empty one and a blank give "[a|| ]".
    if (!r.Register.isEmpty())
        parts.append(u"sr=["_s + r.Register.join(u'|') + u']');
    // Compared with a fresh grid, so a grid that has only gained empty rows shows up as well.
    if (r.wissenschaftler != Grid(kScientistColumns))
        parts.append(u"w="_s + gridSummary(r.wissenschaftler));
    if (r.veroeffentlichungen != Grid(kPublicationColumns))
        parts.append(u"v="_s + gridSummary(r.veroeffentlichungen));
    // Only says that there is a description. Tests that care about its content compare rtftext
    // themselves.
    if (!r.rtftext.isEmpty())
        parts.append(u"inh"_s);
    // The encoding warning is not among these; encoding() checks it on its own.
    if (!opened.warnings.isEmpty())
        parts.append(u"warnings="_s + QString::number(opened.warnings.size()));
    return parts.join(u"; "_s);
}

// Ends the whole run if the file is missing. Empty bytes would be valid input and would only show
// as a puzzling difference later.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(LUVE_FIXTURES "/projectfile/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

} // namespace

class TestReader : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The joined text ends each line in CR LF, whatever ended it in the file, and adds that to
        // a last line without an end.
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("CR LF") << "a\r\nb\r\n"_ba << u"a\r\nb\r\n"_s;
        QTest::newRow("last line without end") << "a\r\nb"_ba << u"a\r\nb\r\n"_s;
        QTest::newRow("lone CR ends a line") << "a\rb\r"_ba << u"a\r\nb\r\n"_s;
        // Read as CR, CR LF, CR: three empty lines. A CR directly before an LF belongs to it and
        // doesn't end a line of its own.
        QTest::newRow("empty lines") << "\r\r\n\r"_ba << u"\r\n\r\n\r\n"_s;
        QTest::newRow("lone CR after CR LF lines") << "a\r\nb\rc\r\n"_ba << u"a\r\nb\r\nc\r\n"_s;
        // The first CR ends "b", and the CR LF then ends an empty line.
        QTest::newRow("CR before the final CR LF") << "a\r\nb\r\r\n"_ba << u"a\r\nb\r\n\r\n"_s;
        // An LF without a CR before it is an ordinary character. It stays in the text, and the
        // line end comes after it.
        QTest::newRow("LF only is one long line") << "a\nb\n"_ba << u"a\nb\n\r\n"_s;
        QTest::newRow("LF CR") << "a\n\rb"_ba << u"a\n\r\nb\r\n"_s;
        // Nothing from 0x1A on is read, not even the line break behind it; "b" gets its end as a
        // last line does.
        QTest::newRow("0x1A ends the file") << "a\r\nb\x1A\r\nc"_ba << u"a\r\nb\r\n"_s;
        QTest::newRow("0x1A first") << "\x1A<FB>1</FB>"_ba << QString();
        QTest::newRow("NUL is kept") << QByteArray("a\0b", 3) << u"a\u0000b\r\n"_s;
        QTest::newRow("Windows-1252") << "\x80\x81\xE4"_ba << u"€\u0081ä\r\n"_s;
        // These three bytes are also valid UTF-8, but a CJK letter, which no entry holds.
        QTest::newRow("Windows-1252 that is valid UTF-8") << "\xE4\x80\x81"_ba << u"ä€\u0081\r\n"_s;
        QTest::newRow("UTF-8") << "a\rGr\xC3\xB6\xC3\x9F\xE2\x82\xAC"_ba << u"a\r\nGröß€\r\n"_s;
        // The literal is in two parts because a hex escape takes in all hex digits that follow:
        // "\xBFa" would be one escape. The UTF-8 rows of encoding_data are split for the same
        // reason.
        QTest::newRow("UTF-8 byte order mark left out") << "\xEF\xBB\xBF"
                                                           "a"_ba
                                                        << u"a\r\n"_s;
    }

    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(joinedFileText(bytes), expected);
    }

    void scanner_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty file") << QByteArray() << QString();
        QTest::newRow("plain text without elements") << "Hallo\r\nWelt\r\n"_ba << QString();
        QTest::newRow("tag names in any case")
            << "<fb>1</fb><In>2</iN><AB>3</ab>"_ba << u"fb=1; in=2; ab=3"_s;
        QTest::newRow("header, junk, unknown tags and ENDE are skipped; reading goes on after ENDE")
            << "<!--- Erstellt --->x<FOO>bar</FOO><FB>1</FB>y<ENDE>\r\n<IND>4</IND>"_ba
            << u"fb=1; ind=4"_s;
        QTest::newRow("a tag inside an element is content")
            << "<PRO>a <b>fett</b> c</PRO>"_ba << u"pro=a <b>fett</b> c"_s;
        // Inside an element only its own closing tag counts, so "<FB>" up to "</FB>" is part of
        // the title and the field fb stays empty.
        QTest::newRow("elements do not nest")
            << "<PRO><FB>1</FB>x</PRO>"_ba << u"pro=<FB>1</FB>x"_s;
        // The blank already ends the tag, so the '>' is the first character of the content: "fb="
        // followed by ">12".
        QTest::newRow("blank before '>' of an opening tag") << "<FB >12</FB>"_ba << u"fb=>12"_s;
        // Here too the blank ends the tag. The '>' then stands outside any element and is skipped.
        QTest::newRow("blank before '>' of a closing tag")
            << "<FB>12</FB ><IN>x</IN>"_ba << u"fb=12; in=x"_s;
        QTest::newRow("a blank ends the tag: no attributes")
            << "<FB x=1>2</FB>"_ba << u"fb=x=1>2"_s;
        // The length is given because of the NUL: 5 for the tag, 16 for the content, 6 for the
        // closing tag.
        QTest::newRow("line breaks and NUL removed from single values")
            << QByteArray("<PRO>Mehr-\r\nzei\nlig\0!</PRO>", 27) << u"pro=Mehr-zeilig!"_s;
        QTest::newRow("LF-only file") << "<FB>1</FB>\n<PRO>a\nb</PRO>\n"_ba << u"fb=1; pro=ab"_s;
        QTest::newRow("later element replaces earlier") << "<FB>1</FB><FB>2</FB>"_ba << u"fb=2"_s;
        QTest::newRow("code fields keep their whole length")
            << "<FB>12345</FB>"_ba << u"fb=12345"_s;
        QTest::newRow("'>' and '&' in values") << "<PRO>x > y & z</PRO>"_ba << u"pro=x > y & z"_s;
        // The reader keeps empty keywords as they come; it is on saving that they are dropped.
        QTest::newRow("keywords, empty one included")
            << "<SR>a</SR><SR></SR><SR> </SR>"_ba << u"sr=[a|| ]"_s;

        // A '<' that ends a tag starts the next one.
        QTest::newRow("a<b") << "<PRO>a<b</PRO><FB>1</FB>"_ba << u"fb=1; pro=a<b"_s;
        QTest::newRow("a<") << "<PRO>a<</PRO><FB>1</FB>"_ba << u"fb=1; pro=a<"_s;
        QTest::newRow("p<0.05") << "<FR>p<0.05</FR>"_ba << u"fr=p<0.05"_s;
        // Of the four '<' after the opening tag, three are content and the fourth starts the
        // closing tag.
        QTest::newRow("many '<'") << "<PRO><<<</PRO><IN>x</IN>"_ba << u"in=x; pro=<<<"_s;
        // The '<' that ends the opening tag is not used up: it is the first character of the
        // content.
        QTest::newRow("opening tag ended by '<'") << "<PRO<b>x</PRO>"_ba << u"pro=<b>x"_s;
        QTest::newRow("closing tag ended by '<'") << "<FB>1</FB<IN>2</IN>"_ba << u"fb=1; in=2"_s;
        // "<bc" is still unfinished at the line end and runs on to the '<' of the closing tag. The
        // line break in it is then removed, as in any single value.
        QTest::newRow("a '<' before the line end")
            << "<PRO>a<bc\r\n</PRO>\r\n<FB>1</FB>"_ba << u"fb=1; pro=a<bc"_s;

        // Left open at the end: dropped, with a warning; earlier fields stay.
        QTest::newRow("element left open")
            << "<FB>1</FB><PRO>text<IN>2</IN>"_ba << u"fb=1; warnings=1"_s;
        QTest::newRow("0x1A inside an element") << "<FB>1\x1A</FB>"_ba << u"warnings=1"_s;
        // No warning, since no element was open when the text ended.
        QTest::newRow("unfinished tag outside an element") << "<FB>1</FB><END"_ba << u"fb=1"_s;

        // Row growth.
        QTest::newRow("one group fills row 1")
            << "<BWT>t</BWT><BWV>v</BWV><BWN>n</BWN><BWT2>z</BWT2>"_ba << u"w=5{1:t,v,n,z}"_s;
        // BWT begins a group. Row 1 already holds "v" by then, so "t" goes to row 2, and the grid
        // has 1 + 2 + 3 = 6 rows.
        QTest::newRow("BWV before BWT") << "<BWV>v</BWV><BWT>t</BWT>"_ba << u"w=6{1:,v,, 2:t,,,}"_s;
        // A new group takes a new row only if the current one has content. After two empty
        // elements row 1 is still empty, so "t" lands there.
        QTest::newRow("empty group is reused")
            << "<BWT></BWT><BWN></BWN><BWT>t</BWT>"_ba << u"w=5{1:t,,,}"_s;
        // VN begins a group, VT doesn't. So "c" opens row 2, and the second VT of that group puts
        // "d" in the cell the empty one left free.
        QTest::newRow("publications")
            << "<VN>a</VN><VT>b</VT><VN>c</VN><VT></VT><VT>d</VT>"_ba << u"v=6{1:a,b 2:c,d}"_s;
        QTest::newRow("five groups give nine rows")
            << "<BWT>1</BWT><BWT>2</BWT><BWT>3</BWT><BWT>4</BWT><BWT>5</BWT>"_ba
            << u"w=9{1:1,,, 2:2,,, 3:3,,, 4:4,,, 5:5,,,}"_s;
    }

    void scanner()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QCOMPARE(summary(parseProjectFile(bytes)), expected);
    }

    // What the description element hands to the markup import.
    void description_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("markup");
        // Line breaks are part of a description, unlike in single values. The lone CR has become
        // CR LF by the joining of lines.
        QTest::newRow("several lines keep CR LF") << "<INH>a\r\nb\rc</INH>"_ba << u"a\r\nb\r\nc"_s;
        QTest::newRow("LF-only file keeps its LFs") << "<INH>a\nb</INH>\n"_ba << u"a\nb"_s;
        QTest::newRow("tags and '<' stay")
            << "<INH><b>x</b> p<0.05</INH>"_ba << u"<b>x</b> p<0.05"_s;
        QTest::newRow("lower case") << "<inh>x</Inh>"_ba << u"x"_s;
        // Only a second element with content replaces the first.
        QTest::newRow("an empty second element changes nothing")
            << "<INH>x</INH><INH></INH>"_ba << u"x"_s;
        QTest::newRow("a second element replaces the first")
            << "<INH>x</INH><INH>y</INH>"_ba << u"y"_s;
    }

    void description()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, markup);
        // The expectation goes through the same import, so this tests what is handed over and not
        // the import itself.
        QCOMPARE(parseProjectFile(bytes).record.rtftext, html2rtf(markup));
    }

    // A file whose lines all end in CR LF is read straight from its bytes, any other file
    // through its decoded and joined text. Both ways must give the same entry; the cases sit
    // where the two differ in what they look at: bytes the code page maps elsewhere, plain
    // text longer than one vector, and the description's closing tag in all its shapes.
    void bytesAndTextAgree_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray words = "W\xE4rme \x80 \x9F\x81 \x93zitiert\x94 \x8D\x8F\x90\x9D"_ba;
        QTest::newRow("code page bytes in every field")
            << "<FB>\x80\x9F</FB>\r\n<PRO>"_ba + words + "</PRO>\r\n<INH>"_ba + words.repeated(9) +
                   "</INH>\r\n<BWN>\x8A</BWN>\r\n"_ba;
        QByteArray alone = "<INH>"_ba;
        // The number of 'a' before the byte changes with its value, so the special bytes fall on
        // different places of a vector: 0x7F is 127, and 127 % 23 = 12; for 0x80 it is 13. The 'b'
        // after it keep the next special byte at a distance.
        for (int b = 0x7F; b <= 0xFF; ++b)
            alone += QByteArray(b % 23, 'a') + char(b) + QByteArray(17, 'b');
        QTest::newRow("each byte from 0x7F on alone in a long word") << alone + "</INH>\r\n"_ba;
        QTest::newRow("entities and tags around code page bytes")
            << "<INH>\x84&auml;\x85<b>\x86</b>&alpha;\x87&\x88uml; &\xE4uml;&omegaquer;&auml </INH>\r\n"_ba;
        // The blank ends the first closing tag; the '<' ends the second and at the same time
        // starts "<FB>".
        QTest::newRow("closing tag in lower case, ended by a blank or by '<'")
            << "<INH>a</inh >\r\n<INH>b</InH<FB>1</FB>\r\n"_ba;
        // Three near misses: a name that goes on, the closing tag of another element, and a tag
        // that the file's end cuts off. None of them may close the description.
        QTest::newRow("no closing tag: longer name, cut off, at the very end")
            << "<INH>a</INHX>b</IN>c</INH\r\n"_ba;
        QTest::newRow("empty description element, ended by '<'") << "<INH<FB>1</FB></INH>\r\n"_ba;
        QTest::newRow("closing tag right after a tag cut short")
            << "<INH>x<b</INH>\r\n<PRO>p</PRO>\r\n"_ba;
        // The entity is broken by the line end, so what is pending at the CR LF has to be treated
        // alike in both ways.
        QTest::newRow("entity pending across the export's break")
            << "<INH>"_ba + QByteArray(90, 'a') + " &au\r\nml; <b>&\r\n</INH>\r\n"_ba;
        QTest::newRow("left open") << "<FB>1</FB>\r\n<INH>a<b>b\r\n"_ba;
        QTest::newRow("written file") << fixture("full.txt");
    }

    void bytesAndTextAgree()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(bytes.endsWith("\r\n")); // else both ways read the text
        const OpenedFile fromBytes = parseProjectFile(bytes);
        // The reference: decoding and joining come first, then the text is scanned. The warnings
        // are compared as well, so an element left open must be noticed both ways.
        const OpenedFile fromText = scanProjectText(joinedFileText(bytes));
        QCOMPARE(fromBytes.record, fromText.record);
        QCOMPARE(fromBytes.warnings, fromText.warnings);
        QCOMPARE(fromBytes.elementCount, fromText.elementCount);
    }

    // A file written by hand in UTF-8 is read as UTF-8, and says so; one in Windows-1252 reads
    // as before, also where its bytes, or a short stretch of them, would pass for UTF-8.
    // warning: a part of the encoding warning, empty where there must be none.
    void encoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // Whether the file counts as UTF-8. A mark at the start doesn't settle it by itself, as
        // the Windows-1252 rows with a mark show.
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("warning");
        const QString readAsUtf8 = u"als UTF-8 gelesen"_s;
        const QString markLeftOut = u"ohne die Markierung als Windows-1252 gelesen"_s;
        const QByteArray ascii(40, 'x'); // longer than one vector of the byte search
        QTest::newRow("UTF-8 umlauts") << "<PRO>Gr\xC3\xB6\xC3\x9F"
                                          "e</PRO>\r\n<INH>Gr\xC3\xB6\xC3\x9F"
                                          "e</INH>\r\n"_ba
                                       << u"pro=Größe; inh"_s << true << readAsUtf8;
        // The first byte above 0x7F comes only after more than 40 others, so the search must go on
        // past its first vector.
        QTest::newRow("UTF-8 late in a long file, LF lines")
            << "<FB>1</FB>\n<PRO>"_ba + ascii +
                   "\xC5\x81\xC3\xB3"
                   "d\xC5\xBA</PRO>\n"_ba
            << u"fb=1; pro="_s + QString::fromLatin1(ascii) + u"Łódź"_s << true << readAsUtf8;
        QTest::newRow("UTF-8 of every block an entry uses")
            << fixture("encoding/scripts-utf8.txt") << u"pro=Łódź Größe ẞ α Ж – € № → ≤"_s << true
            << readAsUtf8;
        // With ASCII content the mark alone decides for UTF-8. The same element without a mark,
        // further down, doesn't count as UTF-8.
        QTest::newRow("byte order mark, ASCII")
            << "\xEF\xBB\xBF<FB>1</FB>\r\n"_ba << u"fb=1"_s << true << readAsUtf8;
        QTest::newRow("byte order mark, UTF-8")
            << fixture("encoding/bom-utf8.txt") << u"pro=Größe"_s << true << readAsUtf8;
        // The rest is not UTF-8, so the mark is dropped, the text is read as Windows-1252, and the
        // warning says so.
        QTest::newRow("byte order mark, Windows-1252")
            << fixture("encoding/bom-1252.txt") << u"pro=Wärme"_s << false << markLeftOut;
        QTest::newRow("byte order mark, Windows-1252 that is valid UTF-8")
            << fixture("encoding/bom-mass-analyse-1252.txt") << u"pro=Maß–Analyse"_s << false
            << markLeftOut;
        QTest::newRow("noncharacters in UTF-8")
            << fixture("encoding/noncharacters-utf8.txt")
            << u"pro=Größe\uFFFD1\uFFFD2\uFFFD3\uFFFD; inh"_s << true
            << u"Die Nichtzeichen U+FFFF, U+FDD0, U+FFFE, U+FDEF darin dürfen in keinem Text "
               u"stehen "
               "und stehen als „\uFFFD“ im Eintrag."_s;
        // EF BF BF is U+FFFF. It is replaced by U+FFFD, and the warning names the character that
        // was there.
        QTest::newRow("one noncharacter in UTF-8")
            << "<PRO>\xEF\xBF\xBF</PRO>"_ba << u"pro=\uFFFD"_s << true
            << u"Das Nichtzeichen U+FFFF darin darf in keinem Text stehen"_s;
        // F6 can't begin a character in UTF-8, so these bytes leave only one reading.
        QTest::newRow("Windows-1252 umlauts") << "<PRO>Gr\xF6\xDF"
                                                 "e</PRO>\r\n"_ba
                                              << u"pro=Größe"_s << false << QString();
        QTest::newRow("Windows-1252 late in a long file")
            << "<PRO>"_ba + ascii + "\xE4</PRO>\r\n"_ba
            << u"pro="_s + QString::fromLatin1(ascii) + u"ä"_s << false << QString();
        // "ß–" is DF 96 and "ß…" DF 85: valid UTF-8, but NKo letters.
        QTest::newRow("Windows-1252 that is valid UTF-8, NKo")
            << fixture("encoding/mass-analyse-1252.txt") << u"fb=07; pro=Maß–Analyse; inh"_s
            << false << QString();
        QTest::newRow("Windows-1252 that is valid UTF-8, NKo, twice")
            << fixture("encoding/fuss-1252.txt") << u"pro=Fuß…; sr=[Fuß…]"_s << false << QString();
        // Valid UTF-8 of a script no entry is written in is taken for Windows-1252 too.
        QTest::newRow("UTF-8 of CJK letters")
            << fixture("encoding/tokio-utf8.txt")
            << u"pro=Tokio "_s + cp1252::decode("\xE6\x9D\xB1\xE4\xBA\xAC") << false << QString();
        // One encoding holds for the whole file. The lone F6 rules out UTF-8, so C3 B6 is read as
        // two characters although it would be a valid "ö".
        QTest::newRow("UTF-8 first, then Windows-1252")
            << "<PRO>\xC3\xB6 \xF6</PRO>\r\n"_ba << u"pro=Ã¶ ö"_s << false << QString();
        QTest::newRow("ASCII alone") << "<FB>1</FB>\r\n"_ba << u"fb=1"_s << false << QString();
        // What follows the end mark has no say in the choice of encoding, and before it there is
        // only ASCII.
        QTest::newRow("UTF-8 only behind 0x1A")
            << "<FB>1</FB>\r\n\x1A\xC3\xB6"_ba << u"fb=1"_s << false << QString();
    }

    void encoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, utf8);
        QFETCH(QString, warning);
        const OpenedFile opened = parseProjectFile(bytes);
        QCOMPARE(summary(opened), expected);
        QCOMPARE(opened.readAsUtf8, utf8);
        // Asked by itself, the check of the bytes must agree with what the parser has noted in the
        // entry.
        QCOMPARE(isUtf8File(bytes), utf8);
        if (warning.isEmpty())
            QCOMPARE(opened.encodingWarning, QString());
        else
            QVERIFY2(opened.encodingWarning.contains(warning), qPrintable(opened.encodingWarning));
        // The encoding warning has its own field. In this list it would look like an element left
        // open.
        QVERIFY(opened.warnings.isEmpty());
        // No noncharacter reaches the entry, the description included.
        const QString description = opened.record.rtftext.text();
        // summary shows a description only as "inh", so its text is searched here. In the
        // noncharacter rows each of these characters must have been replaced.
        for (char16_t c : {u'\uFFFE', u'\uFFFF', u'\uFDD0', u'\uFDEF'})
            QVERIFY(!description.contains(QChar(c)) && !opened.record.Name.contains(QChar(c)));
        // The bytes read as they stand give what the text does.
        const OpenedFile fromText = scanProjectText(joinedFileText(bytes));
        QCOMPARE(opened.record, fromText.record);
    }

    // The description is built in room for the rest of the file; a short one before a long
    // rest must not keep that room.
    void shortDescriptionKeepsLittleMemory()
    {
        // Four MiB follow the short description. Room reserved for all of that would be far above
        // the limit of 65536 characters set below.
        const QByteArray bytes =
            "<INH>kurz</INH>\r\n<VT>"_ba + QByteArray(4 * 1024 * 1024, 'x') + "</VT>\r\n"_ba;
        const OpenedFile opened = parseProjectFile(bytes);
        QCOMPARE(opened.record.rtftext.text(), u"kurz\r"_s);
        QCOMPARE_LT(opened.record.rtftext.text().capacity(), 64 * 1024);
    }

    void warningNamesElement()
    {
        const OpenedFile opened =
            parseProjectFile("<FB>1</FB>\r\n<pro>Projekt\r\n<IN>x</IN>\r\n"_ba);
        // The title is never closed, and "<IN>" within it is its content. So there is one warning
        // and not two, and it names the element in capitals although the file has it in small
        // letters.
        QCOMPARE(opened.warnings.size(), 1);
        QVERIFY2(opened.warnings.first().contains(u"„PRO“"_s), qPrintable(opened.warnings.first()));
    }

    void handMadeFile()
    {
        const OpenedFile opened = parseProjectFile(fixture("handmade.txt"));
        // In the grid the first name comes in row 1 and the title in row 2, as in the scanner case
        // where BWV stands before BWT.
        QCOMPARE(
            summary(opened),
            u"fb=07; in=x; pro=Mehr-zeilig; sr=[nach dem Ende]; w=6{1:,Vor,, 2:Prof.,,,}; inh; "
            u"warnings=1"_s);
        // The LF stays in the description, while the title of the same file is put together to one
        // line.
        QCOMPARE(opened.record.rtftext, html2rtf(u"a\nb"_s));
        // The one warning belongs to an author element left open. Its text is dropped, so the
        // summary has no "v=".
        QVERIFY(opened.warnings.first().contains(u"„VN“"_s));
    }

    void writtenFile()
    {
        const OpenedFile opened = parseProjectFile(fixture("full.txt"));
        // The commas within the publication are followed by a blank, the one between its two cells
        // is not: "Meier, A." and "Titel, Ort, 2004". The last keyword consists of two blanks and
        // is kept.
        QCOMPARE(
            summary(opened),
            u"fb=12; in=ab; ab=cd; ind=01; fr=Deutsche Forschungsgemeinschaft (DFG); pro=Größe & "
            u"Wirkung: x > y, 5 €; "
            u"sr=[Alpha|Ein Stichwort, das so lang ist, dass es im Eingabefeld sicher über mehr "
            u"als eine Zeile "
            u"umbrochen wird|  ]; w=6{1:Dr.,Anna,Meier, 2:,,Schulz,}; v=5{1:Meier, A.,Titel, Ort, 2004}; inh"_s);
        QCOMPARE(rtf2html(opened.record.rtftext), u"Erste Zeile\r\nZweite Zeile mit p<0.05"_s);
    }

    void stripnewlines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing to strip") << u" a b "_s << u" a b "_s;
        // CR, LF and NUL are taken out wherever they stand, at the ends and in the middle.
        QTest::newRow("CR LF NUL") << u"\r\na\u0000b\nc\r"_s << u"abc"_s;
        QTest::newRow("other controls stay") << u"a\tb\u001A"_s << u"a\tb\u001A"_s;
    }

    void stripnewlines()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(luve::stripnewlines(text), expected);
    }

    // Tags that never end, or end at once, in bulk. A scanner that copies its tag buffer or
    // rescans would not finish these.
    void largeInputs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // 10485760 bytes. The rows with "<a" repeat it size / 2 times and so reach the same
        // length.
        const qsizetype size = 10 * 1024 * 1024;
        QTest::newRow("10 MB of '<'") << QByteArray(size, '<') << QString();
        QTest::newRow("10 MB of \"<a\"") << "<a"_ba.repeated(size / 2) << QString();
        // The tag runs to the end of the file without an end. It is no open element, so there is
        // no warning, and the field read before it stays.
        QTest::newRow("10 MB tag without end")
            << "<FB>1</FB><"_ba + QByteArray(size, 'a') << u"fb=1"_s;
        // Each '<' ends the tag before it and starts another, yet all of it is content. Not one
        // character may be lost, hence the length in the expectation.
        QTest::newRow("10 MB of \"<a\" inside an element")
            << "<PRO>"_ba + "<a"_ba.repeated(size / 2) + "</PRO><FB>1</FB>"_ba
            << u"fb=1; pro=<a...(10485760)"_s;
    }

    void largeInputs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        OpenedFile opened = parseProjectFile(bytes);
        // Cuts the long title to its first two characters and its length before the summary is
        // made, so a failure prints one short line and not ten megabytes.
        if (opened.record.Name.size() > 100)
            opened.record.Name = opened.record.Name.left(2) + u"...("_s +
                                 QString::number(opened.record.Name.size()) + u')';
        QCOMPARE(summary(opened), expected);
    }
};

QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
