// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectfile/unsavable.h"

#include "markup/entities.h"
#include "markup/importengine.h"
#include "projectfile/closingtag.h"
#include "projectfile/cp1252.h"
#include "projectfile/elements.h"

#include <QMutex>
#include <QMutexLocker>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace luve {

namespace {

// Byte 0x1A ends a project file for every reader; the writer refuses it like a character
// without a byte.
constexpr char32_t kEndOfFile = 0x1A;

// What the reader removes from every value but the description: a single-line value that holds
// one would come back without it ("erste" LF "zweite" as "erstezweite").
constexpr bool isLineBreak(char32_t c)
{
    return c == u'\r' || c == u'\n' || c == 0;
}

// The code point starting at index and how many UTF-16 units it takes. A lone surrogate is a
// character of its own (it has no byte either).
char32_t codePointAt(QStringView text, qsizetype index, qsizetype *length)
{
    const QChar c = text.at(index);
    if (c.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate()) {
        *length = 2;
        return QChar::surrogateToUcs4(c, text.at(index + 1));
    }
    *length = 1;
    return c.unicode();
}

template <typename Visit> void forEachUnsavable(QStringView text, TextKind kind, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        // Most text is ASCII and Latin-1; those need no further look.
        const char16_t u = text.at(i).unicode();
        if ((u >= 0x20 && u < 0x80) || (u >= 0xA0 && u <= 0xFF) ||
            (u < 0x20 && u != kEndOfFile && (kind == TextKind::Description || !isLineBreak(u)))) {
            ++i;
            continue;
        }
        qsizetype length = 1;
        const char32_t c = codePointAt(text, i, &length);
        if (!isSavable(c, kind))
            visit(TextSpan{i, length});
        i += length;
    }
}

