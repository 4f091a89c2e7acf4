#pragma once

#include <functional>

class QApplication;
class QWidget;

namespace luve {

class EntryDocument;
struct RecoveredEntry;

// Loads Qt's own German texts (dialog buttons, file dialog) whatever language the
// environment asks for: the program speaks German only.
void installGermanTranslations(QApplication &app);

// Offers, one after another, the recovery copies left by windows that no longer run (a crash,
// a killed process); an unreadable one is reported and put aside. restore takes the entry of
// the copy the user chose. Returns true when one was restored.
bool offerRecoveryCopies(QWidget *parent, EntryDocument &document,
                         const std::function<void(const RecoveredEntry &)> &restore);

} // namespace luve
