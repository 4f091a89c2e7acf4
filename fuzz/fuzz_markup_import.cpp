// SPDX-License-Identifier: GPL-3.0-or-later
// Markup to description: the fast loop does what the rules do, nothing is rejected, line
// breaks come out as CR LF with the one lone CR at the end, and the description can be
// exported and opened again.

#include "fuzzcheck.h"

#include "markup/export.h"
#include "markup/import.h"
#include "markup/importengine.h"
#include "projectfile/cp1252.h"

#include <cstddef>
#include <cstdint>

using namespace luve;

namespace {

// Every CR is followed by an LF and every LF follows a CR, except the final lone CR.
void checkLineBreaks(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' && i + 1 < text.size())
            fuzz::check(text.at(i + 1) == u'\n', "a CR inside the description without its LF");
        if (c == u'\n')
            fuzz::check(i > 0 && text.at(i - 1) == u'\r', "an LF without its CR");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString markup =
        cp1252::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    const Description description = html2rtf(markup);
    // The fast loop, over text and over the bytes, must do what the rules one by one do.
    const Description byRules =
        markupimport::importMarkup<markupimport::Utf16Source, markupimport::NoStop,
                                   markupimport::Path::RulesOnly>(
            QStringView(markup).utf16(), markup.size(), markupimport::NoStop{});
    fuzz::check(markup.isEmpty() || description == byRules,
                "the fast loop and the rules disagree on text");
    const Description fromBytes = markupimport::importMarkup<cp1252::MarkupSource>(
        reinterpret_cast<const char *>(data), qsizetype(size), markupimport::NoStop{});
    fuzz::check(markup.isEmpty() || fromBytes == byRules,
                "the fast loop and the rules disagree on bytes");
    fuzz::check(description.isEmpty() == markup.isEmpty(),
                "empty markup and empty description disagree");
    if (description.isEmpty())
        return 0;

    const QString text = description.plainText();
    fuzz::check(text.endsWith(u'\r'), "no final CR after a non-empty markup");
    checkLineBreaks(text);

    const QString exported = rtf2html(description);
    fuzz::check(cp1252::firstUnencodable(exported) < 0,
                "the export of an opened file cannot be saved");
    checkLineBreaks(html2rtf(exported).plainText());
    return 0;
}
