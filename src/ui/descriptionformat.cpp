/*
 * Carries a description into and out of a document as plain text alone, since both format mappings
 * return defaults and displayChar changes nothing.
 */
#include "ui/descriptionformat.h"
#include <QTextCursor>
#include <QTextDocument>
namespace luve {
QTextCharFormat charFormatFor(const CharAttrs &) { return {}; }
CharAttrs attrsFor(const QTextCharFormat &) { return {}; }
QChar displayChar(QChar c, const CharAttrs &) { return c; }
void insertDescription(QTextCursor &cursor, const Description &d) { cursor.insertText(d.plainText()); }
Description readDescription(const QTextDocument &document) { return Description::plain(document.toPlainText()); }
} // namespace luve
