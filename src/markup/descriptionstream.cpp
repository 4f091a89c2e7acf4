// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/descriptionstream.h"

#include <QDataStream>
#include <QIODevice>

namespace luve {

namespace {
// Packs a description into a QDataStream and reads it back: version, run count, then each run's
// text and attributes. The fields carry no names, so both functions must stream the same types in
// the same order, and a change to them needs a new version number.
constexpr quint32 kStreamVersion = 1;
} // namespace

QString descriptionMimeType()
{
    return QStringLiteral("application/x-lumaverbund-description");
}

QByteArray descriptionToBytes(const Description &description)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The count is cast to a fixed width because qsizetype differs between platforms.
    out << kStreamVersion << quint32(description.runs().size());
    for (const Run run : description.runs()) {
        const CharAttrs &a = run.attrs;
        out << run.text.toString() << a.bold << a.italic << a.underline << a.strikeout
            << a.color.automatic << a.color.red << a.color.green << a.color.blue << a.face;
    }
    return bytes;
}

std::optional<Description> descriptionFromBytes(const QByteArray &bytes)
{
    QDataStream in(bytes);
    quint32 version = 0;
    quint32 count = 0;
    in >> version >> count;
    if (in.status() != QDataStream::Ok || version != kStreamVersion)
        return std::nullopt;
    Description description;
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        CharAttrs a;
        in >> text >> a.bold >> a.italic >> a.underline >> a.strikeout >> a.color.automatic >>
            a.color.red >> a.color.green >> a.color.blue >> a.face;
        // Checked after every run, so a count larger than the data stops at the first missing
        // field.
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        description.append(text, a);
    }
    return description;
}

} // namespace luve
