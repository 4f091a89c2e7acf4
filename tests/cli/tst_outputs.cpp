// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer of the tool when the system says no: a full disk (the file-size limit, at a
// small size and one byte short of the output, so that only the last write fails), a
// read-only folder, and a link at the target. Each must fail with exit 1 and a message naming
// its output, keep the old output byte for byte, and leave nothing behind. And compiles into
// one site folder at once.
//
// The limit is set in the child with SIGXFSZ ignored, so that the write fails instead of the
// signal ending the tool. Permissions mean nothing to root (CI runs as root), so the child of
// the read-only case gives up root first.

#include "clirun.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using luvetest::readAll;
using luvetest::writeAll;

namespace {

QString office(const QString &name)
{
    return QDir::cleanPath(QStringLiteral(LUVE_FIXTURES "/office/") + name);
}

const QString kFirst = office(u"Lu07abcd12.txt"_s);
const QString kSecond = office(u"Lu08efgh01.txt"_s);

// One writer: its command for the old output and for the new one, and the files it writes,
// relative to the folder it writes into. A site is its folder.
struct Writer
{
    QStringList oldCommand;
    QStringList newCommand;
    QByteArray oldInput; // standard input of the old and the new command
    QByteArray newInput;
    QString target; // what -o names
    QStringList outputs;
};

Writer writer(const QString &name)
{
    const QStringList both = {kFirst, kSecond};
    auto compile = [&](const QString &target) {
        return Writer{{u"compile"_s, kFirst, u"-o"_s, target},
                      QStringList{u"compile"_s} + both + QStringList{u"-o"_s, target},
                      {},
                      {},
                      target,
                      {QString(target).remove(u'/')}};
    };
    if (name == u"project file"_s) {
        return {{u"write"_s, u"-"_s, u"-o"_s, u"Lu07.txt"_s},
                {u"write"_s, u"-"_s, u"-o"_s, u"Lu07.txt"_s},
                R"({"fbnr": "07", "Name": "Alt"})",
                R"({"fbnr": "07", "Name": "Neu", "Register": ["Wärme", "Kälte", "Druck"],
                    "wissenschaftler": [["Prof. Dr.", "Anna", "Meier", ""]]})",
                u"Lu07.txt"_s,
                {u"Lu07.txt"_s}};
    }
    if (name == u"report"_s) {
        return {{u"report"_s, kSecond, u"-o"_s, u"bericht.pdf"_s},
                {u"report"_s, kFirst, u"-o"_s, u"bericht.pdf"_s},
                {},
                {},
                u"bericht.pdf"_s,
                {u"bericht.pdf"_s}};
    }
    if (name == u"book PDF"_s)
        return compile(u"buch.pdf"_s);
    if (name == u"book HTML"_s)
        return compile(u"buch.html"_s);
    if (name == u"site"_s)
        return compile(u"web/"_s);
    if (name == u"CSV"_s) {
        return {{u"table"_s, kFirst, u"-o"_s, u"t.csv"_s},
                QStringList{u"table"_s} + both + QStringList{u"-o"_s, u"t.csv"_s},
                {},
                {},
                u"t.csv"_s,
                {u"t-projekte.csv"_s, u"t-personen.csv"_s, u"t-veroeffentlichungen.csv"_s}};
    }
    Q_ASSERT(name == u"XLSX"_s);
    return {{u"table"_s, kFirst, u"-o"_s, u"t.xlsx"_s},
            QStringList{u"table"_s} + both + QStringList{u"-o"_s, u"t.xlsx"_s},
            {},
            {},
            u"t.xlsx"_s,
            {u"t.xlsx"_s}};
}

QProcessEnvironment environment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LC_ALL"_s, u"de_DE.UTF-8"_s);
    env.insert(u"LUMAVERBUND_PAGEFIND"_s, QString()); // no search: nothing outside the tool
    env.insert(u"SOURCE_DATE_EPOCH"_s, u"1700000000"_s);
    return env;
}

enum class Fault { SmallLimit, LastByte, ReadOnlyFolder, LinkAtTarget };

