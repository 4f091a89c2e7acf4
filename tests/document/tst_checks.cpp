// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the entry check that the fixture folder of the command-line tests does not reach:
// the comparison of names and titles, and the rules' bounds.

#include "document/checks.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// The path doubles as the first code, so entries with different paths share no codes and the
// duplicate check stays silent in tests about names. An empty path leaves all four codes empty,
// which emptyCodesAreNotDuplicates relies on. The scientist's row has four cells: the title first,
// then first name and surname, and a last one left empty here.
EntryKeys person(const QString &path, const QString &first, const QString &surname)
{
    EntryKeys keys;
    keys.path = path;
    keys.codes[0] = path;
    keys.scientists.append({QString(), first, surname, QString()});
    return keys;
}

// Flattens each finding to "entry rule message", so that one comparison of string lists covers
// which findings come, for which entry and in which order. Severity and place are left out; tests
// that need them build their own lines.
QStringList messages(const QList<Finding> &findings)
{
    QStringList list;
    for (const Finding &f : findings)
        list.append(QString::number(f.entry) + u' ' + f.rule + u' ' + f.message);
    return list;
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Before a test it calls the slot
// of the same name with _data, whose rows each give one run; a slot without such a partner runs
// once. The names and types in QFETCH must match those given to addColumn. A new test runs only if
// it is declared under private slots. The tests share no state: each builds its own entries and
// passes them to the functions of the check.
class TestChecks : public QObject
{
    Q_OBJECT

private slots:
    void samePerson_data();
    void samePerson();
    void soundsAlike_data();
    void soundsAlike();
    void codesCompareAsNumbersAndWithoutCase_data();
    void codesCompareAsNumbersAndWithoutCase();
    void codesOrder_data();
    void codesOrder();
    void singleEntryRules_data();
    void singleEntryRules();
    void spellingVariants();
    void samePublication_data();
    void samePublication();
    void entryWithoutFile();
    void blanksAreNoName();
    void emptyCodesAreNotDuplicates();
    void longGroupsNameAFewFiles();
    void samePublicationIsOneFinding();
    void incomplete_data();
    void incomplete();
    void entityText_data();
    void entityText();
    void ruleTable();
};

// Each row holds two spellings and whether they give the same key. The rows with false matter as
// much as the others: they keep the folding from going so far that different people fall together.
void TestChecks::samePerson_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("umlaut and ae") << u"Jörg Müller"_s << u"Joerg Mueller"_s << true;
    QTest::newRow("sharp s") << u"Eva Weiß"_s << u"Eva Weiss"_s << true;
    QTest::newRow("titles") << u"Prof. Dr. rer. nat. Eva Weiß"_s << u"Eva Weiss"_s << true;
    // Titles stand on both sides of the initial here: what comes before "E." and what comes after
    // it must both go for the two names to match.
    QTest::newRow("Dr.-Ing. and h.c.") << u"Dr.-Ing. E. h.c. Weiß"_s << u"E. Weiß"_s << true;
    QTest::newRow("case and blanks") << u"eva  WEISS"_s << u"Eva Weiss"_s << true;
    // An initial is not matched with a first name that begins with it: "E." and "Eva" stay two
    // people.
    QTest::newRow("initial kept") << u"E. Weiß"_s << u"Eva Weiß"_s << false;
    QTest::newRow("Prof. em.") << u"Prof. em. Eva Weiß"_s << u"Eva Weiss"_s << true;
    QTest::newRow("Dipl.-Ing.") << u"Dipl.-Ing. Eva Weiß"_s << u"Eva Weiss"_s << true;
    QTest::newRow("Dr. rer. pol.") << u"Dr. rer. pol. Eva Weiß"_s << u"Eva Weiss"_s << true;
    // Degree words are names where no title comes before them, or where no point follows.
    QTest::newRow("first name Nat") << u"Nat Weiß"_s << u"Weiß"_s << false;
    QTest::newRow("first name Em") << u"Em Weiß"_s << u"Weiß"_s << false;
    QTest::newRow("surname Pol") << u"Eva Pol"_s << u"Eva"_s << false;
    // "Pol" follows a title but has no point, so it stays as the surname. In "Dr. rer. pol."
    // above, the point makes it part of the degree.
    QTest::newRow("Dr. Pol") << u"Dr. Pol"_s << u"Pol"_s << true;
    // The sharp s becomes "ss", so this compares "weiss" with "weise". Names that are merely close
    // stay apart here; likeness in sound is left to koelnerPhonetik.
    QTest::newRow("other person") << u"Eva Weiß"_s << u"Eva Weise"_s << false;
}

