// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/import.h"
#include "markup/importengine.h"
#include "markuptest.h"
#include "projectfile/cp1252.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

// Pins down how html2rtf() reads markup into runs, and that its fast path reads it no differently.
// markup() compares whole descriptions with their attributes, and wrapBreaks() looks at the text
// alone, to see which line breaks are taken out again. The two fastLoop tests go below html2rtf():
// one compares the default path with the rules-only path over many positions and both character
// sources, the other makes sure the fast loop itself handles each tag and entity instead of
// handing it over.
class TestImport : public QObject
{
    Q_OBJECT

private slots:
    void markup_data();
    void markup();
    void wrapBreaks_data();
    void wrapBreaks();
    void fastLoopKeepsTheRules_data();
    void fastLoopKeepsTheRules();
    void fastLoopKnowsEveryEvent();
};

namespace {
const QString kEnd = u"\r"_s; // the CR every non-empty markup leaves at the end
}

void TestImport::markup_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<Description>("expected");

    QTest::newRow("empty") << QString() << Description();
    QTest::newRow("plain") << u"abc"_s << desc({{u"abc\r"_s, fmt()}});

    // Tags change the caret for what follows; the final CR keeps the default attributes.
    QTest::newRow("H2O")
        << u"H<sup>2</sup>O"_s
        << desc({{u"H"_s, fmt()}, {u"2"_s, fmt("^")}, {u"O"_s, fmt("k")}, {kEnd, fmt()}});
    // There is no stack of open tags: </b> clears bold and leaves italic alone, so crossed tags
    // work.
    QTest::newRow("style tags toggle one flag")
        << u"<b><i>x</b>y</i>z"_s
        << desc({{u"x"_s, fmt("bi")}, {u"y"_s, fmt("i")}, {u"z"_s, fmt()}, {kEnd, fmt()}});
    QTest::newRow("style tag keeps colour")
        << u"<sub>a<b>b"_s << desc({{u"a"_s, fmt("_")}, {u"b"_s, fmt("b_")}, {kEnd, fmt()}});
    // Either closing level tag sets the colour to black, whichever level is open. The colour from
    // before the opening tag is not restored.
    QTest::newRow("</sup> while subscript sets black")
        << u"<sub>a</sup>b"_s << desc({{u"a"_s, fmt("_")}, {u"b"_s, fmt("k")}, {kEnd, fmt()}});
    // Black is not the same as the default colour, so the text splits into two runs although both
    // parts are at the normal level.
    QTest::newRow("</sub> with nothing open sets black")
        << u"a</sub>b"_s << desc({{u"a"_s, fmt()}, {u"b"_s, fmt("k")}, {kEnd, fmt()}});
    // Bold is off already, so the attributes do not change and the text stays one run, the final
    // CR included.
    QTest::newRow("</b> without <b>") << u"a</b>b"_s << desc({{u"ab\r"_s, fmt()}});
    QTest::newRow("unclosed <b>") << u"a<b>b"_s
                                  << desc({{u"a"_s, fmt()}, {u"b"_s, fmt("b")}, {kEnd, fmt()}});
    // The markup is not empty, so the final CR is added, and it does not take on the bold that the
    // tag has just switched on.
    QTest::newRow("markup of nothing but a tag") << u"<b>"_s << desc({{kEnd, fmt()}});

    // Whatever is no tag goes in as text.
    QTest::newRow("a < b") << u"a < b"_s << desc({{u"a < b\r"_s, fmt()}});
    QTest::newRow("x > y") << u"x > y"_s << desc({{u"x > y\r"_s, fmt()}});
    QTest::newRow("Smith & Jones") << u"Smith & Jones"_s << desc({{u"Smith & Jones\r"_s, fmt()}});
    QTest::newRow("paragraph mark") << u"a<p>b"_s << desc({{u"a<p>b\r"_s, fmt()}});
    QTest::newRow("tag in capitals") << u"<B>x</B>"_s << desc({{u"<B>x</B>\r"_s, fmt()}});
    QTest::newRow("tag with attribute")
        << u"<b class=x>y"_s << desc({{u"<b class=x>y\r"_s, fmt()}});
    // A tag has to match one of the eight to the letter. The closing <sup> is a real one, but no
    // text follows it, so all it does is vanish from the text.
    QTest::newRow("near the eight tags")
        << u"<s>a<su>b<supx>c</s>d<bx>e</i >f</sub x>g<sup>"_s
        << desc({{u"<s>a<su>b<supx>c</s>d<bx>e</i >f</sub x>g"_s, fmt()}, {kEnd, fmt()}});
    QTest::newRow("tag ended by a space") << u"<b >x"_s << desc({{u"<b >x\r"_s, fmt()}});
    // A "<" may be the start of a tag until something rules that out. The second one does: the
    // first goes in as text and the wait begins again.
    QTest::newRow("< restarts a pending tag")
        << u"<<b>x"_s << desc({{u"<"_s, fmt()}, {u"x"_s, fmt("b")}, {kEnd, fmt()}});
    // Text that begins like a tag but is none reads its entities as everywhere else.
    QTest::newRow("entity inside text that is no tag")
        << u"<&alpha;>"_s
        << desc({{u"<"_s, fmt()}, {u"a"_s, fmt("G")}, {u">"_s, fmt("T")}, {kEnd, fmt()}});
    // After a Greek letter the caret has the plain face set by name, not the empty face it started
    // with. That is why "|H|" and ">" differ from the first "<" in their attributes.
    QTest::newRow("bra-ket") << u"<&psi;|H|&psi;>"_s
                             << desc({{u"<"_s, fmt()},
                                      {u"y"_s, fmt("G")},
                                      {u"|H|"_s, fmt("T")},
                                      {u"y"_s, fmt("G")},
                                      {u">"_s, fmt("T")},
                                      {kEnd, fmt()}});
    QTest::newRow("umlaut in a run ended by a space")
        << u"<Gr&ouml;&szlig;e x"_s << desc({{u"<Größe x\r"_s, fmt()}});
    // The line break settles that no tag is coming, and the entity held back with the "<" must
    // still turn into its letter.
    QTest::newRow("umlaut in a run cut off by a line break")
        << u"<&auml;\r\nb"_s << desc({{u"<ä\r\nb\r"_s, fmt()}});
    QTest::newRow("unknown or unended entity in such a run stays text")
        << u"<&amp;&x>"_s << desc({{u"<&amp;&x>\r"_s, fmt()}});
    QTest::newRow("the eight tags keep their effect")
        << u"<b>&beta;</b>"_s << desc({{u"b"_s, fmt("bG")}, {kEnd, fmt()}});
    // The line break ends the pending tag, so the ">" on the next line has nothing to close and is
    // text too.
    QTest::newRow("line break inside a pending tag")
        << u"<b\r\nx>y"_s << desc({{u"<b\r\nx>y\r"_s, fmt()}});

    // Entities.
    QTest::newRow("umlauts") << u"&Auml;&Ouml;&Uuml;&szlig;&auml;&ouml;&uuml;"_s
                             << desc({{u"ÄÖÜßäöü\r"_s, fmt()}});
    // An umlaut goes in with the attributes in force and leaves the face alone, unlike a Greek
    // letter.
    QTest::newRow("umlaut keeps the caret")
        << u"<b>&auml;"_s << desc({{u"ä"_s, fmt("b")}, {kEnd, fmt()}});
    QTest::newRow("entity names are case-sensitive")
        << u"&AUML; &ALPHA;"_s << desc({{u"&AUML; &ALPHA;\r"_s, fmt()}});
    QTest::newRow("unknown entity") << u"&amp;x"_s << desc({{u"&amp;x\r"_s, fmt()}});
    QTest::newRow("Greek entity ended by a space")
        << u"&alpha x"_s << desc({{u"&alpha x\r"_s, fmt()}});
    // A second "&" acts like a second "<": the first becomes text and the entity is read from the
    // second.
    QTest::newRow("stray ; and &&")
        << u"a;&&alpha;"_s << desc({{u"a;&"_s, fmt()}, {u"a"_s, fmt("G")}, {kEnd, fmt()}});
    // Greek is stored as Latin letters in the Symbol face, not as Unicode Greek, so &theta; gives
    // "J" and &thetasym; gives "q".
    QTest::newRow("Greek letters") << u"&theta;&thetasym;&phi;&phi2;&sigma2;&omegaquer;&Omega;"_s
                                   << desc({{u"JqjfVvW"_s, fmt("G")}, {kEnd, fmt()}});
    QTest::newRow("face after Greek letter")
        << u"x&alpha;y"_s
        << desc({{u"x"_s, fmt()}, {u"a"_s, fmt("G")}, {u"y"_s, fmt("T")}, {kEnd, fmt()}});
    QTest::newRow("Greek letter keeps style and colour")
        << u"<sup><b>&beta;</b>x"_s
        << desc({{u"b"_s, fmt("b^G")}, {u"x"_s, fmt("^T")}, {kEnd, fmt()}});
    QTest::newRow("line break ends a pending entity")
        << u"&alpha\r\nx"_s << desc({{u"&alpha\r\nx\r"_s, fmt()}});

    // A tag, '<' or '>' ends a pending entity as a line break does: what came before it is
    // text, in the attributes in force where it stands.
    QTest::newRow("bold tag inside a pending entity")
        << u"&al<b>pha;x"_s << desc({{u"&al"_s, fmt()}, {u"pha;x"_s, fmt("b")}, {kEnd, fmt()}});
    // The "&" is still waiting for its ";" when </sup> arrives. It has to go in before the tag
    // takes effect, or it would come out black like the "x".
    QTest::newRow("superscript &")
        << u"6<sup>&</sup>x"_s
        << desc({{u"6"_s, fmt()}, {u"&"_s, fmt("^")}, {u"x"_s, fmt("k")}, {kEnd, fmt()}});
    QTest::newRow("bold &") << u"<b>&</b> und"_s
                            << desc({{u"&"_s, fmt("b")}, {u" und"_s, fmt()}, {kEnd, fmt()}});
    QTest::newRow("& before text that is no tag")
        << u"Tom&<Jerry> & Co"_s << desc({{u"Tom&<Jerry> & Co\r"_s, fmt()}});
    // Two things are pending here in turn: the "<" ends the entity, then the line break ends the
    // tag.
    QTest::newRow("& before a '<' cut by a line break")
        << u"A&<x\r\nB"_s << desc({{u"A&<x\r\nB\r"_s, fmt()}});
    QTest::newRow("> ends a pending entity") << u"&x>y;"_s << desc({{u"&x>y;\r"_s, fmt()}});

    // Ending in the middle: the tag first, then the entity.
    QTest::newRow("ends inside an entity") << u"Firma A&B"_s << desc({{u"Firma A&B\r"_s, fmt()}});
    QTest::newRow("ends inside a tag") << u"x<su"_s << desc({{u"x<su\r"_s, fmt()}});
    // The "<" has already ended "&y", so at the end of the input only "<b" is left to put in. No
    // character is lost or moved.
    QTest::newRow("ends inside a tag after an entity")
        << u"x&y<b"_s << desc({{u"x&y<b\r"_s, fmt()}});

    // Line breaks in the description are CR LF, whatever the markup had.
    QTest::newRow("CR LF") << u"a\r\nb"_s << desc({{u"a\r\nb\r"_s, fmt()}});
    QTest::newRow("lone CR") << u"a\rb"_s << desc({{u"a\r\nb\r"_s, fmt()}});
    QTest::newRow("lone LF") << u"a\nb"_s << desc({{u"a\r\nb\r"_s, fmt()}});
    // Only CR followed by LF is one break. In the other order each stands for a break of its own,
    // which gives two.
    QTest::newRow("LF CR") << u"a\n\rb"_s << desc({{u"a\r\n\r\nb\r"_s, fmt()}});
    // The final CR comes after the break, so the text is CR LF CR and the last CR is no second
    // line break.
    QTest::newRow("markup of one line break") << u"\r\n"_s << desc({{u"\r\n\r"_s, fmt()}});
}

