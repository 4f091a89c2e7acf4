// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/entrydocument.h"

#include "document/recovery.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QTimer>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace luve {

namespace {

QByteArray hashOf(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

DiskStamp DiskStamp::of(const QString &path, QByteArrayView bytes)
{
    DiskStamp stamp;
    stamp.size = bytes.size();
    stamp.modified = QFileInfo(path).lastModified();
    stamp.hash = hashOf(bytes);
    return stamp;
}

EntryDocument::EntryDocument(Access access, QObject *parent, const QString &recoveryFolder)
    : QObject(parent), m_access(std::move(access)),
      m_recovery(recoveryFolder.isEmpty() ? std::make_shared<RecoveryStore>()
                                          : std::make_shared<RecoveryStore>(recoveryFolder)),
      m_recoveryWriting(std::make_shared<std::atomic<bool>>(false))
{
    m_modifiedCheck = new QTimer(this);
    m_modifiedCheck->setSingleShot(true);
    m_modifiedCheck->setInterval(kModifiedCheckDelay);
    connect(m_modifiedCheck, &QTimer::timeout, this, &EntryDocument::confirmModified);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(kRecoveryDelay);
    connect(m_recoveryTimer, &QTimer::timeout, this, &EntryDocument::writeRecoveryCopyInBackground);
}

EntryDocument::~EntryDocument()
{
    m_recovery->remove();
}

void EntryDocument::setFileName(const QString &path)
{
    if (path == m_fileName)
        return;
    m_fileName = path;
    emit fileNameChanged(path);
}

void EntryDocument::setModified(bool modified)
{
    // Emitted even when unchanged: the window's caption may have been set anew meanwhile.
    m_modified = modified;
    emit modifiedChanged(modified);
}

bool EntryDocument::hasUnsavedChanges() const
{
    return m_restored || (m_changed && !sameContent(m_access.entry(), m_saved));
}

bool EntryDocument::discardLosesData() const
{
    if (m_restored)
        return true;
    // The contains-data test first: it looks at the controls and is cheap for an empty entry.
    return m_changed && m_access.containsData() &&
           luve::discardLosesData(m_access.entry(), m_saved);
}

void EntryDocument::entryChanged()
{
    m_changed = true;
    setModified(true);
    m_modifiedCheck->start();
    if (!m_recoveryTimer->isActive())
        m_recoveryTimer->start();
}

void EntryDocument::confirmModified()
{
    if (!m_changed)
        return;
    // A restored entry differs from every file, whatever it holds.
    if (m_restored) {
        setModified(true);
        return;
    }
    // The cheap fields first; the description, whose conversion costs a moment when it is
    // long, only when its widget says it was touched and everything else is as saved.
    ProjectRecord current = m_access.entryWithoutDescription();
    current.rtftext = m_saved.rtftext;
    if (!sameContent(current, m_saved)) {
        setModified(true);
        return;
    }
    if (m_access.descriptionTouched() && !(m_access.entry().rtftext == m_saved.rtftext)) {
        setModified(true);
        return;
    }
    // Typed and taken back: nothing is unsaved after all.
    m_changed = false;
    setModified(false);
    m_recoveryTimer->stop();
    m_recovery->remove();
}

void EntryDocument::markSaved(const ProjectRecord &saved)
{
    m_saved = saved;
    m_changed = false;
    m_restored = false;
    m_modifiedCheck->stop();
    m_recoveryTimer->stop();
    setModified(false);
    m_recovery->remove();
}

void EntryDocument::adoptPages(const ProjectRecord &built)
{
    m_saved.drittmittel = built.drittmittel;
    m_saved.Name = built.Name;
    m_saved.rtftext = built.rtftext;
    m_saved.Register = built.Register;
    m_saved.wissenschaftler = built.wissenschaftler;
    m_saved.veroeffentlichungen = built.veroeffentlichungen;
}

void EntryDocument::markRestored(const QString &fileName)
{
    setFileName(fileName);
    m_saved = ProjectRecord();
    luve::resetall(m_saved);
    m_changed = true;
    m_restored = true;
    // The stamp belonged to the file this window had open, not to the restored one's.
    m_stampPath.clear();
    m_stamp = DiskStamp();
    setModified(true);
    writeRecoveryCopy();
}

void EntryDocument::writeRecoveryCopy()
{
    m_recoveryTimer->stop();
    if (!m_changed)
        return;
    const ProjectRecord current = m_access.entry();
    if (!m_restored && sameContent(current, m_saved)) {
        confirmModified();
        return;
    }
    const Result<void> written = m_recovery->write(current, m_fileName);
    // A copy that can't be written must not interrupt the user's typing every few seconds;
    // the entry itself is untouched, and the next change tries again.
    if (!written)
        qWarning("%s", qUtf8Printable(written.error()));
}

void EntryDocument::writeRecoveryCopyInBackground()
{
    if (!m_changed)
        return;
    // One write at a time; a change meanwhile is written by the next one.
    if (m_recoveryWriting->exchange(true)) {
        m_recoveryTimer->start();
        return;
    }
    const ProjectRecord current = m_access.entry();
    if (!m_restored && sameContent(current, m_saved)) {
        m_recoveryWriting->store(false);
        confirmModified();
        return;
    }
    const quint64 generation = m_recovery->generation();
    QThreadPool::globalInstance()->start(
        [store = m_recovery, busy = m_recoveryWriting, current, file = m_fileName, generation] {
            const Result<void> written = store->write(current, file, generation);
            if (!written)
                qWarning("%s", qUtf8Printable(written.error()));
            busy->store(false);
        });
}

std::vector<OrphanCopy> EntryDocument::findOrphans() const
{
    return m_recovery->findOrphans();
}

void EntryDocument::noteDiskState(const QString &path, QByteArrayView bytes)
{
    m_stampPath = path;
    m_stamp = DiskStamp::of(path, bytes);
}

bool EntryDocument::changedOnDisk(const QString &path) const
{
    if (path != m_stampPath || !m_stamp.isKnown())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (info.size() != m_stamp.size)
        return true;
    // The same size and time may still hide another writer within the clock's resolution,
    // and another time alone may be a touch: the bytes decide. Opened without waiting and
    // read only when it is a regular file: a FIFO put in the file's place would block the
    // window, and is something else than what was written anyway.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return info.lastModified() != m_stamp.modified;
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return true;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return info.lastModified() != m_stamp.modified;
    }
    return hashOf(file.readAll()) != m_stamp.hash;
}

} // namespace luve
