#include "print/bookpdf.h"

#include "base/outputfile.h"
#include "base/xmltext.h"
#include "document/caption.h"
#include "document/checks.h"
#include "print/report.h"
#include "render/descriptionformat.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cmath>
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

// ---- the page ----------------------------------------------------------------------------

// Everything is laid out in points. At the PDF's usual 1200 dots per inch a text layout
// overflows after some 2,800 pages, which one long description reaches; in points it holds
// more than 40,000.
constexpr int kResolution = kLayoutResolution;
constexpr QSizeF kPaper(595.276, 841.890); // A4
constexpr qreal kLeft = 70.87;             // 25 mm
constexpr qreal kRight = 56.69;            // 20 mm
constexpr qreal kTop = 70.87;
constexpr qreal kBottom = 62.36; // 22 mm
constexpr qreal kHeadBaseline = 45.35;
constexpr qreal kFootBaseline = kPaper.height() - 34.0;
const QRectF kBody(kLeft, kTop, kPaper.width() - kLeft - kRight, kPaper.height() - kTop - kBottom);

constexpr qreal kBodySize = 10;
const QString kSerif = QStringLiteral("DejaVu Serif");
const QString kSans = QStringLiteral("DejaVu Sans");

// Qt's shaping draws "ff" and "fi" as one ligature glyph, and the text layer then holds the
// ligature's code point: a search for "Wasserstoff" would find nothing.
QFont bookFont(const QString &family, qreal points, bool bold = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Qt takes the margins, indents and line heights of a text document in pixels of 96 dots per
// inch and scales them to the device: the book gives them in points.
constexpr qreal px(qreal points)
{
    return points * 96.0 / kResolution;
}

// Block property: a heading that must not stand alone at the foot of a page.
constexpr int kKeepWithNext = QTextFormat::UserProperty + 0x4b57;

// Characters no program can show become U+FFFD, as on the web page.
QString printable(QString text)
{
    for (QChar &c : text) {
        if (isUndisplayable(c))
            c = QChar(QChar::ReplacementCharacter);
    }
    return xmlSafeText(text);
}

// Where something stands in the finished book: its printed page number and its distance from
// the top of the paper, in points.
struct Place
{
    int page = 0;
    qreal y = 0;
};

Error pageRefused()
{
    return Error{QStringLiteral("Der Bericht konnte nicht in die PDF-Datei gezeichnet werden.")};
}

// Paints documents one after another on the book's pages, each below the one before it, or
// from the top of a new page; draws the running head and the page number on every page.
class Pager
{
public:
    explicit Pager(QPdfWriter &writer, const QString &title) : m_writer(writer), m_title(title)
    {
        m_painter.begin(&writer);
        m_headFont = bookFont(kSans, 8);
    }

    bool isActive() const { return m_painter.isActive(); }
    QPainter &painter() { return m_painter; }
    bool finish() { return m_painter.end(); }

    // The printed number the next page gets.
    void setNextNumber(int number) { m_number = number - 1; }

    // Starts a page; its running head names section. A page without a number (the title page)
    // has no head either.
    bool newPage(const QString &section, bool numbered = true)
    {
        if (m_pages > 0 && !m_writer.newPage())
            return false;
        ++m_pages;
        ++m_number;
        m_y = 0;
        if (!numbered)
            return true;
        m_painter.setPen(Qt::black);
        m_painter.setFont(m_headFont);
        const QFontMetricsF metrics(m_headFont, &m_writer);
        const qreal sectionWidth = metrics.horizontalAdvance(section);
        const qreal titleRoom = std::max(0.0, kBody.width() - sectionWidth - 24);
        m_painter.drawText(QPointF(kBody.left(), kHeadBaseline),
                           metrics.elidedText(m_title, Qt::ElideRight, titleRoom));
        m_painter.drawText(QPointF(kBody.right() - sectionWidth, kHeadBaseline), section);
        m_painter.setPen(QPen(Qt::black, 0.4));
        m_painter.drawLine(QPointF(kBody.left(), kHeadBaseline + 5),
                           QPointF(kBody.right(), kHeadBaseline + 5));
        const QString number = QString::number(m_number);
        m_painter.setFont(bookFont(kSerif, 9));
        const QFontMetricsF numberMetrics(m_painter.font(), &m_writer);
        m_painter.drawText(QPointF(kBody.center().x() - numberMetrics.horizontalAdvance(number) / 2,
                                   kFootBaseline),
                           number);
        return true;
    }

    // Lays the document out in the body of the pages and paints it: from the top of a new page,
    // or below what the current page holds. Headings marked to keep with what follows never end
    // a page. The places of the document's blocks are known afterwards (place()).
    Result<void> flow(QTextDocument &document, bool fromNewPage, const QString &section, qreal gap)
    {
        document.setDocumentMargin(0);
        document.setPageSize(QSizeF(0, 0));
        document.documentLayout()->setPaintDevice(&m_writer);
        // Below what the page holds, if at least a line fits there.
        bool below =
            !fromNewPage && m_pages > 0 && m_y > 0 && m_y + gap + 3 * kBodySize < kBody.height();
        setTopMargin(document, below ? m_y + gap : 0);
        document.setPageSize(kBody.size());

        // Each round moves one heading that ended a page to the next one.
        for (int round = 0; round < 64; ++round) {
            QTextBlock heading = separatedHeading(document);
            if (!heading.isValid())
                break;
            while (heading.previous().isValid() &&
                   heading.previous().blockFormat().boolProperty(kKeepWithNext))
                heading = heading.previous();
            if (heading.previous() == document.firstBlock()) {
                if (!below)
                    break; // a page of headings alone: nothing better to do
                below = false;
                setTopMargin(document, 0);
            } else {
                QTextCursor cursor(heading);
                QTextBlockFormat format;
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.mergeBlockFormat(format);
            }
        }

        if (!layoutFits(document)) {
            return Error{QStringLiteral("Er füllte mehr als %1 Seiten, mehr als sich setzen "
                                        "lässt.")
                             .arg(mostLaidOutPages(kBody.height()))};
        }

        const qreal bottom =
            document.documentLayout()->blockBoundingRect(document.lastBlock()).bottom();
        const int last = std::max(0, int(std::ceil(bottom / kBody.height())) - 1);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        for (int page = 0; page <= last; ++page) {
            if ((page > 0 || !below) && !newPage(section))
                return pageRefused();
            if (page == 0)
                m_firstNumber = m_number;
            const qreal top = page * kBody.height();
            m_painter.save();
            m_painter.translate(kBody.left(), kBody.top() - top);
            context.clip = QRectF(QPointF(0, top), kBody.size());
            m_painter.setClipRect(context.clip);
            document.documentLayout()->draw(&m_painter, context);
            m_painter.restore();
        }
        m_y = bottom - last * kBody.height();
        return {};
    }

    // Where the block's first line stands, after flow().
    Place place(const QTextDocument &document, const QTextBlock &block) const
    {
        qreal y = document.documentLayout()->blockBoundingRect(block).top();
        if (block.layout() && block.layout()->lineCount() > 0)
            y = block.layout()->position().y() + block.layout()->lineAt(0).y();
        const int page = int(y / kBody.height());
        return {m_firstNumber + page, kBody.top() + y - page * kBody.height()};
    }

private:
    // The document's first block is an empty spacer (see newDocument()); the top margin of the
    // block after it sets where the text begins on the first page.
    static void setTopMargin(QTextDocument &document, qreal margin)
    {
        QTextCursor cursor(document.firstBlock().next());
        QTextBlockFormat format = cursor.blockFormat();
        format.setTopMargin(px(margin));
        cursor.setBlockFormat(format);
    }

    static int pageOf(qreal y) { return int(y / kBody.height()); }

    // The first heading whose last line stands on another page than the first line after it.
    static QTextBlock separatedHeading(const QTextDocument &document)
    {
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (!block.blockFormat().boolProperty(kKeepWithNext))
                continue;
            const QTextBlock next = block.next();
            const QTextLayout *own = block.layout();
            const QTextLayout *following = next.isValid() ? next.layout() : nullptr;
            if (!own || !following || own->lineCount() == 0 || following->lineCount() == 0)
                continue;
            const QTextLine end = own->lineAt(own->lineCount() - 1);
            const QTextLine start = following->lineAt(0);
            if (pageOf(own->position().y() + end.y()) !=
                pageOf(following->position().y() + start.y()))
                return block;
        }
        return {};
    }

    QPdfWriter &m_writer;
    QString m_title;
    QPainter m_painter;
    QFont m_headFont;
    int m_pages = 0;       // pages begun
    int m_number = 0;      // the printed number of the current page
    int m_firstNumber = 0; // the number of the page the last document began on
    qreal m_y = 0;         // how far the current page's body is filled
};

