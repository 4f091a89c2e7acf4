// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/export.h"
#include "projectfile/reader.h"
#include "projectfile/writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Saves entries, reads them back and compares both the fields and the raw bytes, to show what a
// project file keeps and what it closes up. The tests write into one temporary folder, which is
// emptied after each row, so none sees a file of another. A last table settles from which bytes on
// a file counts as a project file at all: the parser's count of elements decides whether opening
// succeeds.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// True only if the file could be opened and took all bytes. The file is closed when the function
// returns, so the reader can open it at once and finds it complete.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An entry with gaps: an empty keyword between two others, and grid rows left empty between filled
// ones. saveThenOpen relies on them to show that they are gone after a save.
ProjectRecord sampleRecord()
{
    ProjectRecord r;
    r.fbnr = u"12"_s;
    r.instkenn = u"ab"_s;
    r.abkenn = u"cd"_s;
    r.laufnr = u"01"_s;
    r.drittmittel = u"Volkswagen-Stiftung"_s;
    r.Name = u"Größe <und> Wirkung"_s;
    r.rtftext = Description::plain(u"Zeile eins\r\nZeile zwei"_s);
    r.Register = {u"Alpha"_s, QString(), u"Beta"_s};
    r.wissenschaftler.setRowCount(8);
    // The arguments are column, row, text. Rows 2 and 6 are filled and come back as rows 1 and 2.
    r.wissenschaftler.setCell(2, 2, u"Meier"_s);
    r.wissenschaftler.setCell(0, 6, u"Dr."_s);
    r.wissenschaftler.setCell(1, 6, u"Anna"_s);
    r.veroeffentlichungen.setCell(1, 3, u"Titel"_s);
    return r;
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Runs before each row. If the folder could not be made, the row fails here and its test is
    // not run.
    void init() { QVERIFY(m_dir.isValid()); }

    // Runs after each row, a failed one included. The rows reuse one file name, so a file left
    // behind could pass for the result of the next save. Hidden and system files go too.
    void cleanup()
    {
        for (const QString &name :
             QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(m_dir.filePath(name));
    }

    // A '<' in a value is the hard case, since it is written as it stands: "a<" becomes
    // "<PRO>a<</PRO>", and the reader must still find the closing tag.
    void saveThenOpen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::newRow("a<b") << u"a<b"_s << u"a<b"_s;
        QTest::newRow("a<") << u"a<"_s << u"x a<"_s;
        QTest::newRow("p<0.05") << u"p<0.05"_s << u"Signifikant mit p<0.05."_s;
        QTest::newRow("x > y") << u"x > y"_s << u"x > y"_s;
        // Blanks count as content: neither the writer nor the reader may trim them.
        QTest::newRow("blanks at either end") << u"  Projekt "_s << u" "_s;
    }

    void saveThenOpen()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        ProjectRecord saved = sampleRecord();
        saved.Name = name;
        saved.rtftext = Description::plain(description);
        const QString file = path(u"Lu12abcd01.txt"_s);
        const Result<void> written = saveProjectFile(file, saved);
        QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.error()));

        const Result<OpenedFile> opened = readProjectFile(file);
        QVERIFY(opened.ok());
        QVERIFY(opened->warnings.isEmpty());
        const ProjectRecord &r = opened->record;
        QCOMPARE(r.fbnr, saved.fbnr);
        QCOMPARE(r.instkenn, saved.instkenn);
        QCOMPARE(r.abkenn, saved.abkenn);
        QCOMPARE(r.laufnr, saved.laufnr);
        QCOMPARE(r.drittmittel, saved.drittmittel);
        QCOMPARE(r.Name, name);
        // The descriptions are compared by their export, that is by the markup they stand for.
        QCOMPARE(rtf2html(r.rtftext), rtf2html(saved.rtftext));
        // Empty lines and empty rows close up; each grid ends with three empty rows.
        QCOMPARE(r.Register, (QStringList{u"Alpha"_s, u"Beta"_s}));
        // Row 0 counts too: 1 + 2 filled + 3 empty = 6. The publications have one filled row,
        // hence 5.
        QCOMPARE(r.wissenschaftler.rowCount(), 6);
        QCOMPARE(r.wissenschaftler.row(1), (QStringList{{}, {}, u"Meier"_s, {}}));
        QCOMPARE(r.wissenschaftler.row(2), (QStringList{u"Dr."_s, u"Anna"_s, {}, {}}));
        QCOMPARE(r.veroeffentlichungen.rowCount(), 5);
        QCOMPARE(r.veroeffentlichungen.row(1), (QStringList{{}, u"Titel"_s}));

        // Saved again, the file is the same but for the header line.
        const QByteArray first = readAll(file);
        QVERIFY(saveProjectFile(file, r).ok());
        const QByteArray second = readAll(file);
        // The first save had the gaps of sampleRecord, the second the closed-up entry. The bytes
        // agree only if the gaps are not written at all.
        QCOMPARE(second.mid(second.indexOf('\n')), first.mid(first.indexOf('\n')));
    }

    // Bytes the code page leaves undefined are kept through open and save.
    void undefinedBytesSurvive()
    {
        const QString file = path(u"undefined.txt"_s);
        QVERIFY(writeAll(file, "<PRO>\x81\x8D\x8F\x90\x9D</PRO>\r\n<SR>\x9D\x80</SR>"_ba));
        const Result<OpenedFile> opened = readProjectFile(file);
        QVERIFY(opened.ok());
        QCOMPARE(opened->record.Name, u"\u0081\u008D\u008F\u0090\u009D"_s);
        QVERIFY(saveProjectFile(file, opened->record).ok());
        const QByteArray bytes = readAll(file);
        // The file written by hand began with this element. After the save a header line precedes
        // it, so a line break now stands before the tag.
        QVERIFY(bytes.contains("\r\n<PRO>\x81\x8D\x8F\x90\x9D</PRO>\r\n"));
        QVERIFY(bytes.contains("\r\n<SR>\x9D\x80</SR>\r\n"));
    }

    // A file in which no element of the project file is found is something else: adopting it
    // as an empty entry would let the next save replace it. One element is enough.
    void projectFileOrNot_data()
    {
        // A closed element counts as one, and so does the end marker. The name of the tag may be
        // in any case.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("elements");
        QTest::newRow("empty file") << QByteArray() << 0;
        QTest::newRow("notes") << "Einkaufen: Milch, Brot\r\n<b>wichtig</b>\r\n"_ba << 0;
        // The length is given because the bytes contain NULs, at which a plain literal would end:
        // 8 + 4 + 4 = 16.
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << 0;
        QTest::newRow("element name only as content") << "FB <FBX> </FB>"_ba << 0;
        // The marker alone is accepted although the entry it gives has no field set.
        QTest::newRow("end marker only") << "<ENDE>\r\n"_ba << 1;
        QTest::newRow("one element, lower case") << "<pro>Titel</pro>"_ba << 1;
        QTest::newRow("element left open") << "<PRO>Titel"_ba << 0;
        // A blank ends a tag, so "<in " opens the element IN. It is never closed and therefore
        // doesn't count.
        QTest::newRow("note whose tag opens an element")
            << "Treffen <in Raum 5> morgen\r\n"_ba << 0;
        QTest::newRow("one element closed, one left open") << "<FB>1</FB><PRO>Titel"_ba << 1;
        // FB, PRO, SR and ENDE make four.
        QTest::newRow("whole entry") << "<FB>07</FB><PRO>x</PRO><SR>a</SR><ENDE>"_ba << 4;
    }

    void projectFileOrNot()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, elements);
        const QString file = path(u"datei.txt"_s);
        QVERIFY(writeAll(file, bytes));
        // The count is taken from the bytes alone first, then the same bytes are opened as a file,
        // which must fail exactly where the count is 0.
        QCOMPARE(parseProjectFile(bytes).elementCount, elements);
        const Result<OpenedFile> opened = readProjectFile(file);
        QCOMPARE(opened.ok(), elements > 0);
        if (!opened)
            QCOMPARE(opened.error(), u"Die Datei „"_s + QDir::toNativeSeparators(file) +
                                         u"“ ist keine Projektdatei von Lumaverbund."_s);
    }

    // Failing saves and opens (a full disk, a read-only folder, a file that cannot be read)
    // are one table in tests/robustness/tst_faults.cpp.
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
