#pragma once

#include <QList>
#include <QString>
#include <QStringView>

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

struct Run
{
    QString text;
    CharAttrs attrs;

    bool operator==(const Run &other) const = default;
};

// The formatted description: characters with attributes, kept as maximal runs.
// Line breaks in the text are CR LF; the one exception is the lone CR that opening a
// file leaves at the very end.
class Description
{
public:
    Description() = default;
    static Description plain(const QString &text); // every character with default attributes

    const QList<Run> &runs() const { return m_runs; }
    bool isEmpty() const { return m_runs.isEmpty(); }
    qsizetype length() const { return m_length; }
    QString plainText() const;

    // Appends text with the given attributes, merging with the last run where they match.
    void append(QStringView text, const CharAttrs &attrs);
    void append(QChar c, const CharAttrs &attrs) { append(QStringView(&c, 1), attrs); }
    void clear();

    bool operator==(const Description &other) const { return m_runs == other.m_runs; }

private:
    QList<Run> m_runs;
    qsizetype m_length = 0;
};

} // namespace luve

// Both hold only implicitly shared strings and plain values, so a growing list may move them
// as bytes.
Q_DECLARE_TYPEINFO(luve::CharAttrs, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(luve::Run, Q_RELOCATABLE_TYPE);