// ---- the documents -----------------------------------------------------------------------

// The formats of the book's text, made once.
struct Styles
{
    QTextCharFormat body;
    QTextCharFormat department;
    QTextCharFormat institute;
    QTextCharFormat entry;
    QTextCharFormat part;
    QTextCharFormat fields;
    QTextCharFormat fieldLabel;
    QTextCharFormat authors;

    Styles()
    {
        body.setFont(bookFont(kSerif, kBodySize));
        department.setFont(bookFont(kSans, 16, true));
        institute.setFont(bookFont(kSans, 13, true));
        entry.setFont(bookFont(kSans, 11.5, true));
        part.setFont(bookFont(kSans, 9, true));
        fields.setFont(bookFont(kSerif, 9));
        fieldLabel = fields;
        fieldLabel.setFontItalic(true);
        authors = body;
        authors.setFontItalic(true);
    }
};

// A document for the pager: its first block is an empty spacer that moves the text down to
// where the page before left off.
std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setUseDesignMetrics(true);
    document->setDefaultFont(bookFont(kSerif, kBodySize));
    document->setIndentWidth(px(14));
    QTextCursor cursor(document.get());
    QTextBlockFormat spacer;
    spacer.setLineHeight(0.01, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(spacer);
    return document;
}

QTextBlockFormat headingFormat(qreal top, qreal bottom)
{
    QTextBlockFormat format;
    format.setTopMargin(px(top));
    format.setBottomMargin(px(bottom));
    format.setNonBreakableLines(true);
    format.setProperty(kKeepWithNext, true);
    return format;
}

