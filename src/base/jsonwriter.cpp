// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/jsonwriter.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace luve {

namespace {

// Turns a run of begin, key, value and end calls into JSON text, gathered in one 64 KB buffer that
// flush() hands to the sink. Keys, values and opening brackets first pass beforeValue(), which
// decides from m_filled and m_afterKey whether a comma and a line break are due. Strings go
// through escape(), which writes straight into the buffer, so value() has to leave enough space
// beforehand. The caller must pair begin and end calls and write a key before each value in an
// object.
constexpr qsizetype kBufferSize = 64 * 1024;
// The most bytes one UTF-16 unit becomes: "\u001f" or "\ud800".
constexpr qsizetype kMaxPerUnit = 6;

char hexDigit(uint u)
{
    return char(u < 10 ? '0' + u : 'a' + (u - 10));
}

// Escapes units up to a pair's end as QJsonDocument does (UTF-8, "\uXXXX" only for control
// characters and a lone surrogate); returns the end of what it wrote.
char *escape(char *cursor, const char16_t *src, const char16_t *end)
{
    while (src != end) {
#ifdef __SSE2__
        // Most of a description is printable ASCII: eight units at a time while they all are.
        const __m128i space = _mm_set1_epi16(0x20);
        const __m128i printable = _mm_set1_epi16(0x5f); // 0x20 to 0x7f, less 0x20
        const __m128i quote = _mm_set1_epi16(u'"');
        const __m128i backslash = _mm_set1_epi16(u'\\');
        while (end - src >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src));
            // Units below 0x20 wrap round to large numbers, so one saturating subtraction tests
            // both ends of the range: 'A' (0x41) gives 0x21 and then 0, a line feed gives 0xffea
            // and then 0xff8b, 0x80 gives 0x60 and then 1.
            const __m128i above = _mm_subs_epu16(_mm_sub_epi16(units, space), printable);
            const __m128i special =
                _mm_or_si128(_mm_cmpeq_epi16(units, quote), _mm_cmpeq_epi16(units, backslash));
            const __m128i plain =
                _mm_andnot_si128(special, _mm_cmpeq_epi16(above, _mm_setzero_si128()));
            // One unit that needs more than a copy ends the fast loop; the code below takes a
            // single unit, then eight are tried again.
            if (_mm_movemask_epi8(plain) != 0xffff)
                break;
            // The units are all below 0x80 here, so packing them to bytes loses nothing.
            _mm_storel_epi64(reinterpret_cast<__m128i *>(cursor), _mm_packus_epi16(units, units));
            cursor += 8;
            src += 8;
        }
        // The fast loop may have taken the last unit; reading on would pass the end.
        if (src == end)
            break;
#endif
        const char16_t u = *src++;
        if (u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\') {
            *cursor++ = char(u);
        } else if (u < 0x80) {
            *cursor++ = '\\';
            switch (u) {
            case u'"':
                *cursor++ = '"';
                break;
            case u'\\':
                *cursor++ = '\\';
                break;
            case 0x8:
                *cursor++ = 'b';
                break;
            case 0xc:
                *cursor++ = 'f';
                break;
            case 0xa:
                *cursor++ = 'n';
                break;
            case 0xd:
                *cursor++ = 'r';
                break;
            case 0x9:
                *cursor++ = 't';
                break;
            default:
                *cursor++ = 'u';
                *cursor++ = '0';
                *cursor++ = '0';
                *cursor++ = hexDigit(u >> 4);
                *cursor++ = hexDigit(u & 0xf);
            }
        } else if (u < 0x800) {
            *cursor++ = char(0xc0 | (u >> 6));
            *cursor++ = char(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *cursor++ = char(0xe0 | (u >> 12));
            *cursor++ = char(0x80 | ((u >> 6) & 0x3f));
            *cursor++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && src != end && QChar::isLowSurrogate(*src)) {
            // Takes the second half of the pair too: d83d de00 is U+1F600 and becomes f0 9f 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *src++);
            *cursor++ = char(0xf0 | (c >> 18));
            *cursor++ = char(0x80 | ((c >> 12) & 0x3f));
            *cursor++ = char(0x80 | ((c >> 6) & 0x3f));
            *cursor++ = char(0x80 | (c & 0x3f));
        } else {
            *cursor++ = '\\';
            *cursor++ = 'u';
            *cursor++ = hexDigit(u >> 12 & 0xf);
            *cursor++ = hexDigit(u >> 8 & 0xf);
            *cursor++ = hexDigit(u >> 4 & 0xf);
            *cursor++ = hexDigit(u & 0xf);
        }
    }
    return cursor;
}

} // namespace

