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

} // namespace luve::entities
