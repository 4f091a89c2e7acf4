// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and opening when the system says no. Each failure gives a German message naming the
// file, the old file stays as it was, and no temporary file is left in the folder.
//
// Every case runs in a child process: a file-size limit must not outlive its case, and
// permissions mean nothing to root (CI runs as root), so the child gives up root first. A
// child that dies (a crash, an abort, a sanitizer's report) fails the case; only a system that
// won't set the limit or let root go skips it.

#include "projectfile/reader.h"
#include "projectfile/writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace luve;

namespace {

// What the target file holds before a save. The line ends are spelled out as CR LF because
// writeFile() and contents() open without text mode, so a failed save can be checked byte for
// byte.
const QByteArray kOldBytes =
    QByteArrayLiteral("<!--- the old file --->\r\n<PRO>alt</PRO>\r\n<ENDE>\r\n");

// What a case reports from the child to the test. It crosses the pipe as one byte for the kind
// followed by the message in UTF-8, so nothing else the child computes reaches the parent.
struct Outcome
{
    // The letters are the bytes sent through the pipe and are cast straight back to a Kind, so a
    // new kind needs a letter of its own.
    enum Kind : char {
        Ok = 'o',
        Failed = 'f',
        // The file could be opened by hand but not read; only openOutcome() reports this.
        FailedAfterOpening = 'r',
        // The ways of opening disagreed; the message then quotes the one that differed.
        Mismatch = 'm',
        Skipped = 's', // the system would not set up the fault
        Died = 'd'     // the child ended without reporting, or by a signal
    };
    Kind kind = Died;
    QString message;
};

// DropRoot matters only when the test runs as root; under any other user the child keeps its
// identity.
enum class Privileges { Keep, DropRoot };

// Runs body in a child process and hands back what it reported.
Outcome inChild(Privileges privileges, rlim_t fileSizeLimit, const std::function<Outcome()> &body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {Outcome::Died, QStringLiteral("pipe failed")};
    const pid_t pid = fork();
    if (pid < 0)
        return {Outcome::Died, QStringLiteral("fork failed")};
    if (pid == 0) {
        close(fds[0]);
        // Does not return, so a failed setup step below cannot go on to run the body.
        auto report = [&](const Outcome &outcome) {
            QByteArray out = outcome.message.toUtf8();
            out.prepend(char(outcome.kind));
            // write() may take fewer bytes than offered, so the rest is sent in further rounds. If
            // it fails before the first byte, the parent receives nothing and counts the child as
            // Died.
            for (qsizetype done = 0; done < out.size();) {
                const ssize_t n = write(fds[1], out.constData() + done, size_t(out.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            // _exit() runs no destructors and no exit handlers. With a normal exit or a return,
            // the child would carry on in its copy of the test program and could delete the
            // temporary folder the parent still has to inspect.
            _exit(0);
        };
        // Zero means no limit. The limit applies to files, not to pipes, so the report still gets
        // through.
        if (fileSizeLimit > 0) {
            // The write must fail with EFBIG instead of the signal ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                report({Outcome::Skipped, QStringLiteral("setrlimit failed")});
        }
        if (privileges == Privileges::DropRoot && geteuid() == 0) {
            const passwd *nobody = getpwnam("nobody");
            // 65534 stands in when the system has no user called "nobody".
            const uid_t uid = nobody ? nobody->pw_uid : 65534;
            const gid_t gid = nobody ? nobody->pw_gid : 65534;
            // The order matters: once setuid() has given up root, the process may no longer change
            // its groups. The supplementary groups go too, since one of them could still grant the
            // access the case wants refused.
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                report({Outcome::Skipped, QStringLiteral("cannot give up root")});
        }
        // The body works on the child's copy of the test's variables. Its changes to files are
        // real, but changes to captured variables are lost, and only the returned Outcome comes
        // back.
        report(body());
    }
    // The parent must close its own copy of the write end, or the read below would never see the
    // end of the data and would wait forever.
    close(fds[1]);
    QByteArray in;
    char buffer[4096];
    // Reads until the child's end closes, whether it exits or dies. This comes before waitpid()
    // because a message larger than the pipe's buffer would block the child in write() while the
    // parent waited for it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        in.append(buffer, n);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Checked before the bytes are looked at, so a child killed after sending something still
    // counts as Died.
    if (WIFSIGNALED(status))
        return {Outcome::Died, QStringLiteral("the child process was ended by signal %1 (%2)")
                                   .arg(WTERMSIG(status))
                                   .arg(QString::fromLocal8Bit(strsignal(WTERMSIG(status))))};
    // A good report needs both exit status 0 and at least the kind byte. A child that exits with
    // status 1 after a complete message is still Died.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || in.isEmpty())
        return {Outcome::Died,
                QStringLiteral("the child process ended with status %1 without reporting")
                    .arg(WIFEXITED(status) ? WEXITSTATUS(status) : status)};
    // For example, the bytes "fabc" become Failed with the message "abc"; a lone "o" becomes Ok
    // with an empty message.
    return {Outcome::Kind(in.at(0)), QString::fromUtf8(in.mid(1))};
}

// Fails the test when the child died, skips it when the system would not set up the fault.
#define CHECK_RAN(outcome)                                                                         \
    do {                                                                                           \
        if ((outcome).kind == Outcome::Died)                                                       \
            QFAIL(qPrintable((outcome).message));                                                  \
        if ((outcome).kind == Outcome::Skipped)                                                    \
            QSKIP(qPrintable((outcome).message));                                                  \
    } while (false)

Outcome saveOutcome(const QString &path, const ProjectRecord &record)
{
    const Result<void> result = saveProjectFile(path, record);
    return result ? Outcome{Outcome::Ok, {}} : Outcome{Outcome::Failed, result.error()};
}

// Opens the file in each of the reader's ways; all of them must fail alike.
Outcome openOutcome(const QString &path)
{
    // The handle is kept so that opening and reading can fail separately. The error from
    // readFileBytes() is the yardstick for the other two ways.
    Result<std::unique_ptr<QFile>> handle = openForReading(path);
    const Result<QByteArray> bytes = readFileBytes(path);
    const Result<OpenedFile> opened = readProjectFile(path);
    if (bytes)
        return {Outcome::Ok, {}};
    // If the handle opened, the error has to come from reading it; otherwise it is the error of
    // opening.
    const QString fromHandle =
        handle ? readOpenedFile(*handle.value()).error() : std::move(handle).error();
    if (fromHandle != bytes.error())
        return {Outcome::Mismatch, QStringLiteral("opening it by hand said: ") + fromHandle};
    if (opened.ok() || opened.error() != bytes.error())
        return {Outcome::Mismatch, QStringLiteral("the whole open said: ") +
                                       (opened.ok() ? QStringLiteral("(opened)") : opened.error())};
    return {handle ? Outcome::FailedAfterOpening : Outcome::Failed, bytes.error()};
}

// Gives empty bytes for a file that cannot be opened, so a lost file fails the comparison with
// kOldBytes.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is closed on return, so the bytes are written out before the caller changes
// permissions. A short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The description's length sets the size of the saved file, which is how the file-size cases get
// past their limits.
ProjectRecord someEntry(qsizetype descriptionLength = 10)
{
    ProjectRecord record;
    record.fbnr = QStringLiteral("12");
    record.Name = QStringLiteral("Neuer Projektname");
    record.rtftext = Description::plain(QString(descriptionLength, u'x'));
    return record;
}

} // namespace

// Qt Test runs each _data slot first, then calls the test of the same name once per row.
class tst_Faults : public QObject
{
    Q_OBJECT

private slots:
    void failedSave_data();
    void failedSave();
    void failedOpen_data();
    void failedOpen();
};

// Each value has one row in failedSave_data() and one case in the switch of failedSave(); a new
// fault needs both.
enum class SaveFault {
    ReadOnlyFolder,
    ReadOnlyFile,
    SystemFolder,
    FileSizeLimit,
    SmallFileSizeLimit,
    TinyFileSizeLimit,
    FolderRemoved,
    FolderNeverThere,
    TargetIsFolder,
    EmptyPath,
    Unencodable,
    UnencodableNewFile
};
Q_DECLARE_METATYPE(SaveFault)

void tst_Faults::failedSave_data()
{
    QTest::addColumn<SaveFault>("fault");
    // The message's start, "<path>" standing for the path; a cause from the system follows it.
    QTest::addColumn<QString>("start");

    // The space at the end is significant: failedSave() takes it as the sign that a reason from
    // the system must follow.
    const QString cannotSave = QStringLiteral("Die Datei „<path>“ kann nicht gespeichert werden: ");
    // %1 is either empty or brings its own trailing space: "in Zeile 4 " gives „→" in Zeile 4 im
    // Feld, and an empty one leaves no double space.
    const QString cannotStore = QStringLiteral(
        "Das Zeichen „→\" %1im Feld „%2\" kann in der Projektdatei nicht gespeichert werden.");
    QTest::newRow("read-only folder") << SaveFault::ReadOnlyFolder << cannotSave;
    QTest::newRow("write-protected file") << SaveFault::ReadOnlyFile << cannotSave;
    // A folder in which even root cannot create a file.
    QTest::newRow("system folder") << SaveFault::SystemFolder << cannotSave;
    QTest::newRow("file-size limit cuts the write") << SaveFault::FileSizeLimit << cannotSave;
    // Small enough to sit in a write buffer, so the cut shows only when the buffer is flushed.
    QTest::newRow("file-size limit cuts a small file")
        << SaveFault::SmallFileSizeLimit << cannotSave;
    QTest::newRow("file-size limit within the first lines")
        << SaveFault::TinyFileSizeLimit << cannotSave;
    QTest::newRow("folder removed since the last save") << SaveFault::FolderRemoved << cannotSave;
    QTest::newRow("folder that never existed") << SaveFault::FolderNeverThere << cannotSave;
    QTest::newRow("target is a folder") << SaveFault::TargetIsFolder << cannotSave;
    QTest::newRow("empty path") << SaveFault::EmptyPath << cannotSave;
    QTest::newRow("character the code page lacks")
        << SaveFault::Unencodable << cannotStore.arg(QString(), QStringLiteral("Projektname"));
    QTest::newRow("character the code page lacks, new file")
        << SaveFault::UnencodableNewFile
        << cannotStore.arg(QStringLiteral("in Zeile 4 "),
                           QStringLiteral("Beteiligte Wissenschaftler"));
}

void tst_Faults::failedSave()
{
    QFETCH(SaveFault, fault);
    QFETCH(QString, start);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.filePath(QStringLiteral("Projekte"));
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x7777))); // anyone may write
    // QTemporaryDir creates its folder for the owner alone. A child that gave up root must be able
    // to pass through it, or it would fail here and not at the fault being tested. The hex digits
    // stand for owner, user, group and others.
    QVERIFY(QFile::setPermissions(temp.path(), QFile::Permissions(0x7755)));
    QString path = folder + QStringLiteral("/Lu12.txt");
    QVERIFY(writeFile(path, kOldBytes));
    QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x6644)));

    ProjectRecord record = someEntry();
    Privileges privileges = Privileges::Keep;
    rlim_t fileSizeLimit = 0;
    switch (fault) {
    case SaveFault::ReadOnlyFolder:
        // Reading and entering stay allowed, but creating files does not. Root ignores these bits,
        // hence DropRoot.
        QVERIFY(QFile::setPermissions(folder, QFile::Permissions(0x5555)));
        privileges = Privileges::DropRoot;
        break;
    case SaveFault::ReadOnlyFile:
        // The folder stays writable, so the system would allow a new file to be renamed over this
        // one. The save is expected to refuse all the same.
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(0x4444)));
        privileges = Privileges::DropRoot;
        break;
    case SaveFault::SystemFolder:
        path = QStringLiteral("/sys/Lu12.txt");
        break;
    case SaveFault::FileSizeLimit:
        // 262144 characters of description against a limit of 65536 bytes, so the write breaks off
        // well before the end.
        record = someEntry(256 * 1024);
        fileSizeLimit = 64 * 1024;
        break;
    case SaveFault::SmallFileSizeLimit:
        record = someEntry(3000);
        fileSizeLimit = 1024;
        break;
    case SaveFault::TinyFileSizeLimit:
        record = someEntry(300);
        fileSizeLimit = 200;
        break;
    case SaveFault::FolderRemoved:
        QVERIFY(QDir(folder).removeRecursively());
        break;
    case SaveFault::FolderNeverThere:
        path = folder + QStringLiteral("/fehlt/Lu12.txt");
        break;
    case SaveFault::TargetIsFolder:
        path = folder + QStringLiteral("/Ordner.txt");
        // Made before the folder is listed below, so it belongs to the expected entries.
        QVERIFY(QDir().mkdir(path));
        break;
    case SaveFault::EmptyPath:
        path.clear();
        break;
    case SaveFault::Unencodable:
        // The path stays that of the old file, so this also checks that a refused character leaves
        // the old bytes alone.
        record.Name = QStringLiteral("Wärme → Arbeit");
        break;
    case SaveFault::UnencodableNewFile:
        path = folder + QStringLiteral("/Lu12neu.txt");
        // Column 1, row 4: the row is the "Zeile 4" the expected message names.
        record.wissenschaftler.setCell(1, 4, QStringLiteral("Ann→a"));
        break;
    }
    start.replace(QStringLiteral("<path>"), path);
    // Taken after the fault is set up, since several cases change the path or remove the file. It
    // is false for a new file, a missing folder or a folder as target, and the byte comparison is
    // then skipped.
    const bool hadOldFile = QFileInfo(path).isFile();
    // Hidden and system entries are included so that a leftover temporary file shows up whatever
    // its name or type.
    const QStringList entriesBefore =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);

    const Outcome outcome =
        inChild(privileges, fileSizeLimit, [&] { return saveOutcome(path, record); });
    CHECK_RAN(outcome);
    QVERIFY2(outcome.kind == Outcome::Failed, "the save reported success");
    QVERIFY2(outcome.message.startsWith(start), qPrintable(outcome.message));
    if (start.endsWith(u' '))
        QVERIFY2(outcome.message.size() > start.size(), "the system's reason is missing");

    // Makes the folder writable again so that QTemporaryDir can clear it away. The result goes
    // unchecked because the folder is gone in the FolderRemoved case.
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    if (hadOldFile)
        QCOMPARE(contents(path), kOldBytes);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entriesBefore);
    if (fault == SaveFault::FolderRemoved)
        QVERIFY2(!QFileInfo::exists(folder), "the save created the removed folder again");
    if (fault == SaveFault::TargetIsFolder)
        QVERIFY(QFileInfo(path).isDir());
}

