// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/export.h"
#include "markup/import.h"
#include "markuptest.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Sends descriptions through export and import and back, to show that saving and reopening loses
// only what the markup cannot hold. Fixed examples cover the wrap rule, the formatted "&" and
// changes that happen once. Two seeded generators supply random descriptions: a simple one whose
// characters must all come back, and a rich one for which only the markup has to settle.
// Comparisons by character flatten the runs first and reduce the attributes to those that the
// markup writes.
struct Position
{
    QChar c;
    CharAttrs attrs;
};

// Gives one entry for each UTF-16 unit, so two descriptions can be compared even if their runs are
// cut differently: "ab" and "c" give the same characters as one run "abc".
std::vector<Position> positions(const Description &d)
{
    std::vector<Position> out;
    for (const Run &run : d.runs())
        for (QChar c : run.text)
            out.push_back({c, run.attrs});
    return out;
}

// What the markup carries of a character's attributes.
QString carried(const CharAttrs &a)
{
    // The result has four places, for example "b-^G" for bold, red and Symbol. Black, blue and the
    // default colour all give "-" in the third place, because the markup cannot tell them apart.
    QString s;
    s += a.bold ? u'b' : u'-';
    s += a.italic ? u'i' : u'-';
    switch (scriptLevel(a.color)) {
    case ScriptLevel::Superscript:
        s += u'^';
        break;
    case ScriptLevel::Subscript:
        s += u'_';
        break;
    case ScriptLevel::Normal:
        s += u'-';
        break;
    }
    s += a.isGreek() ? u'G' : u'-';
    return s;
}

QString readFixture(const QString &name)
{
    // Opened without the text flag, so that CR LF reaches the test unchanged on each platform.
    QFile file(QStringLiteral(LUVE_FIXTURES "/markup/") + name);
    // QVERIFY returns without a value and cannot be used in a function that returns a string, so a
    // missing fixture ends the program.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

// Random attributes, including those the markup does not carry.
CharAttrs randomAttrs(QRandomGenerator &rng, bool allowSymbol)
{
    // The last two and the empty colour are all the normal level, so a change between them must
    // not leave a trace in the markup.
    static const Color colors[] = {Color{}, clRed, clGreen, clBlack, Color::rgb(0, 0, 255)};
    // The Symbol face has to stay last: the pick from the first three is what keeps it out when
    // allowSymbol is false.
    static const QString faces[] = {QString(), u"Arial"_s, kPlainFace, kSymbolFace};
    CharAttrs a;
    a.bold = rng.bounded(2);
    a.italic = rng.bounded(2);
    a.underline = rng.bounded(4) == 0;
    a.strikeout = rng.bounded(4) == 0;
    a.color = colors[rng.bounded(5)];
    a.face = faces[rng.bounded(allowSymbol ? 4 : 3)];
    return a;
}

QChar pick(QRandomGenerator &rng, QStringView from)
{
    // The upper bound is exclusive, so each character can be drawn and the index stays inside. The
    // text must not be empty.
    return from[rng.bounded(int(from.size()))];
}

const QString kLetters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s;

// Texts that hold no "<", no "&" and no line break, Symbol face only on the 52 letters.
Description simpleDescription(QRandomGenerator &rng)
{
    // ">" and ";" are harmless on their own; it takes a "<" or "&" before them to begin a tag or
    // an entity.
    static const QString text = u"abcxyz ABC 0123 .,:-()>; ÄÖÜäöüßé"_s;
    Description d;
    // Zero pieces are possible and give the empty description, which the tests therefore meet as
    // well.
    const int pieces = rng.bounded(40);
    for (int p = 0; p < pieces; ++p) {
        const CharAttrs attrs = randomAttrs(rng, true);
        const int length = rng.bounded(1, 12);
        // Other characters in the Symbol face would return in the normal face, as they have no
        // entity to carry it.
        for (int k = 0; k < length; ++k)
            d.append(attrs.isGreek() ? pick(rng, kLetters) : pick(rng, text), attrs);
    }
    return d;
}

// Texts with "<", ">", "&", ";", line breaks, umlauts and spaces anywhere, an "&" also right
// before a change of format. Text that reads as one of the eight tags is left out, because
// the markup cannot carry it.
Description richDescription(QRandomGenerator &rng)
{
    static const QString word = u"xyzXYZ0äöüßé"_s; // no letter of a tag name
    static const QString greek = u"αβϑϕφςϖΩ"_s;
    // A mix of names that are read and names that are not: "auml" is an entity, while "AUML" and
    // "amp" stay text.
    static const QString names[] = {QString(), u"x"_s,     u"amp"_s,      u"auml"_s,
                                    u"AUML"_s, u"alpha"_s, u"thetasym"_s, u"omegaquer"_s};
    // The empty end leaves the entity open, so the next token, mostly in another format, decides
    // how it is read.
    static const QString ends[] = {u";"_s, u" "_s, u"\r\n"_s, QString()};

    Description d;
    const int tokens = rng.bounded(60);
    for (int t = 0; t < tokens; ++t) {
        QString text;
        CharAttrs attrs = randomAttrs(rng, true);
        // The values 6 to 8 fall to the default branch, so on average one token in three begins
        // with "&".
        switch (rng.bounded(9)) {
        case 0:
        case 1:
            for (int k = rng.bounded(1, 9); k > 0; --k)
                text += attrs.isGreek() ? pick(rng, kLetters) : pick(rng, word);
            break;
        case 2:
            text = QString(rng.bounded(1, 4), u' ');
            break;
        case 3:
            text = u"\r\n"_s;
            break;
        case 4:
            text = pick(rng, u"<>;");
            break;
        case 5:
            text = pick(rng, greek);
            break;
        default: {
            // In the Symbol face each letter of the name would be written as an entity of its own,
            // and the text would no longer look like an entity.
            if (attrs.isGreek())
                attrs.face.clear();
            text = u'&' + names[rng.bounded(8)];
            const bool last = t == tokens - 1;
            // The last token goes without an end half of the time, and the empty end adds to that,
            // so five in eight of such tokens stop the text in the middle of an entity.
            if (!last || rng.bounded(2))
                text += ends[rng.bounded(4)];
            break;
        }
        }
        d.append(text, attrs);
    }
    // One description in three ends in a lone CR, as imported ones do, and the export has to drop
    // it.
    if (rng.bounded(3) == 0)
        d.append(u'\r', randomAttrs(rng, false));
    return d;
}

} // namespace

