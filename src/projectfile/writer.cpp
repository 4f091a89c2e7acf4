// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectfile/writer.h"

#include "base/language.h"
#include "base/outputfile.h"
#include "markup/export.h"
#include "projectfile/closingtag.h"
#include "projectfile/cp1252.h"
#include "projectfile/elements.h"
#include "projectfile/unsavable.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace luve {

namespace {

// One piece of a Qt date or time format: a run of one pattern letter, or literal text
// (quoted parts kept with their quotes).
struct FormatToken
{
    QString text;
    QChar letter; // null for literal text
};

bool isPatternLetter(QChar c)
{
    return c == u'd' || c == u'M' || c == u'y' || c == u'h' || c == u'H' || c == u'm' ||
           c == u's' || c == u'z' || c == u'a' || c == u'A' || c == u'p' || c == u'P' || c == u't';
}

QList<FormatToken> tokenize(const QString &format)
{
    QList<FormatToken> tokens;
    auto appendLiteral = [&tokens](QStringView text) {
        if (!tokens.isEmpty() && tokens.last().letter.isNull())
            tokens.last().text += text;
        else
            tokens.append(FormatToken{text.toString(), QChar()});
    };
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            qsizetype end = format.indexOf(u'\'', i + 1);
            end = end < 0 ? format.size() : end + 1;
            appendLiteral(QStringView(format).mid(i, end - i));
            i = end;
        } else if (isPatternLetter(c)) {
            qsizetype end = i;
            while (end < format.size() && format.at(end) == c)
                ++end;
            tokens.append(FormatToken{format.mid(i, end - i), c});
            i = end;
        } else {
            appendLiteral(QStringView(format).mid(i, 1));
            ++i;
        }
    }
    return tokens;
}

QString joined(const QList<FormatToken> &tokens)
{
    QString format;
    for (const FormatToken &token : tokens)
        format += token.text;
    return format;
}

// The short date, but always with the century: Qt's short formats often carry a two-digit year.
QString dateFormatWithFullYear(const QLocale &locale)
{
    QList<FormatToken> tokens = tokenize(locale.dateFormat(QLocale::ShortFormat));
    for (FormatToken &token : tokens) {
        if (token.letter == u'y')
            token.text = QStringLiteral("yyyy");
    }
    return joined(tokens);
}

// Hours, minutes and seconds the way the locale writes hours and minutes: its short time format
// (separator, zero-padded hours, AM/PM) with the seconds added after the minutes. The time
// zone is dropped; a locale whose short format names no minutes falls back to its long format.
QString timeFormatWithSeconds(const QLocale &locale)
{
    QList<FormatToken> tokens = tokenize(locale.timeFormat(QLocale::ShortFormat));
    const auto has = [&tokens](QChar letter) {
        return std::any_of(tokens.begin(), tokens.end(),
                           [letter](const FormatToken &t) { return t.letter == letter; });
    };
    if (!has(u's')) {
        qsizetype minute = -1;
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (tokens.at(i).letter == u'm') {
                minute = i;
                break;
            }
        }
        if (minute < 0) {
            tokens = tokenize(locale.timeFormat(QLocale::LongFormat));
        } else {
            // The text between hours and minutes is the locale's time separator.
            QString separator = QStringLiteral(":");
            if (minute > 1 && tokens.at(minute - 1).letter.isNull() &&
                (tokens.at(minute - 2).letter == u'h' || tokens.at(minute - 2).letter == u'H'))
                separator = tokens.at(minute - 1).text;
            tokens.insert(minute + 1, FormatToken{QStringLiteral("ss"), u's'});
            tokens.insert(minute + 1, FormatToken{separator, QChar()});
        }
    }
    tokens.removeIf([](const FormatToken &t) { return t.letter == u't'; });
    QString format = joined(tokens);
    format.replace(QStringLiteral("()"), QString());
    return format.simplified();
}

bool isEncodable(QStringView text)
{
    return cp1252::firstUnencodable(text) < 0;
}

// Byte 0x1A ends a project file for every reader, so a value holding it would cut off
// everything written after it; it is refused like a character without a byte.
constexpr QChar kEndOfFile = QChar(0x1A);

// The character at index, whole even when it is a surrogate pair.
QString characterAt(QStringView text, qsizetype index)
{
    if (text.at(index).isHighSurrogate() && index + 1 < text.size() &&
        text.at(index + 1).isLowSurrogate())
        return text.mid(index, 2).toString();
    return text.mid(index, 1).toString();
}