void TestImport::markup()
{
    QFETCH(QString, markup);
    QFETCH(Description, expected);
    QCOMPARE(html2rtf(markup), expected);
}

// A CR LF is taken out as a wrap break only if a space stands right before it and the count up to
// and including that space is above 80. Each expected text ends in the CR that the import adds.
void TestImport::wrapBreaks_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("text");

    const QString x79 = QString(79, u'x');
    const QString x80 = QString(80, u'x');
    const QString x85 = QString(85, u'x');

    QTest::newRow("after 85 x") << x85 + u" \r\ny"_s << x85 + u" y\r"_s;
    // 79 letters and the space make 80, which the export never breaks, so this CR LF must be the
    // user's own.
    QTest::newRow("count of 80 is content") << x79 + u" \r\ny"_s << x79 + u" \r\ny\r"_s;
    QTest::newRow("count of 81 is a break") << x80 + u" \r\ny"_s << x80 + u" y\r"_s;
    QTest::newRow("no space before it")
        << QString(90, u'x') + u"\r\ny"_s << QString(90, u'x') + u"\r\ny\r"_s;
    // The export wraps with CR LF. A lone LF is therefore content even past the limit, and only
    // its form changes.
    QTest::newRow("lone LF is content") << x85 + u" \ny"_s << x85 + u" \r\ny\r"_s;
    // The first CR LF is removed. The second has no space directly before it, so it stays as the
    // user's own.
    QTest::newRow("user break right after a break") << x85 + u" \r\n\r\ny"_s << x85 + u" \r\ny\r"_s;
    // The first break comes at 86 and is removed. From there 70 letters and a space make only 71,
    // so the second CR LF is kept.
    QTest::newRow("count restarts after a break")
        << x85 + u" \r\n"_s + QString(70, u'y') + u" \r\nz"_s
        << x85 + u" "_s + QString(70, u'y') + u" \r\nz\r"_s;
    // 50 letters, 2 for the CR LF, 30 letters and the space make 83. Starting again at the user's
    // own break would give 31 and leave the wrap break in the text.
    QTest::newRow("count runs across own line breaks")
        << QString(50, u'a') + u"\r\n"_s + QString(30, u'b') + u" \r\nz"_s
        << QString(50, u'a') + u"\r\n"_s + QString(30, u'b') + u" z\r"_s;
    // In markup this is 3 + 13 × 6 + 4 + 1 = 86, though the text has only 14 characters. The
    // import has to count as the export does, or wrap breaks would turn into content.
    QTest::newRow("tags and entities count")
        << u"<b>"_s + QString(13, u'x').replace(u'x', u"&auml;"_s) + u"</b> \r\nz"_s
        << QString(13, u'ä') + u" z\r"_s;
}