// Only the equality of the two keys is tested, not their text, so the form of the key may change
// as long as the same names still fall together.
void TestChecks::samePerson()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(normalizedName(a) == normalizedName(b), same);
}

// The codes follow the Cologne phonetics: letters become digits, runs of one digit shrink to one,
// then zeros go except at the start. "Müller" gives 6 0 5 5 0 7, then 6 0 5 0 7, and ends as 657.
// "Meier", "Meyer" and "Maier" differ only in vowels, which count as 0, so all three end as 67.
void TestChecks::soundsAlike_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("Meier") << u"Meier"_s << u"67"_s;
    QTest::newRow("Meyer") << u"Meyer"_s << u"67"_s;
    QTest::newRow("Maier") << u"Maier"_s << u"67"_s;
    QTest::newRow("Müller") << u"Müller"_s << u"657"_s;
    QTest::newRow("Mueller") << u"Mueller"_s << u"657"_s;
    QTest::newRow("Schmidt") << u"Schmidt"_s << u"862"_s;
    QTest::newRow("Schmitt") << u"Schmitt"_s << u"862"_s;
    QTest::newRow("Wikipedia") << u"Wikipedia"_s << u"3412"_s;
    // The hyphen has no digit of its own. The 5 comes twice in the result because the 7 of the "r"
    // stands between the two, so they are no run.
    QTest::newRow("hyphen and umlauts") << u"Müller-Lüdenscheidt"_s << u"65752682"_s;
    // C depends on its neighbours: at the start before an "a" sound it is 4, while in "Schmidt"
    // after the S it is 8 and melts into that one.
    QTest::newRow("C at the start") << u"Cäsar"_s << u"487"_s;
    // X is the one letter that gives two digits, 48; "aver" then adds 3 and 7.
    QTest::newRow("X") << u"Xaver"_s << u"4837"_s;
    QTest::newRow("no letters") << u"12 –"_s << QString();
}

// The names go in as typed, without normalizedName before them, so koelnerPhonetik has to cope
// with umlauts, hyphens and signs by itself.
void TestChecks::soundsAlike()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(koelnerPhonetik(name), code);
}

// Each list holds the four codes of one entry in the order codesKey takes them: a number, two
// letter codes, a number.
void TestChecks::codesCompareAsNumbersAndWithoutCase_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("case") << QStringList{u"01"_s, u"AB"_s, u"cd"_s, u"01"_s}
                          << QStringList{u"01"_s, u"ab"_s, u"cd"_s, u"01"_s} << true;
    QTest::newRow("leading zero") << QStringList{u"1"_s, u"ab"_s, u"cd"_s, u"1"_s}
                                  << QStringList{u"01"_s, u"ab"_s, u"cd"_s, u"001"_s} << true;
    QTest::newRow("zero") << QStringList{u"0"_s, u"ab"_s, u"cd"_s, u"1"_s}
                          << QStringList{u"00"_s, u"ab"_s, u"cd"_s, u"1"_s} << true;
    // Only zeros in front are without meaning; the zero at the end of "10" counts.
    QTest::newRow("other number") << QStringList{u"1"_s, u"ab"_s, u"cd"_s, u"1"_s}
                                  << QStringList{u"10"_s, u"ab"_s, u"cd"_s, u"1"_s} << false;
    // Zeros are dropped only from a code that is digits throughout. "1a" and "01a" are compared as
    // text and stay different.
    QTest::newRow("not a number") << QStringList{u"1a"_s, u"ab"_s, u"cd"_s, u"1"_s}
                                  << QStringList{u"01a"_s, u"ab"_s, u"cd"_s, u"1"_s} << false;
    // Written one after the other, both lists read "1abcd1". The key has to keep the borders
    // between the codes, or these two entries would count as duplicates.
    QTest::newRow("codes do not run together")
        << QStringList{u"1"_s, u"ab"_s, u"c"_s, u"d1"_s}
        << QStringList{u"1"_s, u"ab"_s, u"cd"_s, u"1"_s} << false;
}

