// Bytes to publication rows: any text reads as references or is refused with a message, and
// every row it gives is two cells of one line each.

#include "fuzzcheck.h"

#include "references/readers.h"

#include <cstddef>
#include <cstdint>

using namespace luve;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeReferenceBytes(bytes);
    // Each reader on its own, whatever the text looks like, and the dispatch as the window
    // uses it.
    const Result<QList<Reference>> results[] = {readBibtex(text), readRis(text),
                                                readCslJson(bytes),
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
            }
        }
    }
    doiFromText(text);
    return 0;
}
