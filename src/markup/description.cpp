// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/description.h"

namespace luve {

namespace {

// Up to this many distinct attributes a linear search is faster than hashing them.
constexpr qsizetype kLinearFormats = 16;

} // namespace

size_t qHash(const CharAttrs &attrs, size_t seed) noexcept
{
    const uint flags = uint(attrs.bold) | uint(attrs.italic) << 1 | uint(attrs.underline) << 2 |
                       uint(attrs.strikeout) << 3 | uint(attrs.color.automatic) << 4 |
                       uint(attrs.color.red) << 8 | uint(attrs.color.green) << 16 |
                       uint(attrs.color.blue) << 24;
    return qHashMulti(seed, flags, attrs.face);
}

Description Description::plain(const QString &text)
{
    Description d;
    d.append(text, CharAttrs{});
    return d;
}

qsizetype Description::formatIndex(const CharAttrs &attrs)
{
    const qsizetype count = m_formats.size();
    if (count <= kLinearFormats) {
        for (qsizetype i = 0; i < count; ++i) {
            if (m_formats[i] == attrs)
                return i;
        }
        m_formats.append(attrs);
        if (m_formats.size() > kLinearFormats) {
            for (qsizetype i = 0; i < m_formats.size(); ++i)
                m_formatLookup.insert(m_formats[i], i);
        }
        return count;
    }
    const auto found = m_formatLookup.constFind(attrs);
    if (found != m_formatLookup.constEnd())
        return *found;
    m_formats.append(attrs);
    m_formatLookup.insert(attrs, count);
    return count;
}

void Description::appendWithFormat(QStringView text, qsizetype format)
{
    if (text.isEmpty())
        return;
    if (m_boundaries.isEmpty() || m_boundaries.constLast().format != format)
        m_boundaries.append(Boundary{m_text.size(), format});
    // A view into this very description (appending one's own runs) must not be read after the
    // text has moved.
    const QChar *own = m_text.constData();
    if (text.data() >= own && text.data() < own + m_text.size())
        m_text.append(text.toString());
    else
        m_text.append(text);
}

void Description::append(QStringView text, const CharAttrs &attrs)
{
    if (text.isEmpty())
        return;
    if (!m_boundaries.isEmpty() && m_formats[m_boundaries.constLast().format] == attrs)
        appendWithFormat(text, m_boundaries.constLast().format);
    else
        appendWithFormat(text, formatIndex(attrs));
}

DescriptionBuilder::DescriptionBuilder(qsizetype expectedLength)
{
    m_description.m_text.resize(std::max<qsizetype>(expectedLength, 16));
    m_begin = m_out = m_description.m_text.data();
    m_end = m_begin + m_description.m_text.size();
}

void DescriptionBuilder::grow(qsizetype count)
{
    const qsizetype used = m_out - m_begin;
    QString &text = m_description.m_text;
    text.resize(std::max(used + count, text.size() * 2));
    m_begin = text.data();
    m_out = m_begin + used;
    m_end = m_begin + text.size();
}

void DescriptionBuilder::startRun()
{
    Q_ASSERT(m_format >= 0); // setFormat() comes before the first text
    m_description.m_boundaries.append(Description::Boundary{m_out - m_begin, m_format});
    m_runFormat = m_format;
}

void DescriptionBuilder::appendRuns(const RunStart *runs, qsizetype count)
{
    if (count <= 0)
        return;
    QList<Description::Boundary> &boundaries = m_description.m_boundaries;
    const qsizetype used = boundaries.size();
    boundaries.resize(used + count);
    std::memcpy(static_cast<void *>(boundaries.data() + used), runs,
                std::size_t(count) * sizeof(RunStart));
    m_runFormat = runs[count - 1].format;
}

Description DescriptionBuilder::finish()
{
    const qsizetype used = m_out - m_begin;
    m_description.m_text.resize(used);
    // The expected length is an upper bound (markup is longer than the text it holds, and the
    // reader passes the rest of the file); a description far below it gives the memory back.
    if (m_description.m_text.capacity() > 2 * used + 4096)
        m_description.m_text.squeeze();
    m_begin = m_out = m_end = nullptr;
    return std::move(m_description);
}

void Description::truncate(qsizetype n)
{
    if (n >= m_text.size())
        return;
    n = std::max<qsizetype>(n, 0);
    m_text.truncate(n);
    while (!m_boundaries.isEmpty() && m_boundaries.constLast().start >= n)
        m_boundaries.removeLast();
}

void Description::clear()
{
    m_text.clear();
    m_boundaries.clear();
    m_formats.clear();
    m_formatLookup.clear();
}

bool Description::operator==(const Description &other) const
{
    if (m_text != other.m_text || m_boundaries.size() != other.m_boundaries.size())
        return false;
    // Two descriptions may have met their attributes in another order, so the runs are
    // compared by what their attributes are, not by their place in the table.
    for (qsizetype i = 0; i < m_boundaries.size(); ++i) {
        const Boundary &a = m_boundaries[i];
        const Boundary &b = other.m_boundaries[i];
        if (a.start != b.start || !(m_formats[a.format] == other.m_formats[b.format]))
            return false;
    }
    return true;
}

} // namespace luve