// Code points that no text may hold: no message shows them as characters.
constexpr bool isNoncharacter(char32_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

QString quoted(const QString &character)
{
    if (character.size() == 1 && isLineBreak(character.at(0).unicode())) {
        return QStringLiteral("%1 (U+%2)")
            .arg(character.at(0).unicode() == 0 ? QStringLiteral("Nullzeichen")
                                                : QStringLiteral("Zeilenumbruch"))
            .arg(QString::number(character.at(0).unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    QString shown = QStringLiteral("„") + character + QLatin1Char('"');
    if (character.size() > 2 || (character.size() == 2 && !character.at(0).isHighSurrogate()))
        return shown; // a text, not one character
    const char32_t c = character.size() == 2
                           ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                           : char32_t(character.at(0).unicode());
    const QString number = QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
    // A lone surrogate or a noncharacter would reach the message as garbage, if at all.
    if ((character.size() == 1 && character.at(0).isSurrogate()) || isNoncharacter(c))
        return QStringLiteral("U+") + number;
    // A combining mark on its own shows as nothing or on the quote, so it is named.
    if (QChar::isMark(c)) {
        char name[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            u_charName(UChar32(c), U_UNICODE_CHAR_NAME, name, int32_t(sizeof name), &status);
        QString described = QStringLiteral("U+%1").arg(number);
        if (U_SUCCESS(status) && length > 0)
            described += u' ' + QString::fromLatin1(name, length);
        return QStringLiteral("„\u25CC") + character + QStringLiteral("\" (%1)").arg(described);
    }
    // An invisible character would leave the user guessing, so it is named by its number too.
    if (!QChar::isPrint(c) || QChar::isSpace(c))
        shown += QStringLiteral(" (U+%1)").arg(number);
    return shown;
}

QString where(const UnsavableCharacter &at)
{
    const QString field = QStringLiteral("im Feld „%1\"").arg(fieldLabel(at.field));
    if (at.row > 0)
        return QStringLiteral("in Zeile %1 %2").arg(at.row).arg(field);
    return field;
}

// The transliterator is costly to build and not safe to share between threads unguarded.
class Transliteration
{
public:
    static QString toAscii(QStringView text)
    {
        static Transliteration instance;
        return instance.apply(text);
    }

private:
    Transliteration()
    {
        // Latin-ASCII spells arrows but not relations, which the sciences write often.
        static const char16_t kRules[] = u":: Any-Latin; :: Latin-ASCII; "
                                         u"'≤' > '<='; '≥' > '>='; '≠' > '!='; '≈' > '~'; "
                                         u"'⇒' > '=>'; '⇐' > '<='; '⇔' > '<=>'; '↔' > '<->';";
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError;
        m_transliterator.reset(icu::Transliterator::createFromRules(
            icu::UnicodeString(u"Lumaverbund-ASCII"), icu::UnicodeString(kRules), UTRANS_FORWARD,
            parseError, status));
        if (U_FAILURE(status))
            m_transliterator.reset();
    }

    QString apply(QStringView text)
    {
        QMutexLocker lock(&m_mutex);
        if (!m_transliterator)
            return text.toString();
        icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()),
                                   int32_t(text.size()));
        m_transliterator->transliterate(unicode);
        return QString(reinterpret_cast<const QChar *>(unicode.getBuffer()), unicode.length());
    }

    QMutex m_mutex;
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

// Characters the transliteration leaves unsavable (emoji, symbols without an ASCII
// spelling) become '?', so the result can always be saved.
QString savableOrQuestionMark(const QString &text, TextKind kind)
{
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    forEachUnsavable(text, kind, [&](TextSpan span) {
        result += QStringView(text).mid(last, span.start - last);
        result += u'?';
        last = span.start + span.length;
    });
    result += QStringView(text).mid(last);
    return result;
}

// ---- Greek letters -------------------------------------------------------------------------

// The German names of the Greek letters, from Alpha (U+0391) to Omega (U+03A9) and alpha to
// omega; the gap at U+03A2 has no letter, and U+03C2 is the final sigma.
constexpr const char16_t *kGreekNames[] = {
    u"alpha", u"beta",   u"gamma",   u"delta", u"epsilon", u"zeta",    u"eta",  u"theta", u"iota",
    u"kappa", u"lambda", u"my",      u"ny",    u"xi",      u"omikron", u"pi",   u"rho",   u"sigma",
    u"sigma", u"tau",    u"ypsilon", u"phi",   u"chi",     u"psi",     u"omega"};

// What the file holds for a Greek letter standing alone, as in "α-Quarz" or "TGF-β": its name
// ("alpha", "Delta"), or for mu the micro sign, which the file has and which looks the same.
// Empty for anything else, variant forms ("ϑ", "ϕ") and accented letters included by their
// letter.
QString greekLetterSpelled(char32_t c)
{
    if (c == 0x03BC)
        return QStringLiteral("\u00B5");
    // The letter under its accents and variant shapes: "ά" is alpha, "ϑ" theta.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (decomposed.isEmpty())
        return {};
    char16_t base = decomposed.at(0).unicode();
    switch (base) {
    case 0x03D0: // ϐ
        base = 0x03B2;
        break;
    case 0x03D1: // ϑ
        base = 0x03B8;
        break;
    case 0x03D5: // ϕ
        base = 0x03C6;
        break;
    case 0x03D6: // ϖ
        base = 0x03C0;
        break;
    case 0x03F0: // ϰ
        base = 0x03BA;
        break;
    case 0x03F1: // ϱ
        base = 0x03C1;
        break;
    case 0x03F2: // ϲ
        base = 0x03C3;
        break;
    case 0x03F9: // Ϲ
        base = 0x03A3;
        break;
    default:
        break;
    }
    if (base >= 0x03B1 && base <= 0x03C9)
        return QString::fromUtf16(kGreekNames[base - 0x03B1]);
    if (base >= 0x0391 && base <= 0x03A9 && base != 0x03A2) {
        QString name = QString::fromUtf16(kGreekNames[base - 0x0391]);
        name[0] = name.at(0).toUpper();
        return name;
    }
    return {};
}

bool isGreekLetter(char32_t c)
{
    return QChar::script(c) == QChar::Script_Greek && QChar::isLetter(c);
}

// A run of characters the file can't hold, spelt in what it can. Greek letters that stand
// alone or in twos ("α-Quarz", "ΔΔCt") become their names, since a science title means the
// letter; a Greek word of three letters or more is a word and is transliterated like Cyrillic.
QString spelledOut(const QString &run, TextKind kind)
{
    QString out;
    QString other;
    const auto flush = [&] {
        if (!other.isEmpty())
            out += savableOrQuestionMark(Transliteration::toAscii(other), kind);
        other.clear();
    };
    for (qsizetype i = 0; i < run.size();) {
        qsizetype length = 1;
        const char32_t c = codePointAt(run, i, &length);
        if (!isGreekLetter(c) && greekLetterSpelled(c).isEmpty()) {
            other += QStringView(run).mid(i, length);
            i += length;
            continue;
        }
        // The Greek letters from here on, each with the marks that follow it.
        QList<char32_t> letters;
        qsizetype end = i;
        while (end < run.size()) {
            qsizetype l = 1;
            const char32_t d = codePointAt(run, end, &l);
            if (QChar::isMark(d) && !letters.isEmpty()) {
                end += l;
                continue;
            }
            if (!isGreekLetter(d) && greekLetterSpelled(d).isEmpty())
                break;
            letters.append(d);
            end += l;
        }
        const bool named =
            letters.size() <= 2 && std::all_of(letters.begin(), letters.end(), [](char32_t letter) {
                return !greekLetterSpelled(letter).isEmpty();
            });
        if (named) {
            flush();
            for (char32_t letter : letters)
                out += greekLetterSpelled(letter);
        } else {
            other += QStringView(run).mid(i, end - i);
        }
        i = end;
    }
    flush();
    return out;
}

// ---- text the file would read differently --------------------------------------------------

// The description as the export lays it into the markup, position by position: where a tag
// stands between two characters (bold, italic or the script level change), and which
// characters become entities. Only asked near a '<' or '&'.
class MarkupLayout
{
public:
    explicit MarkupLayout(const Description &description) : m_text(description.text())
    {
        const QChar *base = m_text.constData();
        for (const Run run : description.runs()) {
            m_runs.push_back(
                RunInfo{run.text.data() - base, carriedKey(run.attrs), run.attrs.isGreek()});
        }
        // The lone CR at the end is never written.
        m_end = m_text.endsWith(u'\r') ? m_text.size() - 1 : m_text.size();
    }

    qsizetype end() const { return m_end; }
    QChar at(qsizetype i) const { return m_text.at(i); }

    // True if the export writes a tag between position i - 1 and i.
    bool tagBefore(qsizetype i) const { return runAt(i - 1).key != runAt(i).key; }

    // True if the character at i reaches the markup as itself, not as an entity.
    bool asItself(qsizetype i) const
    {
        const QChar c = m_text.at(i);
        if (entities::symbolLetterForUnicode(c))
            return false;
        if (runAt(i).greek)
            return !entities::isSymbolLetter(c);
        return !entities::umlautEntity(c);
    }

    // True if [from, to) reaches the markup in one piece, each character as itself.
    bool inOnePiece(qsizetype from, qsizetype to) const
    {
        if (to > m_end)
            return false;
        for (qsizetype i = from; i < to; ++i) {
            if (!asItself(i) || (i > from && tagBefore(i)))
                return false;
        }
        return true;
    }

private:
    struct RunInfo
    {
        qsizetype start;
        int key; // what the markup carries between runs: bold, italic, script level
        bool greek;
    };

    static int carriedKey(const CharAttrs &attrs)
    {
        return int(attrs.bold) | int(attrs.italic) << 1 | int(scriptLevel(attrs.color)) << 2;
    }

    const RunInfo &runAt(qsizetype i) const
    {
        const auto after = std::upper_bound(
            m_runs.begin(), m_runs.end(), i,
            [](qsizetype position, const RunInfo &run) { return position < run.start; });
        return *(after - 1);
    }

    const QString &m_text;
    std::vector<RunInfo> m_runs;
    qsizetype m_end = 0;
};

bool isEntityNameUnit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || entities::isSymbolLetter(c);
}

// The length of the text at i, spelt in characters alone, that the import would read as
// something else if it reached the markup in one piece; 0 if none starts there. For the
// closing tag that is its name: whether it closes depends on what follows (misreadAt).
qsizetype spelledMisreadAt(QStringView text, qsizetype i)
{
    const QStringView rest = text.sliced(i);
    if (rest.startsWith(u'<')) {
        for (const markupimport::Tag &tag : markupimport::kTags) {
            const QLatin1StringView spelt(tag.text.data(), qsizetype(tag.text.size()));
            if (rest.startsWith(spelt))
                return spelt.size();
        }
        const QLatin1StringView closing = elementName(Element::INH);
        if (rest.size() >= closing.size() + 2 && rest.at(1) == u'/') {
            // The reader folds A to Z only.
            bool same = true;
            for (qsizetype k = 0; k < closing.size() && same; ++k) {
                const char16_t u = rest.at(k + 2).unicode();
                const char16_t folded = u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
                same = folded == char16_t(closing.at(k).unicode());
            }
            if (same)
                return closing.size() + 2;
        }
        return 0;
    }
    if (rest.startsWith(u'&')) {
        qsizetype end = 1;
        while (end < rest.size() && end <= entities::kLongestEntity &&
               isEntityNameUnit(rest.at(end)))
            ++end;
        if (end < rest.size() && rest.at(end) == u';' &&
            entities::meaningOfEntity(rest.first(end + 1)).character)
            return end + 1;
    }
    return 0;
}

// The text at i that the import would read as something else, as the export lays it out.
qsizetype misreadAt(const MarkupLayout &layout, QStringView text, qsizetype i)
{
    const qsizetype length = spelledMisreadAt(text, i);
    if (length == 0 || !layout.inOnePiece(i, i + length))
        return 0;
    if (text.at(i) == u'&' || text.at(i + length - 1) == u'>')
        return length;
    // The closing tag's name ends at '>', a blank or '<': a tag written there, or the closing
    // tag the writer puts after the last character, ends it too.
    const qsizetype next = i + length;
    if (next >= layout.end() || layout.tagBefore(next))
        return length;
    const QChar c = layout.at(next);
    if (c == u'>')
        return length + 1;
    return c == u' ' || c == u'<' ? length : 0;
}

} // namespace

QList<TextSpan> misreadSpans(const Description &description)
{
    QList<TextSpan> spans;
    const QString &text = description.text();
    std::optional<MarkupLayout> layout;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u != u'<' && u != u'&')
            continue;
        // Most such characters spell nothing; the runs are looked at only for those that do.
        if (spelledMisreadAt(text, i) == 0)
            continue;
        if (!layout)
            layout.emplace(description);
        if (const qsizetype length = misreadAt(*layout, text, i)) {
            spans.append(TextSpan{i, length});
            i += length - 1;
        }
    }
    return spans;
}

