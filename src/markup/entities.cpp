#include "markup/entities.h"

#include <array>

namespace luve::entities {

namespace {

struct Umlaut
{
    char16_t character;
    const char16_t *entity;
};

constexpr std::array<Umlaut, 7> kUmlauts{{
    {u'\u00C4', u"&Auml;"},
    {u'\u00D6', u"&Ouml;"},
    {u'\u00DC', u"&Uuml;"},
    {u'\u00DF', u"&szlig;"},
    {u'\u00E4', u"&auml;"},
    {u'\u00F6', u"&ouml;"},
    {u'\u00FC', u"&uuml;"},
}};

struct Greek
{
    char16_t letter; // what the description stores, in the face "Symbol"
    char16_t drawn;  // what the Symbol font shows for it
    const char16_t *entity;
};

// The names are this program's own vocabulary, not HTML's: note theta on J but thetasym on q,
// phi on j but phi2 on f, and the final sigma and the omega with a bar on V and v.
constexpr std::array<Greek, 52> kGreek{{
    {u'A', u'\u0391', u"&Alpha;"},   {u'a', u'\u03B1', u"&alpha;"},
    {u'B', u'\u0392', u"&Beta;"},    {u'b', u'\u03B2', u"&beta;"},
    {u'C', u'\u03A7', u"&Chi;"},     {u'c', u'\u03C7', u"&chi;"},
    {u'D', u'\u0394', u"&Delta;"},   {u'd', u'\u03B4', u"&delta;"},
    {u'E', u'\u0395', u"&Epsilon;"}, {u'e', u'\u03B5', u"&epsilon;"},
    {u'F', u'\u03A6', u"&Phi;"},     {u'f', u'\u03C6', u"&phi2;"},
    {u'G', u'\u0393', u"&Gamma;"},   {u'g', u'\u03B3', u"&gamma;"},
    {u'H', u'\u0397', u"&Eta;"},     {u'h', u'\u03B7', u"&eta;"},
    {u'I', u'\u0399', u"&Iota;"},    {u'i', u'\u03B9', u"&iota;"},
    {u'J', u'\u03D1', u"&theta;"},   {u'j', u'\u03D5', u"&phi;"},
    {u'K', u'\u039A', u"&Kappa;"},   {u'k', u'\u03BA', u"&kappa;"},
    {u'L', u'\u039B', u"&Lambda;"},  {u'l', u'\u03BB', u"&lambda;"},
    {u'M', u'\u039C', u"&My;"},      {u'm', u'\u03BC', u"&my;"},
    {u'N', u'\u039D', u"&Ny;"},      {u'n', u'\u03BD', u"&ny;"},
    {u'O', u'\u039F', u"&Omikron;"}, {u'o', u'\u03BF', u"&omikron;"},
    {u'P', u'\u03A0', u"&Pi;"},      {u'p', u'\u03C0', u"&pi;"},
    {u'Q', u'\u0398', u"&Theta;"},   {u'q', u'\u03B8', u"&thetasym;"},
    {u'R', u'\u03A1', u"&Rho;"},     {u'r', u'\u03C1', u"&rho;"},
    {u'S', u'\u03A3', u"&Sigma;"},   {u's', u'\u03C3', u"&sigma;"},
    {u'T', u'\u03A4', u"&Tau;"},     {u't', u'\u03C4', u"&tau;"},
    {u'U', u'\u03A5', u"&Ypsilon;"}, {u'u', u'\u03C5', u"&ypsilon;"},
    {u'V', u'\u03C2', u"&sigma2;"},  {u'v', u'\u03D6', u"&omegaquer;"},
    {u'W', u'\u03A9', u"&Omega;"},   {u'w', u'\u03C9', u"&omega;"},
    {u'X', u'\u039E', u"&Xi;"},      {u'x', u'\u03BE', u"&xi;"},
    {u'Y', u'\u03A8', u"&Psi;"},     {u'y', u'\u03C8', u"&psi;"},
    {u'Z', u'\u0396', u"&Zeta;"},    {u'z', u'\u03B6', u"&zeta;"},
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

int greekRowForLetter(QChar c)
{
    return c.unicode() < 128 ? kIndexes.byLetter[c.unicode()] : -1;
}

// Entities are looked up once per ended "&...;" run; the shapes ("&", ';', length) rule out
// most candidates before any comparison.
bool entityShaped(QStringView entity)
{
    return entity.size() >= 4 && entity.size() <= kLongestEntity && entity.front() == u'&' &&
           entity.back() == u';';
}

} // namespace

std::optional<QStringView> umlautEntity(QChar c)
{
    for (const Umlaut &u : kUmlauts)
        if (c.unicode() == u.character)
            return QStringView(u.entity);
    return std::nullopt;
}

std::optional<QChar> umlautFor(QStringView entity)
{
    if (!entityShaped(entity))
        return std::nullopt;
    for (const Umlaut &u : kUmlauts)
        if (entity == QStringView(u.entity))
            return QChar(u.character);
    return std::nullopt;
}

std::optional<QStringView> greekEntity(QChar symbolLetter)
{
    const int row = greekRowForLetter(symbolLetter);
    if (row < 0)
        return std::nullopt;
    return QStringView(kGreek[row].entity);
}

std::optional<QChar> greekLetterFor(QStringView entity)
{
    if (!entityShaped(entity))
        return std::nullopt;
    // The second character narrows the search to the few rows that share it.
    const char16_t second = entity[1].unicode();
    for (const Greek &g : kGreek)
        if (g.entity[1] == second && entity == QStringView(g.entity))
            return QChar(g.letter);
    return std::nullopt;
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

} // namespace luve::entities
