// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "print/compilation.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace luve {

// The report as a static web site in a folder of its own: index.html with the title and the
// contents by Fachbereich, one page per entry and per Fachbereich, the person index and the
// keyword index, a style sheet; then Pagefind's search index over the finished pages, when
// Pagefind is installed. The site is built whole in a staging folder beside the folder and
// swapped in (see OutputFolder): on failure the old site stays as it was, and afterwards the
// folder holds exactly this compile's pages. A second compile into the folder meanwhile is
// refused. The folder must be new, empty or one a compile wrote that holds nothing else; a
// link in it or at its name is refused.
//
// notices gets what the office should hear without the site failing, such as that it has no
// search.
Result<void> writeSite(const Compilation &compilation, const QString &folder,
                       const CompileOptions &options, QStringList &notices);

// A page's name from codes or other text read from a file: lower-case ASCII letters and digits
// only, the parts joined by "-". Empty when nothing of them is left.
QString pageNamePart(const QString &text);

// The names of the entries' pages ("07-ab-cd-12"), in the order of the entries, each unique
// and none of those in taken, which gains them. Entries whose codes map to one name keep it in
// their order, the later ones with "-2", "-3" after it.
QStringList entryPageNames(const std::vector<EntrySummary> &entries, QSet<QString> &taken);

// The Pagefind program compile runs: LUMAVERBUND_PAGEFIND when set (empty: none), else the one
// installed into the project's node_modules, else one on the PATH. Empty when there is none.
QString pagefindProgram();

} // namespace luve
