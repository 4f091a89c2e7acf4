// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pastecleanup.h"

#include "markup/entities.h"
#include "render/descriptionformat.h"

#include <QFont>
#include <QTextCharFormat>

namespace luve {

CharAttrs pastedAttrs(const QTextCharFormat &source)
{
    const CharAttrs original = attrsFor(source);
    // Starts from the defaults and copies only what is kept. The source's own colour is never read
    // over, so red and green here come from vertical alignment alone.
    CharAttrs attrs;
    attrs.bold = original.bold;
    attrs.italic = original.italic;
    switch (source.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        attrs.color = clRed;
        break;
    case QTextCharFormat::AlignSubScript:
        attrs.color = clGreen;
        break;
    default:
        break;
    }
    if (original.isGreek())
        attrs.face = kSymbolFace;
    return attrs;
}

Description cleanPastedText(QStringView text, const QTextCharFormat &source)
{
    const CharAttrs attrs = pastedAttrs(source);
    CharAttrs greek = attrs;
    // For single Greek letters inside other text: in "α-Helix" only the first character gets this
    // face, and bold, italic and colour stay the same.
    greek.face = kSymbolFace;
    Description cleaned;
    for (const QChar c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == u'\n') {
            cleaned.append(QStringView(u"\r\n"), attrs);
            continue;
        }
        // The line feed already writes the whole CR LF, so "a\r\nb" gives one break, not two. A
        // carriage return on its own is dropped.
        if (c == u'\r')
            continue;
        if (!attrs.isGreek()) {
            if (const auto letter = entities::symbolLetterForUnicode(c)) {
                cleaned.append(*letter, greek);
                continue;
            }
        } else if (const auto letter = entities::symbolLetterForUnicode(c)) {
            // A source that shows its Symbol-face letters as Unicode already.
            cleaned.append(*letter, attrs);
            continue;
        }
        cleaned.append(c, attrs);
    }
    return cleaned;
}

} // namespace luve
