// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the description markup carries of a description: each character with its bold, italic,
// script level and whether it is a Greek letter. Underline, strikeout, other colours and other
// faces are not carried; a Greek letter typed as Unicode travels as the Symbol-face letter.

#include "markup/description.h"

#include <QList>
#include <QString>

#include <array>
#include <utility>

namespace luve::carried {

// Unicode Greek letters with the ASCII letter the Symbol face stores for each (the Greek
// entity table, read from the other side).
inline constexpr std::array<std::pair<char16_t, char16_t>, 12> kTypedGreek = {{
    {u'\u03B1', u'a'},
    {u'\u03B2', u'b'},
    {u'\u03B3', u'g'},
    {u'\u03B4', u'd'},
    {u'\u03A9', u'W'},
    {u'\u0394', u'D'},
    {u'\u03D1', u'J'},
    {u'\u03D5', u'j'},
    {u'\u03C2', u'V'},
    {u'\u03D6', u'v'},
    {u'\u03B8', u'q'},
    {u'\u03C6', u'f'},
}};

struct Char
{
    QChar c;
    bool bold = false;
    bool italic = false;
    ScriptLevel level = ScriptLevel::Normal;
    bool greek = false;

    bool operator==(const Char &) const = default;
};

inline QList<Char> of(const Description &d)
{
    QList<Char> out;
    out.reserve(d.length());
    for (const Run &run : d.runs()) {
        for (QChar c : run.text) {
            Char one{c, run.attrs.bold, run.attrs.italic, scriptLevel(run.attrs.color),
                     run.attrs.isGreek()};
            for (const auto &[unicode, letter] : kTypedGreek) {
                if (c == QChar(unicode)) {
                    one.c = QChar(letter);
                    one.greek = true;
                }
            }
            out.append(one);
        }
    }
    return out;
}

inline QString describe(const Char &c)
{
    static const char *const levels[] = {"normal", "sup", "sub"};
    return QStringLiteral("'%1' (U+%2)%3%4 %5%6")
        .arg(c.c)
        .arg(c.c.unicode(), 4, 16, QLatin1Char('0'))
        .arg(c.bold ? QStringLiteral(" bold") : QString(),
             c.italic ? QStringLiteral(" italic") : QString(),
             QLatin1StringView(levels[int(c.level)]),
             c.greek ? QStringLiteral(" greek") : QString());
}

// Empty when read carries what written carried, followed by the lone CR that opening leaves at
// the end of a non-empty description (its attributes mean nothing); else the first difference.
inline QString difference(const Description &written, const Description &read)
{
    const QList<Char> expected = of(written);
    QList<Char> actual = of(read);
    if (!expected.isEmpty()) {
        if (actual.isEmpty() || actual.last().c != u'\r')
            return QStringLiteral("no final CR after opening");
        actual.removeLast();
    }
    const qsizetype n = std::min(expected.size(), actual.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (!(expected.at(i) == actual.at(i)))
            return QStringLiteral("character %1: wrote %2, read %3")
                .arg(i)
                .arg(describe(expected.at(i)), describe(actual.at(i)));
    }
    if (expected.size() != actual.size())
        return QStringLiteral("wrote %1 characters, read %2")
            .arg(expected.size())
            .arg(actual.size());
    return {};
}

} // namespace luve::carried