// Runs the tool under the fault: the file-size limit (0 for none) and, for a read-only
// folder, without root.
luvetest::ProgramRun run(const QStringList &arguments, const QString &folder,
                         const QByteArray &input, rlim_t limit = 0, bool dropRoot = false)
{
    uid_t uid = 65534;
    gid_t gid = 65534;
    if (const passwd *nobody = getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    const bool asRoot = geteuid() == 0;
    return luvetest::runProgram(arguments, environment(), folder, input, [=] {
        if (limit > 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit fileSize{limit, limit};
            if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
                _exit(77);
        }
        if (dropRoot && asRoot &&
            (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0))
            _exit(77);
    });
}

// Everything below root: names, the bytes of files, where links lead.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString name = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink())
            found.insert(name, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            found.insert(name, "<folder>");
        else
            found.insert(name, readAll(info.filePath()));
    }
    return found;
}

// The size of the largest file below path, or of path itself.
qint64 largestFile(const QString &path)
{
    if (QFileInfo(path).isFile())
        return QFileInfo(path).size();
    qint64 largest = 0;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        largest = std::max(largest, it.nextFileInfo().size());
    return largest;
}

void setPermissionsBelow(const QString &root, mode_t files, mode_t folders)
{
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (!info.isSymLink())
            ::chmod(QFile::encodeName(info.filePath()).constData(), info.isDir() ? folders : files);
    }
    ::chmod(QFile::encodeName(root).constData(), folders);
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestOutputs : public QObject
{
    Q_OBJECT

private slots:
    void failedWriteKeepsTheOldOutput_data();
    void failedWriteKeepsTheOldOutput();
    void compilesIntoOneSite();
};

void TestOutputs::failedWriteKeepsTheOldOutput_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<Fault>("fault");
    for (const char *name :
         {"project file", "report", "book PDF", "book HTML", "site", "CSV", "XLSX"}) {
        QTest::addRow("%s, full disk", name) << QString::fromLatin1(name) << Fault::SmallLimit;
        QTest::addRow("%s, full at the last byte", name)
            << QString::fromLatin1(name) << Fault::LastByte;
        QTest::addRow("%s, read-only folder", name)
            << QString::fromLatin1(name) << Fault::ReadOnlyFolder;
        QTest::addRow("%s, link at the target", name)
            << QString::fromLatin1(name) << Fault::LinkAtTarget;
    }
}

void TestOutputs::failedWriteKeepsTheOldOutput()
{
    QFETCH(QString, writer);
    QFETCH(Fault, fault);
    const Writer w = ::writer(writer);

    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 0755), 0);
    const QString folder = temp.filePath(u"ausgabe"_s);
    QVERIFY(QDir().mkdir(folder));

    // The new output's size, from a run of its own.
    const QString scratch = temp.filePath(u"probe"_s);
    QVERIFY(QDir().mkdir(scratch));
    luvetest::ProgramRun ran = run(w.newCommand, scratch, w.newInput);
    QVERIFY2(ran.exitCode == 0, ran.err.constData());
    qint64 newSize = 0;
    for (const QString &output : w.outputs)
        newSize = std::max(newSize, largestFile(scratch + u'/' + output));
    QVERIFY(QDir(scratch).removeRecursively());

    ran = run(w.oldCommand, folder, w.oldInput);
    QVERIFY2(ran.exitCode == 0, ran.err.constData());

    rlim_t limit = 0;
    bool dropRoot = false;
    QStringList shownNames = w.outputs; // one of them named

    switch (fault) {
    case Fault::SmallLimit:
        limit = 100;
        break;
    case Fault::LastByte:
        limit = rlim_t(newSize - 1);
        break;
    case Fault::ReadOnlyFolder:
        // Writable for anyone but the folder that holds them.
        setPermissionsBelow(folder, 0666, 0777);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        dropRoot = true;
        if (writer == u"site"_s)
            shownNames = {u"ausgabe"_s}; // the staging folder goes into it
        break;
    case Fault::LinkAtTarget: {
        // The old output is moved away and a link to it put in its place.
        const QString away = temp.filePath(u"woanders"_s);
        QVERIFY(QDir().mkdir(away));
        const QString first = w.outputs.constFirst();
        QVERIFY(QFile::rename(folder + u'/' + first, away + u'/' + first));
        QVERIFY(QFile::link(away + u'/' + first, folder + u'/' + first));
        break;
    }
    }
    const QMap<QString, QByteArray> before = snapshot(temp.path());

    ran = run(w.newCommand, folder, w.newInput, limit, dropRoot);
    QVERIFY2(ran.exitCode != 77, "the system would not set up the fault");
    QCOMPARE(ran.exitCode, 1);
    const QString err = QString::fromUtf8(ran.err);
    QVERIFY2(err.contains(u"„"_s) &&
                 std::any_of(shownNames.cbegin(), shownNames.cend(),
                             [&err](const QString &name) { return err.contains(name); }),
             qPrintable(err));

    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const QMap<QString, QByteArray> after = snapshot(temp.path());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + u" changed"_s));
}

