#include "projectfile/reader.h"

#include "markup/import.h"
#include "projectfile/cp1252.h"

#include <QFile>

#include <array>

namespace luve {

namespace {

enum class Element { FB, IN, AB, IND, FR, PRO, INH, SR, BWT, BWV, BWN, BWT2, VN, VT };

struct ElementName
{
    Element element;
    QLatin1StringView name; // lower case, as tag names are compared
};

constexpr std::array<ElementName, 14> kElements = {{
    {Element::FB, QLatin1StringView("fb")},    {Element::IN, QLatin1StringView("in")},
    {Element::AB, QLatin1StringView("ab")},    {Element::IND, QLatin1StringView("ind")},
    {Element::FR, QLatin1StringView("fr")},    {Element::PRO, QLatin1StringView("pro")},
    {Element::INH, QLatin1StringView("inh")},  {Element::SR, QLatin1StringView("sr")},
    {Element::BWT, QLatin1StringView("bwt")},  {Element::BWV, QLatin1StringView("bwv")},
    {Element::BWN, QLatin1StringView("bwn")},  {Element::BWT2, QLatin1StringView("bwt2")},
    {Element::VN, QLatin1StringView("vn")},    {Element::VT, QLatin1StringView("vt")},
}};

// Only A to Z are folded: a tag name with other letters never matches an element, whatever
// Unicode case folding would make of it.
bool sameName(QStringView tagName, QLatin1StringView name)
{
    if (tagName.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t c = tagName.at(i).unicode();
        if (c >= u'A' && c <= u'Z')
            c = c - u'A' + u'a';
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

    void deliver(Element element, const QString &content)
    {
        if (element == Element::INH) {
            // An empty description element leaves the description as it was.
            if (!content.isEmpty())
                m_record.rtftext = html2rtf(content);
            return;
        }
        const QString value = stripnewlines(content);
        switch (element) {
        case Element::FB: m_record.fbnr = value; break;
        case Element::IN: m_record.instkenn = value; break;
        case Element::AB: m_record.abkenn = value; break;
        case Element::IND: m_record.laufnr = value; break;
        case Element::FR: m_record.drittmittel = value; break;
        case Element::PRO: m_record.Name = value; break;
        case Element::INH: break;
        case Element::SR: m_record.Register.append(value); break;
        case Element::BWT: startGroup(m_record.wissenschaftler, m_scientistRow, value); break;
        case Element::BWV: m_record.wissenschaftler.setCell(1, m_scientistRow, value); break;
        case Element::BWN: m_record.wissenschaftler.setCell(2, m_scientistRow, value); break;
        case Element::BWT2: m_record.wissenschaftler.setCell(3, m_scientistRow, value); break;
        case Element::VN: startGroup(m_record.veroeffentlichungen, m_publicationRow, value); break;
        case Element::VT: m_record.veroeffentlichungen.setCell(1, m_publicationRow, value); break;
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

} // namespace

QString stripnewlines(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (c != u'\r' && c != u'\n' && c != u'\0')
            result += c;
    }
    return result;
}

QString joinedFileText(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\x1A');
    const QString decoded = cp1252::decode(end < 0 ? bytes : bytes.first(end));

    QString text;
    text.reserve(decoded.size() + decoded.size() / 16 + 2);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded.at(i) != u'\r')
            continue;
        text += QStringView(decoded).mid(lineStart, i - lineStart);
        text += u"\r\n";
        if (i + 1 < decoded.size() && decoded.at(i + 1) == u'\n')
            ++i;
        lineStart = i + 1;
    }
    if (lineStart < decoded.size()) {
        text += QStringView(decoded).mid(lineStart);
        text += u"\r\n";
    }
    return text;
}

OpenedFile scanProjectText(QStringView text)
{
    OpenedFile result;
    Delivery delivery(result.record);

    // The tag buffer is always a stretch of the text, from its '<' up to the current character,
    // so it is kept as a start index: no copying, however long a tag runs.
    qsizetype tagStart = -1;
    const ElementName *open = nullptr;
    QString content;

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (tagStart < 0) {
            if (c == u'<')
                tagStart = i;
            else if (open)
                content += c;
            continue;
        }
        if (c != u'>' && c != u' ' && c != u'<')
            continue; // still inside the tag

        const QStringView tag = text.mid(tagStart, i - tagStart); // without its ending character
        const QStringView name = tag.mid(1);
        if (!open) {
            open = elementNamed(name);
        } else if (name.startsWith(u'/') && sameName(name.mid(1), open->name)) {
            delivery.deliver(open->element, content);
            content.clear();
            open = nullptr;
        } else {
            content += tag;
            if (c != u'<')
                content += c;
        }
        // A '<' that ends a tag starts the next one, so a value such as a<b cannot swallow the
        // closing tag after it.
        tagStart = c == u'<' ? i : -1;
    }

    if (open) {
        result.warnings.append(
            QStringLiteral("Die Datei endet im Element „%1“, das nicht geschlossen wurde; sein Inhalt und "
                           "alles, was danach in der Datei steht, fehlen.")
                .arg(QString(open->name).toUpper()));
    }
    return result;
}

OpenedFile parseProjectFile(QByteArrayView bytes)
{
    return scanProjectText(joinedFileText(bytes));
}

std::variant<QByteArray, FileReadFailure> readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileReadFailure{false, fileMessage(QStringLiteral("geöffnet"), path, file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return FileReadFailure{true, fileMessage(QStringLiteral("gelesen"), path, file.errorString())};
    file.close();
    if (file.error() != QFileDevice::NoError)
        return FileReadFailure{true, fileMessage(QStringLiteral("gelesen"), path, file.errorString())};
    return bytes;
}

Result<OpenedFile> readProjectFile(const QString &path)
{
    auto bytes = readFileBytes(path);
    if (const auto *failure = std::get_if<FileReadFailure>(&bytes))
        return Error{failure->message};
    return parseProjectFile(std::get<QByteArray>(bytes));
}

} // namespace luve
