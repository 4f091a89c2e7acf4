// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/entities.h"

#include <array>
#include <string_view>

namespace luve::entities {

namespace {

using namespace std::string_view_literals;

// The names carry their lengths, so comparing one costs no search for its end.
struct Umlaut
{
    char16_t character;
    std::u16string_view entity;
};

constexpr std::array<Umlaut, 7> kUmlauts{{
    {u'\u00C4', u"&Auml;"sv},
    {u'\u00D6', u"&Ouml;"sv},
    {u'\u00DC', u"&Uuml;"sv},
    {u'\u00DF', u"&szlig;"sv},
    {u'\u00E4', u"&auml;"sv},
    {u'\u00F6', u"&ouml;"sv},
    {u'\u00FC', u"&uuml;"sv},
}};

struct Greek
{
    char16_t letter; // what the description stores, in the face "Symbol"
    char16_t drawn;  // what the Symbol font shows for it
    std::u16string_view entity;
};

// The names are this program's own vocabulary, not HTML's: note theta on J but thetasym on q,
// phi on j but phi2 on f, and the final sigma and the omega with a bar on V and v.
constexpr std::array<Greek, 52> kGreek{{
    {u'A', u'\u0391', u"&Alpha;"sv},   {u'a', u'\u03B1', u"&alpha;"sv},
    {u'B', u'\u0392', u"&Beta;"sv},    {u'b', u'\u03B2', u"&beta;"sv},
    {u'C', u'\u03A7', u"&Chi;"sv},     {u'c', u'\u03C7', u"&chi;"sv},
    {u'D', u'\u0394', u"&Delta;"sv},   {u'd', u'\u03B4', u"&delta;"sv},
    {u'E', u'\u0395', u"&Epsilon;"sv}, {u'e', u'\u03B5', u"&epsilon;"sv},
    {u'F', u'\u03A6', u"&Phi;"sv},     {u'f', u'\u03C6', u"&phi2;"sv},
    {u'G', u'\u0393', u"&Gamma;"sv},   {u'g', u'\u03B3', u"&gamma;"sv},
    {u'H', u'\u0397', u"&Eta;"sv},     {u'h', u'\u03B7', u"&eta;"sv},
    {u'I', u'\u0399', u"&Iota;"sv},    {u'i', u'\u03B9', u"&iota;"sv},
    {u'J', u'\u03D1', u"&theta;"sv},   {u'j', u'\u03D5', u"&phi;"sv},
    {u'K', u'\u039A', u"&Kappa;"sv},   {u'k', u'\u03BA', u"&kappa;"sv},
    {u'L', u'\u039B', u"&Lambda;"sv},  {u'l', u'\u03BB', u"&lambda;"sv},
    {u'M', u'\u039C', u"&My;"sv},      {u'm', u'\u03BC', u"&my;"sv},
    {u'N', u'\u039D', u"&Ny;"sv},      {u'n', u'\u03BD', u"&ny;"sv},
    {u'O', u'\u039F', u"&Omikron;"sv}, {u'o', u'\u03BF', u"&omikron;"sv},
    {u'P', u'\u03A0', u"&Pi;"sv},      {u'p', u'\u03C0', u"&pi;"sv},
    {u'Q', u'\u0398', u"&Theta;"sv},   {u'q', u'\u03B8', u"&thetasym;"sv},
    {u'R', u'\u03A1', u"&Rho;"sv},     {u'r', u'\u03C1', u"&rho;"sv},
    {u'S', u'\u03A3', u"&Sigma;"sv},   {u's', u'\u03C3', u"&sigma;"sv},
    {u'T', u'\u03A4', u"&Tau;"sv},     {u't', u'\u03C4', u"&tau;"sv},
    {u'U', u'\u03A5', u"&Ypsilon;"sv}, {u'u', u'\u03C5', u"&ypsilon;"sv},
    {u'V', u'\u03C2', u"&sigma2;"sv},  {u'v', u'\u03D6', u"&omegaquer;"sv},
    {u'W', u'\u03A9', u"&Omega;"sv},   {u'w', u'\u03C9', u"&omega;"sv},
    {u'X', u'\u039E', u"&Xi;"sv},      {u'x', u'\u03BE', u"&xi;"sv},
    {u'Y', u'\u03A8', u"&Psi;"sv},     {u'y', u'\u03C8', u"&psi;"sv},
    {u'Z', u'\u0396', u"&Zeta;"sv},    {u'z', u'\u03B6', u"&zeta;"sv},
}};

// Every drawn letter lies in this block, so the reverse map is a small direct table.
constexpr char16_t kGreekFirst = u'\u0391';
constexpr char16_t kGreekLast = u'\u03D6';

struct Indexes
{
    std::array<qint8, 128> byLetter{};                         // ASCII letter -> row, or -1
    std::array<qint8, kGreekLast - kGreekFirst + 1> byDrawn{}; // drawn letter -> row, or -1
};

constexpr Indexes makeIndexes()
{
    Indexes ix;
    for (auto &v : ix.byLetter)
        v = -1;
    for (auto &v : ix.byDrawn)
        v = -1;
    for (std::size_t row = 0; row < kGreek.size(); ++row) {
        ix.byLetter[kGreek[row].letter] = qint8(row);
        ix.byDrawn[kGreek[row].drawn - kGreekFirst] = qint8(row);
    }
    return ix;
}

constexpr Indexes kIndexes = makeIndexes();

// The 59 names in an open-addressing table of 256 slots, made when compiling.
struct NameSlot
{
    quint64 packed = 0;
    EntityMeaning meaning;
};
using NameTable = std::array<NameSlot, 256>;

constexpr std::size_t slotFor(quint64 packed)
{
    return std::size_t((packed * 0x9E3779B97F4A7C15ULL) >> 56);
}

constexpr quint64 packedNameOf(std::u16string_view entity)
{
    return packEntityName(entity.data() + 1, qsizetype(entity.size()) - 2); // without & and ;
}

constexpr void addName(NameTable &table, std::u16string_view entity, EntityMeaning meaning)
{
    const quint64 packed = packedNameOf(entity);
    std::size_t slot = slotFor(packed);
    while (table[slot].packed != 0)
        slot = (slot + 1) % table.size();
    table[slot] = NameSlot{packed, meaning};
}

constexpr NameTable makeNameTable()
{
    NameTable table{};
    for (const Umlaut &u : kUmlauts)
        addName(table, u.entity, EntityMeaning{u.character, false});
    for (const Greek &g : kGreek)
        addName(table, g.entity, EntityMeaning{g.letter, true});
    return table;
}

constexpr NameTable kNames = makeNameTable();

int greekRowForLetter(QChar c)
{
    return c.unicode() < 128 ? kIndexes.byLetter[c.unicode()] : -1;
}

QStringView viewOf(std::u16string_view s)
{
    return QStringView(s.data(), qsizetype(s.size()));
}

} // namespace

std::optional<QStringView> umlautEntity(QChar c)
{
    // Asked for every character the export writes; all seven lie between U+00C4 and U+00FC.
    const char16_t u = c.unicode();
    if (u < 0xC4 || u > 0xFC)
        return std::nullopt;
    for (const Umlaut &umlaut : kUmlauts)
        if (u == umlaut.character)
            return viewOf(umlaut.entity);
    return std::nullopt;
}

std::optional<QStringView> greekEntity(QChar symbolLetter)
{
    const int row = greekRowForLetter(symbolLetter);
    if (row < 0)
        return std::nullopt;
    return viewOf(kGreek[row].entity);
}

std::optional<QChar> unicodeGreekFor(QChar symbolLetter)
{
    const int row = greekRowForLetter(symbolLetter);
    if (row < 0)
        return std::nullopt;
    return QChar(kGreek[row].drawn);
}

std::optional<QChar> symbolLetterForUnicode(QChar greek)
{
    const char16_t u = greek.unicode();
    if (u < kGreekFirst || u > kGreekLast)
        return std::nullopt;
    const int row = kIndexes.byDrawn[u - kGreekFirst];
    if (row < 0)
        return std::nullopt;
    return QChar(kGreek[row].letter);
}

QList<NamedEntity> allEntities()
{
    QList<NamedEntity> all;
    for (const Umlaut &u : kUmlauts)
        all.append({viewOf(u.entity), EntityMeaning{u.character, false}});
    for (const Greek &g : kGreek)
        all.append({viewOf(g.entity), EntityMeaning{g.letter, true}});
    return all;
}

EntityMeaning meaningOf(quint64 packedName)
{
    if (packedName == 0)
        return {};
    for (std::size_t slot = slotFor(packedName);; slot = (slot + 1) % kNames.size()) {
        if (kNames[slot].packed == packedName)
            return kNames[slot].meaning;
        if (kNames[slot].packed == 0)
            return {};
    }
}

} // namespace luve::entities
