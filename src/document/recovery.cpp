// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/recovery.h"

#include "base/outputfile.h"
#include "document/recordjson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace luve {

namespace {

// findOrphans() lists by this ending. Lock files end in ".json.lock" and copies put aside have
// more text after ".json", so neither is taken for a copy.
const QString kSuffix = QStringLiteral(".json");
// The keys of the outer object, shared by RecoveryStore::write() and OrphanCopy::read(). Changing
// one makes copies already on disk unreadable or loses their time.
constexpr QLatin1StringView kFileNameKey("Datei");
constexpr QLatin1StringView kWrittenAtKey("geschrieben");
constexpr QLatin1StringView kEntryKey("Eintrag");

QString lockPathFor(const QString &copyPath)
{
    return copyPath + QStringLiteral(".lock");
}

// Only the owner's process decides whether a lock is stale, never its age: a window may keep
// its copy for days.
std::unique_ptr<QLockFile> lockFor(const QString &copyPath)
{
    auto lock = std::make_unique<QLockFile>(lockPathFor(copyPath));
    lock->setStaleLockTime(0);
    return lock;
}

// Both values go into one arg() call, which fills the places in a single pass; with two chained
// calls, a path containing "%2" would be filled in itself.
Error unreadable(const QString &path, const QString &reason)
{
    return Error{QStringLiteral("Die Wiederherstellungskopie „%1“ kann nicht gelesen werden: %2")
                     .arg(QDir::toNativeSeparators(path), reason)};
}

} // namespace

// Takes over a lock that is already held; findOrphans() acquires it beforehand.
OrphanCopy::OrphanCopy(QString path, std::unique_ptr<QLockFile> lock)
    : m_path(std::move(path)), m_lock(std::move(lock))
{
}

// These members are defined here because the header only declares QLockFile, and destroying it
// through unique_ptr needs the complete type.
OrphanCopy::OrphanCopy(OrphanCopy &&) noexcept = default;
OrphanCopy &OrphanCopy::operator=(OrphanCopy &&) noexcept = default;
// Without discard() or moveAside(), the copy stays on disk and destroying the QLockFile releases
// the lock, so a later findOrphans() can offer it again.
OrphanCopy::~OrphanCopy() = default;

// Changes neither the copy nor its lock, so after an error the caller can still choose between
// discard() and moveAside().
Result<RecoveredEntry> OrphanCopy::read() const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(m_path, failureCause(file));
    const QByteArray bytes = file.readAll();
    // readAll() does not report a failure itself; without this check a partly read file would show
    // up as a JSON error.
    if (file.error() != QFileDevice::NoError)
        return unreadable(m_path, failureCause(file));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return unreadable(m_path, parseError.errorString());
    const QJsonObject json = document.object();
    const QJsonValue entry = json.value(kEntryKey);
    // The file name must be present as a text, though it may be empty. The time is not checked
    // here, since it has a fallback below.
    if (!document.isObject() || !entry.isObject() || !json.value(kFileNameKey).isString())
        return unreadable(m_path, QStringLiteral("unerwarteter Inhalt"));
    Result<ProjectRecord> record = recordFromJson(entry.toObject());
    if (!record)
        return unreadable(m_path, record.error());
    RecoveredEntry recovered;
    recovered.record = std::move(record).value();
    recovered.fileName = json.value(kFileNameKey).toString();
    recovered.writtenAt = QDateTime::fromString(json.value(kWrittenAtKey).toString(), Qt::ISODate);
    // A missing or malformed time does not make the entry unreadable; the file's modification time
    // takes its place.
    if (!recovered.writtenAt.isValid())
        recovered.writtenAt = QFileInfo(m_path).lastModified();
    return recovered;
}

void OrphanCopy::discard()
{
    // Deleted while the lock is still held: unlocked first, the copy could be picked up by another
    // window in between.
    QFile::remove(m_path);
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

Result<QString> OrphanCopy::moveAside()
{
    const QString aside =
        m_path + QStringLiteral(".unlesbar-") +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    // If renaming fails, the lock is kept and m_path still names the copy, so the object can be
    // used further.
    if (!QFile::rename(m_path, aside)) {
        return Error{
            QStringLiteral("Die Wiederherstellungskopie „%1“ kann nicht beiseitegelegt werden.")
                .arg(QDir::toNativeSeparators(m_path))};
    }
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
    return aside;
}

RecoveryStore::RecoveryStore(QString folder) : m_folder(std::move(folder))
{
    // A fresh UUID gives each store its own path, fixed for its lifetime. Nothing is created on
    // disk until write().
    m_path =
        m_folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix;
}

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/recovery");
}

