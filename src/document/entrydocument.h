// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "document/projectrecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace luve {

class OrphanCopy;
class RecoveryStore;

// The file as this window last read or wrote it, to tell another writer's change from our own.
struct DiskStamp
{
    qint64 size = -1;
    QDateTime modified;
    QByteArray hash; // of the bytes

    bool isKnown() const { return size >= 0; }
    // The stamp of bytes just read from or written to path: size and hash from the bytes
    // themselves, the time from the file as it now stands.
    static DiskStamp of(const QString &path, QByteArrayView bytes);
};

// The open entry's session, without a window: the current file name, the entry as last opened
// or saved, whether the entry differs from it, the recovery copy kept while it does, and the
// file's stamp on disk. The entry itself lives in the window's controls; the document reads it
// through the functions the window gives.
class EntryDocument : public QObject
{
    Q_OBJECT

public:
    struct Access
    {
        std::function<ProjectRecord()> entry; // the whole entry as the controls hold it
        // Every value but the description, which only its widget can give cheaply; its
        // rtftext is ignored.
        std::function<ProjectRecord()> entryWithoutDescription;
        // False only when the description is surely as it was last marked saved.
        std::function<bool()> descriptionTouched;
        // The controls hold any value at all (cheaper than the entry for an empty one).
        std::function<bool()> containsData;
    };

    // recoveryFolder: where the recovery copies live (RecoveryStore's default when empty).
    explicit EntryDocument(Access access, QObject *parent = nullptr,
                           const QString &recoveryFolder = QString());
    // A document that goes away normally leaves no recovery copy: the user was asked already.
    ~EntryDocument() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path);

    const ProjectRecord &saved() const { return m_saved; }

    // The caption's marker: set at once by a change, taken back once the comparison after a
    // pause finds the entry equal to the saved one again.
    bool isModified() const { return m_modified; }
    // Whether the entry differs from what was last opened, saved or emptied. Compares the
    // entry only when a control reported a change.
    bool hasUnsavedChanges() const;
    // An entry that needs the discard question before it is dropped.
    bool discardLosesData() const;

    // A control reported a change. Cheap on every keystroke: the entry is only compared once
    // typing pauses, and the recovery copy follows within kRecoveryDelay.
    void entryChanged();
    // The entry as it now stands is what the file (or the empty entry) holds.
    void markSaved(const ProjectRecord &saved);
    // The controls of pages built late hold the empty entry, which is what is saved for them;
    // the codes, which may have been typed meanwhile, stay a change against the saved codes.
    void adoptPages(const ProjectRecord &built);
    // An entry restored from a recovery copy: it differs from every file, so it stays unsaved
    // (whatever is typed or taken back) until it is saved or the user agrees to discard it
    // (markSaved), and is kept safe at once under this document's copy.
    void markRestored(const QString &fileName);
    // Compares the entry with the saved one now, as the pause after typing does.
    void confirmModified();

    RecoveryStore &recoveryStore() { return *m_recovery; }
    // Writes the recovery copy now, if the entry has unsaved changes. The timer does the same
    // with the JSON made and written on a worker thread.
    void writeRecoveryCopy();
    // Copies left by windows that no longer run, oldest first.
    std::vector<OrphanCopy> findOrphans() const;

    // The file's stamp as last read or written; noteDiskState takes it from those bytes.
    void noteDiskState(const QString &path, QByteArrayView bytes);
    DiskStamp diskStamp() const { return m_stamp; }
    // Whether path now holds something else than what this document last read or wrote
    // there. A file that is gone, or one this document never read or wrote, has no change to
    // lose.
    bool changedOnDisk(const QString &path) const;

    // Short enough that the copy, written on a worker thread, is on disk within ten seconds
    // of a change.
    static constexpr std::chrono::milliseconds kRecoveryDelay{8000};
    static constexpr std::chrono::milliseconds kModifiedCheckDelay{400};

signals:
    void modifiedChanged(bool modified);
    void fileNameChanged(const QString &path);

private:
    void setModified(bool modified);
    void writeRecoveryCopyInBackground();

    Access m_access;
    QString m_fileName;
    ProjectRecord m_saved;
    bool m_changed = false;  // a control reported a change since the entry was last saved
    bool m_modified = false; // what the marker shows
    bool m_restored = false; // restored from a copy and not saved since
    QString m_stampPath;
    DiskStamp m_stamp;
    QTimer *m_modifiedCheck = nullptr;
    QTimer *m_recoveryTimer = nullptr;
    // Shared with the worker that writes the copy, which may outlive the document.
    std::shared_ptr<RecoveryStore> m_recovery;
    std::shared_ptr<std::atomic<bool>> m_recoveryWriting;
};

} // namespace luve
