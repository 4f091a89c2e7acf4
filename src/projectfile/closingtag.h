// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QLatin1StringView>
#include <QtGlobal>

namespace luve {

// Where value, from position from on, holds the closing tag of the element named tag as the
// reader finds it: "</" and the name in any case of A-Z, ended by '>', a blank, '<' or the end
// of the value, where the writer's own closing tag follows. The element would end there and the
// rest be lost; the file has no escape for '<', so such a value can't be stored. Returns the
// position, or -1, and sets length (the '>' included when it ends the tag). Value is a
// QStringView, or a value's Windows-1252 bytes as a QLatin1StringView: the tags are ASCII
// either way. This one rule is what the writer refuses and what the window marks.
template <typename View>
qsizetype closingTagAt(View value, QLatin1StringView tag, qsizetype *length, qsizetype from = 0)
{
    const qsizetype needed = tag.size() + 2;
    // The description's markup is full of tags; a search for one character is the quick one.
    for (qsizetype at = value.indexOf(QChar(u'<'), from); at >= 0;
         at = value.indexOf(QChar(u'<'), at + 1)) {
        if (value.size() - at < needed)
            return -1;
        if (QChar(value[at + 1]) != u'/' ||
            value.sliced(at + 2, tag.size()).compare(tag, Qt::CaseInsensitive) != 0)
            continue;
        // Only A-Z fold in the reader; a non-ASCII letter that case-folds to one doesn't count.
        bool ascii = true;
        for (qsizetype i = at + 2; i < at + 2 + tag.size(); ++i)
            ascii = ascii && QChar(value[i]).unicode() < 128;
        if (!ascii)
            continue;
        const qsizetype end = at + needed;
        if (end == value.size()) {
            *length = needed;
            return at;
        }
        const QChar next = QChar(value.at(end));
        if (next == u'>' || next == u' ' || next == u'<') {
            *length = next == u'>' ? needed + 1 : needed;
            return at;
        }
    }
    return -1;
}

} // namespace luve
