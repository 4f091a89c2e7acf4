// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "print/compilation.h"

namespace luve {

// The report as one HTML page: the title, the contents grouped by Fachbereich, every entry
// under its heading, the person index and the keyword index.
Result<void> writeBookHtml(const Compilation &compilation, const QString &out,
                           const CompileOptions &options);

} // namespace luve
