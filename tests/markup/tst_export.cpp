// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/export.h"
#include "markuptest.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

// Pins down the markup that rtf2html() writes for a description, character for character. The rows
// of markup_data() go from plain text through level tags, style tags and entities to the final CR
// and the wrap rule, and markup() compares each with its expected string. wrapBoundary() takes the
// wrap rule alone, one character to each side of its limit.
class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void markup_data();
    void markup();
    void wrapBoundary_data();
    void wrapBoundary();
};

void TestExport::markup_data()
{
    QTest::addColumn<Description>("description");
    QTest::addColumn<QString>("expected");

    const QString x85 = QString(85, u'x');

    QTest::newRow("empty") << Description() << QString();
    QTest::newRow("plain text unchanged")
        << desc({{u"Hallo Welt, 1 + 2 = 3."_s, fmt()}}) << u"Hallo Welt, 1 + 2 = 3."_s;
    // Since nothing is escaped, a typed "&amp;" and a real one look the same in the markup.
    QTest::newRow("nothing escaped")
        << desc({{u"a < b & c; d > e <p> &amp;"_s, fmt()}}) << u"a < b & c; d > e <p> &amp;"_s;

    // Script level follows the colour alone.
    QTest::newRow("H2O, O automatic")
        << desc({{u"H"_s, fmt()}, {u"2"_s, fmt("^")}, {u"O"_s, fmt()}}) << u"H<sup>2</sup>O"_s;
    QTest::newRow("H2O, O black") << desc({{u"H"_s, fmt()}, {u"2"_s, fmt("^")}, {u"O"_s, fmt("k")}})
                                  << u"H<sup>2</sup>O"_s;
    QTest::newRow("H2O, O blue") << desc({{u"H"_s, fmt()}, {u"2"_s, fmt("^")}, {u"O"_s, fmt("~")}})
                                 << u"H<sup>2</sup>O"_s;
    // Only the exact red counts as superscript: with 254 in place of 255 no tag is written.
    QTest::newRow("darker red is normal")
        << desc({{u"a"_s, fmt()},
                 {u"b"_s, CharAttrs{false, false, false, false, Color::rgb(254, 0, 0), {}}}})
        << u"ab"_s;
    QTest::newRow("red then green")
        << desc({{u"a"_s, fmt("^")}, {u"b"_s, fmt("_")}}) << u"<sup>a</sup><sub>b"_s;
    QTest::newRow("green then red")
        << desc({{u"a"_s, fmt("_")}, {u"b"_s, fmt("^")}}) << u"<sub>a</sub><sup>b"_s;

    // Style tags: always bold before italic, and level tags before style tags.
    QTest::newRow("bold and italic on and off together")
        << desc({{u"x"_s, fmt()}, {u"y"_s, fmt("bi")}, {u"z"_s, fmt()}}) << u"x<b><i>y</b></i>z"_s;
    // Bold is handled before italic even when one starts and the other ends, so <b> stands in
    // front of </i> and the tags need not nest.
    QTest::newRow("italic off, bold on at one character")
        << desc({{u"x"_s, fmt("i")}, {u"y"_s, fmt("b")}}) << u"<i>x<b></i>y"_s;
    QTest::newRow("bold superscript word then plain")
        << desc({{u"Wort"_s, fmt("b^")}, {u"."_s, fmt()}}) << u"<sup><b>Wort</sup></b>."_s;
    QTest::newRow("underline and strikeout write nothing")
        << desc({{u"a"_s, fmt()}, {u"b"_s, fmt("u")}, {u"c"_s, fmt("s")}, {u"d"_s, fmt("A")}})
        << u"abcd"_s;
    QTest::newRow("ends in bold: no closing tag")
        << desc({{u"a"_s, fmt()}, {u"b"_s, fmt("b")}}) << u"a<b>b"_s;

    // Entities.
    QTest::newRow("umlauts and sharp s")
        << desc({{u"ÄÖÜßäöü é"_s, fmt()}}) << u"&Auml;&Ouml;&Uuml;&szlig;&auml;&ouml;&uuml; é"_s;
    QTest::newRow("umlaut in another face") << desc({{u"ä"_s, fmt("bA")}}) << u"<b>&auml;"_s;
    QTest::newRow("Symbol letters")
        << desc({{u"aJqjfVvWz"_s, fmt("G")}})
        << u"&alpha;&theta;&thetasym;&phi;&phi2;&sigma2;&omegaquer;&Omega;&zeta;"_s;
    QTest::newRow("bold italic superscript Greek")
        << desc({{u"a"_s, fmt("bi^G")}}) << u"<sup><b><i>&alpha;"_s;
    // In the Symbol face only the 52 letters have entities. The umlaut gets none here, although
    // the same character in another face becomes &auml;.
    QTest::newRow("Symbol non-letters and umlaut keep their byte")
        << desc({{u"1 ä;<"_s, fmt("G")}}) << u"1 ä;<"_s;
    // The face name is compared exactly, so a different case or a trailing space already makes it
    // an ordinary face.
    QTest::newRow("face symbol in lower case is no Greek")
        << desc({{u"a"_s, CharAttrs{false, false, false, false, {}, u"symbol"_s}},
                 {u"b"_s, CharAttrs{false, false, false, false, {}, u"Symbol "_s}}})
        << u"ab"_s;
    // The names follow the Symbol letters, not HTML: ϑ (letter J) is &theta; and θ (letter q) is
    // &thetasym;.
    QTest::newRow("Unicode Greek in any face")
        << desc({{u"αΩϑϕφςϖθΘ"_s, fmt()}, {u"μ"_s, fmt("b")}})
        << u"&alpha;&Omega;&theta;&phi;&phi2;&sigma2;&omegaquer;&thetasym;&Theta;<b>&my;"_s;
    // This is U+00B5, while the character written as &my; in the row above is U+03BC; they look
    // alike in most fonts.
    QTest::newRow("micro sign is no Greek letter") << desc({{u"5 µm"_s, fmt()}}) << u"5 µm"_s;
    QTest::newRow("other characters pass through") << desc({{u"€ 中 ←"_s, fmt()}}) << u"€ 中 ←"_s;

    // The lone CR the import leaves at the end.
    QTest::newRow("final CR dropped") << desc({{u"abc\r"_s, fmt()}}) << u"abc"_s;
    // If the CR were dropped only after its attributes had been looked at, </sup></b></i> would
    // follow the text.
    QTest::newRow("final CR writes no tags")
        << desc({{u"abc"_s, fmt("bi^")}, {u"\r"_s, fmt()}}) << u"<sup><b><i>abc"_s;
    QTest::newRow("only the final CR") << desc({{u"\r"_s, fmt("b")}}) << QString();
    // Just one CR goes; the CR LF in front of it is content.
    QTest::newRow("line break kept before final CR")
        << desc({{u"a\r\n"_s, fmt()}, {u"\r"_s, fmt()}}) << u"a\r\n"_s;
    QTest::newRow("tags at a line break")
        << desc({{u"a"_s, fmt()}, {u"\r\nb"_s, fmt("b")}}) << u"a<b>\r\nb"_s;

    // Wrap rule.
    QTest::newRow("85 x, space, y") << desc({{x85 + u" y"_s, fmt()}}) << x85 + u" \r\ny"_s;
    QTest::newRow("long run without space")
        << desc({{QString(120, u'x'), fmt()}}) << QString(120, u'x');
    // 40 letters, 2 for the CR LF, 39 letters and the space make 82. Without the line break's own
    // characters it would be 80 and the line would stay whole.
    QTest::newRow("count runs across own line breaks")
        << desc({{QString(40, u'a') + u"\r\n"_s + QString(39, u'b') + u" c"_s, fmt()}})
        << QString(40, u'a') + u"\r\n"_s + QString(39, u'b') + u" \r\nc"_s;
    // The count is of markup, not of text: 3 + 76 + 4 + 1 = 84 at the space, though only 77
    // characters are visible.
    QTest::newRow("tags count") << desc({{QString(76, u'a'), fmt("b")}, {u" b"_s, fmt()}})
                                << u"<b>"_s + QString(76, u'a') + u"</b> \r\nb"_s;
    QTest::newRow("entities count") << desc({{QString(14, u'ä') + u" x"_s, fmt()}})
                                    << QString(14, u'x').replace(u'x', u"&auml;"_s) + u" \r\nx"_s;
    // The first break comes at 86. Counting anew, the space after the y stands at 71 and stays,
    // and the one after the z is past 80 again.
    QTest::newRow("count restarts after a break")
        << desc({{x85 + u" "_s + QString(70, u'y') + u" "_s + QString(10, u'z') + u" w"_s, fmt()}})
        << x85 + u" \r\n"_s + QString(70, u'y') + u" "_s + QString(10, u'z') + u" \r\nw"_s;
    // The first space breaks the line and resets the count, so the second one opens the new line
    // and causes no break.
    QTest::newRow("every space past the limit")
        << desc({{x85 + u"  y"_s, fmt()}}) << x85 + u" \r\n y"_s;
    QTest::newRow("Symbol-face space breaks too")
        << desc({{x85, fmt()}, {u" "_s, fmt("G")}, {u"y"_s, fmt()}}) << x85 + u" \r\ny"_s;
}

void TestExport::markup()
{
    QFETCH(Description, description);
    QFETCH(QString, expected);
    const QString markup = rtf2html(description);
    QCOMPARE(visible(markup), visible(expected));
}

void TestExport::wrapBoundary_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("breaks");
    // The count at the space includes the space.
    QTest::newRow("80 at the space") << 79 << false;
    // 80 letters and the space make 81, the smallest count that breaks.
    QTest::newRow("81 at the space") << 80 << true;
}

void TestExport::wrapBoundary()
{
    QFETCH(int, before);
    QFETCH(bool, breaks);
    const QString text = QString(before, u'x') + u" y"_s;
    const QString expected = QString(before, u'x') + (breaks ? u" \r\ny"_s : u" y"_s);
    QCOMPARE(visible(rtf2html(Description::plain(text))), visible(expected));
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
