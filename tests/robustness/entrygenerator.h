// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Seeded generators of entries and descriptions, shared by the property tests and the
// benchmark. Everything is derived from one 64-bit seed through std::mt19937_64, whose
// sequence the C++ standard fixes, so a seed names the same input on every machine.

#include "document/projectrecord.h"
#include "markup/description.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <random>

namespace luve::gen {

class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_engine(seed) {}

    // The distributions of <random> differ between standard libraries; plain modulo does not.
    int below(int n) { return n <= 1 ? 0 : int(m_engine() % std::uint64_t(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T &pick(const std::array<T, N> &items)
    {
        return items[std::size_t(below(int(N)))];
    }
    QChar pickChar(QStringView chars) { return chars.at(below(int(chars.size()))); }

private:
    std::mt19937_64 m_engine;
};

// ---------------------------------------------------------------------------------------------
// Descriptions as project leaders write them: paragraphs of a few hundred characters, German
// words with umlauts, a bold or italic word now and then, units with exponents, chemical
// formulas with subscripts, and Greek letters in the Symbol face.

struct GreekLetter
{
    char16_t symbolLetter; // what the description stores, in the face "Symbol"
    char16_t unicode;      // what the Symbol face draws
};

// The letters of the Symbol face that research texts use most, with the Greek letter drawn.
inline constexpr std::array<GreekLetter, 12> kCommonGreek = {{
    {u'a', u'\u03B1'},
    {u'b', u'\u03B2'},
    {u'g', u'\u03B3'},
    {u'd', u'\u03B4'},
    {u'l', u'\u03BB'},
    {u'm', u'\u03BC'},
    {u'p', u'\u03C0'},
    {u's', u'\u03C3'},
    {u'W', u'\u03A9'},
    {u'D', u'\u0394'},
    {u'J', u'\u03D1'},
    {u'f', u'\u03C6'},
}};

inline const std::array<QString, 48> &researchWords()
{
    static const std::array<QString, 48> words = {
        QStringLiteral("Untersuchung"),
        QStringLiteral("der"),
        QStringLiteral("die"),
        QStringLiteral("und"),
        QStringLiteral("für"),
        QStringLiteral("mit"),
        QStringLiteral("zur"),
        QStringLiteral("bei"),
        QStringLiteral("über"),
        QStringLiteral("wurden"),
        QStringLiteral("werden"),
        QStringLiteral("Größe"),
        QStringLiteral("Lösungen"),
        QStringLiteral("Messungen"),
        QStringLiteral("Übergänge"),
        QStringLiteral("Wärmeleitfähigkeit"),
        QStringLiteral("Oberflächen"),
        QStringLiteral("Verfahren"),
        QStringLiteral("Proben"),
        QStringLiteral("Temperatur"),
        QStringLiteral("Kristallen"),
        QStringLiteral("Spektroskopie"),
        QStringLiteral("Moleküle"),
        QStringLiteral("Strömung"),
        QStringLiteral("Phasenübergänge"),
        QStringLiteral("mittels"),
        QStringLiteral("Modell"),
        QStringLiteral("Ergebnisse"),
        QStringLiteral("Analyse"),
        QStringLiteral("Daten"),
        QStringLiteral("Förderung"),
        QStringLiteral("Zusammenarbeit"),
        QStringLiteral("Universität"),
        QStringLiteral("Methoden"),
        QStringLiteral("Eigenschaften"),
        QStringLiteral("Halbleiter"),
        QStringLiteral("Dünnschichten"),
        QStringLiteral("Reaktionen"),
        QStringLiteral("Katalysatoren"),
        QStringLiteral("Simulation"),
        QStringLiteral("numerische"),
        QStringLiteral("experimentelle"),
        QStringLiteral("Straße"),
        QStringLiteral("Äquivalenz"),
        QStringLiteral("Öffnung"),
        QStringLiteral("Ökosysteme"),
        QStringLiteral("Rückkopplung"),
        QStringLiteral("Café-Studie"),
    };
    return words;
}

// Appends one word with what research prose puts around it.
inline void appendWord(Description &d, Rng &rng, const CharAttrs &plain)
{
    const int kind = rng.below(100);
    if (kind < 4) { // a Greek letter, alone or as a prefix: "α-Strahlung", "Δ"
        const GreekLetter &g = rng.pick(kCommonGreek);
        CharAttrs greek = plain;
        greek.face = kSymbolFace;
        d.append(QChar(g.symbolLetter), greek);
        if (rng.chance(50))
            d.append(QStringLiteral("-Strahlung"), plain);
        return;
    }
    const QString &word = rng.pick(researchWords());
    CharAttrs attrs = plain;
    if (kind < 10)
        attrs.bold = true;
    else if (kind < 15)
        attrs.italic = true;
    else if (kind < 17)
        attrs.bold = attrs.italic = true;
    d.append(word, attrs);

    if (kind >= 17 && kind < 21) { // a unit with its exponent: "cm⁻³"
        CharAttrs sup = plain;
        sup.color = clRed;
        d.append(QStringLiteral(" cm"), plain);
        d.append(rng.chance(50) ? QStringLiteral("-3") : QStringLiteral("2"), sup);
    } else if (kind >= 21 && kind < 25) { // a formula: "H₂O"
        CharAttrs sub = plain;
        sub.color = clGreen;
        d.append(QStringLiteral(" H"), plain);
        d.append(QStringLiteral("2"), sub);
        d.append(QStringLiteral("O"), plain);
    }
}

// A description of about `length` characters; paragraphs end with CR LF.
inline Description realisticDescription(Rng &rng, qsizetype length)
{
    Description d;
    const CharAttrs plain;
    while (d.length() < length) {
        const qsizetype paragraphEnd = d.length() + rng.between(150, 700);
        while (d.length() < paragraphEnd) {
            appendWord(d, rng, plain);
            const int punctuation = rng.below(100);
            if (punctuation < 8)
                d.append(QStringLiteral(". "), plain);
            else if (punctuation < 14)
                d.append(QStringLiteral(", "), plain);
            else
                d.append(u' ', plain);
        }
        d.append(QStringLiteral("\r\n"), plain);
    }
    return d;
}

inline QChar unicodeGreek(QChar symbolLetter)
{
    for (const GreekLetter &g : kCommonGreek) {
        if (g.symbolLetter == symbolLetter.unicode())
            return QChar(g.unicode);
    }
    return symbolLetter;
}

// The same text and formats as HTML, the way Qt's own rich-text path would be fed: one <p> per
// paragraph, coloured and raised or lowered spans, Greek as Unicode letters.
inline QString htmlFor(const Description &d)
{
    QString html;
    html.reserve(d.length() * 2);
    html += QStringLiteral("<html><body><p>");
    for (const Run &run : d.runs()) {
        QString open;
        QString close;
        if (run.attrs.bold) {
            open += QStringLiteral("<b>");
            close.prepend(QStringLiteral("</b>"));
        }
        if (run.attrs.italic) {
            open += QStringLiteral("<i>");
            close.prepend(QStringLiteral("</i>"));
        }
        switch (scriptLevel(run.attrs.color)) {
        case ScriptLevel::Superscript:
            open += QStringLiteral("<span style=\"color:#ff0000; vertical-align:super\">");
            close.prepend(QStringLiteral("</span>"));
            break;
        case ScriptLevel::Subscript:
            open += QStringLiteral("<span style=\"color:#008000; vertical-align:sub\">");
            close.prepend(QStringLiteral("</span>"));
            break;
        case ScriptLevel::Normal:
            break;
        }
        html += open;
        const QStringView text = run.text;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
                html += close + QStringLiteral("</p>\n<p>") + open;
                ++i;
            } else if (c == u'<') {
                html += QStringLiteral("&lt;");
            } else if (c == u'>') {
                html += QStringLiteral("&gt;");
            } else if (c == u'&') {
                html += QStringLiteral("&amp;");
            } else {
                html += run.attrs.isGreek() ? unicodeGreek(c) : c;
            }
        }
        html += close;
    }
    html += QStringLiteral("</p></body></html>");
    return html;
}

// An entry as a project leader fills it in, around the given description.
inline ProjectRecord realisticEntry(Rng &rng, const Description &description)
{
    ProjectRecord r;
    r.fbnr = QStringLiteral("12");
    r.instkenn = QStringLiteral("ab");
    r.abkenn = QStringLiteral("cd");
    r.laufnr = QString::number(rng.between(10, 99));
    r.drittmittel = QStringLiteral("Forschungsgemeinschaft");
    r.Name = QStringLiteral("Wärmeleitfähigkeit dünner Schichten bei tiefen Temperaturen");
    r.rtftext = description;
    const int keywords = rng.between(4, 12);
    for (int i = 0; i < keywords; ++i)
        r.Register.append(rng.pick(researchWords()));
    const int scientists = rng.between(2, 8);
    r.wissenschaftler.setRowCount(scientists + 4);
    for (int row = 1; row <= scientists; ++row) {
        r.wissenschaftler.setCell(
            0, row, rng.chance(50) ? QStringLiteral("Prof. Dr.") : QStringLiteral("Dr."));
        r.wissenschaftler.setCell(1, row, QStringLiteral("Jürgen"));
        r.wissenschaftler.setCell(2, row, QStringLiteral("Müller-Lüdenscheidt"));
    }
    const int publications = rng.between(3, 15);
    r.veroeffentlichungen.setRowCount(publications + 4);
    for (int row = 1; row <= publications; ++row) {
        r.veroeffentlichungen.setCell(0, row, QStringLiteral("Müller, J.; Schäfer, K."));
        r.veroeffentlichungen.setCell(
            1, row, QStringLiteral("Über Phasenübergänge in Dünnschichten, Phys. Z. 12, 2004"));
    }
    return r;
}

// ---------------------------------------------------------------------------------------------
// Arbitrary entries for the round-trip property: every character the code page holds, markup
// look-alikes, blanks at either end, gaps in the keyword lines and in the grids.

// Characters a single-line value may hold: no CR, LF or NUL (the reader removes them) and no
// 0x1A (it ends the file).
inline QStringView singleLineAlphabet()
{
    static const QString chars =
        QStringLiteral("abcxyzABCXYZ0189 .,;:-_/\\\"'!?()[]{}=+*#%$§@~|^`<>&\t\u0001\u001B\u007F"
                       "äöüÄÖÜßéèçñøåÆ€„“”‚‘’–—…‰™Š•˜\u0081\u008D\u008F\u0090\u009D\u00A0¤µ¿ÿ");
    return chars;
}

// Pieces that look like markup or tags of the file, so values exercise the scanner's rules.
// Every '&' is ended (by ';' or a blank) within its piece: an entity still open where the
// description's formatting changes takes in the tag written there, and opening applies that
// tag before the entity's text, so such a description moves on every save.
inline const std::array<QString, 17> &markupPieces()
{
    static const std::array<QString, 17> pieces = {
        QStringLiteral("<"),       QStringLiteral("</"),     QStringLiteral("<b>"),
        QStringLiteral("</i>"),    QStringLiteral("<PRO>"),  QStringLiteral("<fb>"),
        QStringLiteral("</VT>"),   QStringLiteral("<!--- "), QStringLiteral("<ENDE>"),
        QStringLiteral("&alpha;"), QStringLiteral("&auml;"), QStringLiteral("Smith & Jones"),
        QStringLiteral("&amp;"),   QStringLiteral("a<b"),    QStringLiteral("p<0.05"),
        QStringLiteral("x > y"),   QStringLiteral("<sup>2"),
    };
    return pieces;
}

// True when the value holds something the scanner would take for its element's closing tag.
inline bool holdsClosingTag(QStringView value, QStringView elementName)
{
    const QString closing = QStringLiteral("</") + elementName.toString();
    return value.contains(closing, Qt::CaseInsensitive);
}

inline QString arbitraryValue(Rng &rng, int maxLength, QStringView elementName)
{
    for (;;) {
        QString value;
        const int length = rng.chance(15) ? 0 : rng.between(1, maxLength);
        while (value.size() < length) {
            if (rng.chance(10))
                value += rng.pick(markupPieces());
            else
                value += rng.pickChar(singleLineAlphabet());
        }
        if (!holdsClosingTag(value, elementName))
            return value;
    }
}

// A description that export and import must carry unchanged: no '<', no '&', no line break,
// the face "Symbol" only on the 52 letters. Attributes the markup does not carry (underline,
// other colours, other faces) are set at random, since they must not disturb the rest.
inline Description carriedDescription(Rng &rng, int maxLength)
{
    static const QString chars = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789     .,:;!?()-+=/\"'>\t"
        "äöüÄÖÜßéç€„“…\u0081"
        "αβγδΩΔϑϕςϖθφ"); // Greek typed as Unicode travels as entities too
    static const QString letters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const std::array<Color, 6> colors = {
        Color{}, clRed, clGreen, clBlack, Color::rgb(0, 0, 255), Color::rgb(128, 0, 0)};
    static const std::array<QString, 4> faces = {QString(), QStringLiteral("Arial"), kPlainFace,
                                                 QStringLiteral("symbol")};
    Description d;
    const int length = rng.between(0, maxLength);
    CharAttrs attrs;
    for (int i = 0; i < length; ++i) {
        if (rng.chance(20)) {
            attrs.bold = rng.chance(30);
            attrs.italic = rng.chance(30);
            attrs.underline = rng.chance(10);
            attrs.strikeout = rng.chance(5);
            attrs.color = rng.pick(colors);
            attrs.face = rng.pick(faces);
        }
        // Long stretches without a blank, so the wrap rule meets both kinds of line.
        CharAttrs here = attrs;
        QChar c;
        if (rng.chance(12)) {
            here.face = kSymbolFace;
            c = rng.pickChar(letters);
        } else {
            c = rng.pickChar(chars);
        }
        d.append(c, here);
    }
    return d;
}

