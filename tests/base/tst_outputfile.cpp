// SPDX-License-Identifier: GPL-3.0-or-later
// Writing an output file or folder whole or not at all, the removal of what killed runs left,
// and the characters no written document may hold.

#include "base/outputfile.h"
#include "base/xmltext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// A missing or unreadable file gives an empty array, just as an empty file does. The tests
// therefore compare the result with non-empty bytes, so a file that is gone cannot pass for one
// that was kept.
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

// Hidden and system entries are asked for because temporary files begin with a dot, and QDir
// counts a FIFO as a system entry. Sorting by name lets a test compare the whole list, so one
// forgotten temporary file makes it fail.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Masks out the file type and keeps the permission bits, so an ordinary file with rw-r----- gives
// 0640. A failed stat gives 0, which matches none of the modes expected here.
unsigned modeOf(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the time of the last change two hours back.
bool makeOld(const QString &path)
{
    const time_t then = QDateTime::currentSecsSinceEpoch() - 2 * 60 * 60;
    // Access and modification time both get this value. AT_SYMLINK_NOFOLLOW below dates a link
    // itself, not what it points to.
    const timespec times[2] = {{then, 0}, {then, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}

} // namespace

// Puts real files, folders, links and FIFOs into temporary folders, lets OutputFile or
// OutputFolder write there, and compares the contents and the full list of entries afterwards. An
// object is opened, or locked and staged, then filled through its device, its temporary name or
// its staging folder, and then committed. The blocks that end without commit() check what is
// cleared away when the object goes. The XML tests at the end need no files.
class TestOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesWhole();
    void refusedTargets_data();
    void refusedTargets();
    void uncommittedLeavesNothing();
    void staleTemporariesGo();
    void folderIsSwappedWhole();
    void folderIsLocked();
    void xmlForbiddenDropped_data();
    void xmlForbiddenDropped();
};

void TestOutputFile::replacesWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bericht.txt"_s);
    QVERIFY(writeFile(path, "alt"));
    // 0640 differs from what a new file usually gets (0644 with umask 022), so the later check can
    // tell kept permissions from default ones.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    // Through the device, as QPdfWriter writes: small pieces and one larger than its buffer.
    OutputFile file(path);
    QVERIFY(file.open().ok());
    QCOMPARE(contents(path), QByteArray("alt"));
    // The three writes add up to 4 + 614400 + 5 = 614409 bytes. Two go to the device and one
    // through write(), so the comparison after commit() also proves that both ways keep one common
    // order.
    const QByteArray large(600 * 1024, 'x');
    file.device().write("neu ");
    file.device().write(large);
    QVERIFY(file.write(" Ende").ok());
    const Result<void> committed = file.commit();
    QVERIFY2(committed.ok(), committed.ok() ? "" : qPrintable(committed.error()));
    QCOMPARE(contents(path), "neu " + large + " Ende");
    // The old file's permissions stay; nothing else is left in the folder.
    QCOMPARE(modeOf(path), 0640u);
    QCOMPARE(entries(dir.path()), QStringList{u"bericht.txt"_s});

    QVERIFY(writeOutputFile(dir.filePath(u"neu.txt"_s), "eins").ok());
    QCOMPARE(contents(dir.filePath(u"neu.txt"_s)), QByteArray("eins"));
}

void TestOutputFile::refusedTargets_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("cause");
    QTest::newRow("link") << u"link"_s
                          << u"dort steht eine Verknüpfung, der Lumaverbund nicht folgt."_s;
    QTest::newRow("folder") << u"folder"_s << u"dort steht ein Ordner."_s;
    QTest::newRow("FIFO") << u"fifo"_s << u"dort steht keine gewöhnliche Datei."_s;
    QTest::newRow("missing folder") << u"missing"_s << u"der Ordner existiert nicht."_s;
    QTest::newRow("path through a file")
        << u"through"_s << u"ein Teil des Pfades ist kein Ordner."_s;
}

