#include "projectfile/reader.h"

#include "markup/import.h"
#include "projectfile/cp1252.h"
#include "projectfile/elements.h"

#include <QDir>
#include <QFile>

#include <array>
#include <bit>
#include <cstring>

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

// Only A to Z are folded: a tag name with other letters never matches an element, whatever
// Unicode case folding would make of it.
bool sameName(QStringView tagName, QLatin1StringView name)
{
    if (tagName.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = tagName.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            c = c - u'a' + u'A';
        if (c != char16_t(name.at(i).unicode()))
            return false;
    }
    return true;
}

const ElementName *elementNamed(QStringView tagName)
{
    for (const ElementName &e : kElements) {
        if (sameName(tagName, e.name))
            return &e;
    }
    return nullptr;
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

    void deliver(Element element, QStringView content)
    {
        if (element == Element::INH) {
            // An empty description element leaves the description as it was.
            if (!content.isEmpty())
                m_record.rtftext = html2rtf(content);
            return;
        }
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
    const char *end = p + n;
    while (const void *found = std::memchr(p, '\r', std::size_t(end - p))) {
        const char *cr = static_cast<const char *>(found);
        if (cr + 1 == end || cr[1] != '\n')
            return false;
        p = cr + 2;
    }
    return true;
}

} // namespace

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
    const qsizetype eof = bytes.indexOf('\x1A');
    if (eof >= 0)
        bytes = bytes.first(eof);
    QString decoded = cp1252::decode(bytes);
    // A file this program wrote is already joined; copying it again would only cost time.
    if (joinedAlready(bytes))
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

OpenedFile scanProjectText(QStringView text)
{
    OpenedFile result;
    Delivery delivery(result.record);

    // An element's content is always one stretch of the text: from just behind the ending
    // character of its opening tag (or from the '<' that ended it) up to the '<' of its closing
    // tag, whatever tags stand between. So only tags need looking at, and the scanner jumps
    // from one '<' to the next.
    const ElementName *open = nullptr;
    qsizetype contentStart = 0;

    const qsizetype n = text.size();
    const QChar *chars = text.data();
    qsizetype tagStart = nextTag(text.utf16(), 0, n);
    while (tagStart >= 0) {
        qsizetype end = tagStart + 1;
        while (end < n && chars[end] != u'>' && chars[end] != u' ' && chars[end] != u'<')
            ++end;
        if (end == n)
            break; // the text ends inside a tag

        const QStringView name = text.sliced(tagStart + 1, end - tagStart - 1);
        const bool endedByTag = chars[end] == u'<';
        if (!open) {
            open = elementNamed(name);
            if (open || sameName(name, QLatin1StringView("ENDE")))
                ++result.elementCount;
            contentStart = endedByTag ? end : end + 1;
        } else if (name.startsWith(u'/') && sameName(name.sliced(1), open->name)) {
            delivery.deliver(open->element, text.sliced(contentStart, tagStart - contentStart));
            open = nullptr;
        }
        // A '<' that ends a tag starts the next one, so a value such as a<b cannot swallow the
        // closing tag after it.
        tagStart = endedByTag ? end : nextTag(text.utf16(), end + 1, n);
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

OpenedFile parseProjectFile(QByteArrayView bytes)
{
    return scanProjectText(joinedFileText(bytes));
}

Result<std::unique_ptr<QFile>> openForReading(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return Error{fileMessage(QStringLiteral("geöffnet"), path, file->errorString())};
    return file;
}

Result<QByteArray> readOpenedFile(QFile &file)
{
    const auto failed = [&file] {
        return Error{fileMessage(QStringLiteral("gelesen"), file.fileName(), file.errorString())};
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

Result<OpenedFile> readProjectFile(const QString &path)
{
    const Result<QByteArray> bytes = readFileBytes(path);
    if (!bytes)
        return Error{bytes.error()};
    OpenedFile opened = parseProjectFile(bytes.value());
    if (opened.elementCount == 0)
        return Error{notProjectFileMessage(path)};
    return opened;
}

} // namespace luve
