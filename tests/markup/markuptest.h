// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QMetaType>
#include <QString>

#include <initializer_list>
#include <utility>

namespace luve {

// Attributes from a few letters, so a table row fits on one line:
//   b bold, i italic, u underline, s strikeout,
//   ^ red (superscript), _ green (subscript), k black, ~ blue (a colour with no meaning),
//   G face "Symbol", T face "Times New Roman", A face "Arial".
inline CharAttrs fmt(const char *letters = "")
{
    CharAttrs a;
    for (const char *p = letters; *p; ++p) {
        switch (*p) {
        case 'b':
            a.bold = true;
            break;
        case 'i':
            a.italic = true;
            break;
        case 'u':
            a.underline = true;
            break;
        case 's':
            a.strikeout = true;
            break;
        case '^':
            a.color = clRed;
            break;
        case '_':
            a.color = clGreen;
            break;
        case 'k':
            a.color = clBlack;
            break;
        case '~':
            a.color = Color::rgb(0, 0, 255);
            break;
        case 'G':
            a.face = kSymbolFace;
            break;
        case 'T':
            a.face = kPlainFace;
            break;
        case 'A':
            a.face = QStringLiteral("Arial");
            break;
        default:
            Q_UNREACHABLE();
        }
    }
    return a;
}

inline Description desc(std::initializer_list<std::pair<QString, CharAttrs>> pieces)
{
    Description d;
    for (const auto &[text, attrs] : pieces)
        d.append(text, attrs);
    return d;
}

// Control characters made visible, so a failing comparison can be read.
inline QString visible(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\r')
            out += u"\\r";
        else if (c == u'\n')
            out += u"\\n";
        else
            out += c;
    }
    return out;
}

inline QString dump(const Description &d)
{
    QString out;
    for (const Run &run : d.runs()) {
        const CharAttrs &a = run.attrs;
        QString letters;
        if (a.bold)
            letters += u'b';
        if (a.italic)
            letters += u'i';
        if (a.underline)
            letters += u'u';
        if (a.strikeout)
            letters += u's';
        if (!a.color.automatic)
            letters += QStringLiteral("#%1").arg((uint(a.color.red) << 16) |
                                                  (uint(a.color.green) << 8) | a.color.blue,
                                              6, 16, QLatin1Char('0'));
        if (!a.face.isEmpty())
            letters += u'@' + a.face;
        out += u'[' + visible(run.text.toString()) + u'|' + letters + u']';
    }
    return out;
}

// Lets QCOMPARE print both descriptions.
inline char *toString(const Description &d)
{
    return qstrdup(dump(d).toUtf8().constData());
}

} // namespace luve

Q_DECLARE_METATYPE(luve::Description)
