// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/codekey.h"
#include "document/projectrecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace luve {

// Where a finding points: a field of the entry, and for the grids and the keyword memo a row.
struct CheckPlace
{
    std::optional<RecordField> field; // none: the file as a whole
    // Grid data row (from 1), 0 for the whole grid; keyword line (from 0), -1 for the whole
    // memo; 0 for other fields.
    int row = 0;
    int column = -1;   // grid column, -1 where the whole row or field is meant
    int position = -1; // character in a text field or the description, -1 for the whole field
};

// The German name of a place as findings show it: "Projektname", "Wissenschaftler, Zeile 2".
QString placeLabel(const CheckPlace &place);

// How much a finding weighs, decided by its rule. A Fehler keeps the entry out of a report as
// it stands, a Warnung is most likely a mistake that prints, a Hinweis is worth a look but may
// well be right.
enum class Severity { Error, Warning, Hint };

// "Fehler", "Warnung" or "Hinweis".
QString severityLabel(Severity severity);

struct Finding
{
    int entry = 0; // index of the entry in the list that was checked
    QString rule;  // the rule's key, e.g. "code"
    Severity severity = Severity::Warning;
    CheckPlace place;
    QString message; // German sentence
};

// Orders findings by entry, and an entry's by weight (Fehler first), keeping the order of the
// rule table and of the places within one weight.
void sortFindings(QList<Finding> &findings);

// How many findings of each weight there are, leaving out a weight none has: "3 Fehler,
// 1 Warnung, 12 Hinweise"; empty without findings.
QString severityCounts(const QList<Finding> &findings);

// Whether findings call for mending: a Fehler or a Warnung among them. Hinweise alone do not.
bool needsMending(const QList<Finding> &findings);

// What the rules look at: the entry as read, and where it came from.
struct CheckedEntry
{
    QString path; // empty for an entry that has no file yet
    ProjectRecord record;
    QStringList readerWarnings; // what the reader had to leave out
    int elementCount = -1;      // elements the reader found; -1 when not read from a file
    // What the reader made of the file's encoding (a file read as UTF-8, and the
    // noncharacters it held; a UTF-8 byte order mark before Windows-1252); empty for a file in
    // plain Windows-1252.
    QString encodingWarning;
};

// The few values of an entry the rules across files compare; small enough to keep for a
// folder of a thousand entries.
struct EntryKeys
{
    QString path;
    QString codes[4];
    QList<QStringList> scientists;   // non-empty rows: title, first name, surname, second title
    QList<QStringList> publications; // non-empty rows: authors, title
};
EntryKeys entryKeys(const CheckedEntry &entry);

// The rules that look at one entry alone, the findings in the order of sortFindings. These are
// what the window's check runs.
QList<Finding> checkEntry(const CheckedEntry &entry, int index = 0);
// The rules that compare entries; findings name the entry they stand under by its index.
QList<Finding> checkAcross(std::span<const EntryKeys> entries);

// The keys of the rule table, in its order (the single-file rules first).
QStringList checkRuleKeys();
// The weight of a rule's findings; Warnung for a key the table does not have.
Severity ruleSeverity(const QString &key);

// Names and titles compared as the same person would be written: lower case, ä/ae, ö/oe,
// ü/ue and ß/ss folded, academic titles and punctuation dropped, blanks collapsed. A title is
// a word such as "Prof." or "Dr."; the Latin words of a degree ("rer. nat.", "em.", "h.c.")
// count only after one, since alone they are names ("Nat", "Pol").
QString normalizedName(const QString &text);
// The Kölner Phonetik of a name: names that sound alike in German ("Meier", "Meyer", "Maier")
// get the same digits.
QString koelnerPhonetik(const QString &text);
// Authors and titles of publications compared the same way, titles kept.
QString normalizedText(const QString &text);

// The characters a project file keeps but no program can show: C0 controls (tab, CR and LF
// aside), DEL, and the five bytes Windows-1252 leaves undefined.
bool isUndisplayable(QChar c);

} // namespace luve
