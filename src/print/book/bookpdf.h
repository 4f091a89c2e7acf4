// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "print/compilation.h"

namespace luve {

// The report as a PDF book (A4): a title page, the contents with page numbers, the entries
// grouped by Fachbereich and Institut, the person index and the keyword index, with an
// outline. The compilation is let go of before the pages are put in their final order, which
// takes the most memory of the whole run.
Result<void> writeBookPdf(Compilation compilation, const QString &out,
                          const CompileOptions &options);

} // namespace luve
