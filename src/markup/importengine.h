// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The import of markup as a template over what the markup is held in: html2rtf runs it over
// text, the reader straight over a file's bytes, decoding them as it goes and stopping at the
// element's closing tag. Reading a description from a file is then one pass over its bytes
// instead of a decode, a scan for the closing tag and an import.
//
// A Source says how its units become characters:
//     using Unit = ...;                                          // char16_t, or char for bytes
//     static void decode(QChar *out, const Unit *in, qsizetype n);
//     static __m128i bytes16(const Unit *in);  // with SSE2: the 16 units at in as 16 bytes,
//                                              // ASCII as it stands, nothing else as ASCII
//     static quint64 bytes8(const Unit *in);   // the first 8 of those, the first the lowest
//     static void decode16(QChar *out, const Unit *in, __m128i bytes); // those 16 units,
//                                              // given bytes16(in), as characters at out
//     static void decode32(QChar *out, const Unit *in, __m128i first, __m128i second);
//                                              // the same for 32, given both halves
// Every rule of the import looks only at ASCII characters, so a Source must keep ASCII as its
// own units and decode no other unit to ASCII; the rules then compare units, not characters.

#include "markup/description.h"
#include "markup/entities.h"
#include "markup/export.h"

#include <QString>

#include <array>
#include <bit>
#include <cstring>
#include <string_view>
#include <utility>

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
    // Characters above U+00FF saturate to 0x00 or 0xFF, neither of which any rule looks at.
    static __m128i bytes16(const Unit *in)
    {
        return _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(in)),
                                _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 8)));
    }
    static quint64 bytes8(const Unit *in)
    {
        return quint64(_mm_cvtsi128_si64(bytes16(in)));
    }
    static void decode16(QChar *out, const Unit *in, __m128i)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(in)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out) + 1,
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 8)));
    }
    static void decode32(QChar *out, const Unit *in, __m128i, __m128i)
    {
        decode16(out, in, _mm_setzero_si128());
        decode16(out + 16, in + 16, _mm_setzero_si128());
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
template <quint64 Mask, char C> void addHits(__m128i &hit, __m128i v)
{
    if constexpr ((Mask >> C) & 1)
        hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(C)));
}
template <quint64 Mask, char... C> __m128i hitsOf(__m128i v, std::integer_sequence<char, C...>)
{
    __m128i hit = _mm_setzero_si128();
    (addHits<Mask, C>(hit, v), ...);
    return hit;
}
// Which of 16 bytes are one of the characters the mask names, as a bit each.
template <quint64 Mask> unsigned hitsIn(__m128i v)
{
    return unsigned(_mm_movemask_epi8(hitsOf<Mask>(v, std::make_integer_sequence<char, 64>{})));
}
#endif

// The first unit from i on that the mask names, or n. Runs of plain text are most of a
// description, so they are crossed 16 units at a time.
template <quint64 Mask, typename Source>
qsizetype findEnd(const typename Source::Unit *s, qsizetype i, qsizetype n)
{
#ifdef __SSE2__
    for (; n - i >= 16; i += 16) {
        if (const unsigned bits = hitsIn<Mask>(Source::bytes16(s + i)))
            return i + std::countr_zero(bits);
    }
#endif
    while (i < n && !endsText(s[i], Mask))
        ++i;
    return i;
}

// The caret's attributes as bits: the import only ever gives them these values.
struct AttrBits
{
    static constexpr unsigned kBold = 1;
    static constexpr unsigned kItalic = 2;
    static constexpr unsigned kColorShift = 2;
    static constexpr unsigned kColors = 3u << kColorShift;
    static constexpr unsigned kFaceShift = 4;
    static constexpr unsigned kFaces = 3u << kFaceShift;
    static constexpr unsigned kCount = 64;
    enum ColorCode : unsigned { Automatic, Red, Green, Black };
    enum FaceCode : unsigned { DefaultFace, SymbolFace, PlainFace };

    static CharAttrs attrs(unsigned bits);
};

// What something in the markup does to the caret's attributes.
struct Effect
{
    quint8 keep = 0xFF;
    quint8 set = 0;
    constexpr unsigned on(unsigned bits) const { return (bits & keep) | set; }
};
constexpr Effect setting(unsigned field, unsigned value)
{
    return Effect{quint8(~field), quint8(value)};
}