QString misreadMeaning(QStringView text)
{
    if (text.startsWith(u'&')) {
        const entities::EntityMeaning meaning = entities::meaningOfEntity(text);
        QChar shown(meaning.character);
        if (meaning.greek) {
            if (const auto greek = entities::unicodeGreekFor(shown))
                shown = *greek;
        }
        return QStringLiteral("als „%1“").arg(shown);
    }
    if (text.startsWith(u"</")) {
        // The name runs up to the character that ends it, as the reader reads it.
        QStringView name = text.sliced(2);
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name.at(i) == u'>' || name.at(i) == u' ' || name.at(i) == u'<') {
                name = name.first(i);
                break;
            }
        }
        for (const ElementName &element : kElements) {
            if (name.compare(element.name, Qt::CaseInsensitive) != 0)
                continue;
            return element.element == Element::INH
                       ? QStringLiteral("als Ende der Projektbeschreibung")
                       : QStringLiteral("als Ende des Feldes");
        }
    }
    return QStringLiteral("als Formatierung");
}

QString misreadReplacement(QStringView text)
{
    if (text.startsWith(u'<'))
        return QChar(u'\u2039') + text.sliced(1).toString();
    if (text.startsWith(u'&'))
        return QStringLiteral("&\u00AD") + text.sliced(1).toString();
    return text.toString();
}