void TestImport::wrapBreaks()
{
    QFETCH(QString, markup);
    QFETCH(QString, text);
    QCOMPARE(visible(html2rtf(markup).plainText()), visible(text));
}

// The fast loop takes most of a long markup; whatever it does must be what the rules, taken
// one by one, do. Each piece is tried at every place in the loop's window of 32 and behind
// every kind of text, twice in a row, as text and as Windows-1252 bytes.
void TestImport::fastLoopKeepsTheRules_data()
{
    QTest::addColumn<QString>("piece");

    QTest::newRow("every tag") << u"a<b>b</b>c<i>d</i>e<sup>f</sup>g<sub>h</sub>i"_s;
    QTest::newRow("levels closed by the other tag") << u"x<sup>2</sub>y<sub>3</sup>z"_s;
    QTest::newRow("umlauts") << u"&Auml;&Ouml;&Uuml;&auml;&ouml;&uuml;&szlig;"_s;
    QTest::newRow("Greek, also in bold") << u"&alpha;&Omega;<b>&omegaquer;&thetasym;</b>&pi;"_s;
    QTest::newRow("entity ended by a space") << u"&auml &alpha x"_s;
    QTest::newRow("unknown entities") << u"&nbsp; &Alphaa; &al; &;"_s;
    QTest::newRow("entity cut by a tag") << u"&al<b>pha; &au</b>ml;"_s;
    QTest::newRow("entity cut by a line break") << u"&al\r\npha; "_s;
    QTest::newRow("formatted &") << u"6<sup>&</sup>x <b>&</b> &<i>&&</i>; &<&&>&>"_s;
    QTest::newRow("& before no tag") << u"Tom&<Jerry> & Co A&<x\r\nB &x>y; &<&auml;>"_s;
    QTest::newRow("ampersands") << u"a & b && c &&& d&"_s;
    QTest::newRow("no tags") << u"<B> <b <b/> <sup <bold> </> <> a<b c>d"_s;
    QTest::newRow("tag cut by a line break") << u"<su\r\np> <b\r\n>"_s;
    QTest::newRow("entities in no tag") << u"<&psi;|H|&psi;> <&auml;"_s;
    QTest::newRow("lone ends") << u"a > b ; c >; ;> >>"_s;
    QTest::newRow("line breaks") << u"a\r\nb\rc\nd\r\r\ne\n\r"_s;
    QTest::newRow("break after a space") << u"word \r\nword  \r\n \r\n"_s;
    // The name is longer than one window, so the "&" and its ";" are never seen together.
    QTest::newRow("long unknown entity") << u"&aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa;"_s;
    // 70 characters without an event fill at least one whole window of 32, wherever the piece
    // begins.
    QTest::newRow("long text between events") << QString(70, u'w') + u"<b>"_s + QString(33, u'w');
    // These characters all exist in Windows-1252 as bytes above 0x7F, so this row tries such bytes
    // in the byte source too.
    QTest::newRow("code page characters") << u"\u20AC\u201E\u201C\u00FF\u00E9<i>\u2013</i>"_s;
    // Several of these have a half that equals an event character: U+013C ends in 0x3C, the code
    // of "<", and U+0126 in 0x26, that of "&". A loop that looked at 8 bits only would take them
    // for events.
    QTest::newRow("characters above U+00FF")
        << u"\u013C\u013E\u0126\u3E3E\uFF1E\u0A0D\u263B&auml;"_s;
}

