// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QTextEdit>

#include <functional>

namespace luve {

// The description's text widget (`rtftext`). It shows the description by the rules of
// render/descriptionformat.h and carries the formatting commands of the eight buttons; each
// works on the selection, or at the cursor for what is typed next when nothing is selected,
// and gives the widget the focus. Its clipboard (descriptionclipboard.h) and the rewriting of
// typed text (descriptiontyping.h) live in units of their own.
class DescriptionEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit DescriptionEdit(QWidget *parent = nullptr);

    Description description() const;
    void setDescription(const Description &description); // replaces the content, caret at start
    bool isEmptyText() const;                            // no character at all

    // The formatting commands. Each reads the one value reported for the selection (or the
    // cursor) and writes the attribute back, as the buttons do.
    void toggleBold();
    void toggleItalic();
    void makeNormal();          // no style, face "Times New Roman", explicit black; size stays
    void toggleSuperscript();   // red <-> explicit black; green becomes red
    void toggleSubscript();     // green <-> explicit black; red becomes green
    void toggleGreek();         // face "Symbol" <-> "Times New Roman"
    void insertParagraphMark(); // "<p>" CR LF over the selection
    void pasteFromClipboard();

    // The model attributes at the cursor (or reported for the selection).
    CharAttrs currentAttrs() const;

signals:
    // setDescription() puts a new document in place; what watches the old one follows
    // (the old one is deleted right after).
    void documentReplaced(QTextDocument *document);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    // The format whose attributes the commands read: the selection's first character, or the
    // caret's format (including attributes set at the caret) when nothing is selected.
    QTextCharFormat reportedFormat() const;
    // Changes the format of every selected character (the paragraph breaks included), or the
    // caret's format when nothing is selected.
    void editFormats(const std::function<void(QTextCharFormat &)> &edit);
    bool typingInGreek() const;
};

} // namespace luve
