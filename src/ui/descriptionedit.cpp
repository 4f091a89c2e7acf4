#include "ui/descriptionedit.h"

#include "markup/entities.h"
#include "ui/descriptionformat.h"
#include "ui/pastecleanup.h"

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QIODevice>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <optional>

namespace luve {

namespace {

constexpr quint32 kMimeVersion = 1;

QByteArray serialize(const Description &description)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMimeVersion << quint32(description.runs().size());
    for (const Run &run : description.runs()) {
        const CharAttrs &a = run.attrs;
        out << run.text << a.bold << a.italic << a.underline << a.strikeout << a.color.automatic
            << a.color.red << a.color.green << a.color.blue << a.face;
    }
    return bytes;
}

std::optional<Description> deserialize(const QByteArray &bytes)
{
    QDataStream in(bytes);
    quint32 version = 0;
    quint32 count = 0;
    in >> version >> count;
    if (in.status() != QDataStream::Ok || version != kMimeVersion)
        return std::nullopt;
    Description description;
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        CharAttrs a;
        in >> text >> a.bold >> a.italic >> a.underline >> a.strikeout >> a.color.automatic >>
            a.color.red >> a.color.green >> a.color.blue >> a.face;
        if (in.status() != QDataStream::Ok)
            return std::nullopt;
        description.append(text, a);
    }
    return description;
}

// The copied selection: our own description for pasting here, HTML and plain text for other
// programs. Everything is made only when asked for, as QTextEdit's own mime data does.
class DescriptionMimeData : public QMimeData
{
public:
    DescriptionMimeData(const QTextDocumentFragment &fragment, Description description)
        : m_fragment(fragment), m_description(std::move(description))
    {
    }

    QStringList formats() const override
    {
        return {DescriptionEdit::descriptionMimeType(), QStringLiteral("text/html"),
                QStringLiteral("text/plain")};
    }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType == DescriptionEdit::descriptionMimeType())
            return serialize(m_description);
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

struct FormatRange
{
    int start;
    int length;
    QTextCharFormat format;
};

// Every run of equal format in [from, to), the breaks between paragraphs included.
QList<FormatRange> formatRanges(const QTextDocument &document, int from, int to)
{
    QList<FormatRange> ranges;
    for (QTextBlock block = document.findBlock(from); block.isValid(); block = block.next()) {
        if (block.position() >= to)
            break;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = std::max(from, fragment.position());
            const int end = std::min(to, fragment.position() + fragment.length());
            if (start < end)
                ranges.append({start, end - start, fragment.charFormat()});
        }
        const int separator = block.position() + block.length() - 1;
        const QTextBlock next = block.next();
        if (next.isValid() && separator >= from && separator < to)
            ranges.append({separator, 1, next.charFormat()});
    }
    return ranges;
}

bool isGreekFormat(const QTextCharFormat &format)
{
    return attrsFor(format).isGreek();
}

void removeObjectCharacters(QString &text)
{
    text.removeIf([](QChar c) {
        return c == QChar::ObjectReplacementCharacter || c.unicode() == 0xfdd0 ||
               c.unicode() == 0xfdd1;
    });
}

QString shownAsGreek(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown)
        c = entities::unicodeGreekFor(c).value_or(c);
    return shown;
}

} // namespace

