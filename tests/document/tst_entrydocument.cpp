// SPDX-License-Identifier: GPL-3.0-or-later
// The open entry's session without a window: the modified marker decided by comparing with
// the saved entry, the recovery copy that follows it, and the file's stamp on disk.

#include "document/entrydocument.h"
#include "document/recovery.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace luve;

namespace {

// Stands in for the window's controls: the entry they hold and the description's hint.
struct Controls
{
    ProjectRecord entry;
    bool descriptionTouched = false;

    Controls() { resetall(entry); }

    EntryDocument::Access access()
    {
        EntryDocument::Access a;
        a.entry = [this] { return entry; };
        a.entryWithoutDescription = [this] {
            ProjectRecord r = entry;
            r.rtftext = Description();
            return r;
        };
        a.descriptionTouched = [this] { return descriptionTouched; };
        a.containsData = [this] { return enthaeltDaten(entry); };
        return a;
    }
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestEntryDocument : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Controls> controls;
    std::unique_ptr<EntryDocument> doc;

    QString recoveryFolder() const { return dir->filePath(QStringLiteral("recovery")); }

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        controls = std::make_unique<Controls>();
        doc = std::make_unique<EntryDocument>(controls->access(), nullptr, recoveryFolder());
        doc->markSaved(controls->entry);
    }

    void cleanup()
    {
        doc.reset();
        controls.reset();
        dir.reset();
    }

    // A change marks at once; the comparison after the pause takes the mark back when the
    // entry again equals the saved one, and keeps it otherwise.
    void changeAndTakeBack()
    {
        QSignalSpy modified(doc.get(), &EntryDocument::modifiedChanged);
        controls->entry.Name = QStringLiteral("Katalyse");
        doc->entryChanged();
        QVERIFY(doc->isModified());
        QCOMPARE(modified.takeLast().at(0).toBool(), true);
        QVERIFY(doc->hasUnsavedChanges());
        QVERIFY(doc->discardLosesData());

        doc->confirmModified();
        QVERIFY(doc->isModified());

        controls->entry.Name.clear();
        doc->entryChanged();
        // Taken back by the timer, as after a pause in typing.
        QTRY_VERIFY(!doc->isModified());
        QCOMPARE(modified.last().at(0).toBool(), false);
        QVERIFY(!doc->hasUnsavedChanges());
        QVERIFY(!doc->discardLosesData());
    }

    // The description's hint only says where to look: a touched description that equals
    // the saved one is no change, one that differs is.
    void touchedDescriptionIsCompared()
    {
        controls->descriptionTouched = true;
        doc->entryChanged();
        doc->confirmModified();
        QVERIFY(!doc->isModified());

        controls->entry.rtftext = Description::plain(QStringLiteral("neu"));
        doc->entryChanged();
        doc->confirmModified();
        QVERIFY(doc->isModified());
    }

    // An empty row added to a grid holds nothing: no change to lose.
    void emptyRowIsNoChange()
    {
        controls->entry.wissenschaftler.addRow();
        doc->entryChanged();
        doc->confirmModified();
        QVERIFY(!doc->isModified());
        QVERIFY(!doc->hasUnsavedChanges());
    }

    // The copy exists while something is unsaved and goes with the save, or once the entry
    // is taken back.
    void recoveryCopyFollowsUnsavedState()
    {
        RecoveryStore &store = doc->recoveryStore();
        QCOMPARE(store.folder(), recoveryFolder());
        doc->writeRecoveryCopy();
        QVERIFY(!store.hasCopy()); // nothing changed

        controls->entry.Name = QStringLiteral("Ψ-Zustand");
        doc->entryChanged();
        doc->writeRecoveryCopy();
        QVERIFY(store.hasCopy());
        doc->markSaved(controls->entry);
        QVERIFY(!store.hasCopy());
        QVERIFY(!doc->isModified());

        controls->entry.Name = QStringLiteral("anders");
        doc->entryChanged();
        doc->writeRecoveryCopy();
        QVERIFY(store.hasCopy());
        controls->entry.Name = QStringLiteral("Ψ-Zustand");
        doc->confirmModified();
        QVERIFY(!store.hasCopy());
    }