// The eight tags. Either closing tag of a level ends whatever level was in force.
struct Tag
{
    std::string_view text;
    Effect effect;
};
inline constexpr std::array<Tag, 8> kTags{{
    {"<b>", setting(AttrBits::kBold, AttrBits::kBold)},
    {"</b>", setting(AttrBits::kBold, 0)},
    {"<i>", setting(AttrBits::kItalic, AttrBits::kItalic)},
    {"</i>", setting(AttrBits::kItalic, 0)},
    {"<sup>", setting(AttrBits::kColors, AttrBits::Red << AttrBits::kColorShift)},
    {"</sup>", setting(AttrBits::kColors, AttrBits::Black << AttrBits::kColorShift)},
    {"<sub>", setting(AttrBits::kColors, AttrBits::Green << AttrBits::kColorShift)},
    {"</sub>", setting(AttrBits::kColors, AttrBits::Black << AttrBits::kColorShift)},
}};
// A Greek letter is written in the face "Symbol"; after it the plain face is set back.
inline constexpr Effect kIntoGreek =
    setting(AttrBits::kFaces, AttrBits::SymbolFace << AttrBits::kFaceShift);
inline constexpr Effect kOutOfGreek =
    setting(AttrBits::kFaces, AttrBits::PlainFace << AttrBits::kFaceShift);

// What the fast loop knows, each as its units up to and including the last ('>', ';' or
// LF), found by one hash of the first eight of them as bytes: the eight tags, the entities,
// CR LF, and a '>' or ';' that is no part of anything.
struct Event
{
    // The units as bytes, the first in the lowest byte, zero behind the last. The default
    // matches nothing: every event has a last unit, and behind it zeros.
    quint64 low = ~quint64(0);
    quint64 high = ~quint64(0);
    std::array<char16_t, 2> characters{};
    Effect before;          // on the attributes the characters are written with
    Effect after;           // on those, for what follows
    quint8 count = 0;       // characters written
    bool lineBreak = false; // CR LF, which may be the export's own break
};
static_assert(sizeof(Event) == 32); // found with one shift

struct EventTable
{
    static constexpr int kSlotBits = 9;
    quint64 multiplier = 0;
    std::array<Event, 1u << kSlotBits> bySlot{}; // by slot; an empty slot matches nothing

    // The first eight units tell every event apart, so they alone are hashed.
    static constexpr std::size_t slot(quint64 low, quint64 multiplier)
    {
        return std::size_t((low * multiplier) >> (64 - kSlotBits));
    }
    // The event whose first eight units these may be; the caller compares all sixteen.
    const Event &find(quint64 low) const { return bySlot[slot(low, multiplier)]; }
};
const EventTable &eventTable();

#ifdef __SSE2__
// The units among 16 that end an event the fast loop knows: LF, '>' and ';'.
inline __m128i eventEnds(__m128i v)
{
    return _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('>'))),
        _mm_cmpeq_epi8(v, _mm_set1_epi8(';')));
}

