#include "markup/import.h"

#include "markup/entities.h"
#include "markup/export.h"

namespace luve {

namespace {

constexpr QChar kCR = u'\r';
constexpr QChar kLF = u'\n';

bool endsPlainText(QChar c, bool inEntity)
{
    switch (c.unicode()) {
    case u'\r':
    case u'\n':
    case u'<':
    case u'>':
    case u'&':
    case u';':
        return true;
    case u' ':
        return inEntity;
    default:
        return false;
    }
}

// Builds the description the way typing at a caret would: text goes in with the caret's
// attributes, tags and Greek letters change them for what follows.
class Caret
{
public:
    void insert(QStringView text) { m_description.append(text, m_attrs); }
    void insert(QChar c) { m_description.append(c, m_attrs); }

    // Returns false if the text is none of the eight tags.
    bool applyTag(QStringView tag)
    {
        if (tag == u"<b>")
            m_attrs.bold = true;
        else if (tag == u"</b>")
            m_attrs.bold = false;
        else if (tag == u"<i>")
            m_attrs.italic = true;
        else if (tag == u"</i>")
            m_attrs.italic = false;
        else if (tag == u"<sup>")
            m_attrs.color = clRed;
        else if (tag == u"<sub>")
            m_attrs.color = clGreen;
        else if (tag == u"</sup>" || tag == u"</sub>")
            m_attrs.color = clBlack; // whatever level was in force
        else
            return false;
        return true;
    }

    void insertGreek(QChar letter)
    {
        m_attrs.face = kSymbolFace;
        insert(letter);
        m_attrs.face = kPlainFace;
    }

    // The CR that stands at the end from the start keeps the attributes it was given then.
    Description finish()
    {
        m_description.append(kCR, CharAttrs{});
        return std::move(m_description);
    }

private:
    Description m_description;
    CharAttrs m_attrs;
};

} // namespace

Description html2rtf(QStringView markup)
{
    if (markup.isEmpty())
        return {};

    Caret caret;
    // A run that began with "<" or "&" and has not ended yet. Both are flushed at the latest
    // when they end, so each markup character is copied a bounded number of times. They are
    // emptied with resize(0), which keeps their capacity: a markup made of nothing but "<"
    // must not cost an allocation per character.
    QString pendingTag;
    QString pendingEntity;

    auto flushTag = [&] {
        if (!pendingTag.isEmpty()) {
            caret.insert(pendingTag);
            pendingTag.resize(0);
        }
    };
    auto flushEntity = [&] {
        if (!pendingEntity.isEmpty()) {
            caret.insert(pendingEntity);
            pendingEntity.resize(0);
        }
    };

    // Where the export's line count restarted: the start, or just behind its last break.
    qsizetype lineStart = 0;

    const qsizetype n = markup.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = markup[i];

        if (c == kCR || c == kLF) {
            const bool pair = c == kCR && i + 1 < n && markup[i + 1] == kLF;
            if (pair && i > 0 && markup[i - 1] == u' ' && i - lineStart > kWrapLimit) {
                // The export's own break: for the description it is not there, so nothing is
                // flushed. The space has ended any pending tag; an entity still pending goes on
                // collecting, as it did in the text the export walked.
                ++i;
                lineStart = i + 1;
                continue;
            }
            flushTag();
            flushEntity();
            // A lone CR or LF is a line break too, and line breaks in a description are CR LF.
            caret.insert(u"\r\n");
            if (pair)
                ++i;
            continue;
        }

        if (c == u'<') {
            flushTag();
            pendingTag = c;
            continue;
        }

        if (c == u'>' || (c == u' ' && !pendingTag.isEmpty())) {
            pendingTag += c;
            if (caret.applyTag(pendingTag))
                pendingTag.resize(0);
            flushTag();
            continue;
        }

        if (!pendingTag.isEmpty()) {
            pendingTag += c;
            continue;
        }

        if (c == u'&') {
            flushEntity();
            pendingEntity = c;
            continue;
        }

        if (c == u';' || (c == u' ' && !pendingEntity.isEmpty())) {
            if (pendingEntity.isEmpty()) {
                caret.insert(c);
                continue;
            }
            pendingEntity += c;
            if (const auto umlaut = entities::umlautFor(pendingEntity))
                caret.insert(*umlaut);
            else if (const auto letter = entities::greekLetterFor(pendingEntity))
                caret.insertGreek(*letter);
            else
                caret.insert(pendingEntity);
            pendingEntity.resize(0);
            continue;
        }

        // Plain text up to the next character that any rule above looks at goes in as one
        // piece; a space only matters here while an entity is pending.
        const bool inEntity = !pendingEntity.isEmpty();
        qsizetype end = i + 1;
        while (end < n && !endsPlainText(markup[end], inEntity))
            ++end;
        if (inEntity)
            pendingEntity += markup.sliced(i, end - i);
        else
            caret.insert(markup.sliced(i, end - i));
        i = end - 1;
    }

    flushTag();
    flushEntity();
    return caret.finish();
}

} // namespace luve
