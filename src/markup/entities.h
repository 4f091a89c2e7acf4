// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <type_traits>

namespace luve::entities {

// The seven umlaut entities ("&auml;" ...), used for characters in any face but "Symbol".
std::optional<QStringView> umlautEntity(QChar c);

// The 52 Greek entities, keyed by the ASCII letter that the Symbol face draws as Greek.
std::optional<QStringView> greekEntity(QChar symbolLetter);

// The Unicode Greek letter the Symbol face draws for an ASCII letter, and back.
std::optional<QChar> unicodeGreekFor(QChar symbolLetter);
std::optional<QChar> symbolLetterForUnicode(QChar greek);

// An ASCII letter A-Z or a-z: the characters the Symbol face draws as Greek.
constexpr bool isSymbolLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// What an entity stands for: an umlaut or ß (in the face of the text around it), or the ASCII
// letter that the face "Symbol" draws as a Greek letter.
struct EntityMeaning
{
    char16_t character = 0; // 0: the name is no entity
    bool greek = false;
    bool operator==(const EntityMeaning &) const = default;
};

// An entity's name (between '&' and ';') packed seven bits a character: every name is ASCII
// and at most nine characters long, so it fits one number and is found with one hash. 0 for
// anything that cannot be a name.
template <typename Unit> constexpr quint64 packEntityName(const Unit *name, qsizetype size)
{
    if (size < 1 || size > 9)
        return 0;
    quint64 v = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto u = static_cast<std::make_unsigned_t<Unit>>(name[i]);
        if (u >= 0x80 || u == 0)
            return 0;
        v = v << 7 | u;
    }
    return v;
}

// Looked up for every entity of a description; both tables above answer through it.
EntityMeaning meaningOf(quint64 packedName);

// What a text such as "&auml;" stands for, in text or in a file's bytes.
template <typename Unit> EntityMeaning meaningOfEntity(const Unit *text, qsizetype size)
{
    if (size < 3 || text[0] != Unit('&') || text[size - 1] != Unit(';'))
        return {};
    return meaningOf(packEntityName(text + 1, size - 2));
}
inline EntityMeaning meaningOfEntity(QStringView text)
{
    return meaningOfEntity(text.utf16(), text.size());
}

// Every entity ("&auml;", "&alpha;", ...) with what it stands for.
struct NamedEntity
{
    QStringView entity;
    EntityMeaning meaning;
};
QList<NamedEntity> allEntities();

// The longest of the 59 entities ("&omegaquer;").
inline constexpr qsizetype kLongestEntity = 11;

} // namespace luve::entities
