// SPDX-License-Identifier: GPL-3.0-or-later
// The research report's common part: the order and grouping of the entries, and the entries
// as the writers get them.

#include "print/compilation.h"
#include "projectfile/writer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Writes an entry with the given codes and name as a project file into folder.
QString writeEntry(const QTemporaryDir &folder, const QString &file, const QStringList &codes,
                   const QString &name)
{
    ProjectRecord record;
    record.fbnr = codes.at(0);
    record.instkenn = codes.at(1);
    record.abkenn = codes.at(2);
    record.laufnr = codes.at(3);
    record.Name = name;
    record.Register = {name};
    const QString path = folder.filePath(file);
    const Result<void> saved = saveProjectFile(path, record);
    if (!saved)
        qFatal("%s", qPrintable(saved.error()));
    return path;
}

} // namespace

class TestCompilation : public QObject
{
    Q_OBJECT

private slots:
    // Codes that are one code ("07" and "7", "AB" and "ab") are grouped and ordered as one, so
    // an Institut stands once under its Fachbereich, its entries in the order of their numbers.
    void codesGroupedAndOrderedAsOne()
    {
        QTemporaryDir dir;
        const QStringList files = {
            writeEntry(dir, u"a.txt"_s, {u"07"_s, u"ab"_s, u"cd"_s, u"03"_s}, u"A"_s),
            writeEntry(dir, u"b.txt"_s, {u"7"_s, u"ab"_s, u"cd"_s, u"2"_s}, u"B"_s),
            writeEntry(dir, u"c.txt"_s, {u"07"_s, u"ef"_s, u"gh"_s, u"01"_s}, u"C"_s),
            writeEntry(dir, u"d.txt"_s, {u"7"_s, u"AB"_s, u"cd"_s, u"10"_s}, u"D"_s),
            writeEntry(dir, u"e.txt"_s, {u"12"_s, u"ab"_s, u"cd"_s, u"1"_s}, u"E"_s),
        };
        CompileOptions options;
        Result<UnitNames> names =
            UnitNames::parse("code,name\n7 ab,Institut A\n07 ef,Institut E\n"_ba, u"n.csv"_s);
        QVERIFY(names);
        options.names = names.value();
        CompileOutcome outcome;
        Result<Compilation> compilation = Compilation::read(files, options, outcome);
        QVERIFY(compilation);

        QStringList order;
        for (const EntrySummary &entry : compilation->entries())
            order.append(entry.name);
        QCOMPARE(order, (QStringList{u"B"_s, u"A"_s, u"D"_s, u"C"_s, u"E"_s}));
        QStringList groups;
        for (const DepartmentGroup &department : compilation->departments()) {
            for (const InstituteGroup &institute : department.institutes) {
                groups.append(department.code + u' ' + institute.name + u' ' +
                              QString::number(institute.end - institute.first));
            }
        }
        QCOMPARE(groups, (QStringList{u"7 Institut A 3"_s, u"7 Institut E 1"_s, u"12  1"_s}));
    }

    // Each file is read once: an entry changed on disk after the reading is written as it
    // was read, so its page agrees with the contents and the indexes made from that reading.
    void entryWrittenAsRead()
    {
        QTemporaryDir dir;
        const QString path =
            writeEntry(dir, u"Lu07abcd01.txt"_s, {u"07"_s, u"ab"_s, u"cd"_s, u"01"_s}, u"Alt"_s);
        CompileOutcome outcome;
        Result<Compilation> compilation = Compilation::read({path}, CompileOptions(), outcome);
        QVERIFY(compilation);
        writeEntry(dir, u"Lu07abcd01.txt"_s, {u"08"_s, u"ef"_s, u"gh"_s, u"02"_s}, u"Neu"_s);
        const Result<ProjectRecord> record = compilation->record(0);
        QVERIFY(record);
        QCOMPARE(record->Name, u"Alt"_s);
        QCOMPARE(record->fbnr, u"07"_s);
        QVERIFY(QFile::remove(path));
        QCOMPARE(compilation->record(0)->Register, QStringList{u"Alt"_s});
    }
};

QTEST_GUILESS_MAIN(TestCompilation)
#include "tst_compilation.moc"