void TestOutputFile::refusedTargets()
{
    QFETCH(QString, setup);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString outside = dir.filePath(u"draussen.txt"_s);
    QVERIFY(writeFile(outside, "bleibt"));
    QString path = dir.filePath(u"ziel.pdf"_s);
    if (setup == u"link"_s)
        QVERIFY(QFile::link(outside, path));
    else if (setup == u"folder"_s)
        QVERIFY(QDir().mkdir(path));
    else if (setup == u"fifo"_s)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (setup == u"missing"_s)
        path = dir.filePath(u"fehlt/ziel.pdf"_s);
    else
        path = outside + u"/ziel.pdf"_s;
    // Taken after the setup and before the call, so the link, folder or FIFO is in the list. An
    // equal list afterwards means that the refused write removed nothing, left no temporary file
    // and, in the "missing" case, did not create the folder.
    const QStringList before = entries(dir.path());

    const Result<void> written = writeOutputFile(path, "neu", u"Die PDF-Datei"_s);
    QVERIFY(!written.ok());
    QCOMPARE(written.error(),
             u"Die PDF-Datei „"_s + path + u"“ kann nicht gespeichert werden: "_s + cause);
    QCOMPARE(contents(outside), QByteArray("bleibt"));
    QCOMPARE(entries(dir.path()), before);
}

void TestOutputFile::uncommittedLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.xlsx"_s);
    QVERIFY(writeFile(path, "alt"));
    {
        OutputFile file(path);
        QVERIFY(file.open().ok());
        // A library writes the temporary file by its name, then fails.
        QVERIFY(writeFile(file.temporaryPath(), "halb"));
        // Finishing is not committing: the old contents stay, and leaving the block without
        // commit() removes the temporary file.
        QVERIFY(file.finish().ok());
    }
    QCOMPARE(contents(path), QByteArray("alt"));
    QCOMPARE(entries(dir.path()), QStringList{u"t.xlsx"_s});

    // A link put at the temporary file's name is not what was written.
    OutputFile file(path);
    QVERIFY(file.open().ok());
    QVERIFY(QFile::remove(file.temporaryPath()));
    QVERIFY(QFile::link(dir.filePath(u"t.xlsx"_s), file.temporaryPath()));
    // The object still exists when the entries are listed below, so the failed commit() itself has
    // to remove the link; the destructor has not run yet.
    QVERIFY(!file.commit().ok());
    QCOMPARE(contents(path), QByteArray("alt"));
    QCOMPARE(entries(dir.path()), QStringList{u"t.xlsx"_s});
}

void TestOutputFile::staleTemporariesGo()
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // What killed runs of this and earlier versions left an hour ago and more...
    const QStringList stale = {u".lumaverbund-aB3dE9.tmp"_s, u".lumaverbund-Xy12zq.pdf"_s,
                               u".lumaverbund-000000.xlsx"_s, u".neu-Qw3rTy"_s};
    for (const QString &name : stale) {
        QVERIFY(writeFile(folder.filePath(name), "rest"));
        QVERIFY(makeOld(folder.filePath(name)));
    }
    QVERIFY(folder.mkpath(u".lumaverbund-St4g1n.tmp/tief"_s));
    QVERIFY(writeFile(folder.filePath(u".lumaverbund-St4g1n.tmp/tief/seite.html"_s), "x"));
    // The folder is dated last, because creating "tief" in it sets its modification time to now.
    QVERIFY(makeOld(folder.filePath(u".lumaverbund-St4g1n.tmp"_s)));
    // ...go; a run's file of now, and names that only look alike, stay.
    const QStringList kept = {u".lumaverbund-n0wn0w.tmp"_s, u".neu-notizen.txt"_s,
                              u".lumaverbund-lock"_s, u".lumaverbund-site"_s,
                              u"lumaverbund-aB3dE9.tmp"_s};
    for (const QString &name : kept) {
        QVERIFY(writeFile(folder.filePath(name), "meins"));
        if (name != u".lumaverbund-n0wn0w.tmp"_s)
            QVERIFY(makeOld(folder.filePath(name)));
    }

    // One ordinary write is enough to set off the removal, so the expected list is what was kept
    // plus this new file.
    QVERIFY(writeOutputFile(folder.filePath(u"neu.txt"_s), "neu").ok());
    QStringList expected = kept;
    expected.append(u"neu.txt"_s);
    expected.sort();
    QCOMPARE(entries(dir.path()), expected);
}

