#include "print/compilation.h"

#include "document/caption.h"
#include "document/checks.h"
#include "markup/entities.h"
#include "print/report.h"
#include "projectfile/reader.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTextDocument>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace luve {

namespace {

const QString kReportTitle = QStringLiteral("Forschungsbericht");
const QString kPersonIndex = QStringLiteral("Personenverzeichnis");
const QString kKeywordIndex = QStringLiteral("Stichwortverzeichnis");
const QString kContents = QStringLiteral("Inhalt");

// What the order, the contents and the indices need of an entry.
struct EntrySummary
{
    QString path;
    QString codes[4];
    QString name;
    QList<std::pair<QString, QString>> persons; // surname, first name
    QStringList keywords;

    QString label() const { return codesLabel(codes[0], codes[1], codes[2], codes[3]); }
};

// Codes, names and keywords recur across entries (the same people work on several projects):
// the summaries of a whole folder share one copy of each.
class StringPool
{
public:
    QString operator()(const QString &text)
    {
        const auto known = m_strings.constFind(text);
        if (known != m_strings.cend())
            return *known;
        QString copy = text;
        copy.squeeze();
        m_strings.insert(copy);
        return copy;
    }

private:
    QSet<QString> m_strings;
};

EntrySummary summarize(const QString &path, const ProjectRecord &r, StringPool &pool)
{
    EntrySummary s;
    s.path = path;
    s.codes[0] = pool(r.fbnr);
    s.codes[1] = pool(r.instkenn);
    s.codes[2] = pool(r.abkenn);
    s.codes[3] = pool(r.laufnr);
    s.name = r.Name;
    s.name.squeeze();
    for (int row = 1; row < r.wissenschaftler.rowCount(); ++row) {
        const QString surname = r.wissenschaftler.cell(2, row).simplified();
        const QString first = r.wissenschaftler.cell(1, row).simplified();
        if (!surname.isEmpty() || !first.isEmpty())
            s.persons.append({pool(surname), pool(first)});
    }
    for (const QString &keyword : r.Register) {
        if (!keyword.trimmed().isEmpty())
            s.keywords.append(pool(keyword.simplified()));
    }
    s.persons.squeeze();
    s.keywords.squeeze();
    return s;
}

// Codes that are numbers compare as numbers, so 7 comes before 12.
int compareCode(const QString &a, const QString &b)
{
    bool aNumber = false;
    bool bNumber = false;
    const qlonglong x = a.toLongLong(&aNumber);
    const qlonglong y = b.toLongLong(&bNumber);
    if (aNumber && bNumber && x != y)
        return x < y ? -1 : 1;
    return a.compare(b, Qt::CaseInsensitive);
}

bool entryBefore(const EntrySummary &a, const EntrySummary &b)
{
    for (int i = 0; i < 4; ++i) {
        if (const int c = compareCode(a.codes[i], b.codes[i]))
            return c < 0;
    }
    return a.path < b.path;
}

// One line of an index: a heading ("Müller, Hans", "Katalyse") and the entries it leads to.
struct IndexLine
{
    QString heading;
    QList<int> entries; // positions in the compiled order
};

QList<IndexLine> sortedIndex(QMap<QString, IndexLine> &byKey, const QLocale &locale)
{
    QList<IndexLine> lines = byKey.values();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(lines.begin(), lines.end(), [&](const IndexLine &a, const IndexLine &b) {
        return collator.compare(a.heading, b.heading) < 0;
    });
    for (IndexLine &line : lines) {
        std::sort(line.entries.begin(), line.entries.end());
        line.entries.erase(std::unique(line.entries.begin(), line.entries.end()),
                           line.entries.end());
    }
    return lines;
}

QList<IndexLine> personIndex(const std::vector<EntrySummary> &entries, const QLocale &locale)
{
    // Spelling variants of one person share a line, under the first spelling met.
    QMap<QString, IndexLine> byKey;
    for (int i = 0; i < int(entries.size()); ++i) {
        for (const auto &[surname, first] : entries[size_t(i)].persons) {
            const QString key = normalizedName(surname) + QChar(0x1f) + normalizedName(first);
            IndexLine &line = byKey[key];
            if (line.heading.isEmpty())
                line.heading = first.isEmpty()     ? surname
                               : surname.isEmpty() ? first
                                                   : surname + QStringLiteral(", ") + first;
            line.entries.append(i);
        }
    }
    return sortedIndex(byKey, locale);
}

QList<IndexLine> keywordIndex(const std::vector<EntrySummary> &entries, const QLocale &locale)
{
    QMap<QString, IndexLine> byKey;
    for (int i = 0; i < int(entries.size()); ++i) {
        for (const QString &keyword : entries[size_t(i)].keywords) {
            IndexLine &line = byKey[keyword.toCaseFolded()];
            if (line.heading.isEmpty())
                line.heading = keyword;
            line.entries.append(i);
        }
    }
    return sortedIndex(byKey, locale);
}

QString entriesText(int count)
{
    return count == 1 ? QStringLiteral("1 Eintrag") : QStringLiteral("%1 Einträge").arg(count);
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Pass one: every file read once for its order, its place in the contents and the indices.
std::vector<EntrySummary> readSummaries(const QStringList &files, CompileOutcome &outcome)
{
    std::vector<EntrySummary> entries;
    StringPool pool;
    for (const QString &path : files) {
        Result<OpenedFile> opened = readProjectFile(path);
        if (!opened) {
            outcome.leftOut.append(opened.error());
            continue;
        }
        for (const QString &warning : opened->warnings)
            outcome.warnings.append(nativePath(path) + QStringLiteral(": ") + warning);
        entries.push_back(summarize(path, opened->record, pool));
    }
    std::stable_sort(entries.begin(), entries.end(), entryBefore);
    return entries;
}

// Pass two: the same file again, now to be written.
Result<ProjectRecord> rereadEntry(const QString &path)
{
    Result<OpenedFile> opened = readProjectFile(path);
    if (!opened) {
        return Error{QStringLiteral("Die Datei „%1“ ließ sich beim Zusammenstellen nicht mehr "
                                    "lesen: %2")
                         .arg(nativePath(path), opened.error())};
    }
    return std::move(opened.value().record);
}

// ---- PDF ---------------------------------------------------------------------------------

struct OutlineItem
{
    QString title;
    int page; // 1-based, in the final order
};

class PdfCompiler
{
public:
    PdfCompiler(QPdfWriter &writer, const CompileOptions &options)
        : m_writer(writer), m_options(options), m_pages(writer)
    {
        m_font.setPointSizeF(kReportPointSize);
        m_headingFont = m_font;
        m_headingFont.setPointSizeF(16);
        m_headingFont.setBold(true);
    }

    bool isActive() const { return m_pages.isActive(); }

    // Lines of the contents that fit a page: one line per entry and one per index.
    int contentsLinesPerPage() const
    {
        const QFontMetricsF heading(m_headingFont, &m_writer);
        const QFontMetricsF body(m_font, &m_writer);
        const qreal room = m_pages.pageSize().height() - 2 * heading.lineSpacing();
        return std::max(1, int(room / body.lineSpacing()));
    }

    // The entries, then the indices, then the title page and the contents: the last two are
    // moved to the front afterwards, once the entries' pages are known.
    Result<std::vector<OutlineItem>> write(const std::vector<EntrySummary> &entries,
                                           const QList<IndexLine> &persons,
                                           const QList<IndexLine> &keywords, int &frontPages)
    {
        const int contentsLines = int(entries.size()) + 2;
        const int perPage = contentsLinesPerPage();
        const int contentsPages = (contentsLines + perPage - 1) / perPage;
        frontPages = 1 + contentsPages;

        std::vector<OutlineItem> outline;
        outline.push_back({kContents, 2});
        std::vector<int> entryPage(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            Result<ProjectRecord> record = rereadEntry(entries[i].path);
            if (!record)
                return Error{record.error()};
            // Each entry's report is made, painted and dropped before the next is read.
            const std::unique_ptr<QTextDocument> report =
                buildReport(record.value(), m_options.date, m_options.locale);
            const int first = m_pages.paintInPlace(*report);
            if (first == 0)
                return pageRefused();
            entryPage[i] = first + frontPages;
            outline.push_back({entryTitle(entries[i]), entryPage[i]});
            if (m_options.progress)
                m_options.progress(int(i) + 1, int(entries.size()));
        }

        const int personPage = paintIndex(kPersonIndex, persons, entries, entryPage);
        const int keywordPage = paintIndex(kKeywordIndex, keywords, entries, entryPage);
        if (personPage == 0 || keywordPage == 0)
            return pageRefused();
        outline.push_back({kPersonIndex, personPage + frontPages});
        outline.push_back({kKeywordIndex, keywordPage + frontPages});

        if (!paintTitlePage(int(entries.size())))
            return pageRefused();
        std::vector<std::pair<QString, int>> lines;
        for (size_t i = 0; i < entries.size(); ++i)
            lines.push_back({entryTitle(entries[i]), entryPage[i]});
        lines.push_back({kPersonIndex, personPage + frontPages});
        lines.push_back({kKeywordIndex, keywordPage + frontPages});
        if (!paintContents(lines, perPage))
            return pageRefused();
        if (!m_pages.finish())
            return pageRefused();
        return outline;
    }

private:
    static Error pageRefused()
    {
        return Error{QStringLiteral("Der Bericht konnte nicht in die PDF-Datei gezeichnet "
                                    "werden.")};
    }

    static QString entryTitle(const EntrySummary &entry)
    {
        const QString name = entry.name.simplified();
        return name.isEmpty() ? entry.label() : entry.label() + QStringLiteral(" – ") + name;
    }

    int paintIndex(const QString &title, const QList<IndexLine> &lines,
                   const std::vector<EntrySummary> &entries, const std::vector<int> &entryPage)
    {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        document.setDefaultFont(m_font);
        QTextCursor cursor(&document);
        QTextCharFormat heading;
        heading.setFont(m_headingFont);
        cursor.insertText(title, heading);
        const QTextCharFormat plain;
        for (const IndexLine &line : lines) {
            QStringList refs;
            for (int i : line.entries) {
                refs.append(QStringLiteral("%1 (S. %2)")
                                .arg(entries[size_t(i)].label())
                                .arg(entryPage[size_t(i)]));
            }
            cursor.insertBlock(QTextBlockFormat(), plain);
            cursor.insertText(line.heading + QStringLiteral(": ") + refs.join(QStringLiteral("; ")),
                              plain);
        }
        return m_pages.paintInPlace(document);
    }

    bool paintTitlePage(int entryCount)
    {
        if (!m_pages.startPage())
            return false;
        QPainter &p = m_pages.painter();
        const QSizeF size = m_pages.pageSize();
        QFont big = m_headingFont;
        big.setPointSizeF(28);
        p.setPen(Qt::black);
        p.setFont(big);
        const QRectF top(0, size.height() * 0.3, size.width(), size.height() * 0.1);
        p.drawText(top, Qt::AlignHCenter | Qt::AlignBottom, kReportTitle);
        p.setFont(m_font);
        const QFontMetricsF metrics(m_font, &m_writer);
        QRectF line(0, top.bottom() + metrics.lineSpacing(), size.width(), metrics.lineSpacing());
        p.drawText(line, Qt::AlignHCenter,
                   m_options.locale.toString(m_options.date, QLocale::LongFormat));
        line.translate(0, metrics.lineSpacing());
        p.drawText(line, Qt::AlignHCenter, entriesText(entryCount));
        return true;
    }

    bool paintContents(const std::vector<std::pair<QString, int>> &lines, int perPage)
    {
        const QFontMetricsF heading(m_headingFont, &m_writer);
        const QFontMetricsF body(m_font, &m_writer);
        const qreal width = m_pages.pageSize().width();
        for (size_t i = 0; i < lines.size(); ++i) {
            QPainter &p = m_pages.painter();
            const int onPage = int(i % size_t(perPage));
            if (onPage == 0) {
                if (!m_pages.startPage())
                    return false;
                p.setPen(Qt::black);
                p.setFont(m_headingFont);
                p.drawText(QPointF(0, heading.ascent()), kContents);
                p.setFont(m_font);
            }
            const qreal y = 2 * heading.lineSpacing() + onPage * body.lineSpacing();
            const QString page = QString::number(lines[i].second);
            const qreal pageWidth = body.horizontalAdvance(page);
            const qreal room = width - pageWidth - body.horizontalAdvance(QStringLiteral("    "));
            p.drawText(QPointF(0, y + body.ascent()),
                       body.elidedText(lines[i].first, Qt::ElideRight, room));
            p.drawText(QPointF(width - pageWidth, y + body.ascent()), page);
        }
        return true;
    }

    QPdfWriter &m_writer;
    const CompileOptions &m_options;
    PagePainter m_pages;
    QFont m_font;
    QFont m_headingFont;
};

// Whether two values of resource dictionaries stand for the same thing.
bool sameResource(QPDFObjectHandle a, QPDFObjectHandle b)
{
    if (a.isIndirect() || b.isIndirect())
        return a.isIndirect() && b.isIndirect() && a.getObjGen() == b.getObjGen();
    return a.unparse() == b.unparse();
}

// Adds a page's resources (fonts, colour spaces, graphics states, ...) to those the pages
// share. False, with nothing added, when one of its names stands for something else there.
bool mergeResources(QPDFObjectHandle shared, QPDFObjectHandle resources)
{
    const std::set<std::string> categories = resources.getKeys();
    for (const std::string &category : categories) {
        QPDFObjectHandle names = resources.getKey(category);
        if (!shared.hasKey(category))
            continue;
        QPDFObjectHandle known = shared.getKey(category);
        if (!names.isDictionary() || !known.isDictionary()) {
            if (!sameResource(known, names))
                return false;
            continue;
        }
        for (const std::string &name : names.getKeys()) {
            if (known.hasKey(name) && !sameResource(known.getKey(name), names.getKey(name)))
                return false;
        }
    }
    for (const std::string &category : categories) {
        QPDFObjectHandle names = resources.getKey(category);
        if (!shared.hasKey(category)) {
            shared.replaceKey(category, names.isDictionary() ? names.shallowCopy() : names);
            continue;
        }
        QPDFObjectHandle known = shared.getKey(category);
        if (!names.isDictionary())
            continue;
        for (const std::string &name : names.getKeys()) {
            if (!known.hasKey(name))
                known.replaceKey(name, names.getKey(name));
        }
    }
    return true;
}

// The pages in their order, each reduced to what is its own. QPdfWriter gives every page its
// own resource dictionary, media box and (empty) annotation array, and qpdf keeps every
// object it has read until it is done: for a report of thousands of pages those would take
// most of its memory. The pages inherit one resource dictionary and one media box from the
// page tree instead, as PDF provides; a page whose resources use a name for something else,
// or whose paper differs, keeps its own. QPdfWriter refers to a page's resources and
// annotations from that page alone, so once the page lets go of them they are emptied at
// once, and qpdf neither keeps nor writes them.
std::vector<QPDFObjectHandle> sharePageAttributes(QPDF &pdf)
{
    QPDFObjectHandle tree = pdf.getRoot().getKey("/Pages");
    QPDFObjectHandle kids = tree.getKey("/Kids");
    if (!kids.isArray())
        throw std::runtime_error("Das Seitenverzeichnis fehlt.");
    // A page tree that already hands attributes down is left as it is.
    const bool shareResources = !tree.hasKey("/Resources");
    const bool shareBox = !tree.hasKey("/MediaBox");
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle box;
    // qpdf keeps each name it reads as an object of its own, with its bookkeeping: the pages
    // and their contents share one of each instead.
    QPDFObjectHandle pageType = QPDFObjectHandle::newName("/Page");
    QPDFObjectHandle flate = QPDFObjectHandle::newName("/FlateDecode");
    // Another page that refers to an emptied object finds null there: nothing of its own.
    auto empty = [&pdf](QPDFObjectHandle object) {
        if (object.isIndirect())
            pdf.replaceObject(object.getObjGen(), QPDFObjectHandle::newNull());
    };

    std::vector<QPDFObjectHandle> pages;
    const int count = kids.getArrayNItems();
    pages.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        QPDFObjectHandle page = kids.getArrayItem(i);
        // QPdfWriter hangs every page directly below the root.
        if (!page.isDictionaryOfType("/Page"))
            throw std::runtime_error("Das Seitenverzeichnis ist verschachtelt.");
        pages.push_back(page);
        page.replaceKey("/Type", pageType);
        QPDFObjectHandle content = page.getKey("/Contents");
        if (content.isStream()) {
            QPDFObjectHandle dict = content.getDict();
            if (dict.getKey("/Filter").isNameAndEquals("/FlateDecode"))
                dict.replaceKey("/Filter", flate);
        }

        QPDFObjectHandle own = page.getKey("/Resources");
        if (shareResources) {
            if (own.isNull()) {
                page.removeKey("/Resources");
            } else if (own.isDictionary() && mergeResources(resources, own)) {
                page.removeKey("/Resources");
                empty(own);
            }
        }
        QPDFObjectHandle paper = page.getKey("/MediaBox");
        if (shareBox && paper.isArray()) {
            if (!box.isInitialized())
                box = paper.isIndirect() ? paper : paper.shallowCopy();
            if (paper.unparseResolved() == box.unparseResolved())
                page.removeKey("/MediaBox");
        }
        QPDFObjectHandle annotations = page.getKey("/Annots");
        if (annotations.isNull() ||
            (annotations.isArray() && annotations.getArrayNItems() == 0)) {
            page.removeKey("/Annots");
            empty(annotations);
        }
    }
    if (shareResources && !resources.getKeys().empty())
        tree.replaceKey("/Resources", pdf.makeIndirectObject(resources));
    if (box.isInitialized())
        tree.replaceKey("/MediaBox", box);
    return pages;
}

// Moves the title page and the contents to the front and adds the outline (bookmarks), which
// QPdfWriter can't write itself.
Result<void> finishPdf(const QString &written, const QString &out, int frontPages,
                       const std::vector<OutlineItem> &outline)
{
    const QByteArray writtenName = QFile::encodeName(written);
    const QByteArray outName = QFile::encodeName(out);
    try {
        QPDF pdf;
        // qpdf describes every object it reads by the file's name: without one, thousands of
        // copies of a long temporary path stay out of memory. Its messages name the object.
        pdf.processFile("", QUtil::safe_fopen(writtenName.constData(), "rb"), true);
        std::vector<QPDFObjectHandle> pages = sharePageAttributes(pdf);
        if (size_t(frontPages) <= pages.size())
            std::rotate(pages.begin(), pages.end() - frontPages, pages.end());
        pdf.getRoot().getKey("/Pages").replaceKey("/Kids", QPDFObjectHandle::newArray(pages));

        QPDFObjectHandle outlines = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        outlines.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        QPDFObjectHandle previous;
        QPDFObjectHandle first;
        QPDFObjectHandle fit = QPDFObjectHandle::newName("/Fit");
        int count = 0;
        for (const OutlineItem &item : outline) {
            if (item.page < 1 || size_t(item.page) > pages.size())
                continue;
            QPDFObjectHandle entry = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            entry.replaceKey("/Title",
                             QPDFObjectHandle::newUnicodeString(item.title.toStdString()));
            entry.replaceKey("/Parent", outlines);
            QPDFObjectHandle destination = QPDFObjectHandle::newArray();
            destination.appendItem(pages[size_t(item.page) - 1]);
            destination.appendItem(fit);
            entry.replaceKey("/Dest", destination);
            if (previous.isInitialized()) {
                previous.replaceKey("/Next", entry);
                entry.replaceKey("/Prev", previous);
            } else {
                first = entry;
            }
            previous = entry;
            ++count;
        }
        if (count > 0) {
            outlines.replaceKey("/First", first);
            outlines.replaceKey("/Last", previous);
            outlines.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
            pdf.getRoot().replaceKey("/Outlines", outlines);
            pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }

        QPDFWriter writer(pdf, outName.constData());
        // Objects are copied as they stand; packing them into object streams would keep
        // them all in memory at once.
        writer.setObjectStreamMode(qpdf_o_disable);
        writer.write();
    } catch (const std::exception &e) {
        return Error{QStringLiteral("Die PDF-Datei „%1“ konnte nicht fertiggestellt werden: %2")
                         .arg(nativePath(out), QString::fromLocal8Bit(e.what()))};
    }
    return {};
}

Result<void> compilePdf(std::vector<EntrySummary> entries, const QString &out,
                        const CompileOptions &options)
{
    const QString folder = QFileInfo(out).absolutePath();
    // Written beside the target, so the finished file can replace it in one rename.
    QTemporaryFile pages(folder + QStringLiteral("/.lumaverbund-XXXXXX.pdf"));
    QTemporaryFile finished(folder + QStringLiteral("/.lumaverbund-XXXXXX.pdf"));
    if (!pages.open() || !finished.open()) {
        return Error{QStringLiteral("Im Ordner „%1“ kann keine Datei angelegt werden: %2")
                         .arg(nativePath(folder),
                              pages.isOpen() ? finished.errorString() : pages.errorString())};
    }
    finished.close();

    std::vector<OutlineItem> outline;
    int frontPages = 0;
    {
        QPdfWriter writer(&pages);
        writer.setTitle(kReportTitle);
        writer.setCreator(luve::kTitle);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        PdfCompiler compiler(writer, options);
        if (!compiler.isActive())
            return Error{QStringLiteral("Die PDF-Datei „%1“ kann nicht angelegt werden.")
                             .arg(nativePath(out))};
        const QList<IndexLine> persons = personIndex(entries, options.locale);
        const QList<IndexLine> keywords = keywordIndex(entries, options.locale);
        Result<std::vector<OutlineItem>> written =
            compiler.write(entries, persons, keywords, frontPages);
        if (!written)
            return Error{written.error()};
        outline = std::move(written.value());
    }
    // Done with before qpdf reads the pages, which takes the most memory of the whole run.
    entries = {};
    pages.flush();
    if (pages.error() != QFileDevice::NoError) {
        return Error{QStringLiteral("Die PDF-Datei „%1“ konnte nicht geschrieben werden: %2")
                         .arg(nativePath(out), pages.errorString())};
    }
    pages.close();

    Result<void> finishedPdf =
        finishPdf(pages.fileName(), finished.fileName(), frontPages, outline);
    if (!finishedPdf)
        return Error{finishedPdf.error()};
    if (std::rename(QFile::encodeName(finished.fileName()).constData(),
                    QFile::encodeName(out).constData()) != 0) {
        return Error{QStringLiteral("Die PDF-Datei „%1“ kann nicht angelegt werden: %2")
                         .arg(nativePath(out), QString::fromLocal8Bit(std::strerror(errno)))};
    }
    finished.setAutoRemove(false);
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                   QFile::ReadOther);
    return {};
}

