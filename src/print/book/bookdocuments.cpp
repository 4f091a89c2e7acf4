// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/book/bookdocuments.h"

#include "render/descriptionformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace luve::book {

// Turns one project record, or one index, into a QTextDocument that the pager can break into
// pages. Both builders start from newDocument, whose only block becomes block 0, a spacer, and
// then insert block after block at the end through one cursor. They count blocks as they go,
// because the numbers they hand back must match the document's own. The index prints page numbers,
// so the entries must have their places before it is built.
std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setUseDesignMetrics(true);
    document->setDefaultFont(bookFont(kSerif, kBodySize));
    // One indent level is as wide as the hanging indents below, so the text of a list at level 1
    // starts where the turned-over lines of a publication do.
    document->setIndentWidth(px(14));
    QTextCursor cursor(document.get());
    QTextBlockFormat spacer;
    spacer.setLineHeight(0.01, QTextBlockFormat::FixedHeight);
    // A new document already has one block, so this formats it instead of inserting another, which
    // would shift the block numbers counted below.
    cursor.setBlockFormat(spacer);
    return document;
}

namespace {

QTextBlockFormat headingFormat(qreal top, qreal bottom)
{
    QTextBlockFormat format;
    format.setTopMargin(px(top));
    format.setBottomMargin(px(bottom));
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
    // Starts after the current block and leaves that one as it is. The callers count one block for
    // each call, and insertText begins a new block at a line break, so text must not hold one.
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
        // Writes the text from start up to end, and begins a paragraph only when there is
        // something to put in it. open outlives the run, so a change to bold in mid-sentence stays
        // in the same paragraph. Runs "ab\r\n" and "cd" make two paragraphs: flush(2) writes "ab",
        // both marks close the paragraph, the empty piece between them is skipped, and "cd" opens
        // the next.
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
        // createList takes the block the cursor stands in as its first item, so the item's block
        // must be inserted before it, or the heading would get the bullet. Later blocks come with
        // a plain format, which belongs to no list, and have to be added.
        if (made)
            made->add(cursor.block());
        else
            made = cursor.createList(list);
        cursor.insertText(printable(item), styles.body);
    }
}

} // namespace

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
    // The number the next block will get. With both group headings these are 1 and 2 and the
    // entry's own is 3; with neither, the entry's is 1 and the others stay at -1. Counting ends at
    // the entry's heading, as the number of blocks after it varies.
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
    // Row 0 is not listed, so a table with just that row gives an empty list, for which addList
    // writes no heading either.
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
        // The heading waits for the first row that has authors or a title, so a table of blank
        // rows leaves no heading behind.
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

IndexDocument indexDocument(const QString &title, const QList<IndexLine> &lines,
                            const std::vector<EntrySummary> &entries,
                            const std::vector<Place> &entryPlace, const Styles &styles)
{
    IndexDocument made;
    made.document = newDocument();
    QTextCursor cursor(made.document.get());
    cursor.beginEditBlock();
    addBlock(cursor, headingFormat(0, 10), title, styles.department);
    // Block 0 is the spacer and block 1 the title, so the lines start at 2.
    int block = 2;
    for (const IndexLine &line : lines) {
        QString text = printable(line.heading) + QStringLiteral(": ");
        bool first = true;
        for (int i : line.entries) {
            if (!first)
                text += QStringLiteral("; ");
            first = false;
            // A reference is never broken over two lines.
            const QString ref =
                QStringLiteral("%1 (S. %2)")
                    .arg(entries[size_t(i)].label(), QString::number(entryPlace[size_t(i)].page))
                    .replace(u' ', QChar::Nbsp);
            // Taken before the reference is appended, so from is its first character and to the
            // one after its last. After "Abel: " a reference "A 3 (S. 7)" runs from 6 to 16, and
            // the next one, behind "; ", starts at 18. These hold in the block because the text is
            // inserted whole, with nothing before it.
            made.refs.push_back({block, int(text.size()), int(text.size() + ref.size()), i});
            text += ref;
        }
        QTextBlockFormat format;
        format.setLeftMargin(px(14));
        format.setTextIndent(px(-14));
        format.setBottomMargin(px(1));
        cursor.insertBlock(format, styles.body);
        cursor.insertText(text, styles.body);
        ++block;
    }
    cursor.endEditBlock();
    return made;
}

} // namespace luve::book
