// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/outputfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace luve {

namespace {

// A temporary file older than this belongs to a run that was killed: no run of this program
// writes one file, or builds one site, for that long.
constexpr qint64 kStaleSeconds = 60 * 60;

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString linkCause()
{
    return failureCause(ELOOP);
}

// The name of a new temporary file or staging folder in folder.
QString temporaryCandidate(const QString &folder)
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = QStringLiteral("/.lumaverbund-");
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    return folder + name + QStringLiteral(".tmp");
}

// 0, or the errno of the write that failed. A write that takes nothing counts as a full disk.
int writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        data += n;
        size -= n;
    }
    return 0;
}

// Linux closes the descriptor even when close() reports EINTR; only the other errors count.
int closeChecked(int fd)
{
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

// Makes a rename or a new entry in folder survive a crash. A file system that can't sync a
// folder has nothing to lose by it.
void syncFolder(const QString &folder)
{
    const int fd = ::open(nativeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Error folderFailure(const QString &path, const QString &cause)
{
    return Error{QStringLiteral("In den Ordner „%1“ kann nicht geschrieben werden: %2.")
                     .arg(shownPath(path), cause)};
}

// The staging folder is made in the folder's parent, which the message points to.
Error stagingFailure(const QString &path, const QString &cause)
{
    return Error{QStringLiteral("Neben dem Ordner „%1“ kann kein Ordner zum Aufbauen angelegt "
                                "werden: %2.")
                     .arg(shownPath(path), cause)};
}

} // namespace

// ---- OutputFile ----------------------------------------------------------------------------

// The temporary file as a device: writes gathered into large pieces, the first failure kept.
class OutputFile::Device : public QIODevice
{
public:
    explicit Device(OutputFile &file) : m_file(file)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool flushBuffer()
    {
        if (m_file.m_writeError != 0)
            return false;
        if (m_buffer.isEmpty())
            return true;
        if (m_file.m_fd < 0) {
            m_file.m_writeError = EBADF;
            return false;
        }
        m_file.m_writeError = writeAll(m_file.m_fd, m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
        return m_file.m_writeError == 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        static constexpr qint64 kChunk = 256 * 1024;
        if (m_file.m_writeError != 0)
            return -1;
        if (m_buffer.size() + size > kChunk && !flushBuffer())
            return -1;
        if (size >= kChunk) {
            if (m_file.m_fd < 0)
                m_file.m_writeError = EBADF;
            else
                m_file.m_writeError = writeAll(m_file.m_fd, data, size);
            return m_file.m_writeError == 0 ? size : -1;
        }
        m_buffer.append(data, size);
        return size;
    }

private:
    OutputFile &m_file;
    QByteArray m_buffer;
};

OutputFile::OutputFile(const QString &path, const QString &what, Durability durability)
    : m_path(path), m_what(what), m_durability(durability)
{
}

OutputFile::~OutputFile()
{
    cancel();
}

Error OutputFile::failure(const QString &cause) const
{
    QString message = QStringLiteral("%1 „%2“ kann nicht gespeichert werden: %3")
                          .arg(m_what, shownPath(m_path), cause.trimmed());
    if (!message.endsWith(u'.') && !message.endsWith(u'!') && !message.endsWith(u'?'))
        message += u'.';
    return Error{message};
}

Result<void> OutputFile::open()
{
    Q_ASSERT(m_fd < 0 && m_temporary.isEmpty());
    if (m_path.isEmpty())
        return failure(QStringLiteral("es ist kein Dateiname angegeben"));
    const QByteArray target = nativeName(m_path);
    struct stat old
    {
    };
    const bool exists = ::lstat(target.constData(), &old) == 0;
    if (exists) {
        if (S_ISLNK(old.st_mode))
            return failure(linkCause());
        if (S_ISDIR(old.st_mode))
            return failedWith(EISDIR);
        if (!S_ISREG(old.st_mode))
            return failure(QStringLiteral("dort steht keine gewöhnliche Datei"));
        // A write-protected file is not replaced behind its owner's back.
        if (::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0)
            return failedWith(errno);
    } else if (errno != ENOENT) {
        return failedWith(errno);
    }

    const QString folder = QFileInfo(m_path).absolutePath();
    removeStaleTemporaries(folder);
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString candidate = temporaryCandidate(folder);
        const int fd = ::open(nativeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
        } else if (errno != EEXIST && errno != EINTR) {
            return failedWith(errno);
        }
    }
    if (m_fd < 0)
        return failedWith(EEXIST);
    // The new file keeps the old one's permissions; a new one gets those the umask allows.
    if (exists)
        ::fchmod(m_fd, old.st_mode & 07777);
    return {};
}

Result<void> OutputFile::write(QByteArrayView bytes)
{
    if (m_device && !m_device->flushBuffer())
        return failedWith(m_writeError);
    if (m_writeError == 0)
        m_writeError = m_fd < 0 ? EBADF : writeAll(m_fd, bytes.data(), bytes.size());
    if (m_writeError != 0)
        return failedWith(m_writeError);
    return {};
}

QIODevice &OutputFile::device()
{
    if (!m_device)
        m_device = std::make_unique<Device>(*this);
    return *m_device;
}

Result<void> OutputFile::finish()
{
    if (m_finished)
        return {};
    if (m_fd < 0)
        return failedWith(m_writeError != 0 ? m_writeError : EBADF);
    auto fail = [this](int error) {
        const Error e = failedWith(error);
        cancel();
        return e;
    };
    if (m_device)
        m_device->flushBuffer();
    if (m_writeError != 0)
        return fail(m_writeError);
    // A library that wrote by name must have written this very file, not put another there.
    struct stat opened
    {
    };
    struct stat named
    {
    };
    if (::fstat(m_fd, &opened) != 0 || ::lstat(nativeName(m_temporary).constData(), &named) != 0 ||
        !sameFile(opened, named) || !S_ISREG(named.st_mode))
        return fail(ELOOP);
    if (m_durability == Durability::Synced && ::fsync(m_fd) != 0)
        return fail(errno);
    const int closed = closeChecked(m_fd);
    m_fd = -1;
    if (closed != 0)
        return fail(closed);
    m_finished = true;
    return {};
}

Result<void> OutputFile::commit()
{
    if (Result<void> finished = finish(); !finished)
        return finished;
    if (::rename(nativeName(m_temporary).constData(), nativeName(m_path).constData()) != 0) {
        const Error e = failedWith(errno);
        cancel();
        return e;
    }
    m_committed = true;
    if (m_durability == Durability::Synced)
        syncFolder(QFileInfo(m_path).absolutePath());
    return {};
}

void OutputFile::cancel()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty() && !m_committed)
        ::unlink(nativeName(m_temporary).constData());
    m_temporary.clear();
    m_finished = false;
    if (m_writeError == 0)
        m_writeError = ECANCELED;
}