// ---- HTML --------------------------------------------------------------------------------

const char *const kStyle = R"(
body { font-family: "DejaVu Serif", Georgia, serif; max-width: 48em; margin: 2em auto;
       padding: 0 1em; line-height: 1.45; color: #111; }
header.titel { text-align: center; margin: 4em 0; }
h1 { font-size: 2.2em; }
article { border-top: 1px solid #999; margin-top: 2.5em; }
h3 { font-size: 1em; margin-bottom: 0.3em; }
dl.angaben { display: grid; grid-template-columns: max-content 1fr; gap: 0.1em 1em; }
dl.angaben dt { font-weight: bold; }
dl.angaben dd { margin: 0; }
ul { margin-top: 0.2em; }
.autoren { font-style: italic; }
nav ol { padding-left: 1.5em; }
)";

QString entryId(int index)
{
    return QStringLiteral("eintrag-%1").arg(index + 1);
}

QString link(const QString &id, const QString &text)
{
    return QStringLiteral("<a href=\"#%1\">%2</a>").arg(id, htmlEscaped(text));
}

QString entryHtml(const ProjectRecord &r, const EntrySummary &summary, int index)
{
    QString html;
    const QString name = r.Name.simplified();
    html += QStringLiteral("<article id=\"%1\">\n<h2>%2</h2>\n")
                .arg(entryId(index),
                     htmlEscaped(name.isEmpty() ? summary.label()
                                                : summary.label() + QStringLiteral(" – ") + name));
    const std::pair<QString, const QString *> values[] = {
        {QStringLiteral("Fachbereich"), &r.fbnr},
        {QStringLiteral("Institutskennbuchstaben"), &r.instkenn},
        {QStringLiteral("Arbeitsbereichskennbuchstaben"), &r.abkenn},
        {QStringLiteral("Projektnummer"), &r.laufnr},
        {QStringLiteral("Drittmittelgeber"), &r.drittmittel},
        {QStringLiteral("Projektbezeichnung"), &r.Name},
    };
    html += QStringLiteral("<dl class=\"angaben\">\n");
    for (const auto &[label, value] : values) {
        html += QStringLiteral("<dt>%1:</dt><dd>%2</dd>\n").arg(label, htmlEscaped(*value));
    }
    html += QStringLiteral("</dl>\n<h3>Angaben zum Projekt:</h3>\n<div class=\"beschreibung\">\n");
    html += descriptionHtml(r.rtftext);
    html += QStringLiteral("</div>\n<h3>Sachregister-Einträge zum Projekt:</h3>\n<ul>\n");
    for (const QString &keyword : r.Register) {
        if (!keyword.isEmpty())
            html += QStringLiteral("<li>%1</li>\n").arg(htmlEscaped(keyword));
    }
    html += QStringLiteral("</ul>\n<h3>Beteiligte Wissenschaftler:</h3>\n<ul>\n");
    for (int row = 1; row < r.wissenschaftler.rowCount(); ++row) {
        if (r.wissenschaftler.isRowEmpty(row))
            continue;
        QStringList cells;
        for (const QString &cell : r.wissenschaftler.row(row)) {
            if (!cell.trimmed().isEmpty())
                cells.append(cell.trimmed());
        }
        html += QStringLiteral("<li>%1</li>\n").arg(htmlEscaped(cells.join(u' ')));
    }
    html += QStringLiteral("</ul>\n<h3>Veröffentlichungen:</h3>\n<ul>\n");
    for (int row = 1; row < r.veroeffentlichungen.rowCount(); ++row) {
        if (r.veroeffentlichungen.isRowEmpty(row))
            continue;
        html += QStringLiteral("<li><span class=\"autoren\">%1</span><br/>%2</li>\n")
                    .arg(htmlEscaped(r.veroeffentlichungen.cell(0, row)),
                         htmlEscaped(r.veroeffentlichungen.cell(1, row)));
    }
    html += QStringLiteral("</ul>\n</article>\n");
    return html;
}

QString indexHtml(const QString &id, const QString &title, const QList<IndexLine> &lines,
                  const std::vector<EntrySummary> &entries)
{
    QString html = QStringLiteral("<section id=\"%1\">\n<h2>%2</h2>\n<dl>\n").arg(id, title);
    for (const IndexLine &line : lines) {
        QStringList refs;
        for (int i : line.entries)
            refs.append(link(entryId(i), entries[size_t(i)].label()));
        html += QStringLiteral("<dt>%1</dt><dd>%2</dd>\n")
                    .arg(htmlEscaped(line.heading), refs.join(QStringLiteral(", ")));
    }
    html += QStringLiteral("</dl>\n</section>\n");
    return html;
}

Result<void> compileHtml(const std::vector<EntrySummary> &entries, const QString &out,
                         const CompileOptions &options)
{
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{QStringLiteral("Die HTML-Datei „%1“ kann nicht angelegt werden: %2")
                         .arg(nativePath(out), file.errorString())};
    }
    auto write = [&file](const QString &text) { file.write(text.toUtf8()); };

    write(
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                       "<title>%1</title>\n<style>")
            .arg(kReportTitle));
    write(QString::fromLatin1(kStyle));
    write(QStringLiteral("</style>\n</head>\n<body>\n<header class=\"titel\">\n<h1>%1</h1>\n"
                         "<p>%2</p>\n<p>%3</p>\n</header>\n")
              .arg(kReportTitle,
                   htmlEscaped(options.locale.toString(options.date, QLocale::LongFormat)),
                   entriesText(int(entries.size()))));

    write(QStringLiteral("<nav>\n<h2>%1</h2>\n<ol>\n").arg(kContents));
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString name = entries[i].name.simplified();
        write(QStringLiteral("<li>%1</li>\n")
                  .arg(link(entryId(int(i)),
                            name.isEmpty() ? entries[i].label()
                                           : entries[i].label() + QStringLiteral(" – ") + name)));
    }
    write(QStringLiteral("<li>%1</li>\n<li>%2</li>\n</ol>\n</nav>\n<main>\n")
              .arg(link(QStringLiteral("personen"), kPersonIndex),
                   link(QStringLiteral("stichworte"), kKeywordIndex)));

    for (size_t i = 0; i < entries.size(); ++i) {
        Result<ProjectRecord> record = rereadEntry(entries[i].path);
        if (!record) {
            file.cancelWriting();
            return Error{record.error()};
        }
        write(entryHtml(record.value(), entries[i], int(i)));
        if (options.progress)
            options.progress(int(i) + 1, int(entries.size()));
    }
    write(QStringLiteral("</main>\n"));
    write(indexHtml(QStringLiteral("personen"), kPersonIndex, personIndex(entries, options.locale),
                    entries));
    write(indexHtml(QStringLiteral("stichworte"), kKeywordIndex,
                    keywordIndex(entries, options.locale), entries));
    write(QStringLiteral("</body>\n</html>\n"));

    if (!file.commit()) {
        return Error{QStringLiteral("Die HTML-Datei „%1“ konnte nicht geschrieben werden: %2")
                         .arg(nativePath(out), file.errorString())};
    }
    return {};
}

} // namespace

