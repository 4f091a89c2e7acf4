// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QStringView>

class QTextCharFormat;

namespace luve {

// Pasted rich text brings formats the project file can't hold. What is pasted keeps only
// what the file keeps, so the window, the PDF and the report made from the saved file agree:
//  - bold and italic stay;
//  - text raised or lowered in its source (vertical alignment) becomes superscript or
//    subscript, this program's red and green;
//  - Greek stays Greek: Unicode Greek letters, and letters in the Symbol face;
//  - everything else (faces, sizes, colours, underline, strike-out, background) becomes
//    the normal format.

// The attributes a pasted character of this source format keeps.
CharAttrs pastedAttrs(const QTextCharFormat &source);

// One pasted stretch of text in its source format, as the description holds it: Unicode Greek
// letters become Symbol-face letters. Line and paragraph separators become CR LF.
Description cleanPastedText(QStringView text, const QTextCharFormat &source);

} // namespace luve
