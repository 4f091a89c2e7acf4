#pragma once

#include "markup/description.h"

#include <QString>

namespace luve {

// The description as markup: tags where bold, italic or the script level change, entities for
// umlauts, ß and Greek letters, a CR LF after the first space once a line passes 80 characters.
// Characters Windows-1252 cannot hold are passed through; the writer refuses them.
QString rtf2html(const Description &description);

// A line of markup is broken after a space once it holds more than this many characters.
// The import replays the same count to recognise those breaks.
inline constexpr qsizetype kWrapLimit = 80;

} // namespace luve