QTextBlockFormat paragraphFormat(qreal bottom = 3)
{
    QTextBlockFormat format;
    format.setBottomMargin(px(bottom));
    return format;
}

void addBlock(QTextCursor &cursor, const QTextBlockFormat &format, const QString &text,
              const QTextCharFormat &charFormat)
{
    cursor.insertBlock(format, charFormat);
    cursor.insertText(text, charFormat);
}

// The description in black: bold, italic, raised and lowered text as they are, Greek as
// Greek, one paragraph for each paragraph mark or line break, empty ones left out.
void addDescription(QTextCursor &cursor, const Description &description, const Styles &styles)
{
    const Description published = publishedDescription(description);
    bool open = false; // a paragraph has begun and holds text
    for (const Run &run : published.runs()) {
        QTextCharFormat format = styles.body;
        format.setFontWeight(run.attrs.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.attrs.italic);
        format.setFontUnderline(run.attrs.underline);
        format.setFontStrikeOut(run.attrs.strikeout);
        setScriptAlignment(format, run.attrs.color);
        const QString text =
            printable(run.attrs.isGreek() ? toGreekDisplay(run.text) : run.text.toString());
        qsizetype start = 0;
        auto flush = [&](qsizetype end) {
            if (end <= start)
                return;
            if (!open) {
                cursor.insertBlock(paragraphFormat(), styles.body);
                open = true;
            }
            cursor.insertText(text.sliced(start, end - start), format);
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                flush(i);
                open = false;
                start = i + 1;
            }
        }
        flush(text.size());
    }
}

