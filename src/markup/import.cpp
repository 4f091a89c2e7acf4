#include "markup/import.h"

#include "markup/entities.h"
#include "markup/export.h"

#include <string>

namespace luve {

namespace {

constexpr QChar kCR = u'\r';
constexpr QChar kLF = u'\n';

// Every character a rule of the import looks at lies below 64, so one mask answers for all.
constexpr quint64 bitFor(char16_t c)
{
    return quint64(1) << c;
}
constexpr quint64 kEndsPlainText =
    bitFor(u'\r') | bitFor(u'\n') | bitFor(u'<') | bitFor(u'>') | bitFor(u'&') | bitFor(u';');
constexpr quint64 kEndsEntityText = kEndsPlainText | bitFor(u' ');
constexpr quint64 kEndsTag =
    bitFor(u'\r') | bitFor(u'\n') | bitFor(u'<') | bitFor(u'>') | bitFor(u' ');

bool endsPlainText(QChar c, quint64 mask)
{
    const char16_t u = c.unicode();
    return u < 64 && (mask >> u) & 1;
}

// Builds the description the way typing at a caret would: text goes in with the caret's
// attributes, tags and Greek letters change them for what follows.
class Caret
{
public:
    void insert(QStringView text)
    {
        // Text is gathered here while the attributes stay the same and goes into the
        // description once per change: a word broken up by an umlaut entity is then one
        // append, not three.
        if (m_attrsChanged) {
            m_attrsChanged = false;
            if (m_attrs != m_pendingAttrs) {
                flush();
                m_pendingAttrs = m_attrs;
            }
        }
        m_pending.append(reinterpret_cast<const char16_t *>(text.data()), std::size_t(text.size()));
    }
    void insert(QChar c) { insert(QStringView(&c, 1)); }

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
        m_attrsChanged = true;
        return true;
    }

    void insertGreek(QChar letter)
    {
        m_attrs.face = kSymbolFace;
        m_attrsChanged = true;
        insert(letter);
        m_attrs.face = kPlainFace;
        m_attrsChanged = true;
    }

    // The CR that stands at the end from the start keeps the attributes it was given then.
    Description finish()
    {
        flush();
        m_description.append(kCR, CharAttrs{});
        return std::move(m_description);
    }

private:
    void flush()
    {
        if (m_pending.empty())
            return;
        m_description.append(QStringView(m_pending.data(), qsizetype(m_pending.size())),
                             m_pendingAttrs);
        m_pending.clear(); // keeps the capacity for the next run
    }

    Description m_description;
    CharAttrs m_attrs;
    bool m_attrsChanged = false;
    // Inserted but not yet appended, all with m_pendingAttrs.
    std::u16string m_pending;
    CharAttrs m_pendingAttrs;
};

} // namespace

Description html2rtf(QStringView markup)
{
    if (markup.isEmpty())
        return {};

    Caret caret;
    // An entity that began with "&" and has not ended yet. It is not always one stretch of the
    // markup (tags and the export's breaks can stand inside it), so it is collected. It is
    // emptied with resize(0), which keeps its capacity: a markup made of nothing but "&" must
    // not cost an allocation per character.
    QString pendingEntity;

    auto flushEntity = [&] {
        if (!pendingEntity.isEmpty()) {
            caret.insert(pendingEntity);
            pendingEntity.resize(0);
        }
    };
    auto insertEntity = [&](QStringView entity) {
        if (const auto umlaut = entities::umlautFor(entity))
            caret.insert(*umlaut);
        else if (const auto letter = entities::greekLetterFor(entity))
            caret.insertGreek(*letter);
        else
            caret.insert(entity);
    };

    // A run that began with "<" and is no tag goes in as text, but the export wrote its
    // umlauts and Greek letters as entities like everywhere else ("<&psi;|H|&psi;>"), so its
    // entities are read by the same rules. A run holds no line break, "<" or ">" but at its
    // end, and at most a final space.
    auto insertNoTag = [&](QStringView run) {
        qsizetype from = 0;
        while (from < run.size()) {
            const qsizetype amp = run.indexOf(u'&', from);
            if (amp < 0) {
                caret.insert(run.sliced(from));
                return;
            }
            if (amp > from)
                caret.insert(run.sliced(from, amp - from));
            qsizetype end = amp + 1;
            while (end < run.size() && run[end] != u';' && run[end] != u' ' && run[end] != u'&')
                ++end;
            if (end < run.size() && run[end] != u'&') {
                insertEntity(run.sliced(amp, end + 1 - amp));
                from = end + 1;
            } else {
                // Not ended inside the run: it is text.
                caret.insert(run.sliced(amp, end - amp));
                from = end;
            }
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
                // flushed. The space has ended any tag; an entity still pending goes on
                // collecting, as it did in the text the export walked.
                ++i;
                lineStart = i + 1;
                continue;
            }
            flushEntity();
            // A lone CR or LF is a line break too, and line breaks in a description are CR LF.
            caret.insert(u"\r\n");
            if (pair)
                ++i;
            continue;
        }

        if (c == u'<') {
            // A tag runs up to '>' or a space, which belong to it. A line break, the next '<'
            // or the end of the markup cuts it off short, and it goes in as text. Neither
            // touches an entity that is pending.
            qsizetype end = i + 1;
            while (end < n && !endsPlainText(markup[end], kEndsTag))
                ++end;
            if (end < n && (markup[end] == u'>' || markup[end] == u' ')) {
                const QStringView tag = markup.sliced(i, end + 1 - i);
                if (!caret.applyTag(tag))
                    insertNoTag(tag);
                i = end;
            } else {
                insertNoTag(markup.sliced(i, end - i));
                i = end - 1;
            }
            continue;
        }

        if (c == u'>') {
            caret.insert(c); // no tag is only its end
            continue;
        }

        if (c == u'&') {
            flushEntity();
            qsizetype end = i + 1;
            while (end < n && !endsPlainText(markup[end], kEndsEntityText))
                ++end;
            if (end < n && (markup[end] == u';' || markup[end] == u' ')) {
                // The common case: the entity ends before anything else happens.
                insertEntity(markup.sliced(i, end + 1 - i));
                i = end;
            } else {
                pendingEntity += markup.sliced(i, end - i); // empty: flushed above
                i = end - 1;
            }
            continue;
        }

        if (c == u';' || (c == u' ' && !pendingEntity.isEmpty())) {
            if (pendingEntity.isEmpty()) {
                caret.insert(c);
                continue;
            }
            pendingEntity += c;
            insertEntity(pendingEntity);
            pendingEntity.resize(0);
            continue;
        }

        // Plain text up to the next character that any rule above looks at goes in as one
        // piece; a space only matters here while an entity is pending.
        const bool inEntity = !pendingEntity.isEmpty();
        const quint64 mask = inEntity ? kEndsEntityText : kEndsPlainText;
        qsizetype end = i + 1;
        while (end < n && !endsPlainText(markup[end], mask))
            ++end;
        if (inEntity)
            pendingEntity += markup.sliced(i, end - i);
        else
            caret.insert(markup.sliced(i, end - i));
        i = end - 1;
    }

    flushEntity();
    return caret.finish();
}

} // namespace luve
