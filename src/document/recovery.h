// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"
#include "document/projectrecord.h"

#include <QDateTime>
#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

class QLockFile;

namespace luve {

// An entry kept safe while it has unsaved changes, so that a crash, a killed process or a
// power cut loses nothing. Each running window owns one copy, guarded by a lock file for as
// long as the copy exists: a copy whose lock is held belongs to a window that still runs.
struct RecoveredEntry
{
    ProjectRecord record;
    QString fileName; // the current file name when the copy was written; empty for none
    QDateTime writtenAt;
};

// A copy left behind by a process that no longer runs. The finder holds its lock until the
// copy is restored, discarded or put aside, so no other window takes it meanwhile.
class OrphanCopy
{
public:
    OrphanCopy(QString path, std::unique_ptr<QLockFile> lock);
    OrphanCopy(OrphanCopy &&) noexcept;
    OrphanCopy &operator=(OrphanCopy &&) noexcept;
    ~OrphanCopy();

    QString path() const { return m_path; }
    Result<RecoveredEntry> read() const;
    // Removes the copy and its lock.
    void discard();
    // Renames an unreadable copy so that it is never offered again but stays for inspection;
    // returns the new path.
    Result<QString> moveAside();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

class RecoveryStore
{
public:
    // folder: where the copies live; QStandardPaths::AppDataLocation + "/recovery" by default.
    explicit RecoveryStore(QString folder = defaultFolder());
    ~RecoveryStore();

    static QString defaultFolder();
    QString folder() const { return m_folder; }
    QString copyPath() const { return m_path; } // this window's copy (may not exist yet)

    // Writes this window's copy atomically: the JSON of the entry (UTF-8) and the file name.
    // May run on a worker thread. A write for an older generation (a remove() came since the
    // entry was taken) writes nothing: the copy would be older than the save that removed it.
    Result<void> write(const ProjectRecord &record, const QString &fileName);
    Result<void> write(const ProjectRecord &record, const QString &fileName, quint64 generation);
    quint64 generation() const;
    // Removes this window's copy, if any.
    void remove();
    bool hasCopy() const;

    // Copies whose lock is not held by a running process, oldest first.
    std::vector<OrphanCopy> findOrphans() const;

private:
    QString m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    mutable QMutex m_mutex; // guards the lock, the file and the generation
    quint64 m_generation = 0;
};

} // namespace luve
