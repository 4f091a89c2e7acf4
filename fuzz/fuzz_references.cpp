// SPDX-License-Identifier: GPL-3.0-or-later
// Bytes to publication rows: any text reads as references or is refused with a message, and
// every row it gives is two cells of one line each that the project file can hold. The
// readers' limits keep each input's time and memory small (tools/ci-fuzz.sh runs this target
// with 64 KB inputs and a memory limit).

#include "fuzzcheck.h"

#include "projectfile/unsavable.h"
#include "references/readers.h"
#include "references/textex.h"

#include <cstddef>
#include <cstdint>

using namespace luve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeReferenceBytes(bytes);
    // Each reader on its own, whatever the text looks like, and the dispatch as the window
    // uses it.
    const Result<QList<Reference>> results[] = {readBibtex(text), readRis(text), readCslJson(bytes),
                                                readReferences(text, QStringLiteral("Text"))};
    for (const Result<QList<Reference>> &read : results) {
        if (!read) {
            fuzz::check(!read.error().isEmpty(), "a refusal without a message");
            continue;
        }
        for (const Reference &reference : read.value()) {
            const QStringList row = referenceRow(reference);
            fuzz::check(row.size() == 2, "a row without two cells");
            for (const QString &cell : row) {
                fuzz::check(!cell.contains(u'\n') && !cell.contains(u'\r'),
                            "a line break in a cell");
                // What the project file can't hold is spelt out before it reaches a cell.
                fuzz::check(!hasUnsavable(cell), "a character the project file can't hold");
            }
        }
    }
    // The TeX of any value, whatever its nesting: one pass, no recursion.
    plainFromTex(text);
    const QString doi = normalizedDoi(text);
    fuzz::check(doi.isEmpty() || (doi.startsWith(QStringLiteral("10.")) && doi == doi.toLower()),
                "a normalised DOI that is none");
    // A text detected as no format yields no reference; one that yields none is no file.
    const Result<QList<Reference>> found = referencesInText(text);
    if (detectReferenceFormat(text) == ReferenceFormat::None)
        fuzz::check(found.ok() && found->isEmpty(), "references from a text in no format");
    return 0;
}
