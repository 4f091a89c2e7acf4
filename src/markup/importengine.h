#pragma once

// The import of markup as a template over what the markup is held in: html2rtf runs it over
// text, the reader straight over a file's bytes, decoding them as it goes and stopping at the
// element's closing tag. Reading a description from a file is then one pass over its bytes
// instead of a decode, a scan for the closing tag and an import.
//
// A Source says how its units become characters:
//     using Unit = ...;                                       // char16_t, or char for bytes
//     static void decode(QChar *out, const Unit *in, qsizetype n);
//     static void decode16Bytes(QChar *out, const Unit *in, __m128i v); // with SSE2: the 16
//                                                     // bytes at in, already loaded as v
// Every rule of the import looks only at ASCII characters, so a Source must keep ASCII as its
// own units and decode no other unit to ASCII; the rules then compare units, not characters.

#include "markup/description.h"
#include "markup/entities.h"
#include "markup/export.h"

#include <QString>

#include <array>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace luve::markupimport {

// Text: its units are its characters.
struct Utf16Source
{
    using Unit = char16_t;
    static void decode(QChar *out, const Unit *in, qsizetype n)
    {
        std::memcpy(static_cast<void *>(out), in, std::size_t(n) * sizeof(QChar));
    }
#ifdef __SSE2__
    // The 16 bytes at in, loaded as v, as characters at out.
    static void decode16Bytes(QChar *out, const Unit *, __m128i v)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out), v);
    }
#endif
};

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

template <typename Unit> constexpr bool endsText(Unit c, quint64 mask)
{
    const auto u = static_cast<std::make_unsigned_t<Unit>>(c);
    return u < 64 && (mask >> u) & 1;
}

#ifdef __SSE2__
// Which of 8 characters (or 16 bytes) are one of those the mask names, as a bit per byte.
template <quint64 Mask, typename Unit> unsigned hitsIn(__m128i v)
{
    constexpr bool amp = Mask & bitFor(u'&');
    constexpr bool space = Mask & bitFor(u' ');
    const auto eq = [&v](char16_t c) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_cmpeq_epi8(v, _mm_set1_epi8(char(c)));
        else
            return _mm_cmpeq_epi16(v, _mm_set1_epi16(short(c)));
    };
    __m128i hit =
        _mm_or_si128(_mm_or_si128(eq(u'\r'), eq(u'\n')), _mm_or_si128(eq(u'<'), eq(u'>')));
    if constexpr (amp)
        hit = _mm_or_si128(hit, _mm_or_si128(eq(u'&'), eq(u';')));
    if constexpr (space)
        hit = _mm_or_si128(hit, eq(u' '));
    return unsigned(_mm_movemask_epi8(hit));
}

template <quint64 Mask, typename Unit> unsigned hitsAt(const Unit *p)
{
    return hitsIn<Mask, Unit>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}
#endif

// The first unit from i on that the mask names, or n. Runs of plain text are most of a
// description, so they are crossed 16 bytes at a time. The mask is one of the three above:
// line breaks, '<' and '>' always, '&' and ';' or ' ' or both as it says.
template <quint64 Mask, typename Unit> qsizetype findEnd(const Unit *s, qsizetype i, qsizetype n)
{
    static_assert((Mask & kEndsTag & ~bitFor(u' ')) == (kEndsTag & ~bitFor(u' ')));
#ifdef __SSE2__
    constexpr qsizetype kStep = 16 / sizeof(Unit);
    for (; n - i >= kStep; i += kStep) {
        if (const unsigned bits = hitsAt<Mask>(s + i))
            return i + std::countr_zero(bits) / qsizetype(sizeof(Unit));
    }
#endif
    while (i < n && !endsText(s[i], Mask))
        ++i;
    return i;
}

// The eight tags, each as its ASCII bytes packed into a number; 0 for anything else.
template <typename Unit> constexpr quint64 packed(const Unit *p, qsizetype n)
{
    quint64 v = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto u = static_cast<std::make_unsigned_t<Unit>>(p[i]);
        if (u >= 0x80)
            return 0;
        v = v << 8 | u;
    }
    return v;
}
constexpr quint64 packedTag(std::string_view tag)
{
    return packed(tag.data(), qsizetype(tag.size()));
}