QString codesLabel(const QString &fbnr, const QString &instkenn, const QString &abkenn,
                   const QString &laufnr)
{
    QStringList parts;
    for (const QString *code : {&fbnr, &instkenn, &abkenn, &laufnr}) {
        if (!code->trimmed().isEmpty())
            parts.append(code->trimmed());
    }
    return parts.isEmpty() ? QStringLiteral("(ohne Kennung)") : parts.join(u' ');
}

QString htmlEscaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += isUndisplayable(c) ? QChar(QChar::ReplacementCharacter) : c;
            break;
        }
    }
    return out;
}

QString descriptionHtml(const Description &description)
{
    QString html = QStringLiteral("<p>");
    auto closeParagraph = [&] { html += QStringLiteral("</p>\n<p>"); };
    for (const Run &run : description.runs()) {
        QString open;
        QString close;
        const ScriptLevel level = scriptLevel(run.attrs.color);
        if (run.attrs.bold) {
            open += QStringLiteral("<b>");
            close.prepend(QStringLiteral("</b>"));
        }
        if (run.attrs.italic) {
            open += QStringLiteral("<i>");
            close.prepend(QStringLiteral("</i>"));
        }
        if (level == ScriptLevel::Superscript) {
            open += QStringLiteral("<sup>");
            close.prepend(QStringLiteral("</sup>"));
        } else if (level == ScriptLevel::Subscript) {
            open += QStringLiteral("<sub>");
            close.prepend(QStringLiteral("</sub>"));
        }
        // Paragraph breaks split a run; each piece gets its own tags.
        const QStringView text(run.text);
        qsizetype start = 0;
        auto flush = [&](qsizetype end) {
            if (end <= start)
                return;
            QString piece;
            for (QChar c : text.sliced(start, end - start)) {
                if (run.attrs.isGreek()) {
                    if (const std::optional<QChar> greek = entities::unicodeGreekFor(c)) {
                        piece += *greek;
                        continue;
                    }
                }
                piece += c;
            }
            html += open + htmlEscaped(piece) + close;
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                flush(i);
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                closeParagraph();
                start = i + 1;
            }
        }
        flush(text.size());
    }
    if (html.endsWith(QStringLiteral("<p>")))
        html.chop(3);
    else
        html += QStringLiteral("</p>\n");
    // Empty paragraphs of blank lines carry nothing on a web page.
    html.replace(QStringLiteral("<p></p>\n"), QString());
    return html;
}

Result<void> compileReport(const QStringList &files, const QString &out, CompileFormat format,
                           CompileOutcome &outcome, const CompileOptions &options)
{
    outcome = CompileOutcome();
    std::vector<EntrySummary> entries = readSummaries(files, outcome);
    if (entries.empty()) {
        return Error{QStringLiteral("Keine der Dateien ließ sich als Projektdatei lesen; es "
                                    "wurde kein Bericht erstellt.")};
    }
    outcome.entries = int(entries.size());
    if (format == CompileFormat::Pdf)
        return compilePdf(std::move(entries), out, options);
    return compileHtml(entries, out, options);
}

} // namespace luve
