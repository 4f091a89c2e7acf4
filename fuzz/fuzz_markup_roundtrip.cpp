// SPDX-License-Identifier: GPL-3.0-or-later
// Description to markup and back. The input bytes are read as a description the markup must
// carry: characters (no line break) with bold, italic, a colour, a face and Greek letters. Text
// that spells a tag or an entity is what the file can't carry as typed: the finder must find
// it, and the description is tried as the replacement leaves it. Opening the markup gives back
// the same characters and meaning, and saving again gives the same markup.

#include "carried.h"
#include "fuzzcheck.h"

#include "markup/export.h"
#include "markup/import.h"
#include "projectfile/unsavable.h"

#include <array>
#include <cstddef>
#include <cstdint>

using namespace luve;

namespace {

// Two bytes make a character: which one, and its attributes.
Description descriptionFrom(const std::uint8_t *data, std::size_t size)
{
    static const QString chars =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789          "
                       ".,:;!?()-+=/\"'>\t|~^`@#$%*[]{}_\\äöüÄÖÜßéçñ€„“”…‰™\u0081\u008D\u00A0<&<&"
                       "αβγδΩΔϑϕςϖθφ");
    static const std::array<Color, 4> colors = {Color{}, clRed, clGreen, Color::rgb(0, 0, 255)};
    static const std::array<QString, 4> faces = {QString(), QStringLiteral("Arial"), kPlainFace,
                                                 QStringLiteral("symbol")};
    Description d;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const QChar c = chars.at(data[i] % chars.size());
        const std::uint8_t bits = data[i + 1];
        CharAttrs attrs;
        attrs.bold = bits & 1;
        attrs.italic = bits & 2;
        attrs.color = colors[(bits >> 2) & 3];
        attrs.underline = bits & 32;
        attrs.face = faces[bits >> 6];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if ((bits & 16) && letter)
            attrs.face = kSymbolFace; // a Greek letter
        d.append(c, attrs);
    }
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Description written = descriptionFrom(data, size);
    if (!misreadSpans(written).isEmpty()) {
        written = replaceUnsavable(written);
        fuzz::check(misreadSpans(written).isEmpty(),
                    "the replacement left text that the markup reads differently");
    }
    const QString markup = rtf2html(written);
    const Description read = html2rtf(markup);
    const QString difference = carried::difference(written, read);
    if (!difference.isEmpty())
        fuzz::fail(difference + QStringLiteral("\nmarkup: ") + markup);
    if (rtf2html(read) != markup)
        fuzz::fail(QStringLiteral("saving again changed the markup:\n") + markup +
                   QStringLiteral("\n---\n") + rtf2html(read));
    return 0;
}