Result<void> writeOutputFile(const QString &path, QByteArrayView bytes, const QString &what)
{
    OutputFile file(path, what);
    if (Result<void> opened = file.open(); !opened)
        return opened;
    if (Result<void> written = file.write(bytes); !written)
        return written;
    return file.commit();
}

// ---- OutputFolder --------------------------------------------------------------------------

OutputFolder::OutputFolder(const QString &path)
    : m_path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
{
}

OutputFolder::~OutputFolder()
{
    release();
}

Result<void> createFolders(const QString &folder)
{
    if (QDir().mkpath(folder))
        return {};
    int error = errno;
    // mkdir says "exists" of a file in the way; what the user needs to hear is that it is no
    // folder.
    if (error == EEXIST || error == 0)
        error = ENOTDIR;
    return Error{QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden: %2.")
                     .arg(shownPath(folder), failureCause(error))};
}

QString OutputFolder::lockName()
{
    return QStringLiteral(".lumaverbund-lock");
}

Result<void> OutputFolder::lock()
{
    Q_ASSERT(m_lock < 0);
    const QByteArray folder = nativeName(m_path);
    struct stat info
    {
    };
    if (::lstat(folder.constData(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return folderFailure(m_path, linkCause());
        if (!S_ISDIR(info.st_mode))
            return folderFailure(m_path, failureCause(ENOTDIR));
    } else {
        if (Result<void> made = createFolders(QFileInfo(m_path).absolutePath()); !made)
            return made;
        if (::mkdir(folder.constData(), 0777) == 0)
            m_createdFolder = true;
        else if (errno != EEXIST)
            return folderFailure(m_path, failureCause(errno));
    }

    const QByteArray lockPath = nativeName(m_path + u'/' + lockName());
    // A run that opened the lock file of a folder swapped away meanwhile tries again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        bool created = true;
        int fd =
            ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        }
        if (fd < 0) {
            if (errno == ENOENT || errno == EINTR)
                continue;
            return folderFailure(m_path, failureCause(errno));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR)
                continue;
            if (error == EWOULDBLOCK)
                break;
            return folderFailure(m_path, failureCause(error));
        }
        struct stat locked
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &locked) == 0 && ::lstat(lockPath.constData(), &named) == 0 &&
            sameFile(locked, named)) {
            m_lock = fd;
            m_createdLock = created;
            return {};
        }
        ::close(fd);
    }
    return Error{QStringLiteral("In den Ordner „%1“ schreibt gerade ein anderer Lauf von "
                                "Lumaverbund. Bitte versuchen Sie es noch einmal, wenn er "
                                "fertig ist.")
                     .arg(shownPath(m_path))};
}