QString misreadHint(const QString &text)
{
    return QStringLiteral("Der Text %1 würde beim nächsten Öffnen %2 gelesen. Beim Speichern "
                          "kann er ersetzt werden.")
        .arg(quoted(text), misreadMeaning(text));
}

Element elementOf(RecordField field, int column)
{
    switch (field) {
    case RecordField::fbnr:
        return Element::FB;
    case RecordField::instkenn:
        return Element::IN;
    case RecordField::abkenn:
        return Element::AB;
    case RecordField::laufnr:
        return Element::IND;
    case RecordField::drittmittel:
        return Element::FR;
    case RecordField::Name:
        return Element::PRO;
    case RecordField::rtftext:
        return Element::INH;
    case RecordField::Register:
        return Element::SR;
    case RecordField::wissenschaftler: {
        static constexpr Element columns[] = {Element::BWT, Element::BWV, Element::BWN,
                                              Element::BWT2};
        return columns[qBound(0, column, 3)];
    }
    case RecordField::veroeffentlichungen:
        return column == 0 ? Element::VN : Element::VT;
    }
    Q_UNREACHABLE();
    return Element::PRO;
}

QList<TextSpan> closingTagSpans(QStringView value, RecordField field, int column)
{
    QList<TextSpan> spans;
    const QLatin1StringView tag = elementName(elementOf(field, column));
    qsizetype length = 0;
    for (qsizetype at = closingTagAt(value, tag, &length); at >= 0;
         at = closingTagAt(value, tag, &length, at + length))
        spans.append(TextSpan{at, length});
    return spans;
}

