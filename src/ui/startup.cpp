// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup.h"

#include "base/language.h"
#include "document/entrydocument.h"
#include "document/recovery.h"
#include "ui/dialogs.h"
#include "ui/luve.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace luve {

namespace {

constexpr int kRestoreChoice = 0;
constexpr int kDiscardChoice = 1;

} // namespace

void installGermanTranslations(QApplication &app)
{
    installQtTranslation(app, Language::German);
}

bool offerRecoveryCopies(QWidget *parent, EntryDocument &document,
                         const std::function<void(const RecoveredEntry &)> &restore)
{
    for (OrphanCopy &copy : document.findOrphans()) {
        Result<RecoveredEntry> entry = copy.read();
        if (!entry) {
            Result<QString> aside = copy.moveAside();
            QString message = entry.error();
            message += aside ? QCoreApplication::translate("luve::Startup",
                                                           "\nSie wurde als „%1“ beiseitegelegt.")
                                   .arg(QDir::toNativeSeparators(aside.value()))
                             : QStringLiteral("\n") + aside.error();
            dialogs::showError(parent, message);
            continue;
        }
        const QString file = entry->fileName.isEmpty()
                                 ? QCoreApplication::translate("luve::Startup", "unbenannt")
                                 : QDir::toNativeSeparators(entry->fileName);
        // German like the rest of the question, whatever the machine's locale.
        const QString when =
            localeFor(interfaceLanguage()).toString(entry->writtenAt, QLocale::ShortFormat);
        const QString question =
            QCoreApplication::translate(
                "luve::Startup",
                "Lumaverbund wurde nicht ordnungsgemäß beendet. Es gibt eine "
                "Wiederherstellungskopie des Eintrags „%1“ vom %2.\n\n"
                "„Wiederherstellen“ holt den Eintrag zurück, „Verwerfen“ löscht die "
                "Kopie. Ohne Entscheidung bleibt sie für den nächsten Start erhalten.")
                .arg(file, when);
        const int choice =
            dialogs::choose(parent, question,
                            {QCoreApplication::translate("luve::Startup", "&Wiederherstellen"),
                             QCoreApplication::translate("luve::Startup", "&Verwerfen")});
        if (choice == kDiscardChoice)
            copy.discard();
        // Esc or the close box decides nothing: the copy stays and comes again next time.
        if (choice != kRestoreChoice)
            continue;
        // The restored entry is kept under the document's own copy before the old one goes.
        restore(entry.value());
        copy.discard();
        return true;
    }
    return false;
}

void openAtStart(TForm1 &window, const QStringList &files)
{
    window.show();
    // A restored entry is unsaved work: a file named on the command line must not replace it.
    const bool restored = window.offerRecovery();
    if (!restored && !files.isEmpty())
        window.laden(files.constFirst());
}

} // namespace luve
