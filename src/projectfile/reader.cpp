// SPDX-License-Identifier: GPL-3.0-or-later
#include "projectfile/reader.h"
#include "base/failurecause.h"

#include "markup/importengine.h"
#include "projectfile/cp1252.h"
#include "projectfile/elements.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <array>
#include <bit>
#include <cstring>
#include <optional>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace luve {

namespace {

// The next '<' from i on, or -1. Called once per tag, and the description holds tens of
// thousands of tags per megabyte a few words apart: a library search costs more in its set-up
// than in its search there.
qsizetype nextTag(const char16_t *chars, qsizetype i, qsizetype n)
{
#ifdef __SSE2__
    const __m128i lt = _mm_set1_epi16(u'<');
    for (; n - i >= 8; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars + i));
        if (const int bits = _mm_movemask_epi8(_mm_cmpeq_epi16(v, lt)))
            return i + std::countr_zero(unsigned(bits)) / 2;
    }
#endif
    for (; i < n; ++i) {
        if (chars[i] == u'<')
            return i;
    }
    return -1;
}

qsizetype nextTag(const char *bytes, qsizetype i, qsizetype n)
{
    if (i >= n)
        return -1;
    const void *found = std::memchr(bytes + i, '<', std::size_t(n - i));
    return found ? static_cast<const char *>(found) - bytes : -1;
}

// Only A to Z are folded: a tag name with other letters never matches an element, whatever
// Unicode case folding would make of it.
template <typename Unit> bool sameName(const Unit *tagName, qsizetype size, QLatin1StringView name)
{
    if (size != name.size())
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        auto c = static_cast<std::make_unsigned_t<Unit>>(tagName[i]);
        if (c >= 'a' && c <= 'z')
            c = c - 'a' + 'A';
        if (c != static_cast<unsigned char>(name.at(i).toLatin1()))
            return false;
    }
    return true;
}

template <typename Unit> const ElementName *elementNamed(const Unit *tagName, qsizetype size)
{
    for (const ElementName &e : kElements) {
        if (sameName(tagName, size, e.name))
            return &e;
    }
    return nullptr;
}

// A tag's name runs from behind its '<' up to the first of these; a tag cut off by the end of
// the text is none.
template <typename Unit> bool endsTagName(Unit c)
{
    return c == Unit('>') || c == Unit(' ') || c == Unit('<');
}

// True if the '<' at p opens the closing tag of the named element.
template <typename Unit>
bool closesElement(const Unit *s, qsizetype p, qsizetype n, QLatin1StringView name)
{
    const qsizetype end = p + 2 + name.size();
    return end < n && s[p + 1] == Unit('/') && sameName(s + p + 2, name.size(), name) &&
           endsTagName(s[end]);
}

QString fileMessage(const QString &what, const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei „%1“ kann nicht %2 werden: %3").arg(path, what, reason);
}

// Hands each element's content to its field, growing the grids as groups arrive.
class Delivery
{
public:
    explicit Delivery(ProjectRecord &record) : m_record(record) {}

    void deliverDescription(Description description) { m_record.rtftext = std::move(description); }

    void deliver(Element element, QStringView content)
    {
        const QString value = stripnewlines(content);
        switch (element) {
        case Element::FB:
            m_record.fbnr = value;
            break;
        case Element::IN:
            m_record.instkenn = value;
            break;
        case Element::AB:
            m_record.abkenn = value;
            break;
        case Element::IND:
            m_record.laufnr = value;
            break;
        case Element::FR:
            m_record.drittmittel = value;
            break;
        case Element::PRO:
            m_record.Name = value;
            break;
        case Element::INH:
            Q_UNREACHABLE(); // imported while the text is scanned
            break;
        case Element::SR:
            m_record.Register.append(value);
            break;
        case Element::BWT:
            startGroup(m_record.wissenschaftler, m_scientistRow, value);
            break;
        case Element::BWV:
            m_record.wissenschaftler.setCell(1, m_scientistRow, value);
            break;
        case Element::BWN:
            m_record.wissenschaftler.setCell(2, m_scientistRow, value);
            break;
        case Element::BWT2:
            m_record.wissenschaftler.setCell(3, m_scientistRow, value);
            break;
        case Element::VN:
            startGroup(m_record.veroeffentlichungen, m_publicationRow, value);
            break;
        case Element::VT:
            m_record.veroeffentlichungen.setCell(1, m_publicationRow, value);
            break;
        }
    }

private:
    // A group that finds its row still empty reuses it; otherwise it moves to a new last row.
    static void startGroup(Grid &grid, int &row, const QString &value)
    {
        if (!grid.isRowEmpty(row)) {
            grid.addRow();
            ++row;
        }
        grid.setCell(0, row, value);
    }