void addList(QTextCursor &cursor, const QString &title, const QStringList &items,
             const Styles &styles)
{
    if (items.isEmpty())
        return;
    cursor.insertBlock(headingFormat(8, 2), styles.part);
    cursor.insertText(title, styles.part);
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    list.setIndent(1);
    QTextList *made = nullptr;
    for (const QString &item : items) {
        QTextBlockFormat format;
        format.setBottomMargin(px(1));
        cursor.insertBlock(format, styles.body);
        if (made)
            made->add(cursor.block());
        else
            made = cursor.createList(list);
        cursor.insertText(printable(item), styles.body);
    }
}

// An entry's document: the headings of the Fachbereich and Institut it opens, its own heading,
// its fields, the description and the lists. The positions are block numbers.
struct EntryDocument
{
    std::unique_ptr<QTextDocument> document;
    int department = -1;
    int institute = -1;
    int heading = 1;
};

EntryDocument entryDocument(const ProjectRecord &r, const EntrySummary &summary,
                            const DepartmentGroup *department, const InstituteGroup *institute,
                            const Styles &styles)
{
    EntryDocument made;
    made.document = newDocument();
    QTextCursor cursor(made.document.get());
    // One edit block: outside one, the cursor lays out each paragraph it writes to, for the
    // screen, only to have it laid out again for the page.
    cursor.beginEditBlock();
    int blocks = 1; // the spacer
    if (department) {
        addBlock(cursor, headingFormat(0, 10), printable(department->heading()), styles.department);
        made.department = blocks++;
    }
    if (institute) {
        addBlock(cursor, headingFormat(blocks > 1 ? 4 : 0, 6), printable(institute->name),
                 styles.institute);
        made.institute = blocks++;
    }
    addBlock(cursor, headingFormat(0, 2), printable(summary.heading()), styles.entry);
    made.heading = blocks++;

    QTextBlockFormat fieldsFormat;
    fieldsFormat.setBottomMargin(px(6));
    cursor.insertBlock(fieldsFormat, styles.fields);
    bool firstField = true;
    for (const auto &[label, value] : entryFields(r)) {
        if (!firstField)
            cursor.insertText(QStringLiteral(" · "), styles.fields);
        firstField = false;
        cursor.insertText(label + QStringLiteral(": "), styles.fieldLabel);
        cursor.insertText(printable(value), styles.fields);
    }

    addDescription(cursor, r.rtftext, styles);

    QStringList keywords;
    for (const QString &keyword : r.Register) {
        if (!keyword.trimmed().isEmpty())
            keywords.append(keyword.simplified());
    }
    addList(cursor, kKeywordsTitle, keywords, styles);
    QStringList scientists;
    for (int row = 1; row < r.wissenschaftler.rowCount(); ++row) {
        const QString line = scientistLine(r.wissenschaftler, row);
        if (!line.isEmpty())
            scientists.append(line);
    }
    addList(cursor, kScientistsTitle, scientists, styles);

    bool titled = false;
    for (int row = 1; row < r.veroeffentlichungen.rowCount(); ++row) {
        const auto [authors, title] = publication(r.veroeffentlichungen, row);
        if (authors.isEmpty() && title.isEmpty())
            continue;
        if (!titled) {
            cursor.insertBlock(headingFormat(8, 2), styles.part);
            cursor.insertText(kPublicationsTitle, styles.part);
            titled = true;
        }
        // A hanging indent: the lines after the first stand in from the authors.
        QTextBlockFormat format;
        format.setLeftMargin(px(14));
        format.setTextIndent(px(-14));
        format.setBottomMargin(px(2));
        cursor.insertBlock(format, styles.body);
        cursor.insertText(printable(authors), styles.authors);
        if (!authors.isEmpty() && !title.isEmpty())
            cursor.insertText(QStringLiteral(": "), styles.body);
        cursor.insertText(printable(title), styles.body);
    }
    cursor.endEditBlock();
    return made;
}

