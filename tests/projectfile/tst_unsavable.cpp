#include "projectfile/unsavable.h"
#include "projectfile/writer.h"

#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(luve::TextKind)

class TestUnsavable : public QObject
{
    Q_OBJECT

private slots:
    void replacement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TextKind>("kind");
        QTest::addColumn<QString>("expected");
        const TextKind field = TextKind::Field;
        const TextKind description = TextKind::Description;
        // Only what the file cannot hold changes: ó, é and ä have bytes and stay.
        QTest::newRow("Polish letters") << u"Łódź"_s << field << u"Lódz"_s;
        QTest::newRow("Czech letter") << u"Dvořák"_s << field << u"Dvorák"_s;
        QTest::newRow("relation") << u"p ≤ 0,05"_s << field << u"p <= 0,05"_s;
        QTest::newRow("arrow") << u"A → B"_s << field << u"A -> B"_s;
        QTest::newRow("word in another script")
            << u"Moskau (Москва)"_s << field << u"Moskau (Moskva)"_s;
        QTest::newRow("Greek letter in a field") << u"α-Zerfall"_s << field << u"a-Zerfall"_s;
        // The description keeps Greek letters: its markup stores them as entities.
        QTest::newRow("Greek letter in the description")
            << u"α-Zerfall"_s << description << u"α-Zerfall"_s;
        QTest::newRow("Cyrillic in the description") << u"Ж"_s << description << u"Z"_s;
        // What the transliteration can't spell in ASCII still has to become savable.
        QTest::newRow("emoji") << u"gut 😀!"_s << field << u"gut ?!"_s;
        QTest::newRow("lone surrogate") << u"a\xD800z"_s << field << u"a?z"_s;
        QTest::newRow("end-of-file byte") << u"a\x1A"_s << field << u"a?"_s;
        QTest::newRow("savable text unchanged")
            << u"Größe: 5 € – „gut“ ‰"_s << field << u"Größe: 5 € – „gut“ ‰"_s;
    }

    void replacement()
    {
        QFETCH(QString, text);
        QFETCH(TextKind, kind);
        QFETCH(QString, expected);
        const QString replaced = replaceUnsavable(text, kind);
        QCOMPARE(replaced, expected);
        QVERIFY(!hasUnsavable(replaced, kind));
    }

    void spansAndCharacters()
    {
        const QString text = u"a→b😀c→"_s;
        const QList<TextSpan> spans = unsavableSpans(text);
        QCOMPARE(spans, (QList<TextSpan>{{1, 1}, {3, 2}, {6, 1}}));
        QCOMPARE(unsavableCharactersIn(text), (QStringList{u"→"_s, u"😀"_s}));
        QVERIFY(!hasUnsavable(u"Straße 5 €"_s));
    }

    // Every place of the entry is found, with field and row, in the order of the file.
    void everyPlaceOfTheEntry()
    {
        ProjectRecord r;
        r.Name = u"Ł und ř"_s;
        r.rtftext = Description::plain(u"α ist gut, ≤ nicht"_s);
        r.Register = {u"gut"_s, QString(), u"Šibenik"_s};
        r.wissenschaftler.setCell(2, 3, u"Nowak→"_s);
        r.veroeffentlichungen.setCell(1, 1, u"Titel ✓"_s);
        const QList<UnsavableCharacter> found = unsavableCharacters(r);
        // Š has a byte (0x8A), so the keyword line is savable.
        const QList<UnsavableCharacter> expected = {
            {RecordField::Name, 0, 0, 0, u"Ł"_s},
            {RecordField::Name, 0, 0, 6, u"ř"_s},
            {RecordField::rtftext, 0, 0, 11, u"≤"_s},
            {RecordField::wissenschaftler, 3, 2, 5, u"→"_s},
            {RecordField::veroeffentlichungen, 1, 1, 6, u"✓"_s},
        };
        QCOMPARE(found, expected);

        const ProjectRecord replaced = replaceUnsavable(r);
        QVERIFY(unsavableCharacters(replaced).isEmpty());
        QCOMPARE(replaced.Name, u"L und r"_s);
        QCOMPARE(replaced.rtftext.plainText(), u"α ist gut, <= nicht"_s);
        QCOMPARE(replaced.wissenschaftler.cell(2, 3), u"Nowak->"_s);
    }

    void replacementKeepsAttributes()
    {
        Description d;
        CharAttrs bold;
        bold.bold = true;
        d.append(u"x "_s, CharAttrs{});
        d.append(u"Łuk"_s, bold);
        Description expected;
        expected.append(u"x "_s, CharAttrs{});
        expected.append(u"Luk"_s, bold);
        QCOMPARE(replaceUnsavable(d), expected);
    }

    void refusalListsEveryPlace_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scientist");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one character")
            << u"a → b"_s << QString()
            << u"Das Zeichen „→\" im Feld „Projektname\" kann in der Projektdatei nicht "
               u"gespeichert werden."_s;
        QTest::newRow("one character in a grid row")
            << QString() << u"Nowak→"_s
            << u"Das Zeichen „→\" in Zeile 2 im Feld „Beteiligte Wissenschaftler\" kann in der "
               u"Projektdatei nicht gespeichert werden."_s;
        QTest::newRow("several, each named once per place")
            << u"→ Ł →"_s << u"Nowak→"_s
            << u"Diese Zeichen können in der Projektdatei nicht gespeichert werden:\n"
               u"„→\", „Ł\" im Feld „Projektname\"\n"
               u"„→\" in Zeile 2 im Feld „Beteiligte Wissenschaftler\""_s;
    }

    void refusalListsEveryPlace()
    {
        QFETCH(QString, name);
        QFETCH(QString, scientist);
        QFETCH(QString, expected);
        ProjectRecord r;
        r.Name = name;
        r.wissenschaftler.setCell(2, 2, scientist);
        const Result<QByteArray> bytes =
            projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)));
        QVERIFY(!bytes.ok());
        QCOMPARE(bytes.error(), expected);
    }

    // A pasted page in another script must not give a box taller than the screen.
    void refusalStaysShort()
    {
        ProjectRecord r;
        r.Register.clear();
        for (int i = 0; i < 40; ++i)
            r.Register.append(u"Москва Ж Ф Ц Ч Ш Щ Ю Я"_s);
        const QString message = unsavableMessage(unsavableCharacters(r));
        QCOMPARE(message.count(u'\n'), 1 + 12);
        QVERIFY2(message.endsWith(u"… und an 28 weiteren Stellen"_s), qPrintable(message));
        QVERIFY2(message.contains(u" und 6 weitere in Zeile 1 im Feld"_s), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestUnsavable)
#include "tst_unsavable.moc"
