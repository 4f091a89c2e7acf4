#include "print/bookpdf.h"

#include "document/caption.h"
#include "print/report.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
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
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace luve {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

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
    Result<std::vector<OutlineItem>> write(const Compilation &compilation, int &frontPages)
    {
        const std::vector<EntrySummary> &entries = compilation.entries();
        const QList<IndexLine> &persons = compilation.persons();
        const QList<IndexLine> &keywords = compilation.keywords();
        const int contentsLines = int(entries.size()) + 2;
        const int perPage = contentsLinesPerPage();
        const int contentsPages = (contentsLines + perPage - 1) / perPage;
        frontPages = 1 + contentsPages;

        std::vector<OutlineItem> outline;
        outline.push_back({kContentsTitle, 2});
        std::vector<int> entryPage(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            Result<ProjectRecord> record = compilation.record(int(i));
            if (!record)
                return Error{record.error()};
            // Each entry's report is made, painted and dropped before the next is read.
            const std::unique_ptr<QTextDocument> report =
                buildReport(record.value(), m_options.date, reportLocale());
            const int first = m_pages.paintInPlace(*report);
            if (first == 0)
                return pageRefused();
            entryPage[i] = first + frontPages;
            outline.push_back({entryTitle(entries[i]), entryPage[i]});
            if (m_options.progress)
                m_options.progress(int(i) + 1, int(entries.size()));
        }

        const int personPage = paintIndex(kPersonIndexTitle, persons, entries, entryPage);
        const int keywordPage = paintIndex(kKeywordIndexTitle, keywords, entries, entryPage);
        if (personPage == 0 || keywordPage == 0)
            return pageRefused();
        outline.push_back({kPersonIndexTitle, personPage + frontPages});
        outline.push_back({kKeywordIndexTitle, keywordPage + frontPages});

        if (!paintTitlePage(int(entries.size())))
            return pageRefused();
        std::vector<std::pair<QString, int>> lines;
        for (size_t i = 0; i < entries.size(); ++i)
            lines.push_back({entryTitle(entries[i]), entryPage[i]});
        lines.push_back({kPersonIndexTitle, personPage + frontPages});
        lines.push_back({kKeywordIndexTitle, keywordPage + frontPages});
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
        p.drawText(top, Qt::AlignHCenter | Qt::AlignBottom, m_options.title);
        p.setFont(m_font);
        const QFontMetricsF metrics(m_font, &m_writer);
        QRectF line(0, top.bottom() + metrics.lineSpacing(), size.width(), metrics.lineSpacing());
        p.drawText(line, Qt::AlignHCenter, reportDate(m_options.date));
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
                p.drawText(QPointF(0, heading.ascent()), kContentsTitle);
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
        if (annotations.isNull() || (annotations.isArray() && annotations.getArrayNItems() == 0)) {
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

} // namespace

Result<void> writeBookPdf(Compilation compilation, const QString &out,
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
        writer.setTitle(options.title);
        writer.setCreator(luve::kTitle);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        PdfCompiler compiler(writer, options);
        if (!compiler.isActive())
            return Error{QStringLiteral("Die PDF-Datei „%1“ kann nicht angelegt werden.")
                             .arg(nativePath(out))};
        Result<std::vector<OutlineItem>> written = compiler.write(compilation, frontPages);
        if (!written)
            return Error{written.error()};
        outline = std::move(written.value());
    }
    // Done with before qpdf reads the pages, which takes the most memory of the whole run.
    compilation.release();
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

} // namespace luve