enum class OpenFault { Unreadable, Directory, Vanished, ReadError };
Q_DECLARE_METATYPE(OpenFault)

void tst_Faults::failedOpen_data()
{
    QTest::addColumn<OpenFault>("fault");
    QTest::addColumn<bool>("failsAfterOpening"); // the window then shows an empty caption

    QTest::newRow("unreadable file") << OpenFault::Unreadable << false;
    QTest::newRow("directory") << OpenFault::Directory << false;
    QTest::newRow("file that vanished") << OpenFault::Vanished << false;
    // Opens, but every read fails: the kernel refuses to read unmapped memory.
    QTest::newRow("read error") << OpenFault::ReadError << true;
}

void tst_Faults::failedOpen()
{
    QFETCH(OpenFault, fault);
    QFETCH(bool, failsAfterOpening);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QVERIFY(QFile::setPermissions(temp.path(), QFile::Permissions(0x7755)));
    QString path = temp.filePath(QStringLiteral("Lu12.txt"));
    QVERIFY(writeFile(path, kOldBytes));

    Privileges privileges = Privileges::Keep;
    switch (fault) {
    case OpenFault::Unreadable:
        // No permission bits at all, so even the owner is refused; only root could still open the
        // file, hence DropRoot.
        QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
        privileges = Privileges::DropRoot;
        break;
    case OpenFault::Directory:
        path = temp.path();
        break;
    case OpenFault::Vanished:
        QVERIFY(QFile::remove(path));
        break;
    case OpenFault::ReadError:
        // "self" is whichever process opens the path, so the child reads its own memory. The file
        // written above plays no part here.
        path = QStringLiteral("/proc/self/mem");
        break;
    }

    const Outcome outcome = inChild(privileges, 0, [&] { return openOutcome(path); });
    CHECK_RAN(outcome);
    QVERIFY2(outcome.kind != Outcome::Ok, "the file opened");
    QVERIFY2(outcome.kind != Outcome::Mismatch, qPrintable(outcome.message));
    // Checks both directions: a read error must come after a successful opening, and the other
    // faults must already stop the opening.
    QCOMPARE(outcome.kind == Outcome::FailedAfterOpening, failsAfterOpening);
    // The verb follows the stage that failed: the read error expects „/proc/self/mem“ kann nicht
    // gelesen werden, a vanished file geöffnet.
    const QString start =
        QStringLiteral("Die Datei „%1“ kann nicht %2 werden: ")
            .arg(path, failsAfterOpening ? QStringLiteral("gelesen") : QStringLiteral("geöffnet"));
    QVERIFY2(outcome.message.startsWith(start), qPrintable(outcome.message));
    QVERIFY2(outcome.message.size() > start.size(), "the system's reason is missing");
}

QTEST_GUILESS_MAIN(tst_Faults)
#include "tst_faults.moc"
