// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/descriptionclipboard.h"

#include "markup/descriptionstream.h"
#include "render/descriptionformat.h"
#include "ui/pastecleanup.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <optional>

namespace luve {

namespace {

// Both members are snapshots taken when the copy is made, so later edits to the document don't
// change what a paste gets; only the conversion waits for retrieveData.
class DescriptionMimeData : public QMimeData
{
public:
    DescriptionMimeData(const QTextDocumentFragment &fragment, Description description)
        : m_fragment(fragment), m_description(std::move(description))
    {
    }

    QStringList formats() const override
    {
        // hasFormat and hasHtml answer from this list, so a type offered here needs its branch in
        // retrieveData, and the other way round.
        return {descriptionMimeType(), QStringLiteral("text/html"), QStringLiteral("text/plain")};
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType == descriptionMimeType())
            return descriptionToBytes(m_description);
        if (mimeType == QLatin1StringView("text/html"))
            return m_fragment.toHtml();
        if (mimeType == QLatin1StringView("text/plain"))
            return m_fragment.toPlainText();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    QTextDocumentFragment m_fragment;
    Description m_description;
};

void removeObjectCharacters(QString &text)
{
    // These characters stand for objects and frame borders, not text; left in, they would enter
    // the description as characters.
    text.removeIf([](QChar c) {
        return c == QChar::ObjectReplacementCharacter || c.unicode() == kFrameStart ||
               c.unicode() == kFrameEnd;
    });
}

// An empty paragraph that the document's structure makes, not the pasted text: a document
// keeps one before and after a table or frame, and an empty table cell holds one.
bool isStructuralParagraph(const QTextDocument &document, const QTextBlock &block)
{
    // A block's length counts its separator, so 1 means a paragraph without characters.
    if (block.length() != 1)
        return false;
    QTextFrame *frame = document.frameAt(block.position());
    const QTextBlock previous = block.previous();
    const QTextBlock next = block.next();
    // An empty last paragraph after a table has its previous block in the table's frame, so it is
    // dropped; an empty one between two paragraphs of the same frame stays.
    if ((previous.isValid() && document.frameAt(previous.position()) != frame) ||
        (next.isValid() && document.frameAt(next.position()) != frame))
        return true;
    // Cells of one table share its frame, so the neighbour test can't tell them apart. Equal first
    // and last positions mean the cell holds just this empty paragraph; a cell with two empty ones
    // has positions one apart.
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        const QTextTableCell cell = table->cellAt(block.position());
        return cell.isValid() && cell.firstPosition() == cell.lastPosition();
    }
    return false;
}

// Pasted rich text keeps the formats the project file can hold, and only its text comes in: images
// and other objects are left out, and tables and lists give their paragraphs as plain paragraphs in
// the description's own paragraph format.
void insertRichText(QTextCursor &cursor, const QString &html)
{
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(QTextDocumentFragment::fromHtml(html));

    // Starts as the caret's format and then follows the last text inserted, so a break after red
    // text is written in that text's format.
    QTextCharFormat breakFormat = cursor.charFormat();
    bool first = true;
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
        if (isStructuralParagraph(scratch, block))
            continue;
        // The break goes before each kept paragraph but the first: three paragraphs give two
        // breaks, the first joins the caret's line and nothing trails the last.
        if (!first)
            cursor.insertBlock(cursor.blockFormat(), breakFormat);
        first = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat original = fragment.charFormat();
            if (original.isImageFormat() || original.objectType() != QTextFormat::NoObject)
                continue;
            QString text = fragment.text();
            removeObjectCharacters(text);
            if (text.isEmpty())
                continue;
            // Only what the project file can hold comes in.
            insertDescription(cursor, cleanPastedText(text, original));
            breakFormat = charFormatFor(pastedAttrs(original));
        }
    }
}

} // namespace

// The caller owns the returned object.
QMimeData *copiedDescription(const QTextCursor &selection)
{
    return new DescriptionMimeData(
        selection.selection(), readDescription(*selection.document(), selection.selectionStart(),
                                               selection.selectionEnd()));
}

bool carriesDescription(const QMimeData *source)
{
    return source && source->hasFormat(descriptionMimeType());
}

bool pasteDescription(QTextCursor &cursor, const QMimeData *source,
                      const QTextCharFormat &insertionFormat, bool richText)
{
    if (!source)
        return false;
    // While own stays empty, the choice falls through to HTML and then text; with richText false,
    // a source holding both comes in as plain text.
    std::optional<Description> own;
    if (carriesDescription(source))
        own = descriptionFromBytes(source->data(descriptionMimeType()));
    const bool rich = !own && richText && source->hasHtml();
    const bool plain = !own && !rich && source->hasText();
    if (!own && !rich && !plain)
        return false;

    // One edit block makes the removal and the insertion a single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (own) {
        insertDescription(cursor, *own);
    } else if (rich) {
        // insertRichText takes its first break format from the cursor, so this must come before
        // it.
        cursor.setCharFormat(insertionFormat);
        insertRichText(cursor, source->html());
    } else {
        QString text = source->text();
        removeObjectCharacters(text);
        // Read after the selection is gone: five characters pasted at 10 give the range 10 to 15,
        // just the new text, for the Symbol-face conversion below.
        const int start = cursor.position();
        cursor.insertText(text, insertionFormat);
        QTextCursor writer(cursor.document());
        convertSymbolLetters(writer, start, cursor.position(), true);
    }
    cursor.endEditBlock();
    return true;
}

} // namespace luve
