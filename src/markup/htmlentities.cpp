// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/htmlentities.h"

#include <QHash>

#include <array>
#include <utility>

namespace luve::htmlentities {

namespace {

// Translates HTML entity names into characters and gives German names for characters that cannot
// be seen in a text. The two lookups are independent, but they fit together: a name can be
// resolved to its character first, and that character then tested for being invisible. For
// example, "nbsp" gives U+00A0, which is named "ein geschütztes Leerzeichen". Both work on
// constant tables, and both answer an unknown input with an empty value, not an error.
struct Named
{
    // Without "&" and ";", in plain ASCII. Case matters: "dagger" and "Dagger" are two different
    // signs.
    const char *name;
    char32_t character;
};

// The entities a description copied from a web page or a word processor brings along: the
// markup characters, the Latin-1 signs and letters, typographic punctuation, arrows and the
// usual mathematical signs, and the Greek names that differ from the description's own.
constexpr std::array kNamed = std::to_array<Named>({
    // Markup and blanks.
    {"quot", 0x22},
    {"amp", 0x26},
    {"apos", 0x27},
    {"lt", 0x3C},
    {"gt", 0x3E},
    {"nbsp", 0xA0},
    {"shy", 0xAD},
    {"ensp", 0x2002},
    {"emsp", 0x2003},
    {"thinsp", 0x2009},
    {"zwnj", 0x200C},
    {"zwj", 0x200D},
    {"lrm", 0x200E},
    {"rlm", 0x200F},
    // Latin-1 signs.
    {"iexcl", 0xA1},
    {"cent", 0xA2},
    {"pound", 0xA3},
    {"curren", 0xA4},
    {"yen", 0xA5},
    {"brvbar", 0xA6},
    {"sect", 0xA7},
    {"uml", 0xA8},
    {"copy", 0xA9},
    {"ordf", 0xAA},
    {"laquo", 0xAB},
    {"not", 0xAC},
    {"reg", 0xAE},
    {"macr", 0xAF},
    {"deg", 0xB0},
    {"plusmn", 0xB1},
    {"sup2", 0xB2},
    {"sup3", 0xB3},
    {"acute", 0xB4},
    {"micro", 0xB5},
    {"para", 0xB6},
    {"middot", 0xB7},
    {"cedil", 0xB8},
    {"sup1", 0xB9},
    {"ordm", 0xBA},
    {"raquo", 0xBB},
    {"frac14", 0xBC},
    {"frac12", 0xBD},
    {"frac34", 0xBE},
    {"iquest", 0xBF},
    {"times", 0xD7},
    {"divide", 0xF7},
    // Latin letters with accents (the umlauts and ß are the description's own).
    {"Agrave", 0xC0},
    {"Aacute", 0xC1},
    {"Acirc", 0xC2},
    {"Atilde", 0xC3},
    {"Aring", 0xC5},
    {"AElig", 0xC6},
    {"Ccedil", 0xC7},
    {"Egrave", 0xC8},
    {"Eacute", 0xC9},
    {"Ecirc", 0xCA},
    {"Euml", 0xCB},
    {"Igrave", 0xCC},
    {"Iacute", 0xCD},
    {"Icirc", 0xCE},
    {"Iuml", 0xCF},
    {"ETH", 0xD0},
    {"Ntilde", 0xD1},
    {"Ograve", 0xD2},
    {"Oacute", 0xD3},
    {"Ocirc", 0xD4},
    {"Otilde", 0xD5},
    {"Oslash", 0xD8},
    {"Ugrave", 0xD9},
    {"Uacute", 0xDA},
    {"Ucirc", 0xDB},
    {"Yacute", 0xDD},
    {"THORN", 0xDE},
    {"agrave", 0xE0},
    {"aacute", 0xE1},
    {"acirc", 0xE2},
    {"atilde", 0xE3},
    {"aring", 0xE5},
    {"aelig", 0xE6},
    {"ccedil", 0xE7},
    {"egrave", 0xE8},
    {"eacute", 0xE9},
    {"ecirc", 0xEA},
    {"euml", 0xEB},
    {"igrave", 0xEC},
    {"iacute", 0xED},
    {"icirc", 0xEE},
    {"iuml", 0xEF},
    {"eth", 0xF0},
    {"ntilde", 0xF1},
    {"ograve", 0xF2},
    {"oacute", 0xF3},
    {"ocirc", 0xF4},
    {"otilde", 0xF5},
    {"oslash", 0xF8},
    {"ugrave", 0xF9},
    {"uacute", 0xFA},
    {"ucirc", 0xFB},
    {"yacute", 0xFD},
    {"thorn", 0xFE},
    {"yuml", 0xFF},
    {"OElig", 0x152},
    {"oelig", 0x153},
    {"Scaron", 0x160},
    {"scaron", 0x161},
    {"Yuml", 0x178},
    {"fnof", 0x192},
    // Punctuation.
    {"ndash", 0x2013},
    {"mdash", 0x2014},
    {"lsquo", 0x2018},
    {"rsquo", 0x2019},
    {"sbquo", 0x201A},
    {"ldquo", 0x201C},
    {"rdquo", 0x201D},
    {"bdquo", 0x201E},
    {"dagger", 0x2020},
    {"Dagger", 0x2021},
    {"bull", 0x2022},
    {"hellip", 0x2026},
    {"permil", 0x2030},
    {"prime", 0x2032},
    {"Prime", 0x2033},
    {"lsaquo", 0x2039},
    {"rsaquo", 0x203A},
    {"euro", 0x20AC},
    {"trade", 0x2122},
    // Arrows.
    {"larr", 0x2190},
    {"uarr", 0x2191},
    {"rarr", 0x2192},
    {"darr", 0x2193},
    {"harr", 0x2194},
    {"lArr", 0x21D0},
    {"uArr", 0x21D1},
    {"rArr", 0x21D2},
    {"dArr", 0x21D3},
    {"hArr", 0x21D4},
    // Mathematics.
    {"forall", 0x2200},
    {"part", 0x2202},
    {"exist", 0x2203},
    {"empty", 0x2205},
    {"nabla", 0x2207},
    {"isin", 0x2208},
    {"notin", 0x2209},
    {"prod", 0x220F},
    {"sum", 0x2211},
    {"minus", 0x2212},
    {"radic", 0x221A},
    {"prop", 0x221D},
    {"infin", 0x221E},
    {"ang", 0x2220},
    {"and", 0x2227},
    {"or", 0x2228},
    {"cap", 0x2229},
    {"cup", 0x222A},
    {"int", 0x222B},
    {"there4", 0x2234},
    {"sim", 0x223C},
    {"asymp", 0x2248},
    {"ne", 0x2260},
    {"equiv", 0x2261},
    {"le", 0x2264},
    {"ge", 0x2265},
    {"sub", 0x2282},
    {"sup", 0x2283},
    {"sube", 0x2286},
    {"supe", 0x2287},
    {"perp", 0x22A5},
    {"sdot", 0x22C5},
    // Greek under HTML's names where the description calls the letter otherwise.
    {"Mu", 0x39C},
    {"mu", 0x3BC},
    {"Nu", 0x39D},
    {"nu", 0x3BD},
    {"Omicron", 0x39F},
    {"omicron", 0x3BF},
    {"Upsilon", 0x3A5},
    {"upsilon", 0x3C5},
    {"sigmaf", 0x3C2},
    {"piv", 0x3D6},
});

// Every blank or mark in the first group of kNamed has a row here, and a new one there needs its
// row here too. U+200B and U+202F have no name in kNamed and are found only by their character.
// The texts include the article, so they can stand inside a German sentence.
constexpr std::array kInvisible = std::to_array<std::pair<char32_t, const char *>>({
    {0xA0, "ein geschütztes Leerzeichen"},
    {0xAD, "ein bedingter Trennstrich"},
    {0x2002, "ein Halbgeviert-Leerzeichen"},
    {0x2003, "ein Geviert-Leerzeichen"},
    {0x2009, "ein schmales Leerzeichen"},
    {0x200B, "ein Leerzeichen ohne Breite"},
    {0x200C, "ein Verbindungsverhinderer ohne Breite"},
    {0x200D, "ein Verbinder ohne Breite"},
    {0x200E, "eine Schreibrichtungsmarke (links nach rechts)"},
    {0x200F, "eine Schreibrichtungsmarke (rechts nach links)"},
    {0x202F, "ein schmales geschütztes Leerzeichen"},
});

} // namespace

// Returns 0 for a name not in the table, which is unambiguous because no row holds 0. The
// description's own names, such as "auml" or "alpha", give 0 as well; luve::entities answers for
// those. Where both know a letter they agree on it: "mu" here and "&my;" there both mean U+03BC.
char32_t characterFor(QStringView name)
{
    // Built on the first call and kept for the rest of the run; C++ makes sure that only one
    // thread fills it.
    static const QHash<QString, char32_t> byName = [] {
        QHash<QString, char32_t> table;
        // Room for all rows at once, so the table need not grow while it is filled.
        table.reserve(qsizetype(kNamed.size()));
        for (const Named &entry : kNamed)
            table.insert(QString::fromLatin1(entry.name), entry.character);
        // A name listed twice would keep its last row, since insert() replaces the earlier value.
        return table;
    }();
    // The keys are QStrings, so the view is copied into one for the search.
    return byName.value(name.toString(), 0);
}

// An empty string means that the character is not in the list. That includes the ordinary space
// U+0020, so callers can test the result with isEmpty().
QString invisibleName(char32_t c)
{
    // The list is short enough to be searched row by row. The texts hold letters such as "ü" and
    // are therefore read as UTF-8, unlike the ASCII names above.
    for (const auto &[character, name] : kInvisible) {
        if (character == c)
            return QString::fromUtf8(name);
    }
    return {};
}

} // namespace luve::htmlentities