Error unencodableError(const QString &label, QStringView text, qsizetype index)
{
    const QString character = characterAt(text, index);
    QString shown = QStringLiteral("„") + character + QLatin1Char('"');
    const char32_t codePoint = character.size() == 2
                                   ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                   : char32_t(character.at(0).unicode());
    // An invisible character would leave the user guessing, so it is named by its number too.
    if (!QChar::isPrint(codePoint) || QChar::isSpace(codePoint))
        shown += QStringLiteral(" (U+%1)").arg(
            QString::number(uint(codePoint), 16).toUpper().rightJustified(4, u'0'));
    return Error{
        QStringLiteral(
            "Das Zeichen %1 im Feld „%2\" kann in der Projektdatei nicht gespeichert werden.")
            .arg(shown, label)};
}

Error closingTagError(const QString &text, const QString &label)
{
    return Error{QStringLiteral("Der Text „%1\" im Feld „%2\" kann in der Projektdatei nicht "
                                "gespeichert werden.")
                     .arg(text, label)};
}

// Writes the file's bytes and refuses the first value Windows-1252 cannot hold. Each value is
// checked and encoded in one pass, straight into the file's bytes.
class FileBytes
{
public:
    explicit FileBytes(qsizetype expected) { m_bytes.reserve(expected); }

    bool element(Element element, QStringView value, const QString &label)
    {
        const QLatin1StringView tag = elementName(element);
        openTag(tag);
        const qsizetype bad = appendEncoded(value);
        if (bad >= 0) {
            m_error = unencodableError(label, value, bad);
            return false;
        }
        return closeTag(tag, value, label);
    }

    // The description's markup, made and encoded a piece at a time. The entry's unsavable
    // characters are refused before it is written, so encoding fails here only where that
    // check lets a character through; the message then comes from the markup whole, as for
    // any other value.
    bool description(const Description &description, const QString &label)
    {
        const qsizetype start = m_bytes.size();
        const QLatin1StringView tag = elementName(Element::INH);
        openTag(tag);
        const qsizetype valueStart = m_bytes.size();
        bool encoded = true;
        rtf2html(description, [this, &encoded](QStringView piece) {
            encoded = encoded && appendEncoded(piece) < 0;
        });
        if (!encoded) {
            m_bytes.truncate(start);
            return element(Element::INH, rtf2html(description), label);
        }
        return closeTag(
            tag, QLatin1StringView(m_bytes.constData() + valueStart, m_bytes.size() - valueStart),
            label);
    }

    // A line of the file's own, which Windows-1252 always holds.
    void line(QStringView text)
    {
        [[maybe_unused]] const qsizetype bad = appendEncoded(text);
        Q_ASSERT(bad < 0);
        m_bytes += "\r\n";
    }

    const std::optional<Error> &error() const { return m_error; }
    QByteArray takeBytes() { return std::move(m_bytes); }

private:
    void openTag(QLatin1StringView tag)
    {
        m_bytes += '<';
        m_bytes += tag;
        m_bytes += '>';
    }

    // Refuses a value that holds its own element's closing tag (the reader would end the
    // value there); otherwise writes the closing tag. The value may lie in the bytes written
    // so far: it is read before anything is added to them.
    template <typename View> bool closeTag(QLatin1StringView tag, View value, const QString &label)
    {
        qsizetype length = 0;
        const qsizetype at = closingTagAt(value, tag, &length);
        if (at >= 0) {
            m_error = closingTagError(value.sliced(at, length).toString(), label);
            return false;
        }
        m_bytes += "</";
        m_bytes += tag;
        m_bytes += ">\r\n";
        return true;
    }

    // Zero exactly when c is ASCII or Latin-1 but not the end-of-file byte: its own byte, and
    // nearly every character there is. Without a branch, so that a loop over it runs on
    // vectors.
    static unsigned notOwnByte(char16_t c)
    {
        const unsigned u = c;
        return (u >> 8) | unsigned(u - 0x80u < 0x20u) | unsigned(u == kEndOfFile.unicode());
    }

    // Appends text as Windows-1252. Returns the index of the first character the file can't
    // hold (written up to there), or -1.
    qsizetype appendEncoded(QStringView text)
    {
        constexpr qsizetype kBlock = 32;
        const qsizetype at = m_bytes.size();
        const qsizetype n = text.size();
        m_bytes.resize(at + n);
        char *out = m_bytes.data() + at;
        const char16_t *in = text.utf16();
        for (qsizetype i = 0; i < n; i += kBlock) {
            const qsizetype count = std::min(kBlock, n - i);
            if (count == kBlock) {
                unsigned other = 0;
                for (qsizetype k = 0; k < kBlock; ++k)
                    other |= notOwnByte(in[i + k]);
                if (other == 0) {
                    // Through a buffer of its own, which the compiler knows the input can't
                    // overlap.
                    char bytes[kBlock];
                    for (qsizetype k = 0; k < kBlock; ++k)
                        bytes[k] = char(in[i + k]);
                    std::memcpy(out + i, bytes, kBlock);
                    continue;
                }
            }
            for (qsizetype k = i; k < i + count; ++k) {
                if (notOwnByte(in[k]) == 0) {
                    out[k] = char(in[k]);
                } else if (in[k] != kEndOfFile.unicode() && cp1252::canEncode(QChar(in[k]))) {
                    out[k] = cp1252::encode(text.sliced(k, 1)).front();
                } else {
                    m_bytes.truncate(at + k);
                    return k;
                }
            }
        }
        return -1;
    }