void TestChecks::codesCompareAsNumbersAndWithoutCase()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(bool, same);
    QCOMPARE(codesKey(a[0], a[1], a[2], a[3]) == codesKey(b[0], b[1], b[2], b[3]), same);
    // The check across files says the same.
    EntryKeys entries[2];
    for (int i = 0; i < 4; ++i) {
        entries[0].codes[i] = a.at(i);
        entries[1].codes[i] = b.at(i);
    }
    // Two entries with the same codes give one finding each, hence 2. The entries have no
    // scientists and no publications, so no other rule across files can add to the count.
    QCOMPARE(checkAcross(entries).size(), same ? 2 : 0);
}

// Codes are ordered by the key they are grouped by: what is one code is never ordered apart.
void TestChecks::codesOrder_data()
{
    // The expected order is exactly -1, 0 or 1, since the result of compareCodes is compared with
    // it by value and not just by sign.
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("leading zero") << u"07"_s << u"7"_s << 0;
    // Blanks around a code do not count for order and grouping. The check of a single entry still
    // reports them: "1 " is flagged as kennung-form in singleEntryRules.
    QTest::newRow("blanks") << u" 7 "_s << u"007"_s << 0;
    QTest::newRow("case") << u"AB"_s << u"ab"_s << 0;
    QTest::newRow("numbers as numbers") << u"7"_s << u"12"_s << -1;
    // As text "012" would come before "9"; as a number 12 comes after it.
    QTest::newRow("numbers with zeros") << u"012"_s << u"9"_s << 1;
    // Both values are too large for a 64-bit integer, so a conversion to one would fail. Once the
    // leading zero is gone the second number has more digits and is the larger.
    QTest::newRow("numbers beyond 64 bits")
        << u"99999999999999999999"_s << u"0100000000000000000000"_s << -1;
    QTest::newRow("numbers first") << u"99"_s << u"ab"_s << -1;
    // One letter makes the whole code text, and text comes after numbers, so "7a" follows "12"
    // although 7 is less than 12.
    QTest::newRow("a number with a letter is none") << u"7a"_s << u"12"_s << 1;
    QTest::newRow("letters without case") << u"AB"_s << u"cd"_s << -1;
    QTest::newRow("empty after numbers") << u""_s << u"1"_s << 1;
}

void TestChecks::codesOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    QCOMPARE(compareCodes(a, b), order);
    // Swapping the arguments must turn the sign round, as sorting needs a consistent order. The
    // next line ties the order to codeKey: codes compare as equal exactly when their keys are
    // equal, so sorting puts the members of a group side by side.
    QCOMPARE(compareCodes(b, a), -order);
    QCOMPARE(codeKey(a) == codeKey(b), order == 0);
}

