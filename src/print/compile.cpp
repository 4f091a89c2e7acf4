// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/compile.h"

#include "print/book/bookhtml.h"
#include "print/book/bookpdf.h"
#include "print/site.h"

#include <utility>

namespace luve {

// Makes one report from the given files in the chosen format. The outcome is emptied first because
// Compilation::read only appends its messages to it; if no file can be read, that error is
// returned before a writer starts, with leftOut already filled.
Result<void> compileReport(const QStringList &files, const QString &out, CompileFormat format,
                           CompileOutcome &outcome, const CompileOptions &options)
{
    outcome = CompileOutcome();
    Result<Compilation> compilation = Compilation::read(files, options, outcome);
    if (!compilation)
        return Error{compilation.error()};
    switch (format) {
    case CompileFormat::Pdf:
        return writeBookPdf(std::move(compilation.value()), out, options);
    case CompileFormat::Html:
        return writeBookHtml(compilation.value(), out, options);
    case CompileFormat::Site:
        return writeSite(compilation.value(), out, options, outcome.warnings);
    }
    return {};
}

} // namespace luve
