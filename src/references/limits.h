// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the reference readers accept at most, in one place. A file a reference manager wrote
// stays far below each of these; a file built to exhaust memory or the stack meets one early
// and is refused with a message naming its line.

#include <QtGlobal>

namespace luve::referencelimits {

// Characters of one field's value once its @string abbreviations are put in (1 MB).
inline constexpr qsizetype kMaxValueLength = 1024 * 1024;

// All text that @string abbreviations put in, over the whole file: at most this many times
// the file's own length, plus kMaxValueLength, so that a short file may still use a long
// abbreviation a few times.
inline constexpr qsizetype kExpansionFactor = 8;

// Braces within braces ({...{...}...}) in one value, comment or preamble.
inline constexpr int kMaxNesting = 64;

// The expansion allowed for a text of `length` characters.
constexpr qsizetype expansionBudget(qsizetype length)
{
    return kExpansionFactor * length + kMaxValueLength;
}

} // namespace luve::referencelimits