void TestOutputFile::folderIsSwappedWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"web"_s);
    QVERIFY(QDir().mkdir(path));
    QVERIFY(writeFile(path + u"/alt.html"_s, "alt"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0755), 0);

    // Given up half way: the old folder stays whole, the staging folder goes.
    {
        OutputFolder folder(path);
        QVERIFY(folder.lock().ok());
        QVERIFY(folder.stage().ok());
        // A staging folder beside the target lies in the same parent folder, where it can take the
        // target's place by a rename.
        QVERIFY(QFileInfo(folder.stagingPath()).absolutePath() == dir.path());
        QVERIFY(writeFile(folder.stagingPath() + u"/neu.html"_s, "neu"));
    }
    QCOMPARE(entries(path), QStringList{u"alt.html"_s});
    QCOMPARE(entries(dir.path()), QStringList{u"web"_s});

    OutputFolder folder(path);
    QVERIFY(folder.lock().ok());
    QVERIFY(folder.stage().ok());
    QVERIFY(writeFile(folder.stagingPath() + u"/neu.html"_s, "neu"));
    const Result<void> committed = folder.commit();
    QVERIFY2(committed.ok(), committed.ok() ? "" : qPrintable(committed.error()));
    // alt.html is gone because the staged folder takes the old one's place and is not merged into
    // it. The lock file is part of the new folder.
    QCOMPARE(entries(path), (QStringList{u".lumaverbund-lock"_s, u"neu.html"_s}));
    QCOMPARE(entries(dir.path()), QStringList{u"web"_s});
    QCOMPARE(modeOf(path), 0755u);

    // A folder that did not exist and is not written is not left behind.
    {
        OutputFolder fresh(dir.filePath(u"neu/web"_s));
        QVERIFY(fresh.lock().ok());
        QVERIFY(fresh.stage().ok());
    }
    QVERIFY(!QFileInfo::exists(dir.filePath(u"neu/web"_s)));
}

void TestOutputFile::folderIsLocked()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"web"_s);
    OutputFolder first(path);
    QVERIFY(first.lock().ok());
    OutputFolder second(path);
    const Result<void> locked = second.lock();
    QVERIFY(!locked.ok());
    QCOMPARE(locked.error(), u"In den Ordner „"_s + path +
                                 u"“ schreibt gerade ein anderer Lauf von Lumaverbund. Bitte "
                                 u"versuchen Sie es noch einmal, wenn er fertig ist."_s);

    // The name stays locked across the swap: the new folder's lock is held too.
    QVERIFY(first.stage().ok());
    QVERIFY(first.commit().ok());
    OutputFolder third(path);
    // The first object still exists here, so this lock can only succeed once commit() has given up
    // the one held before.
    QVERIFY(third.lock().ok());

    // A link at the folder's name is not followed.
    QVERIFY(QFile::link(dir.path(), dir.filePath(u"verweis"_s)));
    OutputFolder linked(dir.filePath(u"verweis"_s));
    QVERIFY(!linked.lock().ok());
}

void TestOutputFile::xmlForbiddenDropped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    QTest::newRow("allowed") << u"Maß\t–\r\n α 😀 \uFFFD"_s << u"Maß\t–\r\n α 😀 \uFFFD"_s;
    QTest::newRow("C0 controls") << u"a\u0001b\u001Fc\u0000"_s << u"abc"_s;
    QTest::newRow("noncharacters") << u"\uFFFEa\uFFFFb\uFDD0c\uFDEF"_s << u"abc"_s;
    // U+1FFFE takes two UTF-16 units, D83F and DFFE. They form a valid pair, so a check for lone
    // surrogates alone would let it through.
    QTest::newRow("noncharacter of another plane") << QString::fromUcs4(U"a\U0001FFFEb") << u"ab"_s;
    QTest::newRow("lone surrogates")
        << (u"a"_s + QChar(0xD800) + u"b"_s + QChar(0xDC00)) << u"ab"_s;
    QTest::newRow("high surrogate at the end") << (u"ab"_s + QChar(0xD83D)) << u"ab"_s;
}

void TestOutputFile::xmlForbiddenDropped()
{
    QFETCH(QString, text);
    QFETCH(QString, safe);
    QCOMPARE(xmlSafeText(text), safe);
    // Ties the two functions together: a negative index means that nothing forbidden was found,
    // and exactly then the text comes back unchanged. The row "allowed" gives true on both sides,
    // the other rows false.
    QCOMPARE(firstXmlForbidden(text) < 0, text == safe);
}

QTEST_GUILESS_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
