#include "projectfile/unsavable.h"

#include "markup/entities.h"
#include "projectfile/cp1252.h"

#include <QMutex>
#include <QMutexLocker>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace luve {

namespace {

// Byte 0x1A ends a project file for every reader; the writer refuses it like a character
// without a byte.
constexpr char32_t kEndOfFile = 0x1A;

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
        if (u != kEndOfFile && (u < 0x80 || (u >= 0xA0 && u <= 0xFF))) {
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

QString quoted(const QString &character)
{
    QString shown = QStringLiteral("„") + character + QLatin1Char('"');
    const char32_t c = character.size() == 2
                           ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                           : char32_t(character.at(0).unicode());
    // An invisible character would leave the user guessing, so it is named by its number too.
    if (!QChar::isPrint(c) || QChar::isSpace(c))
        shown += QStringLiteral(" (U+%1)").arg(
            QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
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

} // namespace

bool isSavable(char32_t c, TextKind kind)
{
    if (c == kEndOfFile)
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
    };
    scan(RecordField::fbnr, record.fbnr, TextKind::Field, 0, 0);
    scan(RecordField::instkenn, record.instkenn, TextKind::Field, 0, 0);
    scan(RecordField::abkenn, record.abkenn, TextKind::Field, 0, 0);
    scan(RecordField::laufnr, record.laufnr, TextKind::Field, 0, 0);
    scan(RecordField::drittmittel, record.drittmittel, TextKind::Field, 0, 0);
    scan(RecordField::Name, record.Name, TextKind::Field, 0, 0);
    scan(RecordField::rtftext, record.rtftext.plainText(), TextKind::Description, 0, 0);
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

QString unsavableMessage(const QList<UnsavableCharacter> &characters)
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

QString unsavableHint(const QStringList &characters)
{
    QStringList shown;
    for (const QString &character : characters)
        shown.append(quoted(character));
    return QStringLiteral("Die Projektdatei kann diese Zeichen nicht speichern: %1. "
                          "Beim Speichern können sie ersetzt werden.")
        .arg(shown.join(QStringLiteral(", ")));
}

QString replaceUnsavable(QStringView text, TextKind kind)
{
    const QList<TextSpan> spans = unsavableSpans(text, kind);
    if (spans.isEmpty())
        return text.toString();
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    for (qsizetype i = 0; i < spans.size();) {
        // Neighbouring characters go together, so a word in another script is read as a word.
        const qsizetype start = spans.at(i).start;
        qsizetype end = start + spans.at(i).length;
        ++i;
        while (i < spans.size() && spans.at(i).start == end) {
            end += spans.at(i).length;
            ++i;
        }
        result += text.mid(last, start - last);
        result +=
            savableOrQuestionMark(Transliteration::toAscii(text.mid(start, end - start)), kind);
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
    return replaced;
}

ProjectRecord replaceUnsavable(const ProjectRecord &record)
{
    ProjectRecord replaced = record;
    for (QString *value : {&replaced.fbnr, &replaced.instkenn, &replaced.abkenn, &replaced.laufnr,
                           &replaced.drittmittel, &replaced.Name})
        *value = replaceUnsavable(*value);
    replaced.rtftext = replaceUnsavable(record.rtftext);
    for (QString &line : replaced.Register)
        line = replaceUnsavable(line);
    for (Grid *grid : {&replaced.wissenschaftler, &replaced.veroeffentlichungen}) {
        for (int row = 1; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column)
                grid->setCell(column, row, replaceUnsavable(grid->cell(column, row)));
        }
    }
    return replaced;
}

} // namespace luve
