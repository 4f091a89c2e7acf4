// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery copy on its own: written whole or not at all, guarded by its lock for as long as
// its window runs, found again only when that window is gone, and put aside (never deleted)
// when it cannot be read.

#include "document/recovery.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

ProjectRecord entry(const QString &name, qsizetype descriptionLength = 10)
{
    ProjectRecord record;
    record.fbnr = u"12"_s;
    record.Name = name;
    record.rtftext = Description::plain(QString(descriptionLength, u'x'));
    record.wissenschaftler.setCell(2, 1, u"Meier"_s);
    return record;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList names(const std::vector<OrphanCopy> &orphans)
{
    QStringList out;
    for (const OrphanCopy &orphan : orphans)
        out.append(QFileInfo(orphan.path()).fileName());
    return out;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A window in another process: it writes its copy, reports the copy's path, and keeps running
// until end() is called, when it vanishes as a crash would, leaving the copy and its lock.
class OtherWindow
{
public:
    OtherWindow(const QString &folder, const ProjectRecord &record)
    {
        int ready[2];
        int hold[2];
        if (pipe(ready) != 0 || pipe(hold) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(ready[0]);
            close(hold[1]);
            RecoveryStore store(folder);
            const QByteArray path =
                store.write(record, u"Lu12.txt"_s) ? store.copyPath().toUtf8() : QByteArray();
            if (write(ready[1], path.constData(), size_t(path.size())) != path.size())
                _exit(1);
            close(ready[1]);
            char byte;
            while (read(hold[0], &byte, 1) < 0 && errno == EINTR) {
            }
            _exit(0); // no destructors: the lock stays as a crash leaves it
        }
        close(ready[1]);
        close(hold[0]);
        m_hold = hold[1];
        QByteArray path;
        char buffer[1024];
        for (ssize_t n; (n = read(ready[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            path.append(buffer, n);
        }
        close(ready[0]);
        m_copyPath = QString::fromUtf8(path);
    }
    ~OtherWindow() { end(); }

    QString copyPath() const { return m_copyPath; }

    // True when the process had run to its end without dying otherwise.
    bool end()
    {
        if (m_pid <= 0)
            return false;
        close(m_hold);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = 0;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t m_pid = -1;
    int m_hold = -1;
    QString m_copyPath;
};

// Lifts the file-size limit again when the test leaves, however it leaves.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void writeThenRead();
    void failedWriteKeepsTheOldCopy();
    void staleWriteAfterRemove();
    void orphans();
    void unreadableCopyIsPutAside_data();
    void unreadableCopyIsPutAside();
};

void TestRecovery::writeThenRead()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(u"recovery"_s); // made by the first write
    RecoveryStore store(folder);
    QVERIFY(!store.hasCopy());

    const QDateTime before = QDateTime::currentDateTime();
    const ProjectRecord record = entry(u"Größe → Wirkung"_s); // the copy holds any character
    const Result<void> written = store.write(record, u"/home/a/Lu12.txt"_s);
    QVERIFY2(written.ok(), written.ok() ? "" : qPrintable(written.error()));
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(store.hasCopy());
    QCOMPARE(QFileInfo(store.copyPath()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QCOMPARE(folderEntries(folder),
             (QStringList{QFileInfo(store.copyPath()).fileName(),
                          QFileInfo(store.copyPath()).fileName() + u".lock"_s}));

    const Result<RecoveredEntry> back = OrphanCopy(store.copyPath(), nullptr).read();
    QVERIFY2(back.ok(), back.ok() ? "" : qPrintable(back.error()));
    QCOMPARE(back->record, record);
    QCOMPARE(back->fileName, u"/home/a/Lu12.txt"_s);
    QVERIFY2(back->writtenAt >= before.addMSecs(-1) && back->writtenAt <= after,
             qPrintable(back->writtenAt.toString(Qt::ISODateWithMs)));

    store.remove();
    QVERIFY(!store.hasCopy());
    QCOMPARE(folderEntries(folder), QStringList());
}

// The copy is replaced whole: a write that fails halfway leaves the copy before it, and no
// piece of the new one in the folder.
void TestRecovery::failedWriteKeepsTheOldCopy()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    RecoveryStore store(temp.path());
    const ProjectRecord first = entry(u"Erster Stand"_s);
    QVERIFY(store.write(first, QString()).ok());
    const QByteArray firstBytes = contents(store.copyPath());
    const QStringList entriesBefore = folderEntries(temp.path());

    Result<void> written;
    {
        const FileSizeLimit limit(rlim_t(firstBytes.size()) + 1024);
        QVERIFY(limit.ok());
        written = store.write(entry(u"Zweiter Stand"_s, 64 * 1024), QString());
    }
    QVERIFY2(!written.ok(), "a copy larger than the file-size limit was written");
    QVERIFY2(written.error().startsWith(u"Die Wiederherstellungskopie „"_s +
                                        QDir::toNativeSeparators(store.copyPath()) +
                                        u"“ kann nicht gespeichert werden: "_s),
             qPrintable(written.error()));
    QCOMPARE(contents(store.copyPath()), firstBytes);
    QCOMPARE(folderEntries(temp.path()), entriesBefore);
    const Result<RecoveredEntry> back = OrphanCopy(store.copyPath(), nullptr).read();
    QVERIFY(back.ok());
    QCOMPARE(back->record, first);
}

// A copy taken before a save must not come back after the save removed the copy.
void TestRecovery::staleWriteAfterRemove()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    RecoveryStore store(temp.path());
    QVERIFY(store.write(entry(u"vorher"_s), QString()).ok());
    const quint64 taken = store.generation();
    store.remove();
    QVERIFY(store.write(entry(u"veraltet"_s), QString(), taken).ok());
    QVERIFY(!store.hasCopy());
    QCOMPARE(folderEntries(temp.path()), QStringList());

    QVERIFY(store.write(entry(u"neu"_s), QString(), store.generation()).ok());
    QVERIFY(store.hasCopy());
}

// Which copies are offered: only those whose window no longer runs, oldest first, each to one
// finder only.
void TestRecovery::orphans()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.path();

    RecoveryStore starting(folder); // the window that starts and looks for copies
    QVERIFY(starting.write(entry(u"eigene"_s), QString()).ok());
    RecoveryStore sameProcess(folder);
    QVERIFY(sameProcess.write(entry(u"anderes Fenster"_s), QString()).ok());

    OtherWindow crashedEarlier(folder, entry(u"früher abgestürzt"_s));
    QVERIFY(!crashedEarlier.copyPath().isEmpty());
    QVERIFY(crashedEarlier.end());
    const QDateTime oldest = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile copy(crashedEarlier.copyPath());
        QVERIFY(copy.open(QIODevice::ReadWrite));
        QVERIFY(copy.setFileTime(oldest, QFileDevice::FileModificationTime));
    }
    OtherWindow running(folder, entry(u"läuft noch"_s));
    QVERIFY(!running.copyPath().isEmpty());
    // A copy whose lock file is gone (removed by hand, or never made by an older version).
    const QString unlocked = folder + u"/ohne-sperre.json"_s;
    QVERIFY(writeFile(unlocked, contents(starting.copyPath())));
    // Neither a copy nor one to offer again.
    QVERIFY(writeFile(folder + u"/alt.json.unlesbar-20040101-120000-000"_s, "{"));
    QVERIFY(writeFile(folder + u"/notiz.txt"_s, "x"));

    const QString crashedName = QFileInfo(crashedEarlier.copyPath()).fileName();
    {
        std::vector<OrphanCopy> found = starting.findOrphans();
        QCOMPARE(names(found), (QStringList{crashedName, u"ohne-sperre.json"_s}));
        // While the first finder holds them, a second window is not offered them too.
        RecoveryStore second(folder);
        QCOMPARE(names(second.findOrphans()), QStringList());

        const Result<RecoveredEntry> crashed = found.front().read();
        QVERIFY(crashed.ok());
        QCOMPARE(crashed->record.Name, u"früher abgestürzt"_s);
        QCOMPARE(crashed->fileName, u"Lu12.txt"_s);
        found.front().discard();
        QVERIFY(!QFileInfo::exists(crashedEarlier.copyPath()));
        QVERIFY(!QFileInfo::exists(crashedEarlier.copyPath() + u".lock"_s));
    }
    // Given back, the one left is offered again; the window that ran on is, once it is gone.
    QCOMPARE(names(starting.findOrphans()), QStringList{u"ohne-sperre.json"_s});
    QVERIFY(running.end());
    QCOMPARE(names(starting.findOrphans()).size(), 2);
    QVERIFY(names(starting.findOrphans()).contains(QFileInfo(running.copyPath()).fileName()));

    // The copies of live windows were never touched.
    QVERIFY(starting.hasCopy());
    QVERIFY(sameProcess.hasCopy());
}

void TestRecovery::unreadableCopyIsPutAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut off") << "{\"Datei\": \"Lu12.txt\", \"Eintrag\": {\"fbnr\": \"1"_ba;
    QTest::newRow("not an object") << "[1, 2]"_ba;
    QTest::newRow("no entry") << "{\"Datei\": \"Lu12.txt\"}"_ba;
    QTest::newRow("entry of the wrong kind")
        << "{\"Datei\": \"\", \"Eintrag\": {\"Register\": 7}}"_ba;
}

// An unreadable copy is named, renamed with the time it was put aside, and kept.
void TestRecovery::unreadableCopyIsPutAside()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString path = temp.filePath(u"kaputt.json"_s);
    QVERIFY(writeFile(path, bytes));

    RecoveryStore store(temp.path());
    std::vector<OrphanCopy> found = store.findOrphans();
    QCOMPARE(names(found), QStringList{u"kaputt.json"_s});
    const Result<RecoveredEntry> read = found.front().read();
    QVERIFY(!read.ok());
    const QString start = u"Die Wiederherstellungskopie „"_s + QDir::toNativeSeparators(path) +
                          u"“ kann nicht gelesen werden: "_s;
    QVERIFY2(read.error().startsWith(start) && read.error().size() > start.size(),
             qPrintable(read.error()));

    const QDateTime before = QDateTime::currentDateTime();
    const Result<QString> aside = found.front().moveAside();
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY2(aside.ok(), aside.ok() ? "" : qPrintable(aside.error()));
    const QString prefix = path + u".unlesbar-"_s;
    QVERIFY2(aside->startsWith(prefix), qPrintable(aside.value()));
    const QDateTime stamp =
        QDateTime::fromString(aside->mid(prefix.size()), u"yyyyMMdd-HHmmss-zzz"_s);
    QVERIFY2(stamp.isValid() && stamp >= before.addMSecs(-1) && stamp <= after,
             qPrintable(aside.value()));

    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(contents(aside.value()), bytes);
    QCOMPARE(folderEntries(temp.path()), QStringList{QFileInfo(aside.value()).fileName()});
    QCOMPARE(names(store.findOrphans()), QStringList());
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
