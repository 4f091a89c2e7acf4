// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/grid.h"
#include "markup/description.h"

#include <QString>
#include <QStringList>

namespace luve {

inline constexpr int kScientistColumns = 4;
inline constexpr int kPublicationColumns = 2;

// The fields of the entry, named as their controls are.
enum class RecordField {
    fbnr,
    instkenn,
    abkenn,
    laufnr,
    drittmittel,
    Name,
    rtftext,
    Register,
    wissenschaftler,
    veroeffentlichungen
};

// The name of the field in messages, as its label reads in the window.
QString fieldLabel(RecordField field);

// One entry of the research report: the values the main window's controls hold.
struct ProjectRecord
{
    QString fbnr;
    QString instkenn;
    QString abkenn;
    QString laufnr;
    QString drittmittel;
    QString Name;
    Description rtftext;
    QStringList Register; // the keyword lines as typed, one per Enter; may hold empty lines
    Grid wissenschaftler{kScientistColumns};
    Grid veroeffentlichungen{kPublicationColumns};

    bool operator==(const ProjectRecord &other) const = default;
};

// True as soon as any value holds a character (a single blank or a lone line break counts).
bool enthaeltDaten(const ProjectRecord &record);
// The same test where the description is held elsewhere (the window's text widget, whose
// conversion to a Description would cost more than the answer needs): record.rtftext is
// ignored and descriptionEmpty stands for it.
bool enthaeltDaten(const ProjectRecord &record, bool descriptionEmpty);

// The same entry as far as the user can lose anything: every value alike, and the grids'
// non-empty rows alike and in the same order (an empty row, such as the one a grid adds when
// its last row is entered, holds nothing and is never written).
bool sameContent(const ProjectRecord &a, const ProjectRecord &b);

// Whether dropping current loses anything: it holds data and differs from the entry as it was
// last opened or saved (saved). An empty entry never loses anything.
bool discardLosesData(const ProjectRecord &current, const ProjectRecord &saved);

// Empties every field; both grids go back to the header row and four empty data rows.
void resetall(ProjectRecord &record);

// "Lu" + the four codes + ".txt", no folder: the name the save dialog proposes.
QString defaultFileName(const ProjectRecord &record);

// The memo's lines joined as the memo's text (CR LF between lines).
QString registerText(const QStringList &lines);

} // namespace luve
