// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QMenu;
class QMenuBar;
class QWidget;

namespace luve {

// The menu "&Bearbeiten": Rückgängig, Wiederherstellen, Ausschneiden, Kopieren, Einfügen and
// Alles auswählen. Each item does in the window's focused field what its key does there: the
// line edits and text fields with their own undo and clipboard, a grid with its cell editor's
// and then its own history. A field that answers a key itself gets it before the menu's
// shortcut, so one key press never does a thing twice.
QMenu *addEditMenu(QMenuBar *menuBar, QWidget *window);

} // namespace luve
