#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace luve::cp1252 {

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so they
// come back as the same bytes when written.
QString decode(QByteArrayView bytes);

bool canEncode(QChar c);
// Index of the first character without a Windows-1252 byte, or -1.
qsizetype firstUnencodable(QStringView text);
// Precondition: firstUnencodable(text) == -1.
QByteArray encode(QStringView text);

} // namespace luve::cp1252