    // The pages built after the first paint hold the empty entry: that is saved for them,
    // while codes typed meanwhile stay a change.
    void adoptedPagesKeepTypedCodes()
    {
        controls->entry.fbnr = QStringLiteral("12");
        doc->entryChanged();
        ProjectRecord built = controls->entry;
        built.Name = QString();
        doc->adoptPages(built);
        QVERIFY(doc->hasUnsavedChanges());
        QCOMPARE(doc->saved().fbnr, QString());
    }

    // A restored entry is unsaved under the name it had, kept safe at once, and stays unsaved
    // until it is saved.
    void restoredEntryIsUnsaved()
    {
        QSignalSpy names(doc.get(), &EntryDocument::fileNameChanged);
        controls->entry.Name = QStringLiteral("wiederhergestellt");
        doc->markRestored(QStringLiteral("/tmp/Lu01.txt"));
        QCOMPARE(doc->fileName(), QStringLiteral("/tmp/Lu01.txt"));
        QCOMPARE(names.size(), 1);
        QVERIFY(doc->isModified());
        QVERIFY(doc->hasUnsavedChanges());
        QVERIFY(doc->recoveryStore().hasCopy());

        // Whatever is typed and taken back, only a save ends it.
        doc->entryChanged();
        doc->confirmModified();
        QVERIFY(doc->isModified());
        QVERIFY(doc->discardLosesData());
        QVERIFY(doc->recoveryStore().hasCopy());
        doc->markSaved(controls->entry);
        QVERIFY(!doc->isModified());
        QVERIFY(!doc->hasUnsavedChanges());
        QVERIFY(!doc->recoveryStore().hasCopy());
    }

    // The stamp tells another writer's change from none; our own write, noted, is none.
    void changedOnDisk_data()
    {
        QTest::addColumn<QByteArray>("after"); // what the file holds then; "-" removes it
        QTest::addColumn<bool>("changed");
        QTest::newRow("untouched") << QByteArray("<PRO>eins</PRO>\r\n") << false;
        QTest::newRow("same size, other bytes") << QByteArray("<PRO>zwei</PRO>\r\n") << true;
        QTest::newRow("longer") << QByteArray("<PRO>eins und zwei</PRO>\r\n") << true;
        QTest::newRow("emptied") << QByteArray() << true;
        QTest::newRow("removed") << QByteArray("-") << false;
    }

    void changedOnDisk()
    {
        QFETCH(QByteArray, after);
        QFETCH(bool, changed);
        const QString path = dir->filePath(QStringLiteral("Lu01.txt"));
        const QByteArray before("<PRO>eins</PRO>\r\n");
        QVERIFY(writeFile(path, before));
        QVERIFY(!doc->changedOnDisk(path)); // never read or written by this document
        doc->noteDiskState(path, before);
        QVERIFY(!doc->changedOnDisk(path));
        QCOMPARE(doc->diskStamp().size, before.size());

        if (after == "-")
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(writeFile(path, after)); // rewritten: a new time even for the same bytes
        QCOMPARE(doc->changedOnDisk(path), changed);
        // Another file than the one noted is not compared.
        QVERIFY(!doc->changedOnDisk(dir->filePath(QStringLiteral("anderes.txt"))));

        // After our own write the stamp is taken from our bytes.
        const QByteArray ours("<PRO>unsere</PRO>\r\n");
        QVERIFY(writeFile(path, ours));
        doc->noteDiskState(path, ours);
        QVERIFY(!doc->changedOnDisk(path));
    }

    // A FIFO put in the place of an empty file has its size and time; opening it to compare
    // the bytes would wait for a writer for ever. It is something else than the file.
    void fifoInPlaceOfTheFile()
    {
        const QString path = dir->filePath(QStringLiteral("Lu02.txt"));
        QVERIFY(writeFile(path, QByteArray()));
        doc->noteDiskState(path, QByteArray());
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(doc->changedOnDisk(path));
    }
};

QTEST_GUILESS_MAIN(TestEntryDocument)
#include "tst_entrydocument.moc"
