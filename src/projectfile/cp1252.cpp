// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectfile/cp1252.h"

#include <array>
#include <cstring>

namespace luve::cp1252 {

// The five bytes the code page leaves undefined stand for the C1 control of the same value,
// so that a file holding them is written back unchanged.
const std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

namespace {

// The byte for a character, or -1 when the code page has none.
int byteFor(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < int(kHighControls.size()); ++i) {
        if (kHighControls[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// True if any byte lies in 0x80 to 0x9F. Files are mostly ASCII and Latin-1 letters, so
// eight bytes are tested at a time: a byte is in the range exactly when its top three bits
// are 100, and the XOR below turns such a byte into zero.
bool hasHighControls(QByteArrayView bytes)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighs = 0x8080808080808080ULL;
    constexpr quint64 kTopThree = 0xE0E0E0E0E0E0E0E0ULL;
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        const quint64 v = (word & kTopThree) ^ kHighs;
        if ((v - kOnes) & ~v & kHighs)
            return true;
    }
    for (; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b >= 0x80 && b < 0xA0)
            return true;
    }
    return false;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    // Latin-1 agrees with the code page everywhere but 0x80 to 0x9F, and Qt's conversion of it
    // is far faster than a table; those few bytes are put right afterwards.
    QString text = QString::fromLatin1(bytes);
    if (!hasHighControls(bytes))
        return text;
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (out[i] >= 0x80 && out[i] < 0xA0)
            out[i] = kHighControls[out[i] - 0x80];
    }
    return text;
}

bool canEncode(QChar c)
{
    return byteFor(c.unicode()) >= 0;
}

qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!canEncode(text[i]))
            return i;
    }
    return -1;
}

QByteArray encode(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteFor(text[i].unicode());
        Q_ASSERT(b >= 0);
        out[i] = static_cast<char>(b < 0 ? '?' : b);
    }
    return bytes;
}

} // namespace luve::cp1252
