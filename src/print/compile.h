// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "print/compilation.h"

#include <QString>
#include <QStringList>

namespace luve {

// Site: a folder of pages (print/site.h).
enum class CompileFormat { Pdf, Html, Site };

// Writes the report of all readable files to out. Fails when no file could be read or the
// output can't be written; the outcome lists the files left out either way.
Result<void> compileReport(const QStringList &files, const QString &out, CompileFormat format,
                           CompileOutcome &outcome, const CompileOptions &options = {});

} // namespace luve
