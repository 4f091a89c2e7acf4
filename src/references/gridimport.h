// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "references/reference.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace luve {

class Grid;

// What an import adds to the publications grid: the rows of the references not in it yet.
struct PublicationImport
{
    QList<QStringList> rows; // authors, title
    int skipped = 0;         // already in the grid, or twice in the import
    int empty = 0;           // neither authors nor a title
    // "3 Veröffentlichungen übernommen, 1 schon vorhandene übersprungen."
    QString summary() const;
};

// A reference is already there (in the grid, or earlier in the import) when a row has the
// same authors and title, compared as `check` compares publications (normalizedText); when it
// has the same DOI (without "doi:" or the resolver's address, without case); or, unless both
// name DOIs and they differ, when a row's second cell begins with the same title (up to a
// ". ", ", ", ": " or " (", compared by normalizedText) and names the same year.
PublicationImport planPublicationImport(const Grid &publications,
                                        const QList<Reference> &references);

} // namespace luve