class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void wrappedFixture();
    void wrapBreakSurvivesCycles();
    void charactersAndConventionsComeBack();
    void markupStableFromFirstSave();
    void formattedAmpersand_data();
    void formattedAmpersand();
    void oneTimeChanges_data();
    void oneTimeChanges();
};

void TestRoundTrip::wrappedFixture()
{
    const QString markup = readFixture(u"wrapped.inh"_s);
    const QString plain = readFixture(u"wrapped.plain.txt"_s);
    // The fixture depends on its exact line ends. If a checkout had turned them into LF, the
    // comparisons below would fail for a reason hard to see.
    QVERIFY2(markup.contains(u" \r\n\r\n"_s), "fixture lost its CR LF line ends");

    const Description d = html2rtf(markup);
    QCOMPARE(visible(d.plainText()), visible(plain));
    QCOMPARE(visible(rtf2html(d)), visible(markup));
}

void TestRoundTrip::wrapBreakSurvivesCycles()
{
    const QString x85 = QString(85, u'x');
    Description d = Description::plain(x85 + u" y"_s);
    const QString first = rtf2html(d);
    QCOMPARE(visible(first), visible(x85 + u" \r\ny"_s));
    for (int cycle = 0; cycle < 5; ++cycle) {
        // Each import adds a final CR and each export drops it. If either failed to, the text
        // would grow or shrink from cycle to cycle.
        d = html2rtf(rtf2html(d));
        QCOMPARE(visible(d.plainText()), visible(x85 + u" y\r"_s));
        QCOMPARE(visible(rtf2html(d)), visible(first));
    }
}

void TestRoundTrip::charactersAndConventionsComeBack()
{
    // A fixed seed gives the same descriptions in each run, so the number in a failure message
    // finds the case again.
    QRandomGenerator rng(20240611);
    for (int n = 0; n < 3000; ++n) {
        const Description d = simpleDescription(rng);
        const QString markup = rtf2html(d);
        // The markup may contain wrap breaks. The import has to take out each of them, or the
        // number of positions below would be off.
        const Description back = html2rtf(markup);

        const auto before = positions(d);
        auto after = positions(back);
        // An empty description gives empty markup, and the import adds a final CR only to markup
        // that is not empty.
        if (!before.empty()) {
            QVERIFY(!after.empty());
            QCOMPARE(after.back().c, u'\r');
            after.pop_back();
        }
        // The loop below indexes both lists together, so the lengths have to agree first.
        QCOMPARE(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (after[i].c != before[i].c || carried(after[i].attrs) != carried(before[i].attrs))
                QFAIL(qPrintable(
                    u"description %1, position %2: %3 %4 came back as %5 %6\nmarkup: %7"_s.arg(n)
                        .arg(i)
                        .arg(before[i].c)
                        .arg(carried(before[i].attrs))
                        .arg(after[i].c)
                        .arg(carried(after[i].attrs))
                        .arg(visible(markup))));
        }
    }
}