bool RecoveryStore::hasCopy() const
{
    const QMutexLocker locker(&m_mutex);
    // The lock alone is not enough: write() takes it before the file exists and keeps it if
    // writing the file then fails.
    return m_lock && QFileInfo::exists(m_path);
}

quint64 RecoveryStore::generation() const
{
    const QMutexLocker locker(&m_mutex);
    return m_generation;
}

Result<void> RecoveryStore::write(const ProjectRecord &record, const QString &fileName)
{
    // generation() releases the mutex before the other overload locks it; QMutex is not recursive,
    // so holding it across the call would deadlock.
    return write(record, fileName, generation());
}

Result<void> RecoveryStore::write(const ProjectRecord &record, const QString &fileName,
                                  quint64 generation)
{
    const auto failed = [this](const QString &reason) {
        return Error{QStringLiteral("Die Wiederherstellungskopie „%1“ kann nicht geschrieben "
                                    "werden: %2")
                         .arg(QDir::toNativeSeparators(m_path), reason)};
    };
    // The JSON of a long description takes a while; it is made before the store is locked.
    QByteArray bytes;
    {
        JsonWriter out(JsonWriter::Layout::Compact,
                       [&bytes](QByteArrayView piece) { bytes.append(piece); });
        out.beginObject();
        out.key(kFileNameKey);
        out.value(fileName);
        out.key(kEntryKey);
        writeRecordJson(out, record);
        out.key(kWrittenAtKey);
        out.value(QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
        out.endObject();
    }

    const QMutexLocker locker(&m_mutex);
    // If write() was given generation 3 and remove() has since made it 4, the entry is dropped and
    // this counts as success. The mutex is held from here to the end, so remove() comes either
    // before this test or after the finished file.
    if (generation != m_generation)
        return {};
    if (!QDir().mkpath(m_folder))
        return failed(QStringLiteral("Der Ordner kann nicht angelegt werden."));
    // The lock comes first: a window starting meanwhile must never take a copy being written.
    if (!m_lock) {
        auto lock = lockFor(m_path);
        if (!lock->tryLock(0))
            return failed(QStringLiteral("Die Sperrdatei kann nicht angelegt werden."));
        // Kept only once it is held, so a failed attempt is repeated by the next write, while
        // later writes reuse the lock.
        m_lock = std::move(lock);
    }
    return writeOutputFile(m_path, bytes, QStringLiteral("Die Wiederherstellungskopie"));
}

void RecoveryStore::remove()
{
    const QMutexLocker locker(&m_mutex);
    // Counted up even when there is no copy yet, so that a first write still preparing its JSON is
    // dropped too.
    ++m_generation;
    if (!m_lock)
        return;
    QFile::remove(m_path);
    m_lock->unlock();
    m_lock.reset();
}

// Needs no mutex, as it reads only m_folder and m_path, which do not change after construction.
std::vector<OrphanCopy> RecoveryStore::findOrphans() const
{
    QDir dir(m_folder);
    // QDir::Time sorts the newest first; Reversed turns that into oldest first.
    const QFileInfoList copies = dir.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files,
                                                   QDir::Time | QDir::Reversed);
    std::vector<OrphanCopy> orphans;
    for (const QFileInfo &info : copies) {
        const QString path = info.absoluteFilePath();
        // Both sides are made absolute because m_folder may be a relative path.
        if (path == QFileInfo(m_path).absoluteFilePath())
            continue;
        auto lock = lockFor(path);
        // Held by a running window (this process's included): not an orphan.
        if (!lock->tryLock(0))
            continue;
        // Removed by its owner between the listing and the lock.
        if (!QFileInfo::exists(path)) {
            lock->unlock();
            continue;
        }
        // The held lock moves into the result, so each copy stays reserved for the caller after
        // this returns.
        orphans.emplace_back(path, std::move(lock));
    }
    return orphans;
}

} // namespace luve
