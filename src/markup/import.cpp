#include "markup/import.h"

#include "markup/entities.h"
#include "markup/export.h"

#include <array>
#include <bit>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace luve {

namespace {

using namespace std::string_view_literals;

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

// The first character from i on that the mask names, or n. Runs of plain text are most of a
// description, so they are crossed eight characters at a time. The mask is one of the three
// above: line breaks, '<' and '>' always, '&' and ';' or ' ' or both as it says.
template <quint64 Mask> qsizetype findEnd(QStringView markup, qsizetype i, qsizetype n)
{
    static_assert((Mask & kEndsTag & ~bitFor(u' ')) == (kEndsTag & ~bitFor(u' ')));
    const char16_t *const s = markup.utf16();
#ifdef __SSE2__
    constexpr bool amp = Mask & bitFor(u'&');
    constexpr bool space = Mask & bitFor(u' ');
    const __m128i cr = _mm_set1_epi16(u'\r');
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i lt = _mm_set1_epi16(u'<');
    const __m128i gt = _mm_set1_epi16(u'>');
    for (; n - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf)),
                                   _mm_or_si128(_mm_cmpeq_epi16(v, lt), _mm_cmpeq_epi16(v, gt)));
        if constexpr (amp) {
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(u'&')));
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(u';')));
        }
        if constexpr (space)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi16(v, _mm_set1_epi16(u' ')));
        if (const int bits = _mm_movemask_epi8(hit))
            return i + std::countr_zero(unsigned(bits)) / 2;
    }
#endif
    while (i < n && !endsPlainText(QChar(s[i]), Mask))
        ++i;
    return i;
}

// Builds the description the way typing at a caret would: text goes in with the caret's
// attributes, tags and Greek letters change them for what follows.
class Caret
{
public:
    explicit Caret(qsizetype expectedLength) : m_description(expectedLength) { m_formats.fill(-1); }

    void insert(QStringView text)
    {
        if (m_attrsChanged) {
            m_attrsChanged = false;
            m_description.setFormat(formatOfAttrs());
        }
        m_description.append(text);
    }
    void insert(QChar c) { insert(QStringView(&c, 1)); }

    // Returns false if the text is none of the eight tags.
    bool applyTag(QStringView tagView)
    {
        // Every tag ends in '>' and is three to six characters long; most text that only
        // looks like a tag fails that before any comparing.
        if (tagView.size() < 3 || tagView.size() > 6 || tagView.back() != u'>')
            return false;
        const std::u16string_view tag(tagView.utf16(), std::size_t(tagView.size()));
        if (tag == u"<b>"sv)
            m_attrs.bold = true;
        else if (tag == u"</b>"sv)
            m_attrs.bold = false;
        else if (tag == u"<i>"sv)
            m_attrs.italic = true;
        else if (tag == u"</i>"sv)
            m_attrs.italic = false;
        else if (tag == u"<sup>"sv)
            setColor(clRed, Red);
        else if (tag == u"<sub>"sv)
            setColor(clGreen, Green);
        else if (tag == u"</sup>"sv || tag == u"</sub>"sv)
            setColor(clBlack, Black); // whatever level was in force
        else
            return false;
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
        m_description.append(kCR);
        return m_description.finish();
    }

private:
    // The caret's attributes only ever take a few values: they are numbered, and each number's
    // place in the description's table is looked up once.
    enum ColorCode { Automatic, Red, Green, Black, ColorCodes };
    enum FaceCode { DefaultFace, SymbolFace, PlainFace, FaceCodes };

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

} // namespace

Description html2rtf(QStringView markup)
{
    if (markup.isEmpty())
        return {};

    Caret caret(markup.size() + 1);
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
            const qsizetype end = findEnd<kEndsTag>(markup, i + 1, n);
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
            const qsizetype end = findEnd<kEndsEntityText>(markup, i + 1, n);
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
        const qsizetype end = inEntity ? findEnd<kEndsEntityText>(markup, i + 1, n)
                                       : findEnd<kEndsPlainText>(markup, i + 1, n);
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