// Builds the description the way typing at a caret would: text goes in with the caret's
// attributes, tags and Greek letters change them for what follows.
template <typename Source> class Caret
{
public:
    using Unit = typename Source::Unit;

    explicit Caret(qsizetype expectedLength) : m_description(expectedLength) { m_formats.fill(-1); }

    void insertUnits(const Unit *units, qsizetype n)
    {
        if (n <= 0)
            return;
        prepare();
        QChar *out = m_description.room(n);
        Source::decode(out, units, n);
        m_description.wrote(out + n);
    }
    // Plain text from s[i] on (which the mask does not name) up to the first unit the mask
    // names; returns where that is, or n. The plain text between two tags or entities is most
    // of a description and only a few words long, so it is found and written in one go, a
    // vector at a time: every whole vector is written out, and the caret then moves only as
    // far as the text went.
    template <quint64 Mask> qsizetype insertPlain(const Unit *s, qsizetype i, qsizetype n)
    {
        prepare();
#ifdef __SSE2__
        constexpr qsizetype kStep = 16 / sizeof(Unit);
        while (n - i >= kStep) {
            QChar *out = m_description.room(kStep);
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            Source::decode16Bytes(out, s + i, v);
            if (const unsigned hits = hitsIn<Mask, Unit>(v)) {
                const qsizetype count = std::countr_zero(hits) / qsizetype(sizeof(Unit));
                m_description.wrote(out + count);
                return i + count;
            }
            m_description.wrote(out + kStep);
            i += kStep;
        }
#endif
        const qsizetype end = findEnd<Mask>(s, i, n);
        insertUnits(s + i, end - i);
        return end;
    }

    void insert(QStringView text)
    {
        prepare();
        m_description.append(text);
    }
    void insert(QChar c)
    {
        prepare();
        QChar *out = m_description.room(1);
        *out = c;
        m_description.wrote(out + 1);
    }

    // The eight tags as they nearly always stand, taken without looking for their end first:
    // applies the tag at p and returns its length, or returns 0. Needs six units at p.
    qsizetype applyCommonTag(const Unit *p)
    {
        const bool closing = p[1] == Unit('/');
        const Unit *name = p + 1 + int(closing);
        if (name[1] == Unit('>')) {
            if (name[0] == Unit('b'))
                m_attrs.bold = !closing;
            else if (name[0] == Unit('i'))
                m_attrs.italic = !closing;
            else
                return 0;
            m_attrsChanged = true;
            return 3 + int(closing);
        }
        if (name[0] == Unit('s') && name[1] == Unit('u') && name[3] == Unit('>')) {
            if (closing && (name[2] == Unit('p') || name[2] == Unit('b')))
                setColor(clBlack, Black);
            else if (name[2] == Unit('p'))
                setColor(clRed, Red);
            else if (name[2] == Unit('b'))
                setColor(clGreen, Green);
            else
                return 0;
            m_attrsChanged = true;
            return 5 + int(closing);
        }
        return 0;
    }

    // Returns false if the units are none of the eight tags.
    bool applyTag(const Unit *tag, qsizetype n)
    {
        // Every tag ends in '>' and is three to six characters long; most text that only
        // looks like a tag fails that before any comparing.
        if (n < 3 || n > 6 || tag[n - 1] != Unit('>'))
            return false;
        switch (packed(tag, n)) {
        case packedTag("<b>"):
            m_attrs.bold = true;
            break;
        case packedTag("</b>"):
            m_attrs.bold = false;
            break;
        case packedTag("<i>"):
            m_attrs.italic = true;
            break;
        case packedTag("</i>"):
            m_attrs.italic = false;
            break;
        case packedTag("<sup>"):
            setColor(clRed, Red);
            break;
        case packedTag("<sub>"):
            setColor(clGreen, Green);
            break;
        case packedTag("</sup>"):
        case packedTag("</sub>"):
            setColor(clBlack, Black); // whatever level was in force
            break;
        default:
            return false;
        }
        m_attrsChanged = true;
        return true;
    }

    void insertGreek(QChar letter)
    {
        setFace(kSymbolFace, SymbolFace);
        insert(letter);
        setFace(kPlainFace, PlainFace);
    }

    // The CR that stands at the end from the start keeps the attributes it was given then.
    Description finish()
    {
        m_description.setFormat(m_description.formatIndex(CharAttrs{}));
        m_description.append(u'\r');
        return m_description.finish();
    }

private:
    // The caret's attributes only ever take a few values: they are numbered, and each number's
    // place in the description's table is looked up once.
    enum ColorCode { Automatic, Red, Green, Black, ColorCodes };
    enum FaceCode { DefaultFace, SymbolFace, PlainFace, FaceCodes };

    void prepare()
    {
        if (m_attrsChanged) {
            m_attrsChanged = false;
            m_description.setFormat(formatOfAttrs());
        }
    }
    void setColor(const Color &color, ColorCode code)
    {
        m_attrs.color = color;
        m_color = code;
    }
    void setFace(const QString &face, FaceCode code)
    {
        m_attrs.face = face;
        m_face = code;
        m_attrsChanged = true;
    }
    qsizetype formatOfAttrs()
    {
        const int key =
            ((int(m_attrs.bold) * 2 + int(m_attrs.italic)) * ColorCodes + m_color) * FaceCodes +
            m_face;
        qsizetype &format = m_formats[std::size_t(key)];
        if (format < 0)
            format = m_description.formatIndex(m_attrs);
        return format;
    }

    DescriptionBuilder m_description;
    CharAttrs m_attrs;
    ColorCode m_color = Automatic;
    FaceCode m_face = DefaultFace;
    bool m_attrsChanged = true;
    std::array<qsizetype, 4 * ColorCodes * FaceCodes> m_formats;
};