    ProjectRecord &m_record;
    int m_scientistRow = 1;
    int m_publicationRow = 1;
};

// True if every line already ends with CR LF, the last one included: joining such a text
// changes nothing. CR and LF are single bytes in the code page, so the bytes can be asked.
bool joinedAlready(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n == 0)
        return true;
    if (n < 2 || bytes[n - 2] != '\r' || bytes[n - 1] != '\n')
        return false;
    const char *p = bytes.data();
    qsizetype i = 0;
#ifdef __SSE2__
    // A CR every line, at unforeseeable places: looking at each of them with a library
    // search costs more than looking at every byte, 16 at a time, with the byte behind it.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; n - i >= 17; i += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + 1));
        if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr))))
            return false;
    }
#endif
    for (; i < n; ++i) {
        if (p[i] == '\r' && (i + 1 == n || p[i + 1] != '\n'))
            return false;
    }
    return true;
}

// Where the file ends: at its end, or at a byte 0x1A.
QByteArrayView untilEndOfFile(QByteArrayView bytes)
{
    const qsizetype eof = bytes.indexOf('\x1A');
    return eof >= 0 ? bytes.first(eof) : bytes;
}

constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF");

// The first byte from 0x80 on, or -1. Most files are ASCII for long stretches, and every file
// is asked before it is read.
qsizetype firstNonAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    for (; n - i >= 16; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        if (const int bits = _mm_movemask_epi8(v))
            return i + std::countr_zero(unsigned(bits));
    }
#endif
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return i;
    }
    return -1;
}

// Characters that no text may hold; XML refuses U+FFFE and U+FFFF outright. Only those of the
// BMP matter here: a file whose UTF-8 reaches beyond it is not read as UTF-8.
constexpr bool isNoncharacter(char16_t c)
{
    return (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF;
}

// The characters this program's text is made of, beyond ASCII. Windows-1252 whose bytes happen
// to form UTF-8 gives other scripts: "ß–" (DF 96) is an NKo letter, "ä€" (E4 80 ..) a CJK one.
constexpr bool isPlausibleCharacter(char16_t c)
{
    return (c >= 0x00A0 && c <= 0x024F) // Latin-1 Supplement without its controls, Extended-A, -B
           || (c >= 0x0370 && c <= 0x04FF)  // Greek, Cyrillic
           || (c >= 0x1E00 && c <= 0x1EFF)  // Latin Extended Additional
           || (c >= 0x2000 && c <= 0x206F)  // General Punctuation
           || (c >= 0x20A0 && c <= 0x20CF)  // Currency Symbols
           || (c >= 0x2100 && c <= 0x214F)  // Letterlike Symbols
           || (c >= 0x2190 && c <= 0x22FF); // Arrows, Mathematical Operators
}

// How the bytes of a file, cut at 0x1A, are read.
struct FileReading
{
    QByteArrayView body; // the bytes behind a UTF-8 byte order mark, which is left out
    bool byteOrderMark = false;
    std::optional<QString> utf8;   // the text when the file is read as UTF-8, else none
    QList<char16_t> noncharacters; // replaced by U+FFFD in utf8, each once, in order of first sight
};

// UTF-8 only when the bytes are valid UTF-8 and every character beyond ASCII is one of this
// program's; noncharacters count neither way (they are replaced and told). A file of ASCII
// alone reads the same either way and is UTF-8 only behind the byte order mark. A file in
// Windows-1252 nearly always fails at its first accented letter, since the byte after it does
// not continue a UTF-8 sequence; only a file valid throughout is decoded.
FileReading readingOf(QByteArrayView bytes)
{
    FileReading reading;
    reading.byteOrderMark = bytes.startsWith(kUtf8ByteOrderMark);
    reading.body = reading.byteOrderMark ? bytes.sliced(kUtf8ByteOrderMark.size()) : bytes;
    const qsizetype high = firstNonAscii(reading.body);
    if (high < 0) {
        if (reading.byteOrderMark)
            reading.utf8 = QString::fromLatin1(reading.body);
        return reading;
    }
    if (!reading.body.sliced(high).isValidUtf8())
        return reading;
    // A second byte order mark is text, not to be skipped unseen.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(reading.body);
    char16_t *units = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = high; i < text.size(); ++i) {
        const char16_t c = units[i];
        if (c < 0x80 || isPlausibleCharacter(c))
            continue;
        if (!isNoncharacter(c)) {
            reading.noncharacters.clear();
            return reading;
        }
        if (!reading.noncharacters.contains(c))
            reading.noncharacters.append(c);
        units[i] = QChar::ReplacementCharacter;
    }
    reading.utf8 = std::move(text);
    return reading;
}

