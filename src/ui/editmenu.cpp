// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/editmenu.h"

#include "ui/stringgrid.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace luve {

namespace {

// Builds the edit menu and carries out its commands in whichever field of the window has the
// focus. A triggered action goes to run, and opening the menu asks available for each action; both
// look the field up afresh through focusedField, so no field is remembered between commands. A
// command has a case in run, a case in available and an entry in the item table, and a new one
// needs all three.
enum class Command { Undo, Redo, Cut, Copy, Paste, SelectAll };

// The field a command works on: the window's focused widget, seen as what it edits.
struct Field
{
    // At most one of these is set. All stay null when nothing has the focus or the focused widget
    // is of another kind; run then does nothing and available says no.
    StringGrid *grid = nullptr;
    QLineEdit *line = nullptr;
    QTextEdit *text = nullptr;
    QPlainTextEdit *plain = nullptr;
};

Field focusedField(QWidget *window)
{
    Field field;
    // This is the window's own focus child, which can be null; the loop and the casts below all
    // accept that.
    QWidget *focus = window->focusWidget();
    // A cell editor belongs to its grid, which decides between the editor and its history.
    for (QWidget *w = focus; w && w != window; w = w->parentWidget()) {
        // The walk starts at the focused widget itself, so a grid is found whether it has the
        // focus or one of its descendants does. Returning here keeps a cell's line edit from being
        // taken for a field of its own.
        if (auto *grid = qobject_cast<StringGrid *>(w)) {
            field.grid = grid;
            return field;
        }
    }
    // A combo box that can't be edited has no line edit, so `line` stays null and the casts below
    // fail too, leaving the field empty.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        field.line = combo->lineEdit();
    else
        field.line = qobject_cast<QLineEdit *>(focus);
    if (!field.line) {
        field.text = qobject_cast<QTextEdit *>(focus);
        field.plain = qobject_cast<QPlainTextEdit *>(focus);
    }
    return field;
}

void run(QWidget *window, Command command)
{
    // Looked up at the moment of the command, since the focus may have moved since the menu was
    // last open.
    const Field f = focusedField(window);
    switch (command) {
    // The order of the tests in each case doesn't matter, because focusedField sets at most one
    // pointer.
    case Command::Undo:
        if (f.grid)
            f.grid->undo();
        else if (f.line)
            f.line->undo();
        else if (f.text)
            f.text->undo();
        else if (f.plain)
            f.plain->undo();
        break;
    case Command::Redo:
        if (f.grid)
            f.grid->redo();
        else if (f.line)
            f.line->redo();
        else if (f.text)
            f.text->redo();
        else if (f.plain)
            f.plain->redo();
        break;
    case Command::Cut:
        if (f.grid)
            f.grid->cut();
        else if (f.line)
            f.line->cut();
        else if (f.text)
            f.text->cut();
        else if (f.plain)
            f.plain->cut();
        break;
    case Command::Copy:
        if (f.grid)
            f.grid->copy();
        else if (f.line)
            f.line->copy();
        else if (f.text)
            f.text->copy();
        else if (f.plain)
            f.plain->copy();
        break;
    case Command::Paste:
        if (f.grid)
            f.grid->paste();
        else if (f.line)
            f.line->paste();
        else if (f.text)
            f.text->paste();
        else if (f.plain)
            f.plain->paste();
        break;
    case Command::SelectAll:
        if (f.grid)
            f.grid->selectAll();
        else if (f.line)
            f.line->selectAll();
        else if (f.text)
            f.text->selectAll();
        else if (f.plain)
            f.plain->selectAll();
        break;
    }
}

bool clipboardHasText()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // mimeData() can be null, so it is checked first. Any format counts here, not just text; for
    // the text fields canPaste() narrows that down.
    return mime && (mime->hasText() || mime->hasHtml() || !mime->formats().isEmpty());
}

// Whether the command would do anything in the field, for the menu's look only.
bool available(QWidget *window, Command command)
{
    const Field f = focusedField(window);
    switch (command) {
    case Command::Undo:
        return (f.grid && f.grid->canUndo()) || (f.line && f.line->isUndoAvailable()) ||
               (f.text && f.text->document()->isUndoAvailable()) ||
               (f.plain && f.plain->document()->isUndoAvailable());
    case Command::Redo:
        return (f.grid && f.grid->canRedo()) || (f.line && f.line->isRedoAvailable()) ||
               (f.text && f.text->document()->isRedoAvailable()) ||
               (f.plain && f.plain->document()->isRedoAvailable());
    case Command::Cut:
    case Command::Copy: {
        // Copy needs just a selection, while Cut also needs a field that can be changed: selected
        // text in a read-only line enables Copy but not Cut. A grid counts as available for both
        // without a look at its selection.
        const bool cut = command == Command::Cut;
        return f.grid || (f.line && f.line->hasSelectedText() && !(cut && f.line->isReadOnly())) ||
               (f.text && f.text->textCursor().hasSelection() && !(cut && f.text->isReadOnly())) ||
               (f.plain && f.plain->textCursor().hasSelection() && !(cut && f.plain->isReadOnly()));
    }
    case Command::Paste:
        // The clipboard is tested first and applies to a grid as well, so Paste is greyed
        // everywhere when it is empty.
        return clipboardHasText() &&
               (f.grid || (f.line && !f.line->isReadOnly()) || (f.text && f.text->canPaste()) ||
                (f.plain && f.plain->canPaste()));
    case Command::SelectAll:
        return f.grid || f.line || f.text || f.plain;
    }
    return false;
}

