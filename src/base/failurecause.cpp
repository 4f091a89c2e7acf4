// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/failurecause.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace luve {

QString failureCause(int error, FileAccess access)
{
    const bool reading = access == FileAccess::Read;
    switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return QStringLiteral("kein Platz mehr auf dem Datenträger");
    case EACCES:
    case EPERM:
        return reading ? QStringLiteral("keine Berechtigung zum Lesen")
                       : QStringLiteral("keine Berechtigung zum Schreiben");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt");
    case EISDIR:
        return QStringLiteral("dort steht ein Ordner");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades ist kein Ordner");
    case ENOENT:
        // A file about to be written is missing only when its folder is.
        return reading ? QStringLiteral("die Datei existiert nicht")
                       : QStringLiteral("der Ordner existiert nicht");
    case ELOOP:
        return QStringLiteral("dort steht eine Verknüpfung, der Lumaverbund nicht folgt");
    case ENAMETOOLONG:
        return QStringLiteral("der Name ist zu lang");
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers");
    case EEXIST:
        return QStringLiteral("der Name ist schon vergeben");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele Dateien sind geöffnet");
    case ENOMEM:
        return QStringLiteral("zu wenig Arbeitsspeicher");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("die Datei ist in Benutzung");
    default:
        break;
    }
    // The number, not the system's English text, so that an administrator can look it up.
    return QStringLiteral("Fehler Nr. %1 des Betriebssystems").arg(error);
}

QString failureCause(const QFileDevice &file, FileAccess access)
{
    const int error = errno;
    // Qt opens a folder and then refuses it itself, so errno says nothing then.
    if (const auto *named = qobject_cast<const QFile *>(&file);
        named && !named->fileName().isEmpty() && QFileInfo(named->fileName()).isDir())
        return failureCause(EISDIR, access);
    if (error != 0)
        return failureCause(error, access);
    return access == FileAccess::Read ? QStringLiteral("die Datei lässt sich nicht lesen")
                                      : QStringLiteral("die Datei lässt sich nicht schreiben");
}

} // namespace luve