bool isSavableValue(QStringView value, RecordField field, int column)
{
    return !hasUnsavable(value) && closingTagSpans(value, field, column).isEmpty();
}

QString valueHint(QStringView value, RecordField field, int column)
{
    QStringList hints;
    if (const QStringList characters = unsavableCharactersIn(value); !characters.isEmpty())
        hints.append(unsavableHint(characters));
    for (const TextSpan &span : closingTagSpans(value, field, column))
        hints.append(misreadHint(value.mid(span.start, span.length).toString()));
    return hints.join(u' ');
}

QString savableValue(QStringView value, RecordField field, int column)
{
    QString replaced = replaceUnsavable(value);
    const QList<TextSpan> spans = closingTagSpans(replaced, field, column);
    // Only the '<' changes, so the positions stay.
    for (const TextSpan &span : spans)
        replaced[span.start] =
            misreadReplacement(QStringView(replaced).sliced(span.start, 1)).at(0);
    return replaced;
}

bool isSavable(char32_t c, TextKind kind)
{
    if (c == kEndOfFile)
        return false;
    if (kind == TextKind::Field && isLineBreak(c))
        return false;
    if (c > 0xFFFF)
        return false;
    const QChar ch(char16_t(c & 0xFFFF));
    if (ch.isSurrogate())
        return false;
    if (cp1252::canEncode(ch))
        return true;
    return kind == TextKind::Description && entities::symbolLetterForUnicode(ch).has_value();
}

QList<TextSpan> unsavableSpans(QStringView text, TextKind kind)
{
    QList<TextSpan> spans;
    forEachUnsavable(text, kind, [&spans](TextSpan span) { spans.append(span); });
    return spans;
}

bool hasUnsavable(QStringView text, TextKind kind)
{
    bool found = false;
    // A run of checks is cheap; stopping early is not worth a second loop.
    forEachUnsavable(text, kind, [&found](TextSpan) { found = true; });
    return found;
}

QStringList unsavableCharactersIn(QStringView text, TextKind kind)
{
    QStringList characters;
    forEachUnsavable(text, kind, [&](TextSpan span) {
        const QString character = text.mid(span.start, span.length).toString();
        if (!characters.contains(character))
            characters.append(character);
    });
    return characters;
}

QList<UnsavableCharacter> unsavableCharacters(const ProjectRecord &record)
{
    QList<UnsavableCharacter> found;
    const auto scan = [&found](RecordField field, QStringView text, TextKind kind, int row,
                               int column) {
        forEachUnsavable(text, kind, [&](TextSpan span) {
            found.append(UnsavableCharacter{field, row, column, span.start,
                                            text.mid(span.start, span.length).toString()});
        });
        if (kind != TextKind::Field)
            return;
        for (const TextSpan &span : closingTagSpans(text, field, column)) {
            found.append(UnsavableCharacter{field, row, column, span.start,
                                            text.mid(span.start, span.length).toString(), true});
        }
    };
    scan(RecordField::fbnr, record.fbnr, TextKind::Field, 0, 0);
    scan(RecordField::instkenn, record.instkenn, TextKind::Field, 0, 0);
    scan(RecordField::abkenn, record.abkenn, TextKind::Field, 0, 0);
    scan(RecordField::laufnr, record.laufnr, TextKind::Field, 0, 0);
    scan(RecordField::drittmittel, record.drittmittel, TextKind::Field, 0, 0);
    scan(RecordField::Name, record.Name, TextKind::Field, 0, 0);
    scan(RecordField::rtftext, record.rtftext.plainText(), TextKind::Description, 0, 0);
    for (const TextSpan &span : misreadSpans(record.rtftext)) {
        found.append(UnsavableCharacter{RecordField::rtftext, 0, 0, span.start,
                                        record.rtftext.text().mid(span.start, span.length), true});
    }
    for (int line = 0; line < record.Register.size(); ++line)
        scan(RecordField::Register, record.Register.at(line), TextKind::Field, line + 1, 0);
    const auto scanGrid = [&scan](RecordField field, const Grid &grid) {
        for (int row = 1; row < grid.rowCount(); ++row) {
            if (grid.isRowEmpty(row))
                continue;
            for (int column = 0; column < grid.columnCount(); ++column)
                scan(field, grid.cell(column, row), TextKind::Field, row, column);
        }
    };
    scanGrid(RecordField::wissenschaftler, record.wissenschaftler);
    scanGrid(RecordField::veroeffentlichungen, record.veroeffentlichungen);
    return found;
}

