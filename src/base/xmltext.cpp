// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/xmltext.h"

namespace luve {

namespace {

// Cuts forbidden characters out of UTF-16 text: forbiddenLength measures the one at an index,
// firstXmlForbidden walks the text with it, and xmlSafeText copies the stretches between the hits.
bool isForbidden(char32_t c)
{
    if (c < 0x20)
        return c != u'\t' && c != u'\n' && c != u'\r';
    return QChar::isNonCharacter(c);
}

// The length of the character at i when it is forbidden, else 0.
qsizetype forbiddenLength(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate()) {
        // A pair is judged by its code point: D83F DFFE is U+1FFFE, a noncharacter, so 2. A high
        // surrogate without its partner gives 1.
        if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            return isForbidden(QChar::surrogateToUcs4(c, text.at(i + 1))) ? 2 : 0;
        return 1;
    }
    if (c.isLowSurrogate())
        return 1;
    return isForbidden(c.unicode()) ? 1 : 0;
}

} // namespace

qsizetype firstXmlForbidden(QStringView text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (forbiddenLength(text, i) > 0)
            return i;
        if (text.at(i).isHighSurrogate())
            ++i; // a whole pair, allowed
    }
    return -1;
}

QString xmlSafeText(QStringView text)
{
    qsizetype at = firstXmlForbidden(text);
    if (at < 0)
        return text.toString();
    QString safe;
    safe.reserve(text.size());
    qsizetype kept = 0;
    while (at >= 0) {
        safe += text.sliced(kept, at - kept);
        // For "a", U+0001, "b": at is 1, "a" is copied, kept becomes 2.
        kept = at + forbiddenLength(text, at);
        at = firstXmlForbidden(text, kept);
    }
    safe += text.sliced(kept);
    return safe;
}

} // namespace luve