void TestRoundTrip::markupStableFromFirstSave()
{
    QRandomGenerator rng(19950301);
    int wrapped = 0;
    for (int n = 0; n < 3000; ++n) {
        const Description d = richDescription(rng);
        const QString first = rtf2html(d);
        // The second markup is compared with the first, not the description with its copy. Rich
        // texts may change when reopened: a typed "&auml;" comes back as "ä", yet it is written as
        // "&auml;" again.
        const QString second = rtf2html(html2rtf(first));
        if (second != first)
            QFAIL(qPrintable(u"description %1\n%2\nfirst:  %3\nsecond: %4"_s.arg(n).arg(
                dump(d), visible(first), visible(second))));
        if (first.contains(u" \r\n"_s))
            ++wrapped;
    }
    // The generator must reach the wrap rule, or the mend is not being exercised.
    QVERIFY2(wrapped > 300, qPrintable(QString::number(wrapped)));
}

// An "&" in a format of its own is written in front of the tag that ends the format, and must
// come back in that format: export, import and export give the same bytes.
void TestRoundTrip::formattedAmpersand_data()
{
    QTest::addColumn<Description>("description");
    QTest::addColumn<QString>("markup");
    QTest::newRow("superscript &")
        << desc({{u"6"_s, fmt()}, {u"&"_s, fmt("^")}, {u"x"_s, fmt()}}) << u"6<sup>&</sup>x"_s;
    QTest::newRow("bold &") << desc({{u"&"_s, fmt("b")}, {u" und"_s, fmt()}}) << u"<b>&</b> und"_s;
    // The level tag goes before the style tag, so both stand between the two "&". The first must
    // come back in italics and the second as subscript without them.
    QTest::newRow("italic &x, subscript & after it")
        << desc({{u"&x"_s, fmt("i")}, {u"&"_s, fmt("_")}}) << u"<i>&x<sub></i>&"_s;
    QTest::newRow("& before a Greek letter")
        << desc({{u"&"_s, fmt()}, {u"a"_s, fmt("G")}}) << u"&&alpha;"_s;
}

void TestRoundTrip::formattedAmpersand()
{
    QFETCH(Description, description);
    QFETCH(QString, markup);
    QCOMPARE(visible(rtf2html(description)), visible(markup));
    // Imports the expected string from the row, which the line above has shown to be what the
    // export writes.
    const Description back = html2rtf(markup);
    auto after = positions(back);
    after.pop_back(); // the import's final CR
    const auto before = positions(description);
    QCOMPARE(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        QCOMPARE(after[i].c, before[i].c);
        // Comparing the attributes in full would fail: after </sup> the "x" returns in black,
        // where it had the default colour before. The markup treats both as the normal level.
        QCOMPARE(carried(after[i].attrs), carried(before[i].attrs));
    }
    QCOMPARE(visible(rtf2html(back)), visible(markup));
}

// The first markup differs from the second in these rows, as reopening puts the text into its
// usual form. After that it must not change again.
void TestRoundTrip::oneTimeChanges_data()
{
    QTest::addColumn<Description>("description");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    // A Symbol-face umlaut has no entity; it keeps its byte and reopens in the normal face.
    QTest::newRow("Symbol-face umlaut") << desc({{u"ä"_s, fmt("G")}}) << u"ä"_s << u"&auml;"_s;
    // A lone CR or LF is a line break and comes back as CR LF.
    QTest::newRow("lone CR") << desc({{u"a\rb"_s, fmt()}}) << u"a\rb"_s << u"a\r\nb"_s;
    QTest::newRow("lone LF") << desc({{u"a\nb"_s, fmt()}}) << u"a\nb"_s << u"a\r\nb"_s;
}

void TestRoundTrip::oneTimeChanges()
{
    QFETCH(Description, description);
    QFETCH(QString, first);
    QFETCH(QString, second);

    const QString m1 = rtf2html(description);
    QCOMPARE(visible(m1), visible(first));
    const QString m2 = rtf2html(html2rtf(m1));
    QCOMPARE(visible(m2), visible(second));
    // One more cycle on the changed markup shows that the change happens once and does not go on
    // with each save.
    QCOMPARE(visible(rtf2html(html2rtf(m2))), visible(second));
}

QTEST_GUILESS_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