namespace {

QString unsavableCharacterMessage(const QList<UnsavableCharacter> &characters)
{
    if (characters.isEmpty())
        return {};
    if (characters.size() == 1) {
        const UnsavableCharacter &only = characters.first();
        return QStringLiteral(
                   "Das Zeichen %1 %2 kann in der Projektdatei nicht gespeichert werden.")
            .arg(quoted(only.character), where(only));
    }

    // One line per place, each character named once there; a long paste must not make a box
    // taller than the screen.
    constexpr int kMaxLines = 12;
    constexpr int kMaxPerLine = 8;
    QStringList lines;
    QStringList shown;
    int hiddenPlaces = 0;
    for (qsizetype i = 0; i < characters.size();) {
        const UnsavableCharacter &first = characters.at(i);
        QStringList distinct;
        qsizetype j = i;
        for (; j < characters.size() && characters.at(j).field == first.field &&
               characters.at(j).row == first.row;
             ++j) {
            if (!distinct.contains(characters.at(j).character))
                distinct.append(characters.at(j).character);
        }
        i = j;
        if (lines.size() == kMaxLines) {
            ++hiddenPlaces;
            continue;
        }
        shown.clear();
        for (int k = 0; k < distinct.size() && k < kMaxPerLine; ++k)
            shown.append(quoted(distinct.at(k)));
        QString list = shown.join(QStringLiteral(", "));
        if (distinct.size() > kMaxPerLine)
            list += QStringLiteral(" und %1 weitere").arg(distinct.size() - kMaxPerLine);
        lines.append(list + u' ' + where(first));
    }
    QString message =
        QStringLiteral("Diese Zeichen können in der Projektdatei nicht gespeichert werden:\n") +
        lines.join(u'\n');
    if (hiddenPlaces > 0)
        message += QStringLiteral("\n… und an %1 weiteren Stellen").arg(hiddenPlaces);
    return message;
}

// Texts the file would read differently, one line per place.
QString misreadMessage(const QList<UnsavableCharacter> &texts)
{
    if (texts.size() == 1) {
        const UnsavableCharacter &only = texts.first();
        return QStringLiteral("Der Text %1 %2 kann in der Projektdatei nicht gespeichert werden.")
            .arg(quoted(only.character), where(only));
    }
    constexpr int kMaxPerLine = 8;
    QStringList lines;
    for (qsizetype i = 0; i < texts.size();) {
        const UnsavableCharacter &first = texts.at(i);
        QStringList distinct;
        qsizetype j = i;
        for (; j < texts.size() && texts.at(j).field == first.field && texts.at(j).row == first.row;
             ++j) {
            if (!distinct.contains(texts.at(j).character))
                distinct.append(texts.at(j).character);
        }
        i = j;
        QStringList shown;
        for (int k = 0; k < distinct.size() && k < kMaxPerLine; ++k) {
            shown.append(QStringLiteral("%1 (%2)").arg(quoted(distinct.at(k)),
                                                       misreadMeaning(distinct.at(k))));
        }
        QString list = shown.join(QStringLiteral(", "));
        if (distinct.size() > kMaxPerLine)
            list += QStringLiteral(" und %1 weitere").arg(distinct.size() - kMaxPerLine);
        lines.append(list + u' ' + where(first));
    }
    return QStringLiteral("Diese Texte können in der Projektdatei nicht gespeichert werden, weil "
                          "sie beim nächsten Öffnen als etwas anderes gelesen würden:\n") +
           lines.join(u'\n');
}

} // namespace

QString unsavableMessage(const QList<UnsavableCharacter> &found)
{
    QList<UnsavableCharacter> characters;
    QList<UnsavableCharacter> misread;
    for (const UnsavableCharacter &item : found)
        (item.misread ? misread : characters).append(item);
    if (misread.isEmpty())
        return unsavableCharacterMessage(characters);
    if (characters.isEmpty())
        return misreadMessage(misread);
    return unsavableCharacterMessage(characters) + QStringLiteral("\n\n") + misreadMessage(misread);
}