// The expected lists are compared whole, so a row fixes the order of the findings too, and a
// finding too many fails as surely as one too few.
void TestChecks::singleEntryRules_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("findings");
    const QStringList good = {u"07"_s, u"ab"_s, u"Cd"_s, u"12"_s};
    // "Kat" is the beginning of "Katalyse" but no duplicate of it: keywords are compared whole.
    QTest::newRow("well formed") << good << QStringList{u"Katalyse"_s, u"Kat"_s} << QStringList();
    QTest::newRow("letters in a number")
        << QStringList{u"7a"_s, u"ab"_s, u"cd"_s, u"1 "_s} << QStringList{u"Katalyse"_s}
        << QStringList{u"Warnung kennung-form Die Kennung „7a“ besteht nicht nur aus Ziffern."_s,
                       u"Warnung kennung-form Die Kennung „1 “ besteht nicht nur aus Ziffern."_s};
    // Findings come rule by rule and not field by field: the length of "../", the third code, is
    // reported before the form of "a1", the second. "../" breaks both rules and gets a finding for
    // each.
    QTest::newRow("digits and signs in the letters")
        << QStringList{u"07"_s, u"a1"_s, u"../"_s, u"12"_s} << QStringList{u"Katalyse"_s}
        << QStringList{u"Warnung kennung-laenge Die Kennung „../“ ist länger als die zwei "
                       "Zeichen, die das Feld beim Eintippen annimmt."_s,
                       u"Warnung kennung-form Die Kennung „a1“ besteht nicht nur aus "
                       "Buchstaben."_s,
                       u"Warnung kennung-form Die Kennung „../“ besteht nicht nur aus "
                       "Buchstaben."_s};
    // An empty code gets the finding that it is missing and none about its form. The two messages
    // are the same because the text does not name the field.
    QTest::newRow("codes missing")
        << QStringList{u"07"_s, QString(), u"cd"_s, QString()} << QStringList{u"Katalyse"_s}
        << QStringList{u"Fehler kennung Die Kennung fehlt."_s,
                       u"Fehler kennung Die Kennung fehlt."_s};
    // The name of this row is more than a label: singleEntryRules looks for it to set the reader's
    // warning, so the two must be changed together.
    QTest::newRow("read as UTF-8") << good << QStringList{u"Katalyse"_s}
                                   << QStringList{u"Warnung kodierung In UTF-8 gelesen."_s};
    QTest::newRow("keyword twice")
        << good << QStringList{u"Katalyse"_s, u"Oberfläche"_s, u""_s, u" katalyse"_s, u"Katalyse"_s}
        << QStringList{
               u"Warnung stichwort-doppelt Das Stichwort „katalyse“ steht schon in Zeile 1."_s,
               u"Warnung stichwort-doppelt Das Stichwort „Katalyse“ steht schon in Zeile 1."_s};
    // User text is never read for placeholders.
    QTest::newRow("keyword twice, like a placeholder")
        << good << QStringList{u"%2"_s, u"%1"_s, u"%1"_s}
        << QStringList{u"Warnung stichwort-doppelt Das Stichwort „%1“ steht schon in Zeile 2."_s};
}

// Project name, description and surname are filled in so that only the codes, keywords and
// encoding of the row can cause findings. The path stays empty, so the rule about the file name
// does not apply.
void TestChecks::singleEntryRules()
{
    QFETCH(QStringList, codes);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, findings);
    CheckedEntry entry;
    entry.record.fbnr = codes.at(0);
    entry.record.instkenn = codes.at(1);
    entry.record.abkenn = codes.at(2);
    entry.record.laufnr = codes.at(3);
    entry.record.Name = u"Projekt"_s;
    entry.record.rtftext = Description::plain(u"Text"_s);
    entry.record.Register = keywords;
    // Column 2 is the surname. Row 1 is the first scientist, the one the findings call "Zeile 1".
    entry.record.wissenschaftler.setCell(2, 1, u"Weiß"_s);
    if (QByteArrayView(QTest::currentDataTag()) == "read as UTF-8")
        entry.encodingWarning = u"In UTF-8 gelesen."_s;
    QStringList got;
    for (const Finding &f : checkEntry(entry))
        got.append(severityLabel(f.severity) + u' ' + f.rule + u' ' + f.message);
    QCOMPARE(got, findings);
}