void TestImport::fastLoopKeepsTheRules()
{
    using namespace markupimport;
    QFETCH(QString, piece);
    // The fillers leave the caret in different states: in mid-word, after a space, in bold, after
    // an entity and at a line start. The last one brings the count past 80, so a CR LF right
    // behind it is a wrap break.
    const QStringList fillers{u"x"_s,      u"Wort "_s, u"<b>"_s,
                              u"&auml;"_s, u"\r\n"_s,  QString(90, u'x') + u" "_s};
    for (const QString &filler : fillers) {
        // 40 offsets cover all 32 places in the window and run on into the next one.
        for (int offset = 1; offset <= 40; ++offset) {
            // The last copy of the piece ends the markup, so it is also read where the input runs
            // out.
            const QString markup =
                QString(offset, u'.') + filler + piece + piece + QString(60, u'z') + piece;
            // This path never enters the fast loop, so its result is the measure for the two
            // below.
            const Description byRules = importMarkup<Utf16Source, NoStop, Path::RulesOnly>(
                QStringView(markup).utf16(), markup.size(), NoStop{});
            const auto where = [&] {
                return u"behind %1 characters of \"%2\""_s.arg(offset).arg(visible(filler));
            };
            const Description fromText =
                importMarkup<Utf16Source>(QStringView(markup).utf16(), markup.size(), NoStop{});
            QVERIFY2(fromText == byRules, qPrintable(where()));
            // Text that Windows-1252 cannot hold has no byte form to compare, so only the
            // comparison above applies.
            if (cp1252::firstUnencodable(markup) >= 0)
                continue;
            const QByteArray bytes = cp1252::encode(markup);
            const Description fromBytes =
                importMarkup<cp1252::MarkupSource>(bytes.data(), bytes.size(), NoStop{});
            QVERIFY2(fromBytes == byRules, qPrintable(u"bytes, "_s + where()));
        }
    }
}

