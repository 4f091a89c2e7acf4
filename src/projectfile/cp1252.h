// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace luve::cp1252 {

// Every byte maps to one character; the five bytes Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, so they
// come back as the same bytes when written.
QString decode(QByteArrayView bytes);

// Bytes 0x80 to 0x9F, the only ones whose character differs from the byte's value.
extern const std::array<char16_t, 32> kHighControls;

inline QChar character(char byte)
{
    const auto b = static_cast<unsigned char>(byte);
    return QChar(b - 0x80u < 0x20u ? kHighControls[b - 0x80u] : char16_t(b));
}

// The code page as a source of markup for the import, which then reads a file's bytes
// without decoding them first.
struct MarkupSource
{
    using Unit = char;
    static void decode(QChar *out, const char *in, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = character(in[i]);
    }
#ifdef __SSE2__
    static __m128i bytes16(const char *in)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
    }
    static quint64 bytes8(const char *in)
    {
        quint64 v;
        std::memcpy(&v, in, sizeof v);
        return v;
    }
    // The 16 bytes at in, loaded as v, as characters at out: widened as they stand unless one
    // of them lies in 0x80 to 0x9F.
    static void decode16(QChar *out, const char *in, __m128i v)
    {
        if (_mm_movemask_epi8(highControls(v))) {
            decode(out, in, 16);
            return;
        }
        widen(out, v);
    }
    static void decode32(QChar *out, const char *in, __m128i first, __m128i second)
    {
        if (_mm_movemask_epi8(_mm_or_si128(highControls(first), highControls(second)))) {
            decode(out, in, 32);
            return;
        }
        widen(out, first);
        widen(out + 16, second);
    }

private:
    // 0x80 to 0x9F are the bytes whose top three bits are 100.
    static __m128i highControls(__m128i v)
    {
        return _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xE0))),
                              _mm_set1_epi8(char(0x80)));
    }
    static void widen(QChar *out, __m128i v)
    {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out) + 1, _mm_unpackhi_epi8(v, zero));
    }
#endif
};

bool canEncode(QChar c);
// Index of the first character without a Windows-1252 byte, or -1.
qsizetype firstUnencodable(QStringView text);
// Precondition: firstUnencodable(text) == -1.
QByteArray encode(QStringView text);

} // namespace luve::cp1252
