// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/descriptionedit.h"

#include "render/descriptionformat.h"
#include "ui/descriptionclipboard.h"
#include "ui/descriptiontyping.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace luve {

namespace {

// The format of the character at pos; at a paragraph end, the format of the break there.
QTextCharFormat formatAt(const QTextDocument &document, int pos)
{
    const QTextBlock block = document.findBlock(pos);
    if (!block.isValid())
        return {};
    if (pos == block.position() + block.length() - 1) {
        const QTextBlock next = block.next();
        return next.isValid() ? next.charFormat() : block.charFormat();
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(pos))
            return fragment.charFormat();
    }
    return block.charFormat();
}

} // namespace

DescriptionEdit::DescriptionEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);

    // The selection stays while another control has the focus (the buttons work on it) but
    // is not drawn then; it shows again when the description gets the focus back.
    QPalette p = palette();
    p.setBrush(QPalette::Inactive, QPalette::Highlight,
               p.brush(QPalette::Inactive, QPalette::Base));
    p.setBrush(QPalette::Inactive, QPalette::HighlightedText,
               p.brush(QPalette::Inactive, QPalette::Text));
    setPalette(p);
}

Description DescriptionEdit::description() const
{
    return readDescription(*document());
}

void DescriptionEdit::setDescription(const Description &description)
{
    // Inserted into the shown document, a long description would be laid out (and shaped)
    // whole as it arrives. A document no view knows of is filled without any layout; once
    // shown, it is laid out as far as it is seen, and the rest in idle time.
    QTextDocument *old = document();
    auto *doc = new QTextDocument(this);
    doc->setDefaultFont(old->defaultFont());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setDefaultStyleSheet(old->defaultStyleSheet());
    doc->setDefaultCursorMoveStyle(old->defaultCursorMoveStyle());
    doc->setDocumentMargin(old->documentMargin());
    doc->setIndentWidth(old->indentWidth());
    doc->setUseDesignMetrics(old->useDesignMetrics());
    doc->setMaximumBlockCount(old->maximumBlockCount());
    // The opened text is where the history begins: undo must not take it away.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    insertDescription(cursor, description);
    doc->setUndoRedoEnabled(old->isUndoRedoEnabled());
    doc->setModified(false);
    // No width until the view gives it one, so that making the layout lays nothing out; it
    // measures for the viewport, as the view's first document did.
    doc->setPageSize(QSizeF(0, 0));
    doc->documentLayout()->setPaintDevice(viewport());

    // The view forgets the old document's history without a word; say it is gone.
    old->clearUndoRedoStacks();
    // The view deletes a document of its own, not one of ours from an earlier load.
    const bool oursToDelete = old->parent() == this;
    setDocument(doc);
    emit documentReplaced(doc);
    if (oursToDelete)
        delete old;
    setTextCursor(QTextCursor(doc));
}

bool DescriptionEdit::isEmptyText() const
{
    return document()->isEmpty();
}

QTextCharFormat DescriptionEdit::reportedFormat() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return cursor.charFormat();
    return formatAt(*document(), cursor.selectionStart());
}

CharAttrs DescriptionEdit::currentAttrs() const
{
    return attrsFor(reportedFormat());
}

void DescriptionEdit::editFormats(const std::function<void(QTextCharFormat &)> &edit)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        QTextCharFormat format = cursor.charFormat();
        edit(format);
        setCurrentCharFormat(format);
        return;
    }
    // Each run is written from its own format, so that what the command doesn't change
    // (colour, face, size, ...) stays per character.
    const QList<FormatRange> ranges =
        formatRanges(*document(), cursor.selectionStart(), cursor.selectionEnd());
    QTextCursor writer(document());
    writer.beginEditBlock();
    for (const FormatRange &range : ranges) {
        QTextCharFormat format = range.format;
        edit(format);
        writer.setPosition(range.start);
        writer.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        writer.setCharFormat(format);
    }
    writer.endEditBlock();
}

void DescriptionEdit::toggleBold()
{
    const CharAttrs read = currentAttrs();
    editFormats([&](QTextCharFormat &f) {
        f.setFontWeight(read.bold ? QFont::Normal : QFont::Bold);
        f.setFontItalic(read.italic);
        f.setFontUnderline(read.underline);
        f.setFontStrikeOut(read.strikeout);
    });
    setFocus();
}