DescriptionEdit::DescriptionEdit(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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

QString DescriptionEdit::descriptionMimeType()
{
    return QStringLiteral("application/x-lumaverbund-description");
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

bool DescriptionEdit::convertSymbolLetters(QTextCursor &cursor, int from, int to, bool toGreek)
{
    struct Change
    {
        int start;
        QString text;
        QTextCharFormat format;
    };
    QList<Change> changes;
    QTextCursor reader(document());
    for (const FormatRange &range : formatRanges(*document(), from, to)) {
        if (!isGreekFormat(range.format))
            continue;
        reader.setPosition(range.start);
        reader.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        const QString text = reader.selectedText();
        QString converted = text;
        for (QChar &c : converted)
            c = toGreek ? entities::unicodeGreekFor(c).value_or(c)
                        : entities::symbolLetterForUnicode(c).value_or(c);
        if (converted != text)
            changes.append({range.start, converted, range.format});
    }
    // Same lengths in and out, so the positions taken above stay right.
    for (const Change &change : changes) {
        cursor.setPosition(change.start);
        cursor.setPosition(change.start + int(change.text.size()), QTextCursor::KeepAnchor);
        cursor.insertText(change.text, change.format);
    }
    return !changes.isEmpty();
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
    if (isGreekFormat(format))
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
    return source->hasFormat(descriptionMimeType()) || QTextEdit::canInsertFromMimeData(source);
}

void DescriptionEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    std::optional<Description> own;
    if (source->hasFormat(descriptionMimeType()))
        own = deserialize(source->data(descriptionMimeType()));
    const bool rich = !own && acceptRichText() && source->hasHtml();
    const bool plain = !own && !rich && source->hasText();
    if (!own && !rich && !plain)
        return;

    QTextCursor cursor = textCursor();
    QTextCharFormat insertionFormat = reportedFormat();
    insertionFormat.clearProperty(QTextFormat::ObjectType);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (own) {
        insertDescription(cursor, *own);
    } else if (rich) {
        cursor.setCharFormat(insertionFormat);
        insertRichText(cursor, source->html());
    } else {
        QString text = source->text();
        removeObjectCharacters(text);
        const int start = cursor.position();
        cursor.insertText(text, insertionFormat);
        QTextCursor writer(document());
        convertSymbolLetters(writer, start, cursor.position(), true);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

// Pasted rich text keeps its character formats, but only its text comes in: images and
// other objects are left out, and tables and lists give their paragraphs as plain paragraphs
// in the description's own paragraph format.
void DescriptionEdit::insertRichText(QTextCursor &cursor, const QString &html)
{
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(QTextDocumentFragment::fromHtml(html));

    QTextCharFormat breakFormat = cursor.charFormat();
    bool first = true;
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
        // A table or frame ends with an empty paragraph of the document's structure, not of
        // the pasted text.
        const QTextBlock previous = block.previous();
        if (block.length() == 1 && previous.isValid() &&
            scratch.frameAt(block.position()) != scratch.frameAt(previous.position()))
            continue;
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
            const Description cleaned = cleanPastedText(text, original);
            insertDescription(cursor, cleaned);
            breakFormat = charFormatFor(pastedAttrs(original));
        }
    }
}

QMimeData *DescriptionEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    return new DescriptionMimeData(
        cursor.selection(),
        readDescription(*document(), cursor.selectionStart(), cursor.selectionEnd()));
}

// A letter typed while the Symbol face is in force shows as Greek at once. The event's text is
// made Greek before the text control inserts it, so typing and undo work as for any text. The
// format that decides is the one the text control gives the typed text.
bool DescriptionEdit::typingInGreek() const
{
    return isGreekFormat(textCursor().charFormat());
}

void DescriptionEdit::keyPressEvent(QKeyEvent *event)
{
    const bool shiftEnter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                            event->modifiers().testFlag(Qt::ShiftModifier);
    const bool greek = !event->text().isEmpty() && typingInGreek();
    if (!shiftEnter && !greek) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // The description knows one kind of line break; Shift+Enter makes the same one as Enter.
    const Qt::KeyboardModifiers modifiers =
        shiftEnter ? event->modifiers() & ~Qt::ShiftModifier : event->modifiers();
    QKeyEvent replacement(event->type(), event->key(), modifiers,
                          greek ? shownAsGreek(event->text()) : event->text(),
                          event->isAutoRepeat(), ushort(event->count()));
    QTextEdit::keyPressEvent(&replacement);
    event->setAccepted(replacement.isAccepted());
}

void DescriptionEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (event->commitString().isEmpty() || !typingInGreek()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent replacement(event->preeditString(), event->attributes());
    replacement.setCommitString(shownAsGreek(event->commitString()), event->replacementStart(),
                                event->replacementLength());
    QTextEdit::inputMethodEvent(&replacement);
    event->setAccepted(replacement.isAccepted());
}

} // namespace luve