void TestChecks::spellingVariants()
{
    // Meier, Meyer and Maier under one first name may be one person; another first name, or
    // a name that folds to the same spelling, is not such a variant.
    const EntryKeys entries[] = {
        person(u"a.txt"_s, u"Hans"_s, u"Meier"_s), person(u"b.txt"_s, u"Hans"_s, u"Meyer"_s),
        person(u"c.txt"_s, u"Hans"_s, u"Maier"_s), person(u"d.txt"_s, u"Eva"_s, u"Mayer"_s),
        person(u"e.txt"_s, u"Eva"_s, u"Müller"_s), person(u"f.txt"_s, u"Eva"_s, u"Mueller"_s),
        person(u"g.txt"_s, u"Hans"_s, u"Meier"_s),
    };
    // "Eva Müller" and "Eva Mueller" fold to one key, so they are reported as the same person and
    // not again as a variant by sound. Entries 0 and 6 are spelt alike and do not name each other,
    // and the others give just a.txt for that spelling. Entry 3, "Eva Mayer", sounds like the
    // Meiers but has another first name and gets no finding. The findings of one rule come
    // together, by entry within it.
    QCOMPARE(messages(checkAcross(entries)),
             (QStringList{
                 u"4 person-varianten „Eva Müller“ ist wohl dieselbe Person wie „Eva Mueller“ "
                 "(f.txt)."_s,
                 u"5 person-varianten „Eva Mueller“ ist wohl dieselbe Person wie „Eva Müller“ "
                 "(e.txt)."_s,
                 u"0 schreibvariante „Hans Meier“ ist eine mögliche Schreibvariante von „Hans "
                 "Meyer“ (b.txt), „Hans Maier“ (c.txt)."_s,
                 u"1 schreibvariante „Hans Meyer“ ist eine mögliche Schreibvariante von „Hans "
                 "Meier“ (a.txt), „Hans Maier“ (c.txt)."_s,
                 u"2 schreibvariante „Hans Maier“ ist eine mögliche Schreibvariante von „Hans "
                 "Meier“ (a.txt), „Hans Meyer“ (b.txt)."_s,
                 u"6 schreibvariante „Hans Meier“ ist eine mögliche Schreibvariante von „Hans "
                 "Meyer“ (b.txt), „Hans Maier“ (c.txt)."_s,
             }));
}

void TestChecks::samePublication_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    // Two foldings at once: "Ü" becomes "Ue", and commas and points do not count, so only the
    // words and the year are compared.
    QTest::newRow("punctuation") << u"Über Katalyse, Berlin, 2004"_s
                                 << u"Ueber Katalyse. Berlin 2004"_s << true;
    QTest::newRow("other year") << u"Über Katalyse, Berlin, 2004"_s
                                << u"Über Katalyse, Berlin, 2005"_s << false;
    // Titles in a publication are words of it, not a person's.
    QTest::newRow("title word kept") << u"Dr. Faustus"_s << u"Faustus"_s << false;
}

// Publications go through normalizedText and not normalizedName, which would take "Dr." away as a
// title.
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
    entry.record.Register = {u"Katalyse"_s};
    entry.record.wissenschaftler.setCell(2, 1, u"Weiß"_s);
    // Codes of one character are accepted: the length rule sets an upper bound only.
    QVERIFY(checkEntry(entry).isEmpty());

    // The expected file name is "Lu", then the four codes in order, here 1, a, b and 2, then
    // ".txt". The folder before it plays no part.
    entry.path = u"/daten/Lu1ab2.txt"_s;
    QVERIFY(checkEntry(entry).isEmpty());
    // The file name is compared with case: a small "l" is enough for a finding, although the codes
    // themselves are grouped without case.
    entry.path = u"/daten/lu1ab2.txt"_s;
    QCOMPARE(checkEntry(entry).size(), 1);
    QCOMPARE(checkEntry(entry).first().rule, u"dateiname"_s);
}