QString codePointText(char16_t c)
{
    return QStringLiteral("U+") + QString::number(c, 16).toUpper().rightJustified(4, u'0');
}

QString utf8Warning(const QList<char16_t> &noncharacters)
{
    QString warning = QStringLiteral(
        "Die Datei ist in UTF-8 geschrieben, nicht in Windows-1252, und wurde als UTF-8 "
        "gelesen. Beim nächsten Speichern wird sie in Windows-1252 geschrieben.");
    if (noncharacters.isEmpty())
        return warning;
    QStringList named;
    for (char16_t c : noncharacters)
        named.append(codePointText(c));
    // No program may take them for text: the workbook's XML, for one, would be refused.
    warning += u' ';
    warning += noncharacters.size() == 1
                   ? QStringLiteral("Das Nichtzeichen %1 darin darf in keinem Text stehen und "
                                    "steht als „\uFFFD“ im Eintrag.")
                         .arg(named.first())
                   : QStringLiteral("Die Nichtzeichen %1 darin dürfen in keinem Text stehen und "
                                    "stehen als „\uFFFD“ im Eintrag.")
                         .arg(named.join(QStringLiteral(", ")));
    return warning;
}

QString byteOrderMarkWarning()
{
    return QStringLiteral(
        "Die Datei beginnt mit der Byte-Order-Markierung von UTF-8, ist aber in Windows-1252 "
        "geschrieben. Sie wurde ohne die Markierung als Windows-1252 gelesen; beim nächsten "
        "Speichern entfällt die Markierung.");
}

// Lines joined as joinedFileText says, of a file read as reading says.
QString joinedText(const FileReading &reading)
{
    QString decoded = reading.utf8 ? *reading.utf8 : cp1252::decode(reading.body);
    // A file this program wrote is already joined; copying it again would only cost time.
    if (joinedAlready(reading.body))
        return decoded;

    const QStringView view(decoded);
    const qsizetype n = view.size();
    QString text;
    text.reserve(n + n / 16 + 2);
    qsizetype lineStart = 0;
    for (qsizetype cr = view.indexOf(u'\r'); cr >= 0; cr = view.indexOf(u'\r', lineStart)) {
        text += view.sliced(lineStart, cr - lineStart);
        text += u"\r\n";
        lineStart = cr + 1;
        if (lineStart < n && view[lineStart] == u'\n')
            ++lineStart;
    }
    if (lineStart < n) {
        text += view.sliced(lineStart);
        text += u"\r\n";
    }
    return text;
}

} // namespace

bool isUtf8File(QByteArrayView bytes)
{
    return readingOf(untilEndOfFile(bytes)).utf8.has_value();
}

QString stripnewlines(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (QChar c : text) {
        if (c != u'\r' && c != u'\n' && c != u'\0')
            *out++ = c;
    }
    result.resize(out - result.constData());
    return result;
}

QString joinedFileText(QByteArrayView bytes)
{
    return joinedText(readingOf(untilEndOfFile(bytes)));
}