// An index: each line a heading and the entries it leads to, with their pages.
std::unique_ptr<QTextDocument> indexDocument(const QString &title, const QList<IndexLine> &lines,
                                             const std::vector<EntrySummary> &entries,
                                             const std::vector<int> &entryPage,
                                             const Styles &styles)
{
    auto document = newDocument();
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    addBlock(cursor, headingFormat(0, 10), title, styles.department);
    for (const IndexLine &line : lines) {
        QStringList refs;
        for (int i : line.entries) {
            // A reference is never broken over two lines.
            refs.append(QStringLiteral("%1 (S. %2)")
                            .arg(entries[size_t(i)].label(), QString::number(entryPage[size_t(i)]))
                            .replace(u' ', QChar::Nbsp));
        }
        QTextBlockFormat format;
        format.setLeftMargin(px(14));
        format.setTextIndent(px(-14));
        format.setBottomMargin(px(1));
        cursor.insertBlock(format, styles.body);
        cursor.insertText(printable(line.heading) + QStringLiteral(": ") +
                              refs.join(QStringLiteral("; ")),
                          styles.body);
    }
    cursor.endEditBlock();
    return document;
}

// ---- the contents ------------------------------------------------------------------------

// One line of the contents: its text, its level (0: Fachbereich or index, 1: Institut or
// entry, 2: entry in an Institut) and the page it leads to.
struct ContentsLine
{
    QString text;
    int level = 0;
    bool strong = false;
    int page = 0;
};

// Sets the contents out page by page, each title wrapped in the room its page number leaves.
// Counting and painting take the same road, so the pages counted are the pages painted.
class ContentsPages
{
public:
    explicit ContentsPages(QPaintDevice *device) : m_device(device)
    {
        m_font = bookFont(kSerif, kBodySize);
        m_strong = bookFont(kSans, kBodySize, true);
        m_heading = bookFont(kSans, 16, true);
    }

    int count(const std::vector<ContentsLine> &lines) { return run(lines, nullptr); }
    bool paint(const std::vector<ContentsLine> &lines, Pager &pager)
    {
        return run(lines, &pager) > 0;
    }

private:
    // Returns the number of pages; 0 when a page was refused.
    int run(const std::vector<ContentsLine> &lines, Pager *pager)
    {
        const QFontMetricsF numbers(m_font, m_device);
        const qreal numberRoom = numbers.horizontalAdvance(QStringLiteral("00000")) + 8;
        const QFontMetricsF heading(m_heading, m_device);
        int pages = 0;
        qreal y = 0;
        auto startPage = [&]() {
            ++pages;
            if (pager && !pager->newPage(kContentsTitle))
                return false;
            y = 0;
            if (pages == 1) {
                if (pager) {
                    pager->painter().setFont(m_heading);
                    pager->painter().drawText(QPointF(kBody.left(), kBody.top() + heading.ascent()),
                                              kContentsTitle);
                }
                y = heading.lineSpacing() + 10;
            }
            return true;
        };
        if (!startPage())
            return 0;
        for (const ContentsLine &line : lines) {
            const QFont &font = line.strong ? m_strong : m_font;
            const qreal indent = line.level * 14;
            QTextLayout layout(printable(line.text), font, m_device);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            qreal height = 0;
            for (QTextLine text = layout.createLine(); text.isValid(); text = layout.createLine()) {
                text.setLineWidth(kBody.width() - indent - numberRoom);
                text.setPosition(QPointF(0, height));
                height += text.height();
            }
            layout.endLayout();
            const qreal before = line.strong && y > 0 ? 6 : 0;
            if (y + before + height > kBody.height() && y > 0) {
                if (!startPage())
                    return 0;
            } else {
                y += before;
            }
            if (pager) {
                QPainter &p = pager->painter();
                p.setPen(Qt::black);
                layout.draw(&p, QPointF(kBody.left() + indent, kBody.top() + y));
                const QTextLine last = layout.lineAt(layout.lineCount() - 1);
                const QString number = QString::number(line.page);
                const QFontMetricsF metrics(font, m_device);
                p.setFont(font);
                p.drawText(QPointF(kBody.right() - metrics.horizontalAdvance(number),
                                   kBody.top() + y + last.y() + last.ascent()),
                           number);
            }
            y += height + 1;
        }
        return pages;
    }

