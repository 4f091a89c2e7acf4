// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/export.h"

#include "markup/entities.h"

#include <algorithm>
#include <cstring>

namespace luve {

namespace {

// The markup, written straight into a buffer: either one string that grows, or a piece of a
// few thousand characters handed on whenever it is full and then written again, so that a
// long description's markup need not be held whole. The caller makes room before each step
// of the export, which is never long: a tag, an entity, a line break or a stretch of at most
// a line's characters.
class MarkupWriter
{
public:
    explicit MarkupWriter(qsizetype expected) { allocate(expected); }
    explicit MarkupWriter(const std::function<void(QStringView)> &take) : m_take(&take)
    {
        allocate(kPiece);
    }

    void reserve(qsizetype count)
    {
        if (m_end - m_out >= count)
            return;
        if (m_take) {
            flush();
            if (m_end - m_out >= count)
                return;
        }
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

    // All characters written so far, those handed on included.
    qsizetype size() const { return m_handedOn + (m_out - m_begin); }

    QString finish()
    {
        if (m_take) {
            flush();
            return QString();
        }
        m_markup.truncate(m_out - m_begin);
        return std::move(m_markup);
    }

private:
    // A piece stays in the processor's cache while it is written and read again.
    static constexpr qsizetype kPiece = 16 * 1024;

    void allocate(qsizetype size)
    {
        m_markup.resize(std::max<qsizetype>(size, 64));
        m_begin = m_out = m_markup.data();
        m_end = m_begin + m_markup.size();
    }

    void flush()
    {
        if (m_out == m_begin)
            return;
        (*m_take)(QStringView(m_begin, m_out));
        m_handedOn += m_out - m_begin;
        m_out = m_begin;
    }

    QString m_markup;
    QChar *m_begin = nullptr;
    QChar *m_out = nullptr;
    QChar *m_end = nullptr;
    const std::function<void(QStringView)> *m_take = nullptr;
    qsizetype m_handedOn = 0;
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

// One run's step at most: a stretch of one line's characters, or one character as its longest
// entity with a line break after it.
constexpr qsizetype kLongestStep = kWrapLimit + entities::kLongestEntity + 2;

void writeMarkup(const Description &description, MarkupWriter &out)
{
    // The lone CR that opening a file leaves at the end is no content of the user's: it gets
    // neither tags nor a character, so a description that ends in bold saves the same bytes
    // as it was opened from.
    qsizetype remaining = description.length();
    if (description.text().endsWith(u'\r'))
        --remaining;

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

        out.reserve(kLongestTags);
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
            out.reserve(kLongestStep);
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
            const QChar c = chars[k++];
            putCharacter(out, c, symbolFace);
            if (c == u' ' && out.size() - lineStart > kWrapLimit) {
                out.put(u"\r\n");
                lineStart = out.size();
            }
        }
    }
}

} // namespace

QString rtf2html(const Description &description)
{
    if (description.isEmpty())
        return QString();
    MarkupWriter out(description.length() + description.length() / 4 + 16);
    writeMarkup(description, out);
    return out.finish();
}

void rtf2html(const Description &description, const std::function<void(QStringView)> &take)
{
    if (description.isEmpty())
        return;
    MarkupWriter out(take);
    writeMarkup(description, out);
    out.finish();
}

} // namespace luve
