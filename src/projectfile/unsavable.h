// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/projectrecord.h"
#include "markup/description.h"
#include "projectfile/elements.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace luve {

// Which characters a project file can hold, asked while the user types and again when saving.
// The description is more generous than the other fields: its markup brings Unicode Greek
// letters back as entities.
enum class TextKind { Field, Description };

// Whether the project file can hold the character (a whole code point, so a character outside
// the BMP is asked once, not per surrogate half).
bool isSavable(char32_t c, TextKind kind = TextKind::Field);

// One character the file cannot hold, found at text[start, start + length) (length 2 for a
// surrogate pair).
struct TextSpan
{
    qsizetype start = 0;
    qsizetype length = 0;

    bool operator==(const TextSpan &other) const = default;
};

QList<TextSpan> unsavableSpans(QStringView text, TextKind kind = TextKind::Field);
bool hasUnsavable(QStringView text, TextKind kind = TextKind::Field);
// The distinct characters of text the file cannot hold, in the order they first appear.
QStringList unsavableCharactersIn(QStringView text, TextKind kind = TextKind::Field);

// Text of the description that the file would give back as something else. The markup has no
// escape for '<' or '&', so typed text that spells one of the eight tags ("<b>", "</sup>"),
// one of the entities ("&alpha;", "&auml;") or the description element's closing tag
// ("</INH>", in any case, as the reader finds it) would come back as formatting, as another
// character, or would end the description there. Only text that reaches the markup in one
// piece counts: a change of bold, italic or script level inside it writes a tag that cuts it,
// and a Symbol-face letter or an umlaut becomes an entity of its own. "<p>", the paragraph
// mark, is no tag and comes back as it is. Positions are those of description.text().
QList<TextSpan> misreadSpans(const Description &description);
// The element a value of the field is written in; a grid's by the column, the keyword memo's
// lines as keywords.
Element elementOf(RecordField field, int column = 0);

// Where a single-line value of field (a grid's in column) holds the closing tag of its own
// element as the reader finds it ("</PRO>" in the project name, "</sr" at the end of a
// keyword): the element would end there and the rest of the value be lost. The writer refuses
// such a value by this rule; the window marks it and the save lists it as text the file would
// read as something else, as the description's.
QList<TextSpan> closingTagSpans(QStringView value, RecordField field, int column = 0);
// Whether a single-line value can be saved as it stands: every character has a byte, and the
// value holds no closing tag of its own element.
bool isSavableValue(QStringView value, RecordField field, int column = 0);
// The short German hint shown where a single-line value is marked, empty where it is not.
QString valueHint(QStringView value, RecordField field, int column = 0);
// The single-line value as replaceUnsavable makes it, and with its closing tags made to read
// back as shown (misreadReplacement).
QString savableValue(QStringView value, RecordField field, int column = 0);

// What such a text would be read as, for messages: "als Formatierung", "als „α“" ...
QString misreadMeaning(QStringView text);
// The text that reads back exactly as shown: a tag's '<' becomes '‹' (U+2039), and an
// entity's '&' is followed by a soft hyphen (U+00AD), which breaks the entity and is not seen.
QString misreadReplacement(QStringView text);
// The short German hint shown where such a text is marked.
QString misreadHint(const QString &text);

// Where in the entry a character sits that the file cannot hold, or a text it would read
// differently (misread: character then holds the whole text).
struct UnsavableCharacter
{
    RecordField field = RecordField::Name;
    int row = 0;    // keyword line or grid row, from 1; 0 for single-valued fields
    int column = 0; // grid column; 0 elsewhere
    qsizetype position = 0;
    QString character;
    bool misread = false;

    bool operator==(const UnsavableCharacter &other) const = default;
};

// Every character of the entry that the project file cannot hold, and every text it would
// read back as something else (see misreadSpans and closingTagSpans), in the order of the file.
// Empty keyword lines and empty grid rows are skipped, as the file leaves them out.
QList<UnsavableCharacter> unsavableCharacters(const ProjectRecord &record);

// The save refusal naming every such character and text with its field and row at once.
QString unsavableMessage(const QList<UnsavableCharacter> &characters);
// The short German hint shown where such characters are marked.
QString unsavableHint(const QStringList &characters);

// A single-line value as the file keeps it: each line break (CR LF, CR or LF) becomes a blank,
// as it stands between words, and NUL goes. Text without either comes back unchanged.
QString joinedLines(QStringView text);

// The nearest text the file can hold: each run of characters it cannot hold is transliterated
// to Latin and then to ASCII (Ł → L, ř → r, ≤ → <=); what that leaves unsavable becomes '?'.
// A Greek letter standing alone, or two together, is spelt by its German name ("α-Quarz" →
// "alpha-Quarz", "Δ" → "Delta"; mu becomes the micro sign "µ"), so that the meaning stays; a
// Greek word of three letters or more is transliterated as a word. In the description, which
// stores Greek letters, this touches only those it can't store. Everything else stays as it is.
QString replaceUnsavable(QStringView text, TextKind kind = TextKind::Field);
// The description with the same replacement, each character keeping its attributes, and then
// every text it would read differently replaced by misreadReplacement.
Description replaceUnsavable(const Description &description);
// The entry with every value replaced as above, the single-line values by savableValue.
ProjectRecord replaceUnsavable(const ProjectRecord &record);

} // namespace luve