void TestChecks::blanksAreNoName()
{
    CheckedEntry entry;
    entry.record.fbnr = entry.record.laufnr = u"1"_s;
    entry.record.instkenn = entry.record.abkenn = u"x"_s;
    entry.record.Name = u"   "_s;
    // A description of nothing but blanks and line breaks counts as empty.
    entry.record.rtftext = Description::plain(u"\r\n \r\n"_s);
    // The title makes this row a scientist, so the missing surname is reported and not a missing
    // scientist.
    entry.record.wissenschaftler.setCell(0, 1, u"Dr."_s);
    entry.record.wissenschaftler.setCell(2, 1, u" "_s);
    QCOMPARE(
        messages(checkEntry(entry)),
        (QStringList{u"0 projektname Der Projektname fehlt."_s, u"0 nachname Der Nachname fehlt."_s,
                     u"0 unvollstaendig Die Projektbeschreibung ist leer."_s,
                     u"0 unvollstaendig Es ist kein Stichwort eingetragen."_s}));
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
    // Codes every entry shares: each finding names three other files and counts the rest.
    QList<EntryKeys> entries;
    // Six entries with the same codes: each has five others, of which three are named and two
    // counted. The entries have neither names nor publications, so the six findings all come from
    // the codes.
    for (int i = 0; i < 6; ++i) {
        EntryKeys keys;
        keys.path = u"f%1.txt"_s.arg(i);
        keys.codes[0] = u"07"_s;
        keys.codes[1] = u"ab"_s;
        keys.codes[2] = u"cd"_s;
        keys.codes[3] = u"12"_s;
        entries.append(keys);
    }
    const QList<Finding> findings = checkAcross(entries);
    QCOMPARE(findings.size(), 6);
    QCOMPARE(
        findings.at(0).message,
        u"Dieselben Kennungen „07 ab cd 12“ hat auch: f1.txt, f2.txt, f3.txt und 2 weitere."_s);
    // The last entry shows that the named files are the first of the group, without the entry's
    // own: f0 to f2, not its neighbours f2 to f4.
    QCOMPARE(findings.at(5).entry, 5);
    QCOMPARE(
        findings.at(5).message,
        u"Dieselben Kennungen „07 ab cd 12“ hat auch: f0.txt, f1.txt, f2.txt und 2 weitere."_s);
}

void TestChecks::samePublicationIsOneFinding()
{
    // A publication of several entries is one Hinweis under the first entry that lists it, at
    // its first row there, naming every other file once; a second row in one file is no second
    // file. Groups come in the order of their entries and rows, whatever the hash makes of them.
    const auto entry = [](const QString &path, const QList<QStringList> &publications) {
        EntryKeys keys;
        keys.path = path;
        keys.codes[0] = path;
        keys.publications = publications;
        return keys;
    };
    // The first two differ in punctuation alone and count as one publication, in b.txt, d.txt and
    // e.txt. It is reported under b.txt, entry 1, at row 1; its second spelling in row 3 adds no
    // file, and the empty row between them causes no finding.
    const QStringList paper = {u"Meier, A."_s, u"Katalyse heute, Berlin, 2004"_s};
    const QStringList spelt = {u"Meier, A"_s, u"Katalyse heute. Berlin 2004"_s};
    const QStringList book = {u"Weiß, E."_s, u"Strömung, 2001"_s};
    // Listed in a.txt at row 1 and in d.txt at row 2, so it gives the first expected finding,
    // ahead of the book in row 2 of a.txt.
    const QStringList alone = {u"Weiß, E."_s, u"Wärme, 2003"_s};
    const EntryKeys entries[] = {
        entry(u"a.txt"_s, {alone, book}), entry(u"b.txt"_s, {paper, {}, spelt}),
        entry(u"c.txt"_s, {book}),        entry(u"d.txt"_s, {spelt, alone}),
        entry(u"e.txt"_s, {book, paper}),
    };
    const QList<Finding> findings = checkAcross(entries);
    QStringList got;
    for (const Finding &f : findings) {
        got.append(QString::number(f.entry) + u' ' + severityLabel(f.severity) + u' ' +
                   placeLabel(f.place) + u": "_s + f.message);
    }
    QCOMPARE(got,
             (QStringList{
                 u"0 Hinweis Veröffentlichungen, Zeile 1: Dieselbe Veröffentlichung steht auch "
                 "in: d.txt."_s,
                 u"0 Hinweis Veröffentlichungen, Zeile 2: Dieselbe Veröffentlichung steht auch "
                 "in: c.txt, e.txt."_s,
                 u"1 Hinweis Veröffentlichungen, Zeile 1: Dieselbe Veröffentlichung steht auch "
                 "in: d.txt, e.txt."_s,
             }));
    // A publication listed by several entries is normal for joint work and is a Hinweis only,
    // which leaves nothing to mend.
    QVERIFY(!needsMending(findings));
}

