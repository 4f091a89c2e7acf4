#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

namespace luve::entities {

// The seven umlaut entities ("&auml;" ...), used for characters in any face but "Symbol".
std::optional<QStringView> umlautEntity(QChar c);
std::optional<QChar> umlautFor(QStringView entity);

// The 52 Greek entities, keyed by the ASCII letter that the Symbol face draws as Greek.
std::optional<QStringView> greekEntity(QChar symbolLetter);
std::optional<QChar> greekLetterFor(QStringView entity); // the ASCII letter

// The Unicode Greek letter the Symbol face draws for an ASCII letter, and back.
std::optional<QChar> unicodeGreekFor(QChar symbolLetter);
std::optional<QChar> symbolLetterForUnicode(QChar greek);

// An ASCII letter A-Z or a-z: the characters the Symbol face draws as Greek.
constexpr bool isSymbolLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The longest of the 59 entities ("&omegaquer;"); nothing longer needs a lookup.
inline constexpr qsizetype kLongestEntity = 11;

} // namespace luve::entities