    QPaintDevice *m_device;
    QFont m_font;
    QFont m_strong;
    QFont m_heading;
};

// ---- the outline -------------------------------------------------------------------------

struct OutlineItem
{
    QString title;
    Place place;
    int level = 0; // 0: at the top; 1 below the item of level 0 before it; and so on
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

// qpdf's end of the line: the finished PDF into the output's device, every write checked. A
// file qpdf opened itself would let the failure of its last flush pass unseen.
class DevicePipeline : public Pipeline
{
public:
    explicit DevicePipeline(QIODevice &device) : Pipeline("output", nullptr), m_device(device) {}

    void write(unsigned char const *data, size_t length) override
    {
        if (m_device.write(reinterpret_cast<const char *>(data), qint64(length)) != qint64(length))
            throw std::runtime_error("Schreibfehler");
    }
    void finish() override {}

private:
    QIODevice &m_device;
};

// Moves the title page and the contents to the front and adds the outline (bookmarks), which
// QPdfWriter can't write itself, into the output file out.
Result<void> finishPdf(const QString &written, OutputFile &out, int frontPages,
                       const std::vector<OutlineItem> &outline)
{
    const QByteArray writtenName = QFile::encodeName(written);
    try {
        QPDF pdf;
        // qpdf describes every object it reads by the file's name: without one, thousands of
        // copies of a long temporary path stay out of memory. Its messages name the object.
        pdf.processFile("", QUtil::safe_fopen(writtenName.constData(), "rb"), true);
        std::vector<QPDFObjectHandle> pages = sharePageAttributes(pdf);
        if (size_t(frontPages) <= pages.size())
            std::rotate(pages.begin(), pages.end() - frontPages, pages.end());
        pdf.getRoot().getKey("/Pages").replaceKey("/Kids", QPDFObjectHandle::newArray(pages));

        QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        root.replaceKey("/Type", QPDFObjectHandle::newName("/Outlines"));
        // The open items from the top down: each with its last child and its count.
        struct Open
        {
            QPDFObjectHandle item;
            QPDFObjectHandle last;
            int children = 0;
        };
        std::vector<Open> open{{root, {}, 0}};
        QPDFObjectHandle xyz = QPDFObjectHandle::newName("/XYZ");
        auto close = [&open]() {
            Open &done = open.back();
            if (done.children > 0) {
                done.item.replaceKey("/Last", done.last);
                done.item.replaceKey("/Count", QPDFObjectHandle::newInteger(done.children));
            }
            open.pop_back();
        };
        for (const OutlineItem &item : outline) {
            if (item.place.page < 1 || size_t(item.place.page) > pages.size())
                continue;
            while (int(open.size()) > item.level + 1)
                close();
            Open &parent = open.back();
            QPDFObjectHandle entry = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            entry.replaceKey(
                "/Title", QPDFObjectHandle::newUnicodeString(printable(item.title).toStdString()));
            entry.replaceKey("/Parent", parent.item);
            QPDFObjectHandle destination = QPDFObjectHandle::newArray();
            destination.appendItem(pages[size_t(item.place.page) - 1]);
            destination.appendItem(xyz);
            destination.appendItem(QPDFObjectHandle::newNull());
            destination.appendItem(
                QPDFObjectHandle::newReal(double(kPaper.height() - item.place.y + 4), 1));
            destination.appendItem(QPDFObjectHandle::newNull());
            entry.replaceKey("/Dest", destination);
            if (parent.last.isInitialized()) {
                parent.last.replaceKey("/Next", entry);
                entry.replaceKey("/Prev", parent.last);
            } else {
                parent.item.replaceKey("/First", entry);
            }
            parent.last = entry;
            ++parent.children;
            open.push_back({entry, {}, 0});
        }
        while (open.size() > 1)
            close();
        if (open.front().children > 0) {
            root.replaceKey("/Last", open.front().last);
            root.replaceKey("/Count", QPDFObjectHandle::newInteger(open.front().children));
            pdf.getRoot().replaceKey("/Outlines", root);
            pdf.getRoot().replaceKey("/PageMode", QPDFObjectHandle::newName("/UseOutlines"));
        }

        DevicePipeline output(out.device());
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&output);
        // Objects are copied as they stand; packing them into object streams would keep
        // them all in memory at once.
        writer.setObjectStreamMode(qpdf_o_disable);
        // The page streams are compressed already: copied as they are, not unpacked and packed
        // again, which took a quarter of the whole run.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.write();
    } catch (const std::exception &e) {
        // A failed write has its cause from the system; anything else is qpdf's.
        Result<void> finished = out.finish();
        if (!finished)
            return finished;
        return Error{QStringLiteral("Die PDF-Datei „%1“ konnte nicht fertiggestellt werden: %2")
                         .arg(nativePath(out.path()), QString::fromLocal8Bit(e.what()))};
    }
    return {};
}