void TestChecks::incomplete_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("scientist"); // one row's cells
    QTest::addColumn<QStringList>("keywords");
    QTest::addColumn<QStringList>("findings");
    const QStringList weiss = {QString(), u"Eva"_s, u"Weiß"_s, QString()};
    QTest::newRow("complete") << u"Text"_s << weiss << QStringList{u"Katalyse"_s} << QStringList();
    // An empty list sets no cell at all, so the grid has no scientist, unlike the row of blanks
    // below, which is one without a surname. The project name is set by the test itself.
    QTest::newRow("nothing but the name")
        << QString() << QStringList() << QStringList()
        << QStringList{u"Hinweis Projektbeschreibung: Die Projektbeschreibung ist leer."_s,
                       u"Hinweis Wissenschaftler: Es ist kein Wissenschaftler eingetragen."_s,
                       u"Hinweis Sachregister: Es ist kein Stichwort eingetragen."_s};
    // A row of blanks is a scientist whose surname is missing.
    QTest::newRow("blanks")
        << u" \r\n\t"_s << QStringList{u" "_s, u"  "_s, QString(), u" "_s}
        << QStringList{u" "_s, QString(), u"\t"_s}
        << QStringList{u"Warnung Wissenschaftler, Zeile 1, Nachname: Der Nachname fehlt."_s,
                       u"Hinweis Projektbeschreibung: Die Projektbeschreibung ist leer."_s,
                       u"Hinweis Sachregister: Es ist kein Stichwort eingetragen."_s};
    // A title alone is a scientist whose surname is missing, which is a rule of its own.
    QTest::newRow("a title alone")
        << u"Text"_s << QStringList{u"Dr."_s} << QStringList{QString(), u"Katalyse"_s}
        << QStringList{u"Warnung Wissenschaftler, Zeile 1, Nachname: Der Nachname fehlt."_s};
}

void TestChecks::incomplete()
{
    QFETCH(QString, description);
    QFETCH(QStringList, scientist);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, findings);
    CheckedEntry entry;
    entry.record.fbnr = u"07"_s;
    entry.record.instkenn = u"ab"_s;
    entry.record.abkenn = u"cd"_s;
    entry.record.laufnr = u"12"_s;
    entry.record.Name = u"Projekt"_s;
    entry.record.rtftext = Description::plain(description);
    // Sets only the cells the row gives, so a list may be shorter than the grid is wide; "a title
    // alone" fills just column 0.
    for (int column = 0; column < scientist.size(); ++column)
        entry.record.wissenschaftler.setCell(column, 1, scientist.at(column));
    entry.record.Register = keywords;
    const QList<Finding> found = checkEntry(entry);
    QStringList got;
    for (const Finding &f : found)
        got.append(severityLabel(f.severity) + u' ' + placeLabel(f.place) + u": "_s + f.message);
    QCOMPARE(got, findings);
    // Hinweise alone leave nothing to mend.
    QCOMPARE(needsMending(found), got.join(u'\n').contains(u"Warnung"_s));
}