template <typename Source> QString decoded(const typename Source::Unit *units, qsizetype n)
{
    QString text(n, Qt::Uninitialized);
    Source::decode(text.data(), units, n);
    return text;
}

// Never stops: the markup is all there is.
struct NoStop
{
    template <typename Unit> bool operator()(const Unit *, qsizetype, qsizetype) const
    {
        return false;
    }
};

// Rebuilds a description from the markup s[0, n). stopAt(s, i, n) is asked at every '<': if it
// says yes, the markup ends just before it, and *stoppedAt says where (else it is -1).
//
// Every line break becomes CR LF, except the ones the export inserts to keep lines short:
// a CR LF right after a space, once more than kWrapLimit markup characters have passed since
// the start or the previous such break, is layout and not content.
template <typename Source, typename StopAt>
Description importMarkup(const typename Source::Unit *s, qsizetype n, StopAt stopAt,
                         qsizetype *stoppedAt = nullptr)
{
    using Unit = typename Source::Unit;
    if (stoppedAt)
        *stoppedAt = -1;

    Caret<Source> caret(n + 1);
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
    auto insertMeaning = [&](entities::EntityMeaning meaning) {
        if (meaning.greek)
            caret.insertGreek(QChar(meaning.character));
        else
            caret.insert(QChar(meaning.character));
    };
    auto insertEntity = [&](QStringView entity) {
        const entities::EntityMeaning meaning = entities::meaningOfEntity(entity);
        if (meaning.character)
            insertMeaning(meaning);
        else
            caret.insert(entity);
    };
    auto insertEntityUnits = [&](const Unit *p, qsizetype len) {
        const entities::EntityMeaning meaning = entities::meaningOfEntity(p, len);
        if (meaning.character)
            insertMeaning(meaning);
        else
            caret.insertUnits(p, len);
    };

    // A run that began with "<" and is no tag goes in as text, but the export wrote its
    // umlauts and Greek letters as entities like everywhere else ("<&psi;|H|&psi;>"), so its
    // entities are read by the same rules. A run holds no line break, "<" or ">" but at its
    // end, and at most a final space.
    auto insertNoTag = [&](const Unit *run, qsizetype size) {
        qsizetype from = 0;
        while (from < size) {
            qsizetype amp = from;
            while (amp < size && run[amp] != Unit('&'))
                ++amp;
            if (amp == size) {
                caret.insertUnits(run + from, size - from);
                return;
            }
            caret.insertUnits(run + from, amp - from);
            qsizetype end = amp + 1;
            while (end < size && run[end] != Unit(';') && run[end] != Unit(' ') &&
                   run[end] != Unit('&'))
                ++end;
            if (end < size && run[end] != Unit('&')) {
                insertEntityUnits(run + amp, end + 1 - amp);
                from = end + 1;
            } else {
                // Not ended inside the run: it is text.
                caret.insertUnits(run + amp, end - amp);
                from = end;
            }
        }
    };

    // Where the export's line count restarted: the start, or just behind its last break.
    qsizetype lineStart = 0;

    for (qsizetype i = 0; i < n; ++i) {
        const Unit c = s[i];

        if (c == Unit('\r') || c == Unit('\n')) {
            const bool pair = c == Unit('\r') && i + 1 < n && s[i + 1] == Unit('\n');
            if (pair && i > 0 && s[i - 1] == Unit(' ') && i - lineStart > kWrapLimit) {
                // The export's own break: for the description it is not there, so nothing is
                // flushed. The space has ended any tag; an entity still pending goes on
                // collecting, as it did in the text the export walked.
                ++i;
                lineStart = i + 1;
                continue;
            }
            flushEntity();
            // A lone CR or LF is a line break too, and line breaks in a description are CR LF.
            caret.insert(QStringView(u"\r\n"));
            if (pair)
                ++i;
            continue;
        }

        if (c == Unit('<')) {
            // None of the eight tags is a closing tag the reader stops at.
            if (n - i >= 6) {
                if (const qsizetype length = caret.applyCommonTag(s + i)) {
                    i += length - 1;
                    continue;
                }
            }
            if (stopAt(s, i, n)) {
                if (stoppedAt)
                    *stoppedAt = i;
                break;
            }
            // A tag runs up to '>' or a space, which belong to it. A line break, the next '<'
            // or the end of the markup cuts it off short, and it goes in as text. Neither
            // touches an entity that is pending.
            const qsizetype end = findEnd<kEndsTag>(s, i + 1, n);
            if (end < n && (s[end] == Unit('>') || s[end] == Unit(' '))) {
                if (!caret.applyTag(s + i, end + 1 - i))
                    insertNoTag(s + i, end + 1 - i);
                i = end;
            } else {
                insertNoTag(s + i, end - i);
                i = end - 1;
            }
            continue;
        }

        if (c == Unit('>')) {
            caret.insert(QChar(u'>')); // no tag is only its end
            continue;
        }

        if (c == Unit('&')) {
            flushEntity();
            const qsizetype end = findEnd<kEndsEntityText>(s, i + 1, n);
            if (end < n && (s[end] == Unit(';') || s[end] == Unit(' '))) {
                // The common case: the entity ends before anything else happens.
                insertEntityUnits(s + i, end + 1 - i);
                i = end;
            } else {
                pendingEntity += decoded<Source>(s + i, end - i); // empty: flushed above
                i = end - 1;
            }
            continue;
        }

        if (c == Unit(';') || (c == Unit(' ') && !pendingEntity.isEmpty())) {
            if (pendingEntity.isEmpty()) {
                caret.insert(QChar(u';'));
                continue;
            }
            pendingEntity += QChar(char16_t(c));
            insertEntity(pendingEntity);
            pendingEntity.resize(0);
            continue;
        }

        // Plain text up to the next character that any rule above looks at goes in as one
        // piece; a space only matters here while an entity is pending.
        const bool inEntity = !pendingEntity.isEmpty();
        if (inEntity) {
            const qsizetype end = findEnd<kEndsEntityText>(s, i + 1, n);
            pendingEntity += decoded<Source>(s + i, end - i);
            i = end - 1;
        } else {
            i = caret.template insertPlain<kEndsPlainText>(s, i, n) - 1;
        }
    }

    flushEntity();
    return caret.finish();
}

} // namespace luve::markupimport
