// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/projectrecord.h"

namespace luve {

QString registerText(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

bool enthaeltDaten(const ProjectRecord &record)
{
    return enthaeltDaten(record, record.rtftext.isEmpty());
}

bool enthaeltDaten(const ProjectRecord &r, bool descriptionEmpty)
{
    for (const QString *text :
         {&r.fbnr, &r.instkenn, &r.abkenn, &r.laufnr, &r.drittmittel, &r.Name}) {
        if (!text->isEmpty())
            return true;
    }
    if (!descriptionEmpty)
        return true;
    // The joined text is tested, not the list: one empty line joins to nothing and doesn't count,
    // but two give a line break, which does.
    if (!registerText(r.Register).isEmpty())
        return true;
    return r.wissenschaftler.hasData() || r.veroeffentlichungen.hasData();
}

void resetall(ProjectRecord &record)
{
    // A fresh record takes its grids from the member initializers, so columns and initial row
    // count come back along with the empty cells.
    record = ProjectRecord{};
}

QString defaultFileName(const ProjectRecord &r)
{
    // The codes go in as they are, neither trimmed nor brought to one case: "01", "AB", "cd" and
    // "02" give "Lu01ABcd02.txt".
    return QStringLiteral("Lu") + r.fbnr + r.instkenn + r.abkenn + r.laufnr +
           QStringLiteral(".txt");
}

namespace {
// Each grid has its own cursor, which skips empty rows before every comparison. Rows "x", "", "y"
// thus equal "x", "y", "", "", but not "y", "x".
bool sameRows(const Grid &a, const Grid &b)
{
    int rowA = 1;
    int rowB = 1;
    for (;;) {
        while (rowA < a.rowCount() && a.isRowEmpty(rowA))
            ++rowA;
        while (rowB < b.rowCount() && b.isRowEmpty(rowB))
            ++rowB;
        const bool endA = rowA >= a.rowCount();
        const bool endB = rowB >= b.rowCount();
        // If just one grid has run out, the other still stands on a row with text, so they differ.
        if (endA || endB)
            return endA && endB;
        if (a.row(rowA) != b.row(rowB))
            return false;
        ++rowA;
        ++rowB;
    }
}
} // namespace

// Codes are compared exactly, so "07" and "7" count as a change here although codeKey treats them
// as one. The description comes last and is compared only when everything else is alike.
bool sameContent(const ProjectRecord &a, const ProjectRecord &b)
{
    return a.fbnr == b.fbnr && a.instkenn == b.instkenn && a.abkenn == b.abkenn &&
           a.laufnr == b.laufnr && a.drittmittel == b.drittmittel && a.Name == b.Name &&
           a.Register == b.Register && sameRows(a.wissenschaftler, b.wissenschaftler) &&
           sameRows(a.veroeffentlichungen, b.veroeffentlichungen) && a.rtftext == b.rtftext;
}

bool discardLosesData(const ProjectRecord &current, const ProjectRecord &saved)
{
    // An entry whose fields were all emptied gives false even when the saved one held data.
    return enthaeltDaten(current) && !sameContent(current, saved);
}

QString fieldLabel(RecordField field)
{
    switch (field) {
    case RecordField::fbnr:
        return QStringLiteral("Fachbereichsnummer");
    case RecordField::instkenn:
        return QStringLiteral("Institutskennbuchstaben");
    case RecordField::abkenn:
        return QStringLiteral("Arbeitsbereichkennbuchstaben");
    case RecordField::laufnr:
        return QStringLiteral("Laufende Projektnummer");
    case RecordField::drittmittel:
        return QStringLiteral("Drittmittelgeber");
    case RecordField::Name:
        return QStringLiteral("Projektname");
    case RecordField::rtftext:
        return QStringLiteral("Projektbeschreibung");
    case RecordField::Register:
        return QStringLiteral("Sachregister-Einträge");
    case RecordField::wissenschaftler:
        return QStringLiteral("Beteiligte Wissenschaftler");
    case RecordField::veroeffentlichungen:
        return QStringLiteral("Veröffentlichungen");
    }
    // Reached only by a value outside the enumeration. Without a default label, a compiler that
    // checks switches can point out a field added later that has no label here.
    return {};
}

} // namespace luve