// A description with everything users type: line breaks, markup look-alikes, paragraph marks.
inline Description wideDescription(Rng &rng, int maxLength)
{
    for (;;) {
        const Description d = carriedDescription(rng, maxLength);
        Description wide;
        const CharAttrs plain;
        for (const Run &run : d.runs()) {
            wide.append(run.text, run.attrs);
            if (rng.chance(30))
                wide.append(QStringLiteral("\r\n"), plain);
            if (rng.chance(20))
                wide.append(rng.pick(markupPieces()), run.attrs);
            if (rng.chance(10))
                wide.append(QStringLiteral("<p>\r\n"), plain);
        }
        if (!holdsClosingTag(wide.plainText(), u"inh"))
            return wide;
    }
}

inline Grid arbitraryGrid(Rng &rng, int columns, const std::array<QStringView, 4> &names)
{
    Grid grid(columns);
    grid.setRowCount(rng.between(1, 10));
    for (int row = 1; row < grid.rowCount(); ++row) {
        if (rng.chance(30))
            continue; // an empty row, left out on writing
        for (int column = 0; column < columns; ++column) {
            if (rng.chance(70))
                grid.setCell(column, row, arbitraryValue(rng, 30, names[std::size_t(column)]));
        }
    }
    return grid;
}

// An entry within what the file promises to carry: no own closing tag in a value, no line
// break in a single-line field.
inline ProjectRecord arbitraryEntry(Rng &rng, bool wide)
{
    ProjectRecord r;
    r.fbnr = arbitraryValue(rng, 4, u"fb");
    r.instkenn = arbitraryValue(rng, 4, u"in");
    r.abkenn = arbitraryValue(rng, 4, u"ab");
    r.laufnr = arbitraryValue(rng, 4, u"ind");
    r.drittmittel = arbitraryValue(rng, 40, u"fr");
    r.Name = arbitraryValue(rng, 120, u"pro");
    r.rtftext = wide ? wideDescription(rng, 400) : carriedDescription(rng, 400);
    const int lines = rng.between(0, 8);
    for (int i = 0; i < lines; ++i)
        r.Register.append(rng.chance(20) ? QString() : arbitraryValue(rng, 40, u"sr"));
    r.wissenschaftler = arbitraryGrid(rng, kScientistColumns, {u"bwt", u"bwv", u"bwn", u"bwt2"});
    r.veroeffentlichungen = arbitraryGrid(rng, kPublicationColumns, {u"vn", u"vt", u"", u""});
    return r;
}

} // namespace luve::gen