void paintTitlePage(QPainter &p, const CompileOptions &options, int entryCount)
{
    p.setPen(Qt::black);
    QRectF used;
    p.setFont(bookFont(kSans, 26, true));
    p.drawText(QRectF(kBody.left(), kPaper.height() * 0.28, kBody.width(), 200),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, printable(options.title), &used);
    if (!options.subtitle.isEmpty()) {
        p.setFont(bookFont(kSerif, 14));
        p.drawText(QRectF(kBody.left(), used.bottom() + 16, kBody.width(), 120),
                   Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, printable(options.subtitle));
    }
    p.setFont(bookFont(kSerif, 11));
    p.drawText(QRectF(kBody.left(), kPaper.height() * 0.62, kBody.width(), 60),
               Qt::AlignHCenter | Qt::AlignTop,
               reportDate(options.date) + u'\n' + entriesText(entryCount));
}

// The entries, then the indexes, then the title page and the contents: the last two are moved
// to the front afterwards, once the entries' pages are known.
Result<std::vector<OutlineItem>> writeBook(const Compilation &compilation,
                                           const CompileOptions &options, QPdfWriter &writer,
                                           Pager &pager, int &frontPages)
{
    const std::vector<EntrySummary> &entries = compilation.entries();
    const QList<DepartmentGroup> &departments = compilation.departments();

    std::vector<ContentsLine> contents;
    for (const DepartmentGroup &department : departments) {
        contents.push_back({department.heading(), 0, true});
        for (const InstituteGroup &institute : department.institutes) {
            const bool named = !institute.name.isEmpty();
            if (named)
                contents.push_back({institute.name, 1});
            for (int i = institute.first; i < institute.end; ++i)
                contents.push_back({entries[size_t(i)].heading(), named ? 2 : 1});
        }
    }
    contents.push_back({kPersonIndexTitle, 0, true});
    contents.push_back({kKeywordIndexTitle, 0, true});
    ContentsPages contentsPages(&writer);
    frontPages = 1 + contentsPages.count(contents);

    std::vector<OutlineItem> outline;
    outline.push_back({kContentsTitle, {2, kBody.top()}, 0});
    pager.setNextNumber(frontPages + 1);
    const Styles styles;
    std::vector<int> entryPage(entries.size());
    size_t line = 0;
    for (const DepartmentGroup &department : departments) {
        bool firstInDepartment = true;
        for (const InstituteGroup &institute : department.institutes) {
            const bool named = !institute.name.isEmpty();
            bool firstInInstitute = true;
            for (int i = institute.first; i < institute.end; ++i) {
                const EntrySummary &summary = entries[size_t(i)];
                Result<ProjectRecord> record = compilation.record(i);
                if (!record)
                    return Error{record.error()};
                // Each entry's document is made, painted and dropped before the next is read.
                EntryDocument entry = entryDocument(
                    record.value(), summary, firstInDepartment ? &department : nullptr,
                    named && firstInInstitute ? &institute : nullptr, styles);
                QTextDocument &document = *entry.document;
                Result<void> flowed =
                    pager.flow(document, firstInDepartment, department.heading(), 18);
                if (!flowed) {
                    return Error{
                        QStringLiteral("Der Eintrag „%1“ aus „%2“ passt nicht in den "
                                       "Bericht. %3")
                            .arg(summary.heading(), nativePath(summary.path), flowed.error())};
                }
                auto placeOf = [&](int block) {
                    return pager.place(document, document.findBlockByNumber(block));
                };
                if (entry.department >= 0) {
                    const Place place = placeOf(entry.department);
                    contents[line++].page = place.page;
                    outline.push_back({department.heading(), place, 0});
                }
                if (entry.institute >= 0) {
                    const Place place = placeOf(entry.institute);
                    contents[line++].page = place.page;
                    outline.push_back({institute.name, place, 1});
                }
                const Place place = placeOf(entry.heading);
                entryPage[size_t(i)] = place.page;
                contents[line++].page = place.page;
                outline.push_back({summary.heading(), place, named ? 2 : 1});
                firstInDepartment = false;
                firstInInstitute = false;
                if (options.progress)
                    options.progress(i + 1, int(entries.size()));
            }
        }
    }

    for (const auto &[title, lines] : {std::pair{kPersonIndexTitle, &compilation.persons()},
                                       std::pair{kKeywordIndexTitle, &compilation.keywords()}}) {
        const std::unique_ptr<QTextDocument> index =
            indexDocument(title, *lines, entries, entryPage, styles);
        Result<void> flowed = pager.flow(*index, true, title, 0);
        if (!flowed)
            return Error{flowed.error()};
        const Place place = pager.place(*index, index->firstBlock().next());
        contents[line++].page = place.page;
        outline.push_back({title, place, 0});
    }

    pager.setNextNumber(1);
    if (!pager.newPage(QString(), false))
        return pageRefused();
    paintTitlePage(pager.painter(), options, int(entries.size()));
    pager.setNextNumber(2);
    if (!contentsPages.paint(contents, pager) || !pager.finish())
        return pageRefused();
    return outline;
}

} // namespace

