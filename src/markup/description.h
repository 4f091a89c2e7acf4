// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstring>
#include <iterator>
#include <memory>

namespace luve {

// A text colour: the automatic colour, or an explicit RGB value.
struct Color
{
    bool automatic = true;
    quint8 red = 0;
    quint8 green = 0;
    quint8 blue = 0;

    static constexpr Color rgb(quint8 r, quint8 g, quint8 b) { return Color{false, r, g, b}; }
    bool operator==(const Color &other) const = default;
};

// The colours that carry meaning in the description.
inline constexpr Color clRed = Color::rgb(255, 0, 0);   // superscript
inline constexpr Color clGreen = Color::rgb(0, 128, 0); // subscript
inline constexpr Color clBlack = Color::rgb(0, 0, 0);   // written when either is switched off

enum class ScriptLevel { Normal, Superscript, Subscript };

// Superscript and subscript are colours: exactly red or exactly green. Anything else is normal.
constexpr ScriptLevel scriptLevel(const Color &color)
{
    if (color == clRed)
        return ScriptLevel::Superscript;
    if (color == clGreen)
        return ScriptLevel::Subscript;
    return ScriptLevel::Normal;
}

// The face that marks a Greek letter (compared exactly), and the plain face set back after it.
inline const QString kSymbolFace = QStringLiteral("Symbol");
inline const QString kPlainFace = QStringLiteral("Times New Roman");

// The attributes of one character. An empty face means the description's default face.
struct CharAttrs
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
    Color color;
    QString face;

    bool isGreek() const { return face == kSymbolFace; }
    bool operator==(const CharAttrs &other) const
    {
        // Faces are nearly always copies of one another, and then the characters need no
        // comparing.
        return bold == other.bold && italic == other.italic && underline == other.underline &&
               strikeout == other.strikeout && color == other.color &&
               face.size() == other.face.size() &&
               (face.constData() == other.face.constData() || face == other.face);
    }
};

size_t qHash(const CharAttrs &attrs, size_t seed = 0) noexcept;

// One run of the description: a stretch of its text whose characters share one set of
// attributes. Both members point into the description, so a run is only valid until the
// description next changes.
struct Run
{
    QStringView text;
    const CharAttrs &attrs;
};

// The formatted description: characters with attributes, kept as maximal runs.
// Line breaks in the text are CR LF; the one exception is the lone CR that opening a
// file leaves at the very end.
//
// All characters are one string; a sorted list of run starts, each with the index of its
// attributes in a small table of the distinct attributes, says how they are formatted. A
// megabyte of description thus costs one allocation for its text instead of one per run.
class Description
{
    struct Boundary
    {
        qsizetype start;  // where the run starts in the text
        qsizetype format; // its attributes in m_formats
    };

public:
    // The runs as a sequence, made on the fly from the text and the boundaries.
    class Runs
    {
    public:
        class const_iterator
        {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Run;
            using difference_type = qsizetype;
            using pointer = void;
            using reference = Run;

            const_iterator() = default;
            Run operator*() const { return m_owner->runAt(m_index); }
            const_iterator &operator++()
            {
                ++m_index;
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator before = *this;
                ++m_index;
                return before;
            }
            bool operator==(const const_iterator &other) const = default;

        private:
            friend class Runs;
            const_iterator(const Description *owner, qsizetype index)
                : m_owner(owner), m_index(index)
            {
            }
            const Description *m_owner = nullptr;
            qsizetype m_index = 0;
        };

        const_iterator begin() const { return {m_owner, 0}; }
        const_iterator end() const { return {m_owner, size()}; }
        qsizetype size() const { return m_owner->m_boundaries.size(); }
        bool isEmpty() const { return size() == 0; }
        Run operator[](qsizetype i) const { return m_owner->runAt(i); }
        Run first() const { return m_owner->runAt(0); }
        Run last() const { return m_owner->runAt(size() - 1); }

    private:
        friend class Description;
        explicit Runs(const Description *owner) : m_owner(owner) {}
        const Description *m_owner;
    };

    Description() = default;
    static Description plain(const QString &text); // every character with default attributes