// The fast loop leaves anything its table does not find to the rules, which read it the same
// way, only slower: so a tag or entity missing from the table shows only here.
void TestImport::fastLoopKnowsEveryEvent()
{
    using namespace markupimport;
    // The "x" in front of and between the events keeps them apart, so a stop can be traced to a
    // single one.
    QString markup = u"x"_s;
    for (const Tag &tag : kTags)
        markup += QLatin1StringView(tag.text.data(), qsizetype(tag.text.size())) + u'x';
    for (const entities::NamedEntity &named : entities::allEntities())
        markup += named.entity.toString() + u'x';
    // The z give the loop room to run on: the last event lies at least two margins before the end,
    // while a loop that misses nothing stops within one.
    markup += u"\r\nx>x;x"_s + QString(2 * Caret<Utf16Source>::kFastMargin, u'z');

    Caret<Utf16Source> caret(markup.size() + 1);
    qsizetype lineStart = 0;
    const qsizetype stoppedAt =
        caret.insertFast(QStringView(markup).utf16(), 1, markup.size(), lineStart);
    // A stop at an unknown event leaves the position too far from the end. The message then quotes
    // the 12 characters found there, which begin where the loop gave up.
    QVERIFY2(stoppedAt > markup.size() - Caret<Utf16Source>::kFastMargin,
             qPrintable(u"stopped at \"%1\""_s.arg(markup.mid(stoppedAt, 12))));
}

QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
