#include "ui/descriptionedit.h"
#include "ui/descriptionformat.h"
namespace luve {
DescriptionEdit::DescriptionEdit(QWidget *parent) : QTextEdit(parent) {}
Description DescriptionEdit::description() const { return readDescription(*document()); }
void DescriptionEdit::setDescription(const Description &) {}
bool DescriptionEdit::isEmptyText() const { return document()->isEmpty(); }
void DescriptionEdit::toggleBold() {}
void DescriptionEdit::toggleItalic() {}
void DescriptionEdit::makeNormal() {}
void DescriptionEdit::toggleSuperscript() {}
void DescriptionEdit::toggleSubscript() {}
void DescriptionEdit::toggleGreek() {}
void DescriptionEdit::insertParagraphMark() {}
void DescriptionEdit::pasteFromClipboard() {}
CharAttrs DescriptionEdit::currentAttrs() const { return {}; }
bool DescriptionEdit::canInsertFromMimeData(const QMimeData *s) const { return QTextEdit::canInsertFromMimeData(s); }
void DescriptionEdit::insertFromMimeData(const QMimeData *s) { QTextEdit::insertFromMimeData(s); }
} // namespace luve
