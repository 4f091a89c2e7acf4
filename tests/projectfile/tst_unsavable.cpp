// SPDX-License-Identifier: GPL-3.0-or-later
#include "../document/setfield.h"
#include "../markup/markuptest.h"
#include "markup/entities.h"
#include "projectfile/reader.h"
#include "projectfile/unsavable.h"
#include "projectfile/writer.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace luve;
using namespace Qt::StringLiterals;

// Checks which texts a project file cannot hold, what is put in their place and how the refusal is
// worded. Most tests fill a ProjectRecord, ask the finder for its findings and compare them with a
// table; where a save is involved, projectFileBytes must refuse the record as it stands and accept
// it once replaceUnsavable has run. Descriptions are also sent through writer and reader by
// savedAndRead, and compared through carried, which reduces them to what the file keeps. A seeded
// random test does the same for thousands of descriptions full of near-markup. The tests share no
// mutable state, so they can run alone or in any order.
Q_DECLARE_METATYPE(luve::TextKind)

namespace {

// A fixed moment keeps the saved bytes independent of the clock.
const QDateTime kMoment(QDate(2004, 12, 13), QTime(9, 5, 7));

// A description's characters with what the file carries of their attributes: bold, italic,
// the script level, and the Symbol face of a letter (a Unicode Greek letter is stored as one).
QStringList carried(const Description &d)
{
    // Gives one entry per UTF-16 unit, so the division into runs drops out: two neighbouring runs
    // that differ just in underline or face give the same list as one run. Underline, plain faces
    // and the colour itself are left out on purpose, since a round trip need not keep them.
    QStringList out;
    for (const Run &run : d.runs()) {
        for (QChar c : run.text) {
            // The Symbol face counts for letters alone. A digit or '<' in that face is marked '-',
            // because it is written as the plain character.
            bool greek = run.attrs.isGreek() && entities::isSymbolLetter(c);
            // Maps a Unicode Greek letter to its Symbol-face letter, so that the text before the
            // save and the text read back compare equal although the two spell the letter
            // differently.
            if (const auto letter = entities::symbolLetterForUnicode(c)) {
                c = *letter;
                greek = true;
            }
            // The parentheses around the conditionals are needed, because + binds more tightly
            // than ?:.
            out.append(QString(c) + (run.attrs.bold ? u'b' : u'-') +
                       (run.attrs.italic ? u'i' : u'-') +
                       QString::number(int(scriptLevel(run.attrs.color))) + (greek ? u'G' : u'-'));
        }
    }
    return out;
}

// The description as the file gives it back, without the lone CR that reading adds.
Description savedAndRead(const Description &d)
{
    // All other fields keep their defaults, so a refusal or a difference can come from the
    // description alone.
    ProjectRecord r;
    r.rtftext = d;
    const Result<QByteArray> bytes = projectFileBytes(r, kMoment);
    // QVERIFY cannot be used here: it leaves the function with a plain return, and this one
    // returns a value. Callers must therefore pass a description the writer accepts, or the whole
    // test program ends.
    if (!bytes)
        qFatal("not saved: %s", qPrintable(bytes.error()));
    Description back = parseProjectFile(bytes.value()).record.rtftext;
    // Takes off one CR at most. A description that ended in a CR of its own loses it here too,
    // which is why callers compare with withoutFinalCr of the original.
    if (back.text().endsWith(u'\r'))
        back.truncate(back.length() - 1);
    return back;
}

Description withoutFinalCr(Description d)
{
    // Works on a by-value copy, so the caller's description keeps its CR for later checks.
    if (d.text().endsWith(u'\r'))
        d.truncate(d.length() - 1);
    return d;
}

// Descriptions as the window makes them, full of text that looks like markup, in any format.
Description randomDescription(QRandomGenerator &rng)
{
    // Pieces that spell markup are rarer than the characters it is made of, so that about
    // half of the descriptions hold none.
    static const QStringList spelled = {u"<b>"_s,     u"</b>"_s,   u"<i>"_s,      u"</i>"_s,
                                        u"<sup>"_s,   u"</sup>"_s, u"<sub>"_s,    u"</sub>"_s,
                                        u"&alpha;"_s, u"&auml;"_s, u"&sigma2;"_s, u"&Omega;"_s,
                                        u"</INH>"_s,  u"</inh"_s,  u"</InH "_s};
    // Single characters and bare names can join into markup by chance, also across runs: "<", "b"
    // and ">" drawn one after the other spell a tag, unless a change of format cuts it. The list
    // also holds '‹' and the soft hyphen, the characters the replacement itself puts in.
    static const QStringList pieces = {
        u"<"_s,       u">"_s,     u"/"_s,     u"&"_s,    u";"_s,      u" "_s,  u"\r\n"_s,
        u"<p>\r\n"_s, u"&amp;"_s, u"alpha"_s, u"auml"_s, u"sup"_s,    u"b"_s,  u"i"_s,
        u"INH"_s,     u"ä"_s,     u"α"_s,     u"‹"_s,    u"\u00AD"_s, u"x2"_s, QString(30, u'w')};
    static const Color colors[] = {Color{}, clRed, clGreen, clBlack, Color::rgb(0, 0, 255)};
    static const QString faces[] = {QString(), u"Arial"_s, kPlainFace, kSymbolFace};
    Description d;
    // Between 0 and 29 runs, so the empty description is tried as well.
    for (int n = rng.bounded(30); n > 0; --n) {
        CharAttrs attrs;
        attrs.bold = rng.bounded(3) == 0;
        attrs.italic = rng.bounded(4) == 0;
        attrs.underline = rng.bounded(6) == 0;
        attrs.color = colors[rng.bounded(5)];
        // Index 3, the Symbol face, comes up once in six draws; the other three faces share the
        // rest evenly.
        attrs.face = faces[rng.bounded(6) == 0 ? 3 : rng.bounded(3)];
        QString text;
        // One to three pieces per run, as the upper bound of bounded is exclusive. Each piece is
        // drawn from the spelled-out markup with a chance of 1 in 40; raising that would leave too
        // few descriptions without a finding for the count at the end of letThroughComesBack.
        for (int k = rng.bounded(1, 4); k > 0; --k) {
            const QStringList &from = rng.bounded(40) == 0 ? spelled : pieces;
            text += from.at(rng.bounded(int(from.size())));
        }
        d.append(text, attrs);
    }
    return d;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like a test with _data added supplies
// its rows. The column names and types there must match the QFETCH lines of the test, which are
// checked at run time and not by the compiler.
class TestUnsavable : public QObject
{
    Q_OBJECT

private slots:
    void replacement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextKind>("kind");
        QTest::addColumn<QString>("expected");
        const TextKind field = TextKind::Field;
        const TextKind description = TextKind::Description;
        // Only what the file cannot hold changes: ó, é and ä have bytes and stay.
        QTest::newRow("Polish letters") << u"Łódź"_s << field << u"Lódz"_s;
        QTest::newRow("Czech letter") << u"Dvořák"_s << field << u"Dvorák"_s;
        // One character may become several, so the replaced text can be longer than the original.
        QTest::newRow("relation") << u"p ≤ 0,05"_s << field << u"p <= 0,05"_s;
        QTest::newRow("arrow") << u"A → B"_s << field << u"A -> B"_s;
        QTest::newRow("word in another script")
            << u"Moskau (Москва)"_s << field << u"Moskau (Moskva)"_s;
        // A Greek letter means the letter: its name, not a Latin look-alike ("a-Zerfall").
        QTest::newRow("Greek letter in a field") << u"α-Zerfall"_s << field << u"alpha-Zerfall"_s;
        // Letters are named one by one, even two in a row as in ΔΔCt, and a capital letter gives a
        // capitalised name. A digit or Latin letter that follows does not turn them into a Greek
        // word.
        QTest::newRow("Greek letters by their names")
            << u"β-Carotin, TGF-β1, ΔΔCt, Ω"_s << field
            << u"beta-Carotin, TGF-beta1, DeltaDeltaCt, Omega"_s;
        // Variant forms, accents and the final sigma fall back to the name of the basic letter.
        QTest::newRow("variant and accented Greek letters")
            << u"ϑ, ϕ, ά, ς"_s << field << u"theta, phi, alpha, sigma"_s;
        // The two literals look alike but differ: Greek mu U+03BC goes in, the micro sign U+00B5
        // comes out. An editor that normalises the file would make this row meaningless.
        QTest::newRow("mu as the micro sign") << u"5 μm"_s << field << u"5 µm"_s;
        // The counterpart of ΔΔCt: a whole Greek word is spelled by sound, not as a chain of
        // letter names.
        QTest::newRow("a Greek word is transliterated")
            << u"Athen (Αθήνα)"_s << field << u"Athen (Athena)"_s;
        QTest::newRow("Greek letter beside another unsavable character")
            << u"α→β"_s << field << u"alpha->beta"_s;
        // The dotless i has no decomposition in Unicode, so stripping accents alone would not turn
        // it into an i.
        QTest::newRow("dotless i") << u"Yıldız"_s << field << u"Yildiz"_s;
        // The description keeps Greek letters: its markup stores them as entities.
        QTest::newRow("Greek letter in the description")
            << u"α-Zerfall"_s << description << u"α-Zerfall"_s;
        // Greek is the exception in a description, not other scripts: Cyrillic has no entity and
        // is replaced as in a field.
        QTest::newRow("Cyrillic in the description") << u"Ж"_s << description << u"Z"_s;
        // What the transliteration can't spell in ASCII still has to become savable.
        QTest::newRow("emoji") << u"gut 😀!"_s << field << u"gut ?!"_s;
        // The letter after the escape must not be a hex digit: \x takes as many as follow, so "b"
        // in place of "z" would become part of the number.
        QTest::newRow("lone surrogate") << u"a\xD800z"_s << field << u"a?z"_s;
        QTest::newRow("end-of-file byte") << u"a\x1A"_s << field << u"a?"_s;
        // Decomposed letters, as macOS and PDFs give them, are composed first.
        QTest::newRow("decomposed umlaut") << u"Mu\u0308ller"_s << field << u"Müller"_s;
        QTest::newRow("decomposed accent") << u"Cafe\u0301"_s << field << u"Café"_s;
        // Both cases in one word: o with its accent composes to ó, which has a byte and stays,
        // while z composes to ź, which has none and loses the accent.
        QTest::newRow("decomposed, no byte composed")
            << u"Lo\u0301dz\u0301"_s << field << u"Lódz"_s;
        // A single-line value can't hold a line break: the reader would drop it.
        QTest::newRow("line breaks in a field") << u"erste\nzweite\r\ndritte\rvierte\u0000"_s
                                                << field << u"erste zweite dritte vierte"_s;
        // In a description CR LF is ordinary content and stays, whereas the field above turns the
        // pair into a single blank.
        QTest::newRow("line breaks in the description")
            << u"erste\r\nzweite"_s << description << u"erste\r\nzweite"_s;
        QTest::newRow("savable text unchanged")
            << u"Größe: 5 € – „gut“ ‰"_s << field << u"Größe: 5 € – „gut“ ‰"_s;
    }

    void replacement()
    {
        QFETCH(QString, text);
        QFETCH(TextKind, kind);
        QFETCH(QString, expected);
        const QString replaced = replaceUnsavable(text, kind);
        QCOMPARE(replaced, expected);
        // The result must itself pass the finder for the same kind of text. Asking with the other
        // kind would fail for α, which is savable in a description and not in a field.
        QVERIFY(!hasUnsavable(replaced, kind));
    }

    void loneMarkNamed()
    {
        ProjectRecord r;
        // The mark comes first, so there is no letter before it to compose with. In the message it
        // would settle on the opening quote, hence the dotted circle as its base and the number
        // and name beside it.
        r.Name = u"\u0308x"_s;
        QCOMPARE(unsavableMessage(unsavableCharacters(r)),
                 u"Das Zeichen „\u25CC\u0308\" (U+0308 COMBINING DIAERESIS) im Feld "
                 u"„Projektname\" kann in der Projektdatei nicht gespeichert werden."_s);
    }

    void spansAndCharacters()
    {
        const QString text = u"a→b😀c→"_s;
        const QList<TextSpan> spans = unsavableSpans(text);
        // Start and length count UTF-16 units: the emoji is a surrogate pair at 3 and 4, so c is
        // at 5 and the second arrow at 6.
        QCOMPARE(spans, (QList<TextSpan>{{1, 1}, {3, 2}, {6, 1}}));
        // Each character is listed once, in the order of its first appearance, although the arrow
        // has two spans.
        QCOMPARE(unsavableCharactersIn(text), (QStringList{u"→"_s, u"😀"_s}));
        QVERIFY(!hasUnsavable(u"Straße 5 €"_s));
    }

    // Every place of the entry is found, with field and row, in the order of the file.
    void everyPlaceOfTheEntry()
    {
        ProjectRecord r;
        r.Name = u"Ł und ř"_s;
        r.rtftext = Description::plain(u"α ist gut, ≤ nicht"_s);
        r.Register = {u"gut"_s, QString(), u"Šibenik"_s};
        // setCell takes the column first, then the row, while a finding gives the row before the
        // column: (2, 3) here is expected as 3, 2 below.
        r.wissenschaftler.setCell(2, 3, u"Nowak→"_s);
        r.veroeffentlichungen.setCell(1, 1, u"Titel ✓"_s);
        const QList<UnsavableCharacter> found = unsavableCharacters(r);
        // Š has a byte (0x8A), so the keyword line is savable.
        const QList<UnsavableCharacter> expected = {
            {RecordField::Name, 0, 0, 0, u"Ł"_s},
            {RecordField::Name, 0, 0, 6, u"ř"_s},
            {RecordField::rtftext, 0, 0, 11, u"≤"_s},
            {RecordField::wissenschaftler, 3, 2, 5, u"→"_s},
            {RecordField::veroeffentlichungen, 1, 1, 6, u"✓"_s},
        };
        QCOMPARE(found, expected);

        const ProjectRecord replaced = replaceUnsavable(r);
        // Covers the places whose new text is not spelled out below, such as the check mark in the
        // publication title.
        QVERIFY(unsavableCharacters(replaced).isEmpty());
        QCOMPARE(replaced.Name, u"L und r"_s);
        QCOMPARE(replaced.rtftext.plainText(), u"α ist gut, <= nicht"_s);
        QCOMPARE(replaced.wissenschaftler.cell(2, 3), u"Nowak->"_s);
    }

    // A single-line value holding its own element's closing tag, as the reader finds it, would
    // end there; the writer refuses it, and the same rule finds it for marking and replacing.
    void closingTagOfEachValue_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("found");
        // The field travels as an int and is cast back in the test, so the enum needs no column
        // type of its own. The column matters for the two grids; the other rows pass 0.
        const auto row = [](const char *name, RecordField field, int column, const QString &value,
                            const QStringList &found) {
            QTest::newRow(name) << int(field) << column << value << found;
        };
        row("name", RecordField::Name, 0, u"a</PRO>b"_s, {u"</PRO>"_s});
        // Case is ignored, and at the end of the value the tag counts even without its '>'. The
        // findings keep the spelling of the text.
        row("name, twice, lower case, at the end", RecordField::Name, 0, u"</pro> x </Pro"_s,
            {u"</pro>"_s, u"</Pro"_s});
        // A blank ends the tag name but is not part of the span.
        row("name, ended by a blank", RecordField::Name, 0, u"a</PRO b"_s, {u"</PRO"_s});
        row("name, another element's tag", RecordField::Name, 0, u"</IN> <PRO>"_s, {});
        // The name runs on with X, so this is a different tag and harmless here.
        row("name, a longer tag", RecordField::Name, 0, u"a</PROX>"_s, {});
        row("code", RecordField::fbnr, 0, u"</fb>"_s, {u"</fb>"_s});
        row("funding body", RecordField::drittmittel, 0, u"X</FR><FR>"_s, {u"</FR>"_s});
        row("keyword", RecordField::Register, 0, u"x</Sr>"_s, {u"</Sr>"_s});
        row("surname", RecordField::wissenschaftler, 2, u"</BWN>"_s, {u"</BWN>"_s});
        row("second title", RecordField::wissenschaftler, 3, u"</BWT2>"_s, {u"</BWT2>"_s});
        // Each grid column has its own element, so the same text is refused in column 3 and
        // accepted in column 0.
        row("title, the second title's tag", RecordField::wissenschaftler, 0, u"</BWT2>"_s, {});
        row("authors", RecordField::veroeffentlichungen, 0, u"</VN><VT>"_s, {u"</VN>"_s});
        row("publication title, the authors' tag", RecordField::veroeffentlichungen, 1, u"</VN>"_s,
            {});
    }