QString unsavableHint(const QStringList &characters)
{
    QStringList shown;
    for (const QString &character : characters)
        shown.append(quoted(character));
    return QStringLiteral("Die Projektdatei kann diese Zeichen nicht speichern: %1. "
                          "Beim Speichern können sie ersetzt werden.")
        .arg(shown.join(QStringLiteral(", ")));
}

QString joinedLines(QStringView text)
{
    QString joined = text.toString();
    if (!std::any_of(text.begin(), text.end(), [](QChar c) { return isLineBreak(c.unicode()); }))
        return joined;
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    joined.replace(u'\r', u' ').replace(u'\n', u' ').remove(QChar(0));
    return joined;
}

QString replaceUnsavable(QStringView text, TextKind kind)
{
    if (kind == TextKind::Field &&
        std::any_of(text.begin(), text.end(), [](QChar c) { return isLineBreak(c.unicode()); }))
        return replaceUnsavable(joinedLines(text), kind);
    const QList<TextSpan> spans = unsavableSpans(text, kind);
    if (spans.isEmpty())
        return text.toString();
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    for (qsizetype i = 0; i < spans.size();) {
        // Neighbouring characters go together, so a word in another script is read as a word.
        qsizetype start = spans.at(i).start;
        qsizetype end = start + spans.at(i).length;
        // A mark on its own is part of the letter before it: composed, the two may have a byte.
        if (start > last && text.at(start).isMark())
            --start;
        ++i;
        while (i < spans.size() && spans.at(i).start == end) {
            end += spans.at(i).length;
            ++i;
        }
        result += text.mid(last, start - last);
        const QString composed =
            text.mid(start, end - start).toString().normalized(QString::NormalizationForm_C);
        result += hasUnsavable(composed, kind) ? spelledOut(composed, kind) : composed;
        last = end;
    }
    result += text.mid(last);
    return result;
}

Description replaceUnsavable(const Description &description)
{
    Description replaced;
    for (const Run &run : description.runs())
        replaced.append(replaceUnsavable(run.text, TextKind::Description), run.attrs);
    // Afterwards, since a transliteration may spell such a text.
    const QList<TextSpan> spans = misreadSpans(replaced);
    if (spans.isEmpty())
        return replaced;
    Description mended;
    mended.reserve(replaced.length() + spans.size());
    const QChar *base = replaced.text().constData();
    qsizetype next = 0;
    for (const Run &run : replaced.runs()) {
        const qsizetype start = run.text.data() - base;
        const qsizetype end = start + run.text.size();
        qsizetype from = start;
        // Only the first character changes, in its own attributes.
        for (; next < spans.size() && spans.at(next).start < end; ++next) {
            const qsizetype at = spans.at(next).start;
            mended.append(QStringView(base + from, at - from), run.attrs);
            mended.append(misreadReplacement(QStringView(base + at, 1)), run.attrs);
            from = at + 1;
        }
        mended.append(QStringView(base + from, end - from), run.attrs);
    }
    return mended;
}

ProjectRecord replaceUnsavable(const ProjectRecord &record)
{
    ProjectRecord replaced = record;
    for (const auto &[field, value] : {std::pair{RecordField::fbnr, &replaced.fbnr},
                                       std::pair{RecordField::instkenn, &replaced.instkenn},
                                       std::pair{RecordField::abkenn, &replaced.abkenn},
                                       std::pair{RecordField::laufnr, &replaced.laufnr},
                                       std::pair{RecordField::drittmittel, &replaced.drittmittel},
                                       std::pair{RecordField::Name, &replaced.Name}})
        *value = savableValue(*value, field);
    replaced.rtftext = replaceUnsavable(record.rtftext);
    for (QString &line : replaced.Register)
        line = savableValue(line, RecordField::Register);
    for (const auto &[field, grid] :
         {std::pair{RecordField::wissenschaftler, &replaced.wissenschaftler},
          std::pair{RecordField::veroeffentlichungen, &replaced.veroeffentlichungen}}) {
        for (int row = 1; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column)
                grid->setCell(column, row, savableValue(grid->cell(column, row), field, column));
        }
    }
    return replaced;
}

} // namespace luve
