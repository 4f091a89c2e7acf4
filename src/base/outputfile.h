// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/failurecause.h"
#include "base/result.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

class QIODevice;

namespace luve {

// Every file this program writes for the user goes through OutputFile or OutputFolder: it is
// written whole or not at all. The new contents go to a temporary file beside the target,
// every write is checked, and only a file that was written, flushed, synced and closed without
// a fault replaces the target, in one rename. On any failure the target stays as it was, the
// temporary file is removed, and the message names the file and the cause in German.
//
// Temporary files and staging folders are named ".lumaverbund-XXXXXX.tmp". Those a killed run
// left behind (older than an hour), and those of earlier versions (".neu-XXXXXX",
// ".lumaverbund-XXXXXX.pdf" and ".xlsx"), are removed when the program next writes into that
// folder.

// Whether a finished file is synced to the disk by itself (Synced), or left to a sync of the
// whole folder (Deferred: the pages of a staging folder, which is synced once before it is
// swapped in).
enum class Durability { Synced, Deferred };

class OutputFile
{
public:
    // what names the file in messages: "Die Datei", "Die PDF-Datei", ...
    explicit OutputFile(const QString &path, const QString &what = QStringLiteral("Die Datei"),
                        Durability durability = Durability::Synced);
    ~OutputFile(); // removes the temporary file unless committed
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Creates the temporary file. Refuses a target that is a link, a folder, anything but a
    // regular file, or a file the user may not write.
    Result<void> open();

    // Writes bytes to the temporary file, each write checked.
    Result<void> write(QByteArrayView bytes);
    // The temporary file as a device, for writers that need one (QPdfWriter, a stream of
    // HTML). Its writes are buffered; a failed one is kept and reported by finish().
    QIODevice &device();
    // The temporary file's name, for libraries that open a file by name themselves.
    QString temporaryPath() const { return m_temporary; }

    // Flushes, syncs and closes the temporary file: everything that can fail for lack of room.
    Result<void> finish();
    // finish(), then the temporary file replaces the target.
    Result<void> commit();
    // Removes the temporary file; the target stays as it was.
    void cancel();

    const QString &path() const { return m_path; }
    // The message for this file with the given cause, for writers whose library failed.
    Error failure(const QString &cause) const;

private:
    class Device;

    Error failedWith(int error) const { return failure(failureCause(error)); }

    QString m_path;
    QString m_what;
    Durability m_durability;
    QString m_temporary;
    int m_fd = -1;
    int m_writeError = 0;
    bool m_finished = false;
    bool m_committed = false;
    std::unique_ptr<Device> m_device;
};

// Writes bytes to path whole or not at all.
Result<void> writeOutputFile(const QString &path, QByteArrayView bytes,
                             const QString &what = QStringLiteral("Die Datei"));

// Creates folder and the folders above it that are missing; a folder that is there already is
// fine. Fails with a German message naming the folder and the cause.
Result<void> createFolders(const QString &folder);

// A folder that is replaced whole: the new contents are built in a staging folder beside it,
// on the same file system, then swapped in (old away, new in, old deleted). On failure the old
// folder stays complete.
//
// While one run writes it, the folder is locked: a non-blocking flock on ".lumaverbund-lock"
// inside it. The staging folder holds its own lock file, locked before the swap, so the name
// stays locked across the swap and the folder keeps its lock file afterwards. A run that
// locked the file of a folder swapped away meanwhile notices and locks the new one.
class OutputFolder
{
public:
    explicit OutputFolder(const QString &path);
    ~OutputFolder(); // removes the staging folder unless committed and gives the lock up
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;

    static QString lockName();

    // Creates the folder when it is missing and locks it. Refuses a link at the folder's name,
    // and fails with a message when another run holds the lock.
    Result<void> lock();
    // Creates the staging folder beside the folder, the lock file inside it locked.
    Result<void> stage();
    const QString &stagingPath() const { return m_staging; }
    // Syncs the staging folder and swaps it in; the old contents are deleted.
    Result<void> commit();

    const QString &path() const { return m_path; }

private:
    void release();

    QString m_path;
    QString m_staging;
    int m_lock = -1;
    int m_stagingLock = -1;
    bool m_createdFolder = false;
    bool m_createdLock = false;
    bool m_committed = false;
};

// Removes what this program left in folder when it was killed: its temporary files and
// staging folders older than an hour. Done once per folder and process.
void removeStaleTemporaries(const QString &folder);

// Whether name is one of this program's temporary files or staging folders.
bool isTemporaryName(const QString &name);

} // namespace luve