    void closingTagOfEachValue()
    {
        QFETCH(int, field);
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QStringList, found);
        const auto f = RecordField(field);
        QStringList texts;
        for (const TextSpan &span : closingTagSpans(value, f, column))
            texts.append(value.mid(span.start, span.length));
        QCOMPARE(texts, found);
        // Spans, yes-or-no check and hint must agree, since the window and the writer would
        // otherwise judge the same value differently.
        QCOMPARE(isSavableValue(value, f, column), found.isEmpty());
        const QString hint = valueHint(value, f, column);
        QCOMPARE(hint.contains(u"als Ende des Feldes"_s), !found.isEmpty());

        // The save lists it with its place, and the replacement mends it to read back as shown.
        ProjectRecord r;
        if (f == RecordField::Register) {
            r.Register = {value};
        } else if (f == RecordField::wissenschaftler) {
            r.wissenschaftler.setCell(column, 1, value);
        } else if (f == RecordField::veroeffentlichungen) {
            r.veroeffentlichungen.setCell(column, 1, value);
        } else {
            luvetest::setField(r, f, value);
        }
        // One finding per span, so the record-wide search neither misses a tag nor reports the
        // value a second time for another reason.
        QCOMPARE(unsavableCharacters(r).size(), found.size());
        for (const UnsavableCharacter &at : unsavableCharacters(r))
            QVERIFY(at.misread && at.field == f && at.column == column);
        const ProjectRecord replaced = replaceUnsavable(r);
        const Result<QByteArray> bytes = projectFileBytes(replaced, kMoment);
        QVERIFY2(bytes.ok(), qPrintable(bytes.ok() ? QString() : bytes.error()));
        const QString mended = savableValue(value, f, column);
        QVERIFY(isSavableValue(mended, f, column));
        // The mending swaps characters one for one, so the length stays the same.
        QCOMPARE(mended.size(), value.size());
        const ProjectRecord back = parseProjectFile(bytes.value()).record;
        // The record holds the value in one place and the other fields are empty, so joining them
        // all gives that value without asking which field the row is about.
        QCOMPARE(back.Name + back.fbnr + back.drittmittel + back.Register.join(QString()) +
                     back.wissenschaftler.cell(column, 1) +
                     back.veroeffentlichungen.cell(column, 1),
                 mended);
    }

    void replacementKeepsAttributes()
    {
        Description d;
        CharAttrs bold;
        bold.bold = true;
        // Two runs, with the replaced letter in the bold one: the comparison fails if the new
        // letter loses its format or the unaffected run changes.
        d.append(u"x "_s, CharAttrs{});
        d.append(u"Łuk"_s, bold);
        Description expected;
        expected.append(u"x "_s, CharAttrs{});
        expected.append(u"Luk"_s, bold);
        QCOMPARE(replaceUnsavable(d), expected);
    }

    void refusalListsEveryPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scientist");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one character")
            << u"a → b"_s << QString()
            << u"Das Zeichen „→\" im Feld „Projektname\" kann in der Projektdatei nicht "
               u"gespeichert werden."_s;
        QTest::newRow("one character in a grid row")
            << QString() << u"Nowak→"_s
            << u"Das Zeichen „→\" in Zeile 2 im Feld „Beteiligte Wissenschaftler\" kann in der "
               u"Projektdatei nicht gespeichert werden."_s;
        // A character is named once within a place but again for the next place, so the arrow
        // stands in both lines. More than one finding switches from the single sentence to the
        // list.
        QTest::newRow("several, each named once per place")
            << u"→ Ł →"_s << u"Nowak→"_s
            << u"Diese Zeichen können in der Projektdatei nicht gespeichert werden:\n"
               u"„→\", „Ł\" im Feld „Projektname\"\n"
               u"„→\" in Zeile 2 im Feld „Beteiligte Wissenschaftler\""_s;
        // What no text may hold (a JSON for `write` can carry it) is named by its number
        // alone: as a character it would reach no message whole.
        QTest::newRow("noncharacter and lone surrogate")
            << u"a\uFFFEb"_s << QString(QChar(0xDC00))
            << u"Diese Zeichen können in der Projektdatei nicht gespeichert werden:\n"
               u"U+FFFE im Feld „Projektname\"\n"
               u"U+DC00 in Zeile 2 im Feld „Beteiligte Wissenschaftler\""_s;
    }

    void refusalListsEveryPlace()
    {
        QFETCH(QString, name);
        QFETCH(QString, scientist);
        QFETCH(QString, expected);
        ProjectRecord r;
        r.Name = name;
        // Column 2, row 2: the row number given here is the one the message shows as "Zeile 2". An
        // empty text adds no finding.
        r.wissenschaftler.setCell(2, 2, scientist);
        const Result<QByteArray> bytes =
            projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)));
        QVERIFY(!bytes.ok());
        QCOMPARE(bytes.error(), expected);
    }

    // Text that the file would give back as something else: the eight tags, the entities and
    // the description's closing tag, where they reach the markup in one piece.
    void misread_data()
    {
        QTest::addColumn<Description>("description");
        QTest::addColumn<QStringList>("found");
        const auto plain = [](const QString &text) { return Description::plain(text); };
        QTest::newRow("tags") << plain(u"<b>nicht fett</b> <sup>x</sup>"_s)
                              << QStringList{u"<b>"_s, u"</b>"_s, u"<sup>"_s, u"</sup>"_s};
        QTest::newRow("entities") << plain(u"&alpha; und &auml; &sigma2;"_s)
                                  << QStringList{u"&alpha;"_s, u"&auml;"_s, u"&sigma2;"_s};
        // A '<' or '&' that leads nowhere must not swallow the one after it, which starts real
        // markup.
        QTest::newRow("<< and &&")
            << plain(u"<<i> &&Omega;"_s) << QStringList{u"<i>"_s, u"&Omega;"_s};
        // Near misses that the file gives back unchanged: tags match in lower case and without
        // blanks, and an entity needs its exact name directly followed by the semicolon. &amp; is
        // not among the entities, so it stays as written.
        QTest::newRow("no tags, no entities")
            << plain(u"<p>\r\nx <B> <b > <bold> a<b &amp; &alpha &alpha x &Alpha ;"_s)
            << QStringList();
        QTest::newRow("closing tag")
            << plain(u"siehe </INH> oben, </inh x"_s) << QStringList{u"</INH>"_s, u"</inh"_s};
        QTest::newRow("closing tag at the end") << plain(u"x</Inh"_s) << QStringList{u"</Inh"_s};
        // A CR that ends the description lets the tag count, while the next row has the same tag
        // before a line break in the middle and expects nothing.
        QTest::newRow("closing tag before the final CR")
            << plain(u"x</INH\r"_s) << QStringList{u"</INH"_s};
        QTest::newRow("no closing tag")
            << plain(u"</INH\r\nx </INHX> </INHä </IN>"_s) << QStringList();
        // The export writes its own bold tag right after "</INH", so the name ends there although
        // the next character of the text is a letter.
        QTest::newRow("closing tag before a change of format")
            << desc({{u"</INH"_s, fmt()}, {u"x"_s, fmt("b")}}) << QStringList{u"</INH"_s};
        // A tag that the export writes in between, or an entity it makes, cuts the text.
        QTest::newRow("cut by bold")
            << desc({{u"<"_s, fmt("b")}, {u"b>"_s, fmt()}}) << QStringList();
        // The superscript tag lands in the middle of the name, so the file never holds "&alpha;"
        // in one piece.
        QTest::newRow("cut by superscript")
            << desc({{u"&al"_s, fmt()}, {u"pha;"_s, fmt("^")}}) << QStringList();
        // These attributes put nothing into the markup, so the five runs join to "<b>&auml;" in
        // the file and both texts are found across the run borders.
        QTest::newRow("not cut by underline, colour or face") << desc({{u"<"_s, fmt("u")},
                                                                       {u"b"_s, fmt("~")},
                                                                       {u">"_s, fmt("A")},
                                                                       {u"&auml"_s, fmt("k")},
                                                                       {u";"_s, fmt()}})
                                                              << QStringList{u"<b>"_s, u"&auml;"_s};
        // A Symbol-face letter is written as an entity, which breaks up the "<b>" and the
        // "&alpha;" around it.
        QTest::newRow("Greek letter inside") << desc({{u"<"_s, fmt()},
                                                      {u"b"_s, fmt("G")},
                                                      {u">&"_s, fmt()},
                                                      {u"a"_s, fmt("G")},
                                                      {u"lpha;"_s, fmt()}})
                                             << QStringList();
        // Digits, punctuation and '<' have no such entity even in the Symbol face. They are
        // written plainly and join their neighbours, so one run ends the first finding and starts
        // the second.
        QTest::newRow("Symbol-face digit and '<'") << desc({{u"&sigma"_s, fmt()},
                                                            {u"2"_s, fmt("G")},
                                                            {u"; <"_s, fmt("G")},
                                                            {u"/i>"_s, fmt()}})
                                                   << QStringList{u"&sigma2;"_s, u"</i>"_s};
        QTest::newRow("in bold throughout")
            << desc({{u"<i>&beta;"_s, fmt("b")}}) << QStringList{u"<i>"_s, u"&beta;"_s};
    }

    void misread()
    {
        QFETCH(Description, description);
        QFETCH(QStringList, found);
        QStringList texts;
        for (const TextSpan &span : misreadSpans(description))
            texts.append(description.text().mid(span.start, span.length));
        QCOMPARE(texts, found);
        // Refused by the writer, and mended by the replacement.
        ProjectRecord r;
        r.rtftext = description;
        // The writer must refuse exactly the descriptions in which the finder finds something.
        QCOMPARE(projectFileBytes(r, kMoment).ok(), found.isEmpty());
        const Description replaced = replaceUnsavable(description);
        QVERIFY(misreadSpans(replaced).isEmpty());
        // Runs for rows without a finding too, and there shows that the near misses really survive
        // the file.
        QCOMPARE(carried(savedAndRead(replaced)), carried(withoutFinalCr(replaced)));
    }

    void misreadMessages()
    {
        ProjectRecord r;
        // One record with both kinds of trouble: the arrow gets the first paragraph, the misread
        // texts the second, each with what it would be read as. <p> is no markup to the reader and
        // must not be listed.
        r.rtftext = Description::plain(u"<b>x</b> &alpha; </INH> → <p>"_s);
        const QString message = unsavableMessage(unsavableCharacters(r));
        QCOMPARE(message,
                 u"Das Zeichen „→\" im Feld „Projektbeschreibung\" kann in der Projektdatei nicht "
                 u"gespeichert werden.\n\n"
                 u"Diese Texte können in der Projektdatei nicht gespeichert werden, weil sie beim "
                 u"nächsten Öffnen als etwas anderes gelesen würden:\n"
                 u"„<b>\" (als Formatierung), „</b>\" (als Formatierung), „&alpha;\" (als „α“), "
                 u"„</INH>\" (als Ende der Projektbeschreibung) im Feld „Projektbeschreibung\""_s);
        // A tag is broken by swapping its '<' for a similar sign, an entity by a soft hyphen after
        // the '&', so the text still looks as it was typed.
        QCOMPARE(misreadReplacement(u"<sup>"_s), u"\u2039sup>"_s);
        QCOMPARE(misreadReplacement(u"&auml;"_s), u"&\u00ADauml;"_s);
        QVERIFY(misreadHint(u"&auml;"_s).contains(u"als „ä“"_s));
    }

    // The property the finder exists for: whatever it lets through comes back from the file as
    // it was, and whatever it finds does so once replaced, reading as it was shown.
    void letThroughComesBack()
    {
        // The fixed seed gives the same 4000 descriptions on every run, so the number in a failure
        // message leads back to the same case.
        QRandomGenerator rng(20261215);
        int letThrough = 0;
        int found = 0;
        for (int n = 0; n < 4000; ++n) {
            const Description d = randomDescription(rng);
            // The dump is inserted last, so a percent sign in it cannot be taken for a
            // placeholder.
            const QString where = u"description %1: %2"_s.arg(n).arg(dump(d));
            if (misreadSpans(d).isEmpty()) {
                ++letThrough;
                QVERIFY2(carried(savedAndRead(d)) == carried(withoutFinalCr(d)), qPrintable(where));
                continue;
            }
            ++found;
            const Description replaced = replaceUnsavable(d);
            QVERIFY2(misreadSpans(replaced).isEmpty(), qPrintable(where));
            QVERIFY2(carried(savedAndRead(replaced)) == carried(withoutFinalCr(replaced)),
                     qPrintable(where));
            // Shown as before: only '<' became '‹' and soft hyphens came in.
            QString shown = replaced.text();
            // Soft hyphens are taken out on both sides, because the random text can hold some of
            // its own.
            shown.remove(QChar(0x00AD));
            QString before = d.text();
            before.remove(QChar(0x00AD));
            before.replace(u'<', QChar(0x2039));
            // Not every '<' is replaced, for example the one in "<p>" stays. Turning them all into
            // '‹' on both sides makes the comparison independent of which ones were.
            shown.replace(u'<', QChar(0x2039));
            QVERIFY2(shown == before, qPrintable(where));
        }
        // The generator must reach both sides.
        QVERIFY2(letThrough > 500 && found > 500,
                 qPrintable(u"%1 let through, %2 found"_s.arg(letThrough).arg(found)));
    }

    // A pasted page in another script must not give a box taller than the screen.
    void refusalStaysShort()
    {
        ProjectRecord r;
        // Starts from an empty list, so that there are exactly 40 places whatever a new record
        // holds.
        r.Register.clear();
        for (int i = 0; i < 40; ++i)
            r.Register.append(u"Москва Ж Ф Ц Ч Ш Щ Ю Я"_s);
        const QString message = unsavableMessage(unsavableCharacters(r));
        // The heading, 12 places and the closing line make 14 lines, hence 13 line breaks. The
        // closing line counts the remaining 40 - 12 = 28 places.
        QCOMPARE(message.count(u'\n'), 1 + 12);
        QVERIFY2(message.endsWith(u"… und an 28 weiteren Stellen"_s), qPrintable(message));
        // Each row has 14 different letters, six in the word and eight single ones. Eight are
        // named, which leaves the 6 of the message.
        QVERIFY2(message.contains(u" und 6 weitere in Zeile 1 im Feld"_s), qPrintable(message));
    }
};

// Needs no display, as it sets up a core application without a GUI. The moc include after it
// belongs to a Q_OBJECT class defined in a source file and must come after the class.
QTEST_GUILESS_MAIN(TestUnsavable)
#include "tst_unsavable.moc"
