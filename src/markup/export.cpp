#include "markup/export.h"

#include "markup/entities.h"

#include <algorithm>
#include <cstring>

namespace luve {

namespace {

// The markup, written straight into one buffer. A megabyte of description is a million
// characters, most of them copied as they stand, so nothing is done per character that need
// not be: room is made once for a run's characters, and again only where a tag, an entity
// or a line break makes the markup longer than the run.
class MarkupWriter
{
public:
    // Room for this many characters past the run's own: the longest entity and a line break.
    static constexpr qsizetype kSlack = entities::kLongestEntity + 2;

    explicit MarkupWriter(qsizetype expected)
    {
        m_markup.resize(std::max<qsizetype>(expected, kSlack));
        m_begin = m_out = m_markup.data();
        m_end = m_begin + m_markup.size();
    }

    void reserve(qsizetype count)
    {
        if (m_end - m_out >= count)
            return;
        const qsizetype used = m_out - m_begin;
        m_markup.resize(std::max(used + count, m_markup.size() * 2));
        m_begin = m_markup.data();
        m_out = m_begin + used;
        m_end = m_begin + m_markup.size();
    }

    // The caller has made room.
    void put(QChar c) { *m_out++ = c; }
    void put(QStringView text)
    {
        std::memcpy(static_cast<void *>(m_out), text.data(),
                    std::size_t(text.size()) * sizeof(QChar));
        m_out += text.size();
    }

    qsizetype size() const { return m_out - m_begin; }

    QString finish()
    {
        m_markup.truncate(size());
        return std::move(m_markup);
    }

private:
    QString m_markup;
    QChar *m_begin = nullptr;
    QChar *m_out = nullptr;
    QChar *m_end = nullptr;
};

// At most "</sup><sub>" and "</b><i>" or "<b></i>" come between two runs.
constexpr qsizetype kLongestTags = 18;

void putLevelChange(MarkupWriter &out, ScriptLevel from, ScriptLevel to)
{
    // Closing the old level comes first, so the tags never need to nest.
    if (from == ScriptLevel::Superscript)
        out.put(u"</sup>");
    else if (from == ScriptLevel::Subscript)
        out.put(u"</sub>");
    if (to == ScriptLevel::Superscript)
        out.put(u"<sup>");
    else if (to == ScriptLevel::Subscript)
        out.put(u"<sub>");
}

void putStyleChange(MarkupWriter &out, bool wasBold, bool wasItalic, bool bold, bool italic)
{
    // Always bold before italic, on or off alike: the order is part of the format.
    if (bold && !wasBold)
        out.put(u"<b>");
    if (!bold && wasBold)
        out.put(u"</b>");
    if (italic && !wasItalic)
        out.put(u"<i>");
    if (!italic && wasItalic)
        out.put(u"</i>");
}

// A character that may stand for an entity.
void putCharacter(MarkupWriter &out, QChar c, bool symbolFace)
{
    if (symbolFace && entities::isSymbolLetter(c)) {
        out.put(*entities::greekEntity(c));
        return;
    }
    // A Greek letter typed or pasted as Unicode has no Windows-1252 byte; its entity brings
    // it back as the Symbol-face letter.
    if (const auto letter = entities::symbolLetterForUnicode(c)) {
        out.put(*entities::greekEntity(*letter));
        return;
    }
    // In the Symbol face an umlaut is a different glyph, so it keeps its own byte.
    if (!symbolFace) {
        if (const auto entity = entities::umlautEntity(c)) {
            out.put(*entity);
            return;
        }
    }
    out.put(c);
}

} // namespace

QString rtf2html(const Description &description)
{
    if (description.isEmpty())
        return QString();

    // The lone CR that opening a file leaves at the end is no content of the user's: it gets
    // neither tags nor a character, so a description that ends in bold saves the same bytes
    // as it was opened from.
    qsizetype remaining = description.length();
    if (description.text().endsWith(u'\r'))
        --remaining;

    MarkupWriter out(remaining + remaining / 4 + 16);

    ScriptLevel level = ScriptLevel::Normal;
    bool bold = false;
    bool italic = false;
    // Where the export last broke the line. Tags and entities count towards the line too, and
    // the description's own line breaks do not restart the count: only the export's break does.
    qsizetype lineStart = 0;

    for (const Run run : description.runs()) {
        if (remaining <= 0)
            break;
        const qsizetype count = qMin(run.text.size(), remaining);
        remaining -= count;

        out.reserve(count + kLongestTags + MarkupWriter::kSlack);
        const ScriptLevel runLevel = scriptLevel(run.attrs.color);
        if (runLevel != level) {
            putLevelChange(out, level, runLevel);
            level = runLevel;
        }
        if (run.attrs.bold != bold || run.attrs.italic != italic) {
            putStyleChange(out, bold, italic, run.attrs.bold, run.attrs.italic);
            bold = run.attrs.bold;
            italic = run.attrs.italic;
        }

        const bool symbolFace = run.attrs.isGreek();
        const QChar *chars = run.text.constData();
        qsizetype k = 0;
        while (k < count) {
            // Outside the Symbol face, everything below the first umlaut is copied as it
            // stands, a stretch at a time, as far as no space in it can end a line.
            if (!symbolFace) {
                const qsizetype room = kWrapLimit - (out.size() - lineStart);
                const qsizetype end = std::min(count, k + std::max<qsizetype>(room, 0));
                qsizetype stretch = k;
                while (stretch < end && chars[stretch].unicode() < 0xC4)
                    ++stretch;
                if (stretch > k) {
                    out.put(QStringView(chars + k, stretch - k));
                    k = stretch;
                    continue;
                }
            }
            // There is room for the rest of the run and kSlack more.
            const QChar c = chars[k++];
            putCharacter(out, c, symbolFace);
            if (c == u' ' && out.size() - lineStart > kWrapLimit) {
                out.put(u"\r\n");
                lineStart = out.size();
            }
            out.reserve(count - k + MarkupWriter::kSlack);
        }
    }
    return out.finish();
}

} // namespace luve