void TestOutputs::compilesIntoOneSite()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString site = temp.filePath(u"web"_s);
    const QStringList all = {kFirst, kSecond, office(u"Lu09aaaa01.txt"_s),
                             office(u"Lu09aaaa02.txt"_s)};
    QCOMPARE(
        run(QStringList{u"compile"_s} + all + QStringList{u"-o"_s, site + u'/'}, temp.path(), {})
            .exitCode,
        0);

    // A run that holds the folder's lock keeps any other out.
    {
        const int lock = ::open(QFile::encodeName(site + u"/.lumaverbund-lock"_s).constData(),
                                O_RDWR | O_CLOEXEC);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
        const QMap<QString, QByteArray> before = snapshot(temp.path());
        const luvetest::ProgramRun refused =
            run({u"compile"_s, kFirst, u"-o"_s, site}, temp.path(), {});
        ::close(lock);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("schreibt gerade ein anderer Lauf von Lumaverbund"),
                 refused.err.constData());
        QVERIFY(snapshot(temp.path()) == before);
    }

    // Two at once: one refuses or they take turns; the folder then holds one whole site.
    QProcess first;
    QProcess second;
    for (QProcess *process : {&first, &second}) {
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(temp.path());
    }
    first.start(QStringLiteral(LUVE_CLI),
                QStringList{u"compile"_s} + all + QStringList{u"-o"_s, site});
    second.start(QStringLiteral(LUVE_CLI), {u"compile"_s, kSecond, u"-o"_s, site});
    QVERIFY(first.waitForFinished(-1) && second.waitForFinished(-1));
    int succeeded = 0;
    for (QProcess *process : {&first, &second}) {
        const QByteArray err = process->readAllStandardError();
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        if (process->exitCode() == 0)
            ++succeeded;
        else
            QVERIFY2(process->exitCode() == 1 &&
                         err.contains("schreibt gerade ein anderer Lauf von Lumaverbund"),
                     err.constData());
    }
    QVERIFY(succeeded >= 1);

    // Then a third, with fewer entries: the folder holds exactly its pages, as a new folder
    // would, and nothing of the others is left beside it.
    const QStringList last = {kFirst, office(u"Lu09aaaa02.txt"_s)};
    QCOMPARE(run(QStringList{u"compile"_s} + last + QStringList{u"-o"_s, site}, temp.path(), {})
                 .exitCode,
             0);
    const QString fresh = temp.filePath(u"neu"_s);
    QCOMPARE(
        run(QStringList{u"compile"_s} + last + QStringList{u"-o"_s, fresh + u'/'}, temp.path(), {})
            .exitCode,
        0);
    QVERIFY(snapshot(site) == snapshot(fresh));
    QVERIFY(snapshot(site).contains(u"09-aa-aa-02.html"_s));
    QVERIFY(!snapshot(site).contains(u"08-ef-gh-01.html"_s));
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u"neu"_s, u"web"_s}));
}

QTEST_GUILESS_MAIN(TestOutputs)
#include "tst_outputs.moc"