// Places are counted from 0 in UTF-16 units, as QString counts. The expected strings begin with
// the place so that the order of the findings and their places are compared together.
void TestChecks::entityText_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("findings"); // place in the text, then the message
    QTest::newRow("none") << u"Text & Tat; AT&T; a&b=1; &;, & nbsp;"_s << QStringList();
    // The markup's own entities, typed in the window, are read as their characters next time.
    QTest::newRow("the markup's own") << u"&auml; &alpha; &omegaquer;"_s << QStringList();
    // The "&" comes after "1" and "0", so the place is 2.
    QTest::newRow("a blank")
        << u"10&nbsp;km"_s
        << QStringList{u"2 „&nbsp;“ wird gedruckt, wie es dasteht; gemeint ist wohl ein "
                       "geschütztes Leerzeichen (U+00A0)."_s};
    // A repeated entity gives one finding, at its first place and with its count. The arrow at 2
    // is six characters long, then " B " follows, which puts "&lt;" at 11.
    QTest::newRow("an arrow, twice, and a sign")
        << u"A &rarr; B &lt; C &rarr; D"_s
        << QStringList{
               u"2 „&rarr;“ steht 2-mal im Text und wird gedruckt, wie es dasteht; "
               "gemeint ist wohl „→“ (U+2192)."_s,
               u"11 „&lt;“ wird gedruckt, wie es dasteht; gemeint ist wohl „<“ (U+003C)."_s};
    // Names are taken with their case: neither of these is read as "&rarr;", and the two are not
    // counted together as one.
    QTest::newRow("case counts")
        << u"&Rarr;&RARR;"_s
        << QStringList{u"0 „&Rarr;“ wird gedruckt, wie es dasteht; die Beschreibung kennt kein "
                       "Zeichen dieses Namens."_s,
                       u"6 „&RARR;“ wird gedruckt, wie es dasteht; die Beschreibung kennt kein "
                       "Zeichen dieses Namens."_s};
    // 8594 is 0x2192, so the first three mean the same arrow, yet each gets its own finding, as
    // entities are grouped by how they are written. A control character and a lone surrogate have
    // nothing to print. The last number lies above U+FFFF and needs two UTF-16 units in a QString,
    // so it shows that such numbers are not cut off.
    QTest::newRow("numbers")
        << u"&#8594;&#x2192;&#X2192;&#1;&#xD800;&#128512;"_s
        << QStringList{u"0 „&#8594;“ wird gedruckt, wie es dasteht; gemeint ist wohl „→“ "
                       "(U+2192)."_s,
                       u"7 „&#x2192;“ wird gedruckt, wie es dasteht; gemeint ist wohl „→“ "
                       "(U+2192)."_s,
                       u"15 „&#X2192;“ wird gedruckt, wie es dasteht; gemeint ist wohl „→“ "
                       "(U+2192)."_s,
                       u"23 „&#1;“ wird gedruckt, wie es dasteht; die Nummer steht für kein "
                       "druckbares Zeichen."_s,
                       u"27 „&#xD800;“ wird gedruckt, wie es dasteht; die Nummer steht für kein "
                       "druckbares Zeichen."_s,
                       u"35 „&#128512;“ wird gedruckt, wie es dasteht; gemeint ist wohl „😀“ "
                       "(U+1F600)."_s};
    // Greek under HTML's names is pointed to the description's own.
    QTest::newRow("Greek")
        << u"5 &mu;m, &#966;"_s
        << QStringList{u"2 „&mu;“ wird gedruckt, wie es dasteht; gemeint ist wohl „μ“ (U+03BC), "
                       "in der Beschreibung „&my;“."_s,
                       u"9 „&#966;“ wird gedruckt, wie es dasteht; gemeint ist wohl „φ“ (U+03C6), "
                       "in der Beschreibung „&phi2;“."_s};
    // Places count the text as the check reads it, line breaks as CR LF.
    QTest::newRow("after a line break")
        << u"Zeile\r\n&x1;"_s
        << QStringList{u"7 „&x1;“ wird gedruckt, wie es dasteht; die Beschreibung kennt kein "
                       "Zeichen dieses Namens."_s};
}

void TestChecks::entityText()
{
    QFETCH(QString, description);
    QFETCH(QStringList, findings);
    CheckedEntry entry;
    // Only the description is set, so checkEntry also reports the missing codes, project name and
    // the like. The filter on the rule in the loop removes those.
    entry.record.rtftext = Description::plain(description);
    QStringList got;
    for (const Finding &f : checkEntry(entry)) {
        if (f.rule != u"zeichenangabe"_s)
            continue;
        // Severity and place are the same for all findings of this rule, so they are tested here
        // and the table need not repeat them.
        QCOMPARE(f.severity, Severity::Warning);
        QCOMPARE(placeLabel(f.place), u"Projektbeschreibung"_s);
        got.append(QString::number(f.place.position) + u' ' + f.message);
    }
    QCOMPARE(got, findings);
}

void TestChecks::ruleTable()
{
    // Every rule has a key of its own, and each weight is given to some rule.
    const QStringList keys = checkRuleKeys();
    // A set drops repeated values, so it is as large as the list only if no key comes twice.
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), keys.size());
    QVERIFY(!keys.contains(QString()));
    QSet<Severity> weights;
    for (const QString &key : keys)
        weights.insert(ruleSeverity(key));
    // The three weights are Fehler, Warnung and Hinweis. The count fails if no rule uses one of
    // them any more, or if a fourth comes into use.
    QCOMPARE(weights.size(), 3);
}

// Starts the tests with a QCoreApplication, so they need no display. The moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestChecks)
#include "tst_checks.moc"