Result<void> writeBookPdf(Compilation compilation, const QString &out,
                          const CompileOptions &options)
{
    OutputFile file(out, QStringLiteral("Die PDF-Datei"));
    // The pages as Qt paints them, before the title page and the contents are moved to the
    // front: a temporary file beside the target too, never committed.
    OutputFile pages(out, QStringLiteral("Die PDF-Datei"));
    if (Result<void> opened = pages.open(); !opened)
        return opened;
    if (Result<void> opened = file.open(); !opened)
        return opened;

    std::vector<OutlineItem> outline;
    int frontPages = 0;
    {
        QPdfWriter writer(&pages.device());
        writer.setTitle(printable(options.title));
        writer.setCreator(luve::kTitle);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        Pager pager(writer, printable(options.title));
        if (!pager.isActive())
            return file.failure(QStringLiteral("die Seiten lassen sich nicht zeichnen"));
        Result<std::vector<OutlineItem>> written =
            writeBook(compilation, options, writer, pager, frontPages);
        if (!written)
            return Error{written.error()};
        outline = std::move(written.value());
    }
    // Done with before qpdf reads the pages, which takes the most memory of the whole run.
    compilation.release();
    if (Result<void> finished = pages.finish(); !finished)
        return finished;

    if (Result<void> finished = finishPdf(pages.temporaryPath(), file, frontPages, outline);
        !finished)
        return finished;
    return file.commit();
}

} // namespace luve
