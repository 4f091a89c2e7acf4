// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/projectrecord.h"

class QWidget;

namespace luve {

// The printed report of the entry, from the window's three commands. Each builds the report of
// the entry as it stands; a failure is shown in the program's error box over parent.

// Drucken: one job on the default printer.
void printEntry(QWidget *parent, const ProjectRecord &record);
// Druckvorschau: the same report, laid out for the printer Drucken uses.
void previewEntry(QWidget *parent, const ProjectRecord &record);
// Als PDF: asks where, proposing the project file's name (or the default name) with ".pdf".
void writeEntryPdf(QWidget *parent, const ProjectRecord &record, const QString &projectFile);

} // namespace luve
