// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QString>
#include <QStringView>

#include <functional>

namespace luve {

// The description as markup: tags where bold, italic or the script level change, entities for
// umlauts, ß and Greek letters, a CR LF after the first space once a line passes 80 characters.
// Characters Windows-1252 cannot hold are passed through; the writer refuses them.
QString rtf2html(const Description &description);
// The same markup in pieces of a few thousand characters, each handed to take as soon as it
// is made: a writer of a long description need not hold its markup whole.
void rtf2html(const Description &description, const std::function<void(QStringView)> &take);

// A line of markup is broken after a space once it holds more than this many characters.
// The import replays the same count to recognise those breaks.
inline constexpr qsizetype kWrapLimit = 80;

} // namespace luve
