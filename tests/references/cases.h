// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

// A reference in one of the formats, with the two cells its row must show. The last
// reference of `source` is the one compared.
struct ReferenceCase
{
    const char *name;
    QString source;
    QString authors;
    QString title;
};

QList<ReferenceCase> bibtexCases();
QList<ReferenceCase> risCases();
QList<ReferenceCase> cslCases();