    Runs runs() const { return Runs(this); }
    bool isEmpty() const { return m_text.isEmpty(); }
    qsizetype length() const { return m_text.size(); }
    // All characters, without their attributes.
    const QString &text() const { return m_text; }
    QString plainText() const { return m_text; }

    // Appends text with the given attributes, merging with the last run where they match.
    void append(QStringView text, const CharAttrs &attrs);
    void append(QChar c, const CharAttrs &attrs) { append(QStringView(&c, 1), attrs); }
    // The same through an index from formatIndex(), for callers that append many pieces with
    // few attributes: the attributes are then looked up once, not once per piece.
    void appendWithFormat(QStringView text, qsizetype formatIndex);
    qsizetype formatIndex(const CharAttrs &attrs);
    // Keeps the first n characters.
    void truncate(qsizetype n);
    void reserve(qsizetype characters) { m_text.reserve(characters); }
    void clear();

    bool operator==(const Description &other) const;

private:
    Run runAt(qsizetype i) const
    {
        const qsizetype start = m_boundaries[i].start;
        const qsizetype end =
            i + 1 < m_boundaries.size() ? m_boundaries[i + 1].start : m_text.size();
        return Run{QStringView(m_text).sliced(start, end - start),
                   m_formats[m_boundaries[i].format]};
    }

    QString m_text;
    QList<Boundary> m_boundaries;
    QList<CharAttrs> m_formats;
    // Finds a format once the table is too long to search: pasted or generated descriptions
    // may bring any number of colours and faces.
    QHash<CharAttrs, qsizetype> m_formatLookup;

    friend class DescriptionBuilder;
};

// Builds a description from many small pieces at the cost of a copy each: the text is
// written straight into its buffer, and a run starts only where the format changes.
class DescriptionBuilder
{
public:
    explicit DescriptionBuilder(qsizetype expectedLength);
    qsizetype formatIndex(const CharAttrs &attrs) { return m_description.formatIndex(attrs); }
    // The format of what is appended from now on.
    void setFormat(qsizetype formatIndex) { m_format = formatIndex; }
    void append(const QChar *chars, qsizetype count)
    {
        if (count <= 0)
            return;
        if (m_end - m_out < count)
            grow(count);
        if (m_format != m_runFormat)
            startRun();
        std::memcpy(static_cast<void *>(m_out), chars, std::size_t(count) * sizeof(QChar));
        m_out += count;
    }
    void append(QStringView text) { append(text.data(), text.size()); }
    void append(QChar c) { append(&c, 1); }
    // For callers that convert as they write: room for count (> 0) characters in the current
    // format, to be followed by wrote() with the end of what was written there.
    QChar *room(qsizetype count)
    {
        if (m_end - m_out < count)
            grow(count);
        if (m_format != m_runFormat)
            startRun();
        return m_out;
    }
    void wrote(QChar *end) { m_out = end; }
    Description finish();

    // For a caller that writes the text itself and says where runs start (the import's fast
    // loop): the text so far is [textBegin(), textOut()), with room up to textEnd();
    // reserve() makes room for count more characters (the text may move). Runs are handed
    // over in order, each starting behind the last and in another format than the one before.
    using RunStart = Description::Boundary;
    QChar *textBegin() const { return m_begin; }
    QChar *textOut() const { return m_out; }
    QChar *textEnd() const { return m_end; }
    void reserve(qsizetype count)
    {
        if (m_end - m_out < count)
            grow(count);
    }
    // The format of the last run started, or -1.
    qsizetype runFormat() const { return m_runFormat; }
    void appendRuns(const RunStart *runs, qsizetype count);

private:
    void grow(qsizetype count);
    void startRun();

    Description m_description;
    QChar *m_begin = nullptr;
    QChar *m_out = nullptr;
    QChar *m_end = nullptr;
    qsizetype m_format = -1;
    qsizetype m_runFormat = -1;
};

} // namespace luve

// Holds only an implicitly shared string and plain values, so a growing list may move it as
// bytes.
Q_DECLARE_TYPEINFO(luve::CharAttrs, Q_RELOCATABLE_TYPE);
