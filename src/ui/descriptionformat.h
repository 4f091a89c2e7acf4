#pragma once

#include "markup/description.h"

#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

namespace luve {

// How a description is shown in a QTextDocument, and read back from it.
//  - A paragraph break is CR LF; a trailing empty paragraph is the lone final CR.
//  - A Symbol-face letter is shown as its Unicode Greek letter in the normal face; the
//    character format carries the model's face name, so it maps back to the ASCII letter.
//  - Superscript (red) and subscript (green) are raised and lowered as well as coloured.

// The character format that shows attrs on screen.
QTextCharFormat charFormatFor(const CharAttrs &attrs);
// The model's attributes of a character format (inverse of charFormatFor; also maps formats
// that pasted rich text brings: its font family becomes the face).
CharAttrs attrsFor(const QTextCharFormat &format);
// The character shown for c under attrs (Unicode Greek for a Symbol-face letter).
QChar displayChar(QChar c, const CharAttrs &attrs);

// Inserts the description at the cursor, formatted as above. Linear in its length.
void insertDescription(QTextCursor &cursor, const Description &description);
// The whole document as a description. Linear in its length.
Description readDescription(const QTextDocument &document);

} // namespace luve