Result<void> OutputFolder::stage()
{
    Q_ASSERT(m_lock >= 0 && m_staging.isEmpty());
    const QString parent = QFileInfo(m_path).absolutePath();
    removeStaleTemporaries(parent);
    for (int attempt = 0; attempt < 100 && m_staging.isEmpty(); ++attempt) {
        const QString candidate = temporaryCandidate(parent);
        if (::mkdir(nativeName(candidate).constData(), 0777) == 0)
            m_staging = candidate;
        else if (errno != EEXIST && errno != EINTR)
            return stagingFailure(m_path, failureCause(errno));
    }
    if (m_staging.isEmpty())
        return stagingFailure(m_path, failureCause(EEXIST));
    const QByteArray lockPath = nativeName(m_staging + u'/' + lockName());
    m_stagingLock =
        ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (m_stagingLock < 0 || ::flock(m_stagingLock, LOCK_EX | LOCK_NB) != 0)
        return stagingFailure(m_path, failureCause(errno));
    return {};
}

Result<void> OutputFolder::commit()
{
    Q_ASSERT(m_stagingLock >= 0);
    const QByteArray staging = nativeName(m_staging);
    const QByteArray target = nativeName(m_path);
    // Every page reaches the disk before the folder is swapped in: one sync of the file
    // system instead of one per page.
    if (::syncfs(m_stagingLock) != 0)
        return folderFailure(m_path, failureCause(errno));
    struct stat old
    {
    };
    if (::stat(target.constData(), &old) == 0)
        ::chmod(staging.constData(), old.st_mode & 07777);

    QString away = m_staging;
    if (::renameat2(AT_FDCWD, staging.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) !=
        0) {
        if (errno != EINVAL && errno != ENOSYS)
            return folderFailure(m_path, failureCause(errno));
        // A file system that can't exchange two names: the old folder is moved aside first,
        // and back again when the new one can't take its place.
        away = temporaryCandidate(QFileInfo(m_path).absolutePath());
        if (::rename(target.constData(), nativeName(away).constData()) != 0)
            return folderFailure(m_path, failureCause(errno));
        if (::rename(staging.constData(), target.constData()) != 0) {
            const int error = errno;
            ::rename(nativeName(away).constData(), target.constData());
            return folderFailure(m_path, failureCause(error));
        }
    }
    m_committed = true;
    syncFolder(QFileInfo(m_path).absolutePath());
    // A part of the old folder that can't be removed now is a stale staging folder, removed
    // by a later run.
    QDir(away).removeRecursively();
    release();
    return {};
}

void OutputFolder::release()
{
    if (!m_committed) {
        if (!m_staging.isEmpty())
            QDir(m_staging).removeRecursively();
        // Unlinked while still held, so that no other run locks it meanwhile; the folder goes
        // only when it is empty, which a folder that existed before never is by our doing.
        if (m_lock >= 0 && m_createdLock)
            ::unlink(nativeName(m_path + u'/' + lockName()).constData());
        if (m_createdFolder)
            ::rmdir(nativeName(m_path).constData());
    }
    m_staging.clear();
    m_createdFolder = false;
    m_createdLock = false;
    for (int *fd : {&m_lock, &m_stagingLock}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

// ---- stale temporary files -----------------------------------------------------------------

bool isTemporaryName(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\.lumaverbund-[A-Za-z0-9]{6}\\.(tmp|pdf|xlsx)|\\.neu-[A-Za-z0-9]{6})$"));
    return pattern.match(name).hasMatch();
}

void removeStaleTemporaries(const QString &folder)
{
    static QMutex mutex;
    static QSet<QString> done;
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    {
        const QMutexLocker locker(&mutex);
        if (done.contains(key))
            return;
        done.insert(key);
    }
    const QDir dir(key);
    const QStringList names =
        dir.entryList({QStringLiteral(".lumaverbund-*"), QStringLiteral(".neu-*")},
                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (const QString &name : names) {
        if (!isTemporaryName(name))
            continue;
        const QString path = dir.filePath(name);
        const QByteArray native = nativeName(path);
        struct stat info
        {
        };
        if (::lstat(native.constData(), &info) != 0 || now - info.st_mtime < kStaleSeconds)
            continue;
        if (S_ISREG(info.st_mode))
            ::unlink(native.constData());
        else if (S_ISDIR(info.st_mode) && name.endsWith(QStringLiteral(".tmp")))
            QDir(path).removeRecursively();
    }
}

} // namespace luve