// Of 32 units, as a bit each: those any rule looks at (kEndsPlainText), and those that end
// an event.
struct Marks
{
    unsigned any;
    unsigned last;
};
inline Marks marksIn(__m128i first, __m128i second)
{
    const auto others = [](__m128i v) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                         _mm_cmpeq_epi8(v, _mm_set1_epi8('<'))),
                            _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
    };
    const __m128i lastFirst = eventEnds(first);
    const __m128i lastSecond = eventEnds(second);
    const unsigned last =
        unsigned(_mm_movemask_epi8(lastFirst)) | unsigned(_mm_movemask_epi8(lastSecond)) << 16;
    const unsigned any = unsigned(_mm_movemask_epi8(_mm_or_si128(lastFirst, others(first)))) |
                         unsigned(_mm_movemask_epi8(_mm_or_si128(lastSecond, others(second))))
                             << 16;
    return {any, last};
}
#endif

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
    // names; returns where that is, or n.
    template <quint64 Mask> qsizetype insertPlain(const Unit *s, qsizetype i, qsizetype n)
    {
        prepare();
#ifdef __SSE2__
        while (n - i >= 16) {
            QChar *out = m_description.room(16);
            const __m128i v = Source::bytes16(s + i);
            Source::decode16(out, s + i, v);
            if (const unsigned hits = hitsIn<Mask>(v)) {
                const qsizetype count = std::countr_zero(hits);
                m_description.wrote(out + count);
                return i + count;
            }
            m_description.wrote(out + 16);
            i += 16;
        }
#endif
        const qsizetype end = findEnd<Mask, Source>(s, i, n);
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

    // Returns false if the units are none of the eight tags.
    bool applyTag(const Unit *tag, qsizetype n)
    {
        for (const Tag &known : kTags) {
            if (qsizetype(known.text.size()) == n &&
                std::equal(known.text.begin(), known.text.end(), tag,
                           [](char a, Unit b) { return Unit(a) == b; })) {
                m_attrs = known.effect.on(m_attrs);
                return true;
            }
        }
        return false;
    }

    void insertGreek(QChar letter)
    {
        m_attrs = kIntoGreek.on(m_attrs);
        insert(letter);
        m_attrs = kOutOfGreek.on(m_attrs);
    }

#ifdef __SSE2__
    // How many units the fast loop needs ahead of where it stands: a window of 32, and the
    // 16 of an event that starts inside it.
    static constexpr qsizetype kFastMargin = 48;

    // Plain text and the events of the table, with no branch that depends on which of them
    // comes next: a description changes between them every few characters, and guessing
    // which would come next would cost more than the rest of the work. Stops in front of
    // anything else, which the rules then take one by one, or when fewer than kFastMargin
    // units are left, and does not start at 0 (an export break needs the unit in front of
    // it). Returns where it stopped; lineStart is the export's, as in the rules.
    qsizetype insertFast(const Unit *s, qsizetype i, qsizetype n, qsizetype &lineStartAt)
    {
        if (i > n - kFastMargin || i == 0)
            return i;
        const Unit *const last = s + (n - kFastMargin); // the last place the loop may stand
        const EventTable &events = eventTable();

        // Runs are collected here, each written whether or not it starts, and counted only if
        // it does: where characters follow with other attributes than the last run's. Until
        // they are handed over, each holds the address where it starts and its attributes
        // (which differ where their formats do): a format is looked up in memory, and the
        // place of the next run must not wait for that.
        RunStart runs[kRunsKept];
        m_description.reserve(kRoom);
        FastState state{.p = s + i,
                        .out = m_description.textOut(),
                        .run = runs,
                        .attrs = m_attrs,
                        .runAttrs = attrsOfRun(),
                        .lineStart = s + lineStartAt};
        const auto handOver = [&] {
            const qintptr begin = reinterpret_cast<qintptr>(m_description.textBegin());
            for (RunStart *r = runs; r != state.run; ++r) {
                r->start = (r->start - begin) / qsizetype(sizeof(QChar));
                r->format = formatOf(unsigned(r->format));
            }
            m_description.wrote(state.out);
            m_description.appendRuns(runs, state.run - runs);
            state.run = runs;
        };
        for (;;) {
            const bool known = fastSteps(state, last, m_description.textEnd() - kRoom,
                                         runs + (kRunsKept - 2), events);
            if (!known || state.p > last)
                break;
            // Out of room for a step's text or runs.
            handOver();
            m_description.reserve(kRoom);
            state.out = m_description.textOut();
        }
        handOver();
        m_attrs = state.attrs;
        lineStartAt = state.lineStart - s;
        return state.p - s;
    }
#endif

    // The CR that stands at the end from the start keeps the attributes it was given then.
    Description finish()
    {
        m_description.setFormat(formatOf(0));
        m_description.append(u'\r');
        return m_description.finish();
    }

private:
#ifdef __SSE2__
    using RunStart = DescriptionBuilder::RunStart;
    static constexpr qsizetype kWindow = 32;
    static constexpr qsizetype kRoom = kWindow + 2; // a window's text and an event's characters
    static constexpr int kRunsKept = 256;

    // What the fast loop carries from one step to the next.
    struct FastState
    {
        const Unit *p;         // where it stands
        QChar *out;            // where the next character goes
        RunStart *run;         // where the next run goes
        unsigned attrs;        // the caret's
        unsigned runAttrs;     // the last run's
        const Unit *lineStart; // the export's
    };

    // The fast loop's steps, until it stands behind last, has no room left for a step's text
    // (out > roomEnd) or runs (run > runsFull), or comes to something the table does not
    // know, where it returns false. It is a function of its own, so that what it carries
    // stays in registers.
    static bool fastSteps(FastState &state, const Unit *last, const QChar *roomEnd,
                          const RunStart *runsFull, const EventTable &events)
    {
        const Unit *p = state.p;
        QChar *out = state.out;
        RunStart *run = state.run;
        unsigned attrs = state.attrs;
        unsigned runAttrs = state.runAttrs;
        const Unit *lineStart = state.lineStart;
        const auto at = [](const QChar *c) { return qsizetype(reinterpret_cast<qintptr>(c)); };
        const auto stop = [&](bool known) {
            state = FastState{p, out, run, attrs, runAttrs, lineStart};
            return known;
        };
        while (p <= last && out <= roomEnd && run <= runsFull) {
            // The text up to the next unit that any rule looks at: the window is written out
            // whole, and then only as much of it counts as is text.
            const __m128i first = Source::bytes16(p);
            const __m128i second = Source::bytes16(p + 16);
            Source::decode32(out, p, first, second);
            const Marks marks = marksIn(first, second);
            if (marks.any == 0) {
                *run = RunStart{at(out), qsizetype(attrs)};
                run += attrs != runAttrs;
                runAttrs = attrs;
                out += kWindow;
                p += kWindow;
                continue;
            }
            const unsigned gap = unsigned(std::countr_zero(marks.any));
            *run = RunStart{at(out), qsizetype(attrs)};
            run += (gap != 0) & (attrs != runAttrs);
            runAttrs = gap != 0 ? attrs : runAttrs;
            out += gap;
            p += gap;

            // The event at p: its length is found from the window when it ends inside it. A unit
            // that ends an event is one that some rule looks at, so none lies in the gap, and
            // the window's first such unit ends this event.
            const __m128i units = Source::bytes16(p);
            unsigned length;
            if (marks.last != 0) [[likely]] {
                length = unsigned(std::countr_zero(marks.last)) - gap + 1;
            } else {
                const unsigned own = unsigned(_mm_movemask_epi8(eventEnds(units)));
                if (own == 0)
                    return stop(false);
                length = unsigned(std::countr_zero(own)) + 1;
            }
            if (length > 16)
                return stop(false);
            const quint64 low =
                Source::bytes8(p) & (~quint64(0) >> (64 - 8 * std::min(length, 8u)));
            const Event &event = events.find(low);
            const __m128i key = _mm_and_si128(units, keepFirst(length));
            const quint64 high = quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key)));
            if (event.low != low || event.high != high)
                return stop(false);

            // CR LF right after a space, once more than kWrapLimit units have passed since the
            // last such break, is the export's own and writes nothing.
            // (The fast loop never starts at 0, so there is a unit in front of p.)
            const qsizetype breakMask = -qsizetype(event.lineBreak) &
                                        -qsizetype(p[-1] == Unit(' ')) &
                                        ((kWrapLimit - (p - lineStart)) >> 63);
            lineStart += (p + 2 - lineStart) & breakMask;
            const unsigned count = event.count & ~unsigned(breakMask);

            const unsigned written = event.before.on(attrs);
            *run = RunStart{at(out), qsizetype(written)};
            run += (count != 0) & (written != runAttrs);
            runAttrs = count != 0 ? written : runAttrs;
            std::memcpy(static_cast<void *>(out), event.characters.data(), sizeof(char16_t[2]));
            out += count;
            attrs = event.after.on(written);
            p += length;
        }
        return stop(true);
    }
