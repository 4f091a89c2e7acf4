// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One value into one field of an entry, for tables of cases that go over the fields.

#include "document/projectrecord.h"

#include <QString>

namespace luvetest {

// The text fields take the value as it is, the description as plain text, the keyword memo as
// its text (a line per CR LF), and each grid in its last cell: the last column of its last row.
inline void setField(luve::ProjectRecord &record, luve::RecordField field, const QString &value)
{
    using luve::RecordField;
    const auto setLastCell = [&value](luve::Grid &grid) {
        grid.setCell(grid.columnCount() - 1, grid.rowCount() - 1, value);
    };
    switch (field) {
    case RecordField::fbnr:
        record.fbnr = value;
        break;
    case RecordField::instkenn:
        record.instkenn = value;
        break;
    case RecordField::abkenn:
        record.abkenn = value;
        break;
    case RecordField::laufnr:
        record.laufnr = value;
        break;
    case RecordField::drittmittel:
        record.drittmittel = value;
        break;
    case RecordField::Name:
        record.Name = value;
        break;
    case RecordField::rtftext:
        record.rtftext = luve::Description::plain(value);
        break;
    case RecordField::Register:
        record.Register = value.split(QStringLiteral("\r\n"));
        break;
    case RecordField::wissenschaftler:
        setLastCell(record.wissenschaftler);
        break;
    case RecordField::veroeffentlichungen:
        setLastCell(record.veroeffentlichungen);
        break;
    }
}

} // namespace luvetest
