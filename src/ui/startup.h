// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

#include <functional>

class QApplication;
class QWidget;

namespace luve {

class EntryDocument;
class TForm1;
struct RecoveredEntry;

// Loads Qt's own German texts (dialog buttons, file dialog) whatever language the
// environment asks for: the program speaks German only.
void installGermanTranslations(QApplication &app);

// Offers, one after another, the recovery copies left by windows that no longer run (a crash,
// a killed process); an unreadable one is reported and put aside. Only Verwerfen deletes a
// copy; a question closed without an answer keeps it for the next start. restore takes the
// entry of the copy the user chose. Returns true when one was restored.
bool offerRecoveryCopies(QWidget *parent, EntryDocument &document,
                         const std::function<void(const RecoveredEntry &)> &restore);

// What the program does once its window exists: shows it, offers what a window that no longer
// runs left behind, and opens the first of files (the command line's) unless a copy was
// restored.
void openAtStart(TForm1 &window, const QStringList &files);

} // namespace luve