#endif

    void prepare()
    {
        m_description.setFormat(formatOf(m_attrs));
    }

#ifdef __SSE2__
    // The attributes of the last run started, or a value that no attributes have.
    unsigned attrsOfRun() const
    {
        const qsizetype format = m_description.runFormat();
        for (unsigned attrs = 0; attrs < AttrBits::kCount; ++attrs) {
            if (format >= 0 && m_formats[attrs] == format)
                return attrs;
        }
        return AttrBits::kCount;
    }
#endif

    // Each value of the attributes is looked up in the description's table once.
    qsizetype formatOf(unsigned attrs)
    {
        qsizetype &format = m_formats[attrs];
        if (format < 0) [[unlikely]]
            format = m_description.formatIndex(AttrBits::attrs(attrs));
        return format;
    }

#ifdef __SSE2__
    // The first count (at most 16) bytes kept, the rest zero.
    static __m128i keepFirst(unsigned count)
    {
        static constexpr std::array<quint8, 32> kMasks = [] {
            std::array<quint8, 32> masks{};
            for (std::size_t k = 0; k < 16; ++k)
                masks[k] = 0xFF;
            return masks;
        }();
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(kMasks.data() + 16 - count));
    }
#endif

    DescriptionBuilder m_description;
    unsigned m_attrs = 0;
    std::array<qsizetype, AttrBits::kCount> m_formats;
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

