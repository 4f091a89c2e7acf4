// The rules of the entry check that the fixture folder of the command-line tests does not reach:
// the comparison of names and titles, and the rules' bounds.

#include "document/checks.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

EntryKeys person(const QString &path, const QString &first, const QString &surname)
{
    EntryKeys keys;
    keys.path = path;
    keys.codes[0] = path;
    keys.scientists.append({QString(), first, surname, QString()});
    return keys;
}

QStringList messages(const QList<Finding> &findings)
{
    QStringList list;
    for (const Finding &f : findings)
        list.append(QString::number(f.entry) + u' ' + f.rule + u' ' + f.message);
    return list;
}

} // namespace

class TestChecks : public QObject
{
    Q_OBJECT

private slots:
    void samePerson_data();
    void samePerson();
    void samePublication_data();
    void samePublication();
    void entryWithoutFile();
    void blanksAreNoName();
    void emptyCodesAreNotDuplicates();
    void longGroupsNameAFewFiles();
};

void TestChecks::samePerson_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("umlaut and ae") << u"Jörg Müller"_s << u"Joerg Mueller"_s << true;
    QTest::newRow("sharp s") << u"Eva Weiß"_s << u"Eva Weiss"_s << true;
    QTest::newRow("titles") << u"Prof. Dr. rer. nat. Eva Weiß"_s << u"Eva Weiss"_s << true;
    QTest::newRow("Dr.-Ing. and h.c.") << u"Dr.-Ing. E. h.c. Weiß"_s << u"E. Weiß"_s << true;
    QTest::newRow("case and blanks") << u"eva  WEISS"_s << u"Eva Weiss"_s << true;
    QTest::newRow("initial kept") << u"E. Weiß"_s << u"Eva Weiß"_s << false;
    QTest::newRow("other person") << u"Eva Weiß"_s << u"Eva Weise"_s << false;
}

void TestChecks::samePerson()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(normalizedName(a) == normalizedName(b), same);
}

void TestChecks::samePublication_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("punctuation") << u"Über Katalyse, Berlin, 2004"_s
                                 << u"Ueber Katalyse. Berlin 2004"_s << true;
    QTest::newRow("other year") << u"Über Katalyse, Berlin, 2004"_s
                                << u"Über Katalyse, Berlin, 2005"_s << false;
    // Titles in a publication are words of it, not a person's.
    QTest::newRow("title word kept") << u"Dr. Faustus"_s << u"Faustus"_s << false;
}

void TestChecks::samePublication()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(normalizedText(a) == normalizedText(b), same);
}

void TestChecks::entryWithoutFile()
{
    // The window's entry: no file yet, so no file name to compare and no reader to ask.
    CheckedEntry entry;
    entry.record.fbnr = u"1"_s;
    entry.record.instkenn = u"a"_s;
    entry.record.abkenn = u"b"_s;
    entry.record.laufnr = u"2"_s;
    entry.record.Name = u"Projekt"_s;
    entry.record.rtftext = Description::plain(u"Text"_s);
    QVERIFY(checkEntry(entry).isEmpty());

    entry.path = u"/daten/Lu1ab2.txt"_s;
    QVERIFY(checkEntry(entry).isEmpty());
    entry.path = u"/daten/lu1ab2.txt"_s;
    QCOMPARE(checkEntry(entry).size(), 1);
    QCOMPARE(checkEntry(entry).first().rule, u"dateiname"_s);
}

void TestChecks::blanksAreNoName()
{
    CheckedEntry entry;
    entry.record.fbnr = entry.record.instkenn = entry.record.abkenn = entry.record.laufnr = u"x"_s;
    entry.record.Name = u"   "_s;
    entry.record.rtftext = Description::plain(u"\r\n \r\n"_s);
    entry.record.wissenschaftler.setCell(0, 1, u"Dr."_s);
    entry.record.wissenschaftler.setCell(2, 1, u" "_s);
    QCOMPARE(messages(checkEntry(entry)),
             (QStringList{u"0 name-beschreibung Der Projektname fehlt."_s,
                          u"0 name-beschreibung Die Projektbeschreibung ist leer."_s,
                          u"0 nachname Der Nachname fehlt."_s}));
}

void TestChecks::emptyCodesAreNotDuplicates()
{
    // Entries without codes are flagged one by one; alike spellings are no variants.
    const EntryKeys entries[] = {person(QString(), u"Eva"_s, u"Weiß"_s),
                                 person(QString(), u"Eva"_s, u"Weiß"_s),
                                 person(u"x"_s, u"Eva"_s, u"Weiß"_s)};
    QCOMPARE(messages(checkAcross(entries)), QStringList());
}

void TestChecks::longGroupsNameAFewFiles()
{
    // A publication every entry lists: each finding names three other files and counts the rest.
    QList<EntryKeys> entries;
    for (int i = 0; i < 6; ++i) {
        EntryKeys keys;
        keys.path = u"f%1.txt"_s.arg(i);
        keys.codes[0] = keys.path;
        keys.publications.append({u"Meier, A."_s, u"Titel, 2004"_s});
        entries.append(keys);
    }
    const QList<Finding> findings = checkAcross(entries);
    QCOMPARE(findings.size(), 6);
    QCOMPARE(findings.at(0).message,
             u"Dieselbe Veröffentlichung steht auch in: f1.txt, f2.txt, f3.txt und 2 weitere."_s);
    QCOMPARE(findings.at(5).entry, 5);
    QCOMPARE(findings.at(5).message,
             u"Dieselbe Veröffentlichung steht auch in: f0.txt, f1.txt, f2.txt und 2 weitere."_s);
}

QTEST_GUILESS_MAIN(TestChecks)
#include "tst_checks.moc"
