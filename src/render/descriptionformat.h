// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

class QTextCursor;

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

// The characters QTextDocument uses to mark where a frame (a table, say) begins and ends.
// They stand in a document's text but are no text of the description.
inline constexpr char16_t kFrameStart = 0xfdd0;
inline constexpr char16_t kFrameEnd = 0xfdd1;

// A Symbol-face text as it is shown: each ASCII letter as the Greek letter the face draws.
QString toGreekDisplay(QStringView symbolText);
// The shown Greek letters back to the ASCII letters the description stores.
QString fromGreekDisplay(QStringView shownText);

// A run of characters of one format in a document. A paragraph break is a run of its own,
// one character long, in the format of the paragraph that follows it.
struct FormatRange
{
    int start;
    int length;
    int formatIndex; // the format's index in the document; equal indexes, equal formats
    QTextCharFormat format;
    QTextBlock block; // the paragraph the run lies in; for a break, the one it ends
    bool isBreak = false;
    // A break in front of the document's last paragraph, when that paragraph is empty: the
    // lone CR that ends a description.
    bool isFinalBreak = false;
};

// Calls visit(const FormatRange &) for every run of equal format in [from, to), the breaks
// between paragraphs included, in the order of the text. Linear in the length of the range.
template <typename Visit>
void forEachFormatRange(const QTextDocument &document, int from, int to, Visit &&visit)
{
    from = std::max(from, 0);
    const QTextBlock last = document.lastBlock();
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        const int blockStart = block.position();
        if (blockStart >= to)
            break;
        // A paragraph's fragments follow one another without a gap, so their positions are
        // counted here rather than looked up in the document's tree, one lookup each.
        int position = blockStart;
        for (auto it = block.begin(); !it.atEnd() && position < to; ++it) {
            const QTextFragment fragment = it.fragment();
            const int fragmentEnd = position + fragment.length();
            const int start = std::max(from, position);
            const int end = std::min(to, fragmentEnd);
            if (start < end) {
                visit(FormatRange{start, end - start, fragment.charFormatIndex(),
                                  fragment.charFormat(), block});
            }
            position = fragmentEnd;
        }
        const int separator = blockStart + block.length() - 1;
        const QTextBlock next = block.next();
        if (next.isValid() && separator >= from && separator < to) {
            const bool finalBreak = next == last && next.length() == 1;
            visit(FormatRange{separator, 1, next.charFormatIndex(), next.charFormat(), block, true,
                              finalBreak});
        }
    }
}

// The same runs as a list.
QList<FormatRange> formatRanges(const QTextDocument &document, int from, int to);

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
// Raised for the superscript colour, lowered for the subscript colour, level for any other.
void setScriptAlignment(QTextCharFormat &format, const Color &color);
// format with only its face changed (the family shown follows it).
void setFormatFace(QTextCharFormat &format, const QString &face);

// Shows the Symbol-face letters in [from, to) of the cursor's document as Greek, or as their
// Latin letters again, writing through cursor. Returns whether anything changed.
bool convertSymbolLetters(QTextCursor &cursor, int from, int to, bool toGreek);

// Inserts the description at the cursor, formatted as above. Linear in its length.
void insertDescription(QTextCursor &cursor, const Description &description);
// The whole document as a description. Linear in its length.
Description readDescription(const QTextDocument &document);
// The characters from position `from` up to `to` (exclusive) as a description. A break that
// ends the document's last, empty paragraph reads as the lone CR here too.
Description readDescription(const QTextDocument &document, int from, int to);

} // namespace luve