void DescriptionEdit::toggleItalic()
{
    const CharAttrs read = currentAttrs();
    editFormats([&](QTextCharFormat &f) {
        f.setFontWeight(read.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(!read.italic);
        f.setFontUnderline(read.underline);
        f.setFontStrikeOut(read.strikeout);
    });
    setFocus();
}

void DescriptionEdit::makeNormal()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        const int anchor = cursor.anchor();
        const int position = cursor.position();
        QTextCursor writer(document());
        writer.beginEditBlock();
        convertSymbolLetters(writer, cursor.selectionStart(), cursor.selectionEnd(), false);
        writer.endEditBlock();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    editFormats([](QTextCharFormat &f) {
        f.setFontWeight(QFont::Normal);
        f.setFontItalic(false);
        f.setFontUnderline(false);
        f.setFontStrikeOut(false);
        setFormatFace(f, kPlainFace);
        setFormatColor(f, clBlack);
    });
    setFocus();
}

void DescriptionEdit::toggleSuperscript()
{
    const Color color = currentAttrs().color == clRed ? clBlack : clRed;
    editFormats([&](QTextCharFormat &f) { setFormatColor(f, color); });
    setFocus();
}

void DescriptionEdit::toggleSubscript()
{
    const Color color = currentAttrs().color == clGreen ? clBlack : clGreen;
    editFormats([&](QTextCharFormat &f) { setFormatColor(f, color); });
    setFocus();
}

void DescriptionEdit::toggleGreek()
{
    const bool toGreek = currentAttrs().face != kSymbolFace;
    const QString face = toGreek ? kSymbolFace : kPlainFace;
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        editFormats([&](QTextCharFormat &f) { setFormatFace(f, face); });
        setFocus();
        return;
    }
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    QTextCursor writer(document());
    writer.beginEditBlock();
    // Letters leaving the Symbol face are shown as Latin again before the face changes, and
    // letters entering it as Greek afterwards; both only look at Symbol-face characters.
    if (!toGreek)
        convertSymbolLetters(writer, from, to, false);
    for (const FormatRange &range : formatRanges(*document(), from, to)) {
        QTextCharFormat format = range.format;
        setFormatFace(format, face);
        writer.setPosition(range.start);
        writer.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        writer.setCharFormat(format);
    }
    if (toGreek)
        convertSymbolLetters(writer, from, to, true);
    writer.endEditBlock();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    setFocus();
}

void DescriptionEdit::insertParagraphMark()
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format = reportedFormat();
    format.clearProperty(QTextFormat::ObjectType);
    // The mark is the three characters "<p>" whatever the caret's face: in the Symbol face
    // its p would be a Greek letter and the mark would be lost in the file.
    if (attrsFor(format).isGreek())
        setFormatFace(format, kPlainFace);
    cursor.beginEditBlock();
    cursor.insertText(QStringLiteral("<p>\r\n"), format);
    cursor.endEditBlock();
    setTextCursor(cursor);
    setFocus();
}

void DescriptionEdit::pasteFromClipboard()
{
    paste();
    setFocus();
}

bool DescriptionEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return carriesDescription(source) || QTextEdit::canInsertFromMimeData(source);
}

void DescriptionEdit::insertFromMimeData(const QMimeData *source)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat insertionFormat = reportedFormat();
    insertionFormat.clearProperty(QTextFormat::ObjectType);
    if (!pasteDescription(cursor, source, insertionFormat, acceptRichText()))
        return;
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *DescriptionEdit::createMimeDataFromSelection() const
{
    return copiedDescription(textCursor());
}

// The format that decides is the one the text control gives the typed text.
bool DescriptionEdit::typingInGreek() const
{
    return attrsFor(textCursor().charFormat()).isGreek();
}

void DescriptionEdit::keyPressEvent(QKeyEvent *event)
{
    const std::unique_ptr<QKeyEvent> replacement = rewrittenKeyPress(*event, typingInGreek());
    if (!replacement) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    QTextEdit::keyPressEvent(replacement.get());
    event->setAccepted(replacement->isAccepted());
}

void DescriptionEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const std::unique_ptr<QInputMethodEvent> replacement = rewrittenInput(*event, typingInGreek());
    if (!replacement) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QTextEdit::inputMethodEvent(replacement.get());
    event->setAccepted(replacement->isAccepted());
}

} // namespace luve