namespace {

// The tag scanner, over text or straight over a file's bytes.
template <typename Source> OpenedFile scan(const typename Source::Unit *s, qsizetype n)
{
    using Unit = typename Source::Unit;
    OpenedFile result;
    Delivery delivery(result.record);

    // An element's content is always one stretch of the text: from just behind the ending
    // character of its opening tag (or from the '<' that ended it) up to the '<' of its closing
    // tag, whatever tags stand between. So only tags need looking at, and the scanner jumps
    // from one '<' to the next. The description is the exception: its tags are looked at by
    // the import anyway, so the import runs from the opening tag on and stops at the closing
    // one.
    const ElementName *open = nullptr;
    qsizetype contentStart = 0;

    qsizetype tagStart = nextTag(s, 0, n);
    while (tagStart >= 0) {
        qsizetype end = tagStart + 1;
        while (end < n && !endsTagName(s[end]))
            ++end;
        if (end == n)
            break; // the text ends inside a tag

        const Unit *name = s + tagStart + 1;
        const qsizetype nameSize = end - tagStart - 1;
        const bool endedByTag = s[end] == Unit('<');
        if (!open) {
            open = elementNamed(name, nameSize);
            // An element counts once it is closed: a note such as "Treffen <in Raum 5> morgen"
            // opens one and never closes it.
            if (!open && sameName(name, nameSize, QLatin1StringView("ENDE")))
                ++result.elementCount;
            contentStart = endedByTag ? end : end + 1;
            if (open && open->element == Element::INH) {
                const auto closes = [open](const Unit *units, qsizetype p, qsizetype size) {
                    return closesElement(units, p, size, open->name);
                };
                qsizetype closing = -1;
                Description description = markupimport::importMarkup<Source>(
                    s + contentStart, n - contentStart, closes, &closing);
                if (closing < 0)
                    break; // left open: the warning below
                ++result.elementCount;
                // An empty description element leaves the description as it was.
                if (closing > 0)
                    delivery.deliverDescription(std::move(description));
                // On behind the closing tag, as below.
                const qsizetype closingEnd = contentStart + closing + 2 + open->name.size();
                open = nullptr;
                tagStart = s[closingEnd] == Unit('<') ? closingEnd : nextTag(s, closingEnd + 1, n);
                continue;
            }
        } else if (nameSize > 0 && name[0] == Unit('/') &&
                   sameName(name + 1, nameSize - 1, open->name)) {
            delivery.deliver(open->element, markupimport::decoded<Source>(s + contentStart,
                                                                          tagStart - contentStart));
            ++result.elementCount;
            open = nullptr;
        }
        // A '<' that ends a tag starts the next one, so a value such as a<b cannot swallow the
        // closing tag after it.
        tagStart = endedByTag ? end : nextTag(s, end + 1, n);
    }

    if (open) {
        result.warnings.append(
            QStringLiteral(
                "Die Datei endet im Element „%1“, das nicht geschlossen wurde; sein Inhalt und "
                "alles, was danach in der Datei steht, fehlen.")
                .arg(QString(open->name)));
    }
    return result;
}

} // namespace

OpenedFile scanProjectText(QStringView text)
{
    return scan<markupimport::Utf16Source>(text.utf16(), text.size());
}

OpenedFile parseProjectFile(QByteArrayView bytes)
{
    const FileReading reading = readingOf(untilEndOfFile(bytes));
    if (reading.utf8) {
        OpenedFile opened = scanProjectText(joinedText(reading));
        opened.readAsUtf8 = true;
        opened.encodingWarning = utf8Warning(reading.noncharacters);
        return opened;
    }
    // A file this program wrote is already joined, and its bytes are read as they stand.
    OpenedFile opened = joinedAlready(reading.body)
                            ? scan<cp1252::MarkupSource>(reading.body.data(), reading.body.size())
                            : scanProjectText(joinedText(reading));
    if (reading.byteOrderMark)
        opened.encodingWarning = byteOrderMarkWarning();
    return opened;
}

Result<std::unique_ptr<QFile>> openForReading(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return Error{fileMessage(QStringLiteral("geöffnet"), path, failureCause(*file))};
    return file;
}

Result<QByteArray> readOpenedFile(QFile &file)
{
    const auto failed = [&file] {
        return Error{fileMessage(QStringLiteral("gelesen"), file.fileName(), failureCause(file))};
    };
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return failed();
    file.close();
    if (file.error() != QFileDevice::NoError)
        return failed();
    return bytes;
}

Result<QByteArray> readFileBytes(const QString &path)
{
    Result<std::unique_ptr<QFile>> file = openForReading(path);
    if (!file)
        return Error{file.error()};
    return readOpenedFile(*file.value());
}

QString notProjectFileMessage(const QString &path)
{
    return QStringLiteral("Die Datei „%1“ ist keine Projektdatei von Lumaverbund.")
        .arg(QDir::toNativeSeparators(path));
}

Result<OpenedFile> readProjectFile(const QString &path, QByteArray *bytesRead)
{
    Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return Error{bytes.error()};
    OpenedFile opened = parseProjectFile(bytes.value());
    if (opened.elementCount == 0)
        return Error{notProjectFileMessage(path)};
    if (bytesRead)
        *bytesRead = std::move(bytes.value());
    return opened;
}

} // namespace luve