// Whether the fast loop runs; the tests compare it with the rules alone.
enum class Path { Fast, RulesOnly };

// Rebuilds a description from the markup s[0, n). stopAt(s, i, n) is asked at every '<' that
// is none of the eight tags: if it says yes, the markup ends just before it, and *stoppedAt
// says where (else it is -1).
//
// Every line break becomes CR LF, except the ones the export inserts to keep lines short:
// a CR LF right after a space, once more than kWrapLimit markup characters have passed since
// the start or the previous such break, is layout and not content.
template <typename Source, typename StopAt, Path path = Path::Fast>
Description importMarkup(const typename Source::Unit *s, qsizetype n, StopAt stopAt,
                         qsizetype *stoppedAt = nullptr)
{
    using Unit = typename Source::Unit;
    if (stoppedAt)
        *stoppedAt = -1;

    Caret<Source> caret(n + 1);

    auto insertMeaning = [&](entities::EntityMeaning meaning) {
        if (meaning.greek)
            caret.insertGreek(QChar(meaning.character));
        else
            caret.insert(QChar(meaning.character));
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
    // Where the fast loop may run again: input it stops in at once, such as a run of "&" that
    // are no entities, is left to the rules for a while.
    [[maybe_unused]] qsizetype fastFrom = 0;

    for (qsizetype i = 0; i < n; ++i) {
#ifdef __SSE2__
        if constexpr (path == Path::Fast) {
            if (i >= fastFrom) {
                const qsizetype from = i;
                i = caret.insertFast(s, i, n, lineStart);
                if (i - from < Caret<Source>::kFastMargin)
                    fastFrom = i + Caret<Source>::kFastMargin;
            }
        }
#endif
        const Unit c = s[i];

        if (c == Unit('\r') || c == Unit('\n')) {
            const bool pair = c == Unit('\r') && i + 1 < n && s[i + 1] == Unit('\n');
            if (pair && i > 0 && s[i - 1] == Unit(' ') && i - lineStart > kWrapLimit) {
                // The export's own break: for the description it is not there. The space in
                // front of it has ended any tag or entity.
                ++i;
                lineStart = i + 1;
                continue;
            }
            // A lone CR or LF is a line break too, and line breaks in a description are CR LF.
            caret.insert(QStringView(u"\r\n"));
            if (pair)
                ++i;
            continue;
        }

        if (c == Unit('<')) {
            if (stopAt(s, i, n)) {
                if (stoppedAt)
                    *stoppedAt = i;
                break;
            }
            // A tag runs up to '>' or a space, which belong to it. A line break, the next '<'
            // or the end of the markup cuts it off short, and it goes in as text.
            const qsizetype end = findEnd<kEndsTag, Source>(s, i + 1, n);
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
            // An entity ends at ';' or a space. Anything else that ends it first (another '&',
            // a '<' or '>', a line break or the end of the markup) can be no part of an entity,
            // so what has come so far is text, inserted where it stands with the attributes in
            // force there, before the tag or character that ended it.
            const qsizetype end = findEnd<kEndsEntityText, Source>(s, i + 1, n);
            if (end < n && (s[end] == Unit(';') || s[end] == Unit(' '))) {
                insertEntityUnits(s + i, end + 1 - i);
                i = end;
            } else {
                caret.insertUnits(s + i, end - i);
                i = end - 1;
            }
            continue;
        }

        if (c == Unit(';')) {
            caret.insert(QChar(u';'));
            continue;
        }

        // Plain text up to the next character that any rule above looks at goes in as one
        // piece.
        i = caret.template insertPlain<kEndsPlainText>(s, i, n) - 1;
    }

    return caret.finish();
}

} // namespace luve::markupimport
