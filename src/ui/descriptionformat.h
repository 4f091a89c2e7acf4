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
//  - "Times New Roman", the plain face, is shown in the default face too, so that one sentence
//    keeps one face on screen and on paper; the property below keeps the model's face.
//  - Superscript (red) and subscript (green) are raised and lowered as well as coloured.

// The character format property that holds the model's face name. The font family alone
// can't carry it: the Symbol face is shown in the normal face, and fontconfig may answer a
// family with another one.
inline constexpr int kFaceProperty = QTextFormat::UserProperty + 0x4c56;

// The character format that shows attrs on screen.
QTextCharFormat charFormatFor(const CharAttrs &attrs);
// The model's attributes of a character format (inverse of charFormatFor; also maps formats
// that pasted rich text brings: its font family becomes the face).
CharAttrs attrsFor(const QTextCharFormat &format);
// The character shown for c under attrs (Unicode Greek for a Symbol-face letter).
QChar displayChar(QChar c, const CharAttrs &attrs);

// A format from elsewhere (pasted rich text) made to follow the display rules: it keeps every
// property it has, gains the face property, is raised or lowered by its colour alone, and a
// Symbol face is shown in the normal face.
QTextCharFormat displayFormat(const QTextCharFormat &format);
// format with only its colour changed (and the raising or lowering that goes with it).
void setFormatColor(QTextCharFormat &format, const Color &color);
// format with only its face changed (the family shown follows it).
void setFormatFace(QTextCharFormat &format, const QString &face);

// Inserts the description at the cursor, formatted as above. Linear in its length.
void insertDescription(QTextCursor &cursor, const Description &description);
// The whole document as a description. Linear in its length.
Description readDescription(const QTextDocument &document);
// The characters from position `from` up to `to` (exclusive) as a description. A break that
// ends the document's last, empty paragraph reads as the lone CR here too.
Description readDescription(const QTextDocument &document, int from, int to);

} // namespace luve