JsonWriter::JsonWriter(Layout layout, Sink sink)
    : m_layout(layout), m_sink(std::move(sink)), m_buffer(new char[kBufferSize])
{
}

JsonWriter::~JsonWriter()
{
    // The sink may be called from here, so whatever it writes to must outlive the writer.
    flush();
}

void JsonWriter::flush()
{
    if (m_used > 0)
        m_sink(QByteArrayView(m_buffer.get(), m_used));
    m_used = 0;
}

char *JsonWriter::room(qsizetype n)
{
    // n must not exceed kBufferSize, since the buffer never grows. The caller adds what it wrote
    // to m_used.
    if (m_used + n > kBufferSize)
        flush();
    return m_buffer.get() + m_used;
}

void JsonWriter::newLine(int depth)
{
    static const char spaces[] =
        "\n                                                                ";
    // Usual depths are one copy of a prefix of spaces: depth 2 takes 9 bytes, the line break and
    // eight spaces. Deeper levels are written step by step.
    const qsizetype n = 1 + 4 * qsizetype(depth);
    if (n <= qsizetype(sizeof spaces) - 1) {
        put(spaces, n);
        return;
    }
    put('\n');
    for (int i = 0; i < depth; ++i)
        put("    ", 4);
}

void JsonWriter::beforeValue()
{
    // The comma and line break already went out before the key.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_filled.isEmpty())
        return;
    if (m_filled.back())
        put(',');
    m_filled.back() = 1;
    if (m_layout == Layout::Indented)
        newLine(int(m_filled.size()));
}

void JsonWriter::key(QLatin1StringView name)
{
    // Must come before m_afterKey is set, or the key itself would lose its comma.
    beforeValue();
    put('"');
    // Keys are the program's own ASCII names: nothing to escape.
    put(name.data(), name.size());
    if (m_layout == Layout::Indented)
        put("\": ", 3);
    else
        put("\":", 2);
    m_afterKey = true;
}

void JsonWriter::beginObject()
{
    beforeValue();
    put('{');
    // Appended after beforeValue(), so that the comma is settled in the outer level and the new
    // one starts empty.
    m_filled.append(char(0));
}

void JsonWriter::beginArray()
{
    beforeValue();
    put('[');
    m_filled.append(char(0));
}

void JsonWriter::close(char bracket)
{
    // Dropped first, so that the bracket lines up with the level outside.
    m_filled.chop(1);
    // An empty container is still written over two lines, as QJsonDocument does.
    if (m_layout == Layout::Indented)
        newLine(int(m_filled.size()));
    put(bracket);
    if (m_filled.isEmpty() && m_layout == Layout::Indented)
        put('\n');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    if (flag)
        put("true", 4);
    else
        put("false", 5);
}

void JsonWriter::value(QStringView text)
{
    beforeValue();
    put('"');
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    // A long text goes out in slices that fit the buffer.
    while (src != end) {
        // Reckons with six bytes for each unit, so escape() can't overrun the buffer: an empty one
        // takes 10922 units at a time.
        qsizetype units = std::min<qsizetype>(end - src, (kBufferSize - m_used) / kMaxPerUnit);
        // With space for one unit and more to come, a high surrogate would be held back and the
        // loop would never advance.
        if (units < 2 && units < end - src) {
            flush();
            continue;
        }
        // Never split a surrogate pair between two slices.
        if (src + units != end && QChar::isHighSurrogate(src[units - 1]))
            --units;
        char *const start = m_buffer.get() + m_used;
        m_used += escape(start, src, src + units) - start;
        src += units;
    }
    put('"');
}

} // namespace luve