// Ctrl+Y and Ctrl+Shift+Z on every platform, together with the platform's own keys.
QList<QKeySequence> keys(std::initializer_list<QKeySequence> ours, QKeySequence::StandardKey own)
{
    // The program's keys go first because a menu shows the first shortcut of an action.
    QList<QKeySequence> list(ours);
    for (const QKeySequence &key : QKeySequence::keyBindings(own)) {
        // Keeps a key from being listed twice. If the platform's only key for Redo is
        // Ctrl+Shift+Z, the list stays at Ctrl+Y and Ctrl+Shift+Z.
        if (!list.contains(key))
            list.append(key);
    }
    return list;
}

} // namespace

// The menu bar owns the returned menu, and the menu owns its actions. The window is both where the
// focus is looked up and the context of the connections, so they end when it is destroyed and the
// stored pointer isn't used afterwards.
QMenu *addEditMenu(QMenuBar *menuBar, QWidget *window)
{
    QMenu *menu = menuBar->addMenu(QCoreApplication::translate("luve::EditMenu", "&Bearbeiten"));
    menu->setObjectName(QStringLiteral("Bearbeiten1"));
    struct Item
    {
        const char *name;
        QString caption;
        Command command;
        QList<QKeySequence> shortcuts;
    };
    // The order here is the order in the menu.
    const Item items[] = {
        {"Rueckgaengig1", QCoreApplication::translate("luve::EditMenu", "&Rückgängig"),
         Command::Undo, keys({QKeySequence(Qt::CTRL | Qt::Key_Z)}, QKeySequence::Undo)},
        {"Wiederherstellen1", QCoreApplication::translate("luve::EditMenu", "&Wiederherstellen"),
         Command::Redo,
         keys({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
              QKeySequence::Redo)},
        {"Ausschneiden1", QCoreApplication::translate("luve::EditMenu", "&Ausschneiden"),
         Command::Cut, keys({QKeySequence(Qt::CTRL | Qt::Key_X)}, QKeySequence::Cut)},
        {"Kopieren1", QCoreApplication::translate("luve::EditMenu", "&Kopieren"), Command::Copy,
         keys({QKeySequence(Qt::CTRL | Qt::Key_C)}, QKeySequence::Copy)},
        {"Einfuegen1", QCoreApplication::translate("luve::EditMenu", "&Einfügen"), Command::Paste,
         keys({QKeySequence(Qt::CTRL | Qt::Key_V)}, QKeySequence::Paste)},
        {"AllesAuswaehlen1", QCoreApplication::translate("luve::EditMenu", "Alles a&uswählen"),
         Command::SelectAll, keys({QKeySequence(Qt::CTRL | Qt::Key_A)}, QKeySequence::SelectAll)},
    };
    QList<QPair<QAction *, Command>> actions;
    for (const Item &item : items) {
        QAction *action = menu->addAction(item.caption);
        action->setObjectName(QLatin1StringView(item.name));
        action->setShortcuts(item.shortcuts);
        // Copied out because the lambda outlives `items`, which is gone when this function
        // returns.
        const Command command = item.command;
        QObject::connect(action, &QAction::triggered, window,
                         [window, command] { run(window, command); });
        actions.append({action, command});
        // Divides the two history commands from the clipboard ones.
        if (item.command == Command::Redo)
            menu->addSeparator();
    }
    // Greyed while open, as the focused field stands; enabled again when closed, so that
    // the keys always reach run(), which asks the field itself.
    QObject::connect(menu, &QMenu::aboutToShow, window, [window, actions] {
        for (const auto &[action, command] : actions)
            action->setEnabled(available(window, command));
    });
    // A disabled action ignores its shortcut. Without this, Copy greyed for lack of a selection
    // would stay dead to Ctrl+C after the menu closed, even once text was selected.
    QObject::connect(menu, &QMenu::aboutToHide, window, [actions] {
        for (const auto &[action, command] : actions)
            action->setEnabled(true);
    });
    return menu;
}

} // namespace luve
