#include "base/jsonwriter.h"

namespace luve {

namespace {

constexpr qsizetype kFlushSize = 64 * 1024;

char hexDigit(uint u)
{
    return char(u < 10 ? '0' + u : 'a' + (u - 10));
}


} // namespace

JsonWriter::JsonWriter(Layout layout, Sink sink) : m_layout(layout), m_sink(std::move(sink))
{
    m_buffer.reserve(kFlushSize + 1024);
}

JsonWriter::~JsonWriter()
{
    flush();
}

void JsonWriter::flush()
{
    if (!m_buffer.isEmpty())
        m_sink(m_buffer);
    m_buffer.clear();
}

void JsonWriter::maybeFlush()
{
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void JsonWriter::newLine(int depth)
{
    m_buffer.append('\n');
    m_buffer.append(qsizetype(4 * depth), ' ');
}

void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_filled.isEmpty())
        return;
    if (m_filled.back())
        m_buffer.append(',');
    m_filled.back() = 1;
    if (m_layout == Layout::Indented)
        newLine(int(m_filled.size()));
}

void JsonWriter::key(QLatin1StringView name)
{
    beforeValue();
    m_buffer.append('"');
    appendEscaped(m_buffer, QString(name));
    m_buffer.append(m_layout == Layout::Indented ? "\": " : "\":");
    m_afterKey = true;
}

void JsonWriter::beginObject()
{
    beforeValue();
    m_buffer.append('{');
    m_filled.append(char(0));
}

void JsonWriter::beginArray()
{
    beforeValue();
    m_buffer.append('[');
    m_filled.append(char(0));
}

void JsonWriter::close(char bracket)
{
    m_filled.chop(1);
    // An empty container is still written over two lines, as QJsonDocument does.
    if (m_layout == Layout::Indented)
        newLine(int(m_filled.size()));
    m_buffer.append(bracket);
    if (m_filled.isEmpty() && m_layout == Layout::Indented)
        m_buffer.append('\n');
    maybeFlush();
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
    m_buffer.append(flag ? QByteArrayView("true") : QByteArrayView("false"));
}

void JsonWriter::value(QStringView text)
{
    beforeValue();
    m_buffer.append('"');
    // A long text goes out in slices, so the buffer never holds more than a slice of it.
    constexpr qsizetype slice = kFlushSize / 4;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = std::min(text.size(), from + slice);
        // Never split a surrogate pair between two slices.
        if (to < text.size() && QChar::isHighSurrogate(text[to - 1].unicode()))
            ++to;
        appendEscaped(m_buffer, text.sliced(from, to - from));
        from = to;
        maybeFlush();
    }
    m_buffer.append('"');
}

void JsonWriter::appendEscaped(QByteArray &out, QStringView text)
{
    const char16_t *src = text.utf16();
    const char16_t *const end = src + text.size();
    // At most six bytes per UTF-16 unit ("\u001f"); written through a raw cursor.
    const qsizetype start = out.size();
    out.resize(start + 6 * text.size());
    char *cursor = out.data() + start;
    while (src != end) {
        const char16_t u = *src++;
        if (u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\') {
            *cursor++ = char(u);
        } else if (u < 0x80) {
            *cursor++ = '\\';
            switch (u) {
            case u'"': *cursor++ = '"'; break;
            case u'\\': *cursor++ = '\\'; break;
            case 0x8: *cursor++ = 'b'; break;
            case 0xc: *cursor++ = 'f'; break;
            case 0xa: *cursor++ = 'n'; break;
            case 0xd: *cursor++ = 'r'; break;
            case 0x9: *cursor++ = 't'; break;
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
    out.truncate(cursor - out.data());
}

} // namespace luve
