#pragma once

#include "document/projectrecord.h"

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

// Where in the entry a character sits that the file cannot hold.
struct UnsavableCharacter
{
    RecordField field = RecordField::Name;
    int row = 0;    // keyword line or grid row, from 1; 0 for single-valued fields
    int column = 0; // grid column; 0 elsewhere
    qsizetype position = 0;
    QString character;

    bool operator==(const UnsavableCharacter &other) const = default;
};

// Every character of the entry that the project file cannot hold, in the order of the file.
// Empty keyword lines and empty grid rows are skipped, as the file leaves them out.
QList<UnsavableCharacter> unsavableCharacters(const ProjectRecord &record);

// The save refusal naming every such character with its field and row at once.
QString unsavableMessage(const QList<UnsavableCharacter> &characters);
// The short German hint shown where such characters are marked.
QString unsavableHint(const QStringList &characters);

// The nearest text the file can hold: each run of characters it cannot hold is transliterated
// to Latin and then to ASCII (Ł → L, ř → r, ≤ → <=); what that leaves unsavable becomes '?'.
// Everything else stays as it is.
QString replaceUnsavable(QStringView text, TextKind kind = TextKind::Field);
// The description with the same replacement, each character keeping its attributes.
Description replaceUnsavable(const Description &description);
// The entry with every value replaced as above.
ProjectRecord replaceUnsavable(const ProjectRecord &record);

} // namespace luve