    QByteArray m_bytes;
    std::optional<Error> m_error;
};

} // namespace

QDateTime headerMoment()
{
    bool ok = false;
    const qint64 seconds = qEnvironmentVariable("SOURCE_DATE_EPOCH").trimmed().toLongLong(&ok);
    if (ok)
        return QDateTime::fromSecsSinceEpoch(seconds);
    return QDateTime::currentDateTime();
}

QString headerDateTimeText(const QDateTime &moment, const QLocale &locale)
{
    const QDateTime local = moment.toLocalTime();
    const QTime time = local.time();
    const bool midnight = time.hour() == 0 && time.minute() == 0 && time.second() == 0;

    QString text = locale.toString(local.date(), dateFormatWithFullYear(locale));
    if (!midnight)
        text += QLatin1Char(' ') + locale.toString(time, timeFormatWithSeconds(locale));

    // Locales may separate with narrow or non-breaking spaces; the file has plain blanks.
    for (QChar &c : text) {
        if (c.category() == QChar::Separator_Space)
            c = u' ';
    }
    // The header must never stop a save: a locale whose digits or markers the code page lacks
    // gets the international form instead.
    if (!isEncodable(text)) {
        text = local.date().toString(QStringLiteral("yyyy-MM-dd"));
        if (!midnight)
            text += QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
    }
    return text;
}

QLocale headerLocale()
{
    return localeFor(Language::German);
}

Result<QByteArray> projectFileBytes(const ProjectRecord &record, const QDateTime &moment,
                                    const QLocale &locale)
{
    // All at once, so the user mends the entry in one go rather than one save per character.
    const QList<UnsavableCharacter> unsavable = unsavableCharacters(record);
    if (!unsavable.isEmpty())
        return Error{unsavableMessage(unsavable)};

    // The description's markup is about as long as the description; a long list of keywords
    // or names makes it grow.
    FileBytes file(record.rtftext.length() + record.rtftext.length() / 4 + 4096);
    file.line(QStringLiteral("<!--- Erstellt mit LuVe (1.2.1) am ") +
              headerDateTimeText(moment, locale) + QStringLiteral(" --->"));

    const bool fieldsOk =
        file.element(Element::FB, record.fbnr, fieldLabel(RecordField::fbnr)) &&
        file.element(Element::IN, record.instkenn, fieldLabel(RecordField::instkenn)) &&
        file.element(Element::AB, record.abkenn, fieldLabel(RecordField::abkenn)) &&
        file.element(Element::IND, record.laufnr, fieldLabel(RecordField::laufnr)) &&
        file.element(Element::FR, record.drittmittel, fieldLabel(RecordField::drittmittel)) &&
        file.element(Element::PRO, record.Name, fieldLabel(RecordField::Name)) &&
        file.description(record.rtftext, fieldLabel(RecordField::rtftext));
    if (!fieldsOk)
        return *file.error();

    const QString keywords = fieldLabel(RecordField::Register);
    for (const QString &line : record.Register) {
        if (!line.isEmpty() && !file.element(Element::SR, line, keywords))
            return *file.error();
    }

    const QString scientists = fieldLabel(RecordField::wissenschaftler);
    const Grid &w = record.wissenschaftler;
    for (int row = 1; row < w.rowCount(); ++row) {
        if (w.isRowEmpty(row))
            continue;
        if (!file.element(Element::BWT, w.cell(0, row), scientists) ||
            !file.element(Element::BWV, w.cell(1, row), scientists) ||
            !file.element(Element::BWN, w.cell(2, row), scientists) ||
            !file.element(Element::BWT2, w.cell(3, row), scientists))
            return *file.error();
    }

    const QString publications = fieldLabel(RecordField::veroeffentlichungen);
    const Grid &v = record.veroeffentlichungen;
    for (int row = 1; row < v.rowCount(); ++row) {
        if (v.isRowEmpty(row))
            continue;
        if (!file.element(Element::VN, v.cell(0, row), publications) ||
            !file.element(Element::VT, v.cell(1, row), publications))
            return *file.error();
    }

    file.line(u"<ENDE>");
    return file.takeBytes();
}

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    return writeOutputFile(path, bytes);
}

Result<void> saveProjectFile(const QString &path, const ProjectRecord &record)
{
    Result<QByteArray> bytes = projectFileBytes(record, headerMoment(), headerLocale());
    if (!bytes)
        return Error{bytes.error()};
    return writeFileAtomically(path, bytes.value());
}

} // namespace luve
