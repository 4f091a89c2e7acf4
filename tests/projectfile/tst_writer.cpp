// SPDX-License-Identifier: GPL-3.0-or-later
#include "../document/setfield.h"

#include "projectfile/reader.h"
#include "projectfile/unsavable.h"
#include "projectfile/writer.h"

#include <QFile>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Checks the project file writer byte for byte against stored fixtures, then checks which values
// it refuses and with what message. Qt Test fills a table from each function ending in _data and
// calls the function of the same name without that ending once per row. A record, a fixed moment
// and the German locale go into projectFileBytes, whose Result is asked for ok() before its value
// or error is used. Where a save succeeds, several tests pass the bytes through parseProjectFile,
// so writer and reader are held to the same format.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(LUVE_FIXTURES "/projectfile/") + QLatin1StringView(name));
    // Opened without the Text flag, so CR LF pairs reach the comparison unchanged. qFatal ends the
    // whole run here, since an unreadable fixture would otherwise look like an empty expected
    // file.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The entry behind tests/fixtures/projectfile/full.txt.
ProjectRecord fullRecord()
{
    ProjectRecord r;
    r.fbnr = u"12"_s;
    r.instkenn = u"ab"_s;
    r.abkenn = u"cd"_s;
    r.laufnr = u"01"_s;
    r.drittmittel = u"Deutsche Forschungsgemeinschaft (DFG)"_s;
    // Umlauts, the euro sign, an ampersand and a bare '>' stand in one value, so the golden file
    // fixes how each of them is written.
    r.Name = u"Größe & Wirkung: x > y, 5 €"_s;
    // Holds a CR LF line break and a '<' followed by a digit, which must pass as text and not as
    // the start of a tag.
    r.rtftext = Description::plain(u"Erste Zeile\r\nZweite Zeile mit p<0.05"_s);
    // Four entries: a plain one, an empty one, a long one and one of two blanks. Changing or
    // reordering them means changing full.txt as well.
    r.Register = {
        u"Alpha"_s, QString(),
        u"Ein Stichwort, das so lang ist, dass es im Eingabefeld sicher über mehr als eine Zeile "
        u"umbrochen wird"_s,
        u"  "_s};
    // Cells are addressed as column, then row, and the data starts in row 1. Rows 1 and 3 are
    // filled, so the gap between them is part of what the golden file fixes.
    r.wissenschaftler.setRowCount(6);
    r.wissenschaftler.setCell(0, 1, u"Dr."_s);
    r.wissenschaftler.setCell(1, 1, u"Anna"_s);
    r.wissenschaftler.setCell(2, 1, u"Meier"_s);
    r.wissenschaftler.setCell(2, 3, u"Schulz"_s); // row 2 stays empty
    r.veroeffentlichungen.setCell(0, 1, u"Meier, A."_s);
    r.veroeffentlichungen.setCell(1, 1, u"Titel, Ort, 2004"_s);
    return r;
}

// Passed explicitly to the writer, so the expected text does not depend on the locale of the
// machine running the tests.
const QLocale german(QLocale::German, QLocale::Germany);

// The header's date and time as the locale itself writes them, where the locale's data may
// change with Qt: its short date with the year in full, and its short time with the seconds
// after the minutes, joined by the separator the locale puts between hours and minutes.
// moment must be 9:05:07, on a day whose short form shows no "05".
QString shortFormWithSeconds(const QLocale &locale, const QDateTime &moment)
{
    QString date = locale.toString(moment.date(), QLocale::ShortFormat);
    const QString year = QString::number(moment.date().year());
    // Widens a two-digit year: "13.12.04" lacks "2004", so its "04" becomes "2004". replace()
    // changes every match, so the day and month must not show the same two digits as the year.
    if (!date.contains(year))
        date.replace(year.right(2), year);
    QString time = locale.toString(moment.time(), QLocale::ShortFormat);
    const qsizetype minutes = time.indexOf(u"05"_s);
    // Searches backwards from the minutes for the hour's last digit. For "09:05" minutes is 3 and
    // hours is 1, which leaves ":" between them; for "9.05" the values are 2 and 0, which leaves
    // ".".
    const qsizetype hours = time.lastIndexOf(u'9', minutes);
    // QVERIFY cannot be used in a function that returns a value, so the failure is returned as
    // text. The caller's comparison then fails and prints the time that did not fit.
    if (minutes < 0 || hours < 0)
        return u"(the locale's short time %1 shows no 9 and 05)"_s.arg(time);
    const QString separator = time.mid(hours + 1, minutes - hours - 1);
    // Inserted right after the two minute digits and not at the end, so a day-period text behind
    // the minutes stays last.
    time.insert(minutes + 2, separator + u"07"_s);
    QString text = date + u' ' + time;
    // Locale data may use special spaces, such as a narrow no-break space; each becomes an
    // ordinary blank, which is what the header text is expected to contain.
    for (QChar &c : text) {
        if (c.category() == QChar::Separator_Space)
            c = u' ';
    }
    return text;
}

} // namespace

// The private slots are what Qt Test finds and runs by name. As the class has Q_OBJECT inside a
// .cpp file, the moc output has to be included at the end of that file.
class TestWriter : public QObject
{
    Q_OBJECT

private slots:
    void goldenFiles_data()
    {
        // Column names and types must match the QFETCH calls in goldenFiles(); a mismatch shows up
        // when the test runs, not when it is compiled.
        QTest::addColumn<ProjectRecord>("record");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty entry: nine lines")
            << ProjectRecord{} << QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7))
            << fixture("empty.txt");
        // Midnight is the moment at which the header text drops its time, as the German midnight
        // row of headerDateTime_data() shows.
        QTest::newRow("every field, written at midnight")
            << fullRecord() << QDateTime(QDate(2005, 2, 1), QTime(0, 0)) << fixture("full.txt");
    }

    void goldenFiles()
    {
        QFETCH(ProjectRecord, record);
        QFETCH(QDateTime, moment);
        QFETCH(QByteArray, expected);
        const Result<QByteArray> bytes = projectFileBytes(record, moment, german);
        // The message argument can be evaluated on success too, so error() is asked for just when
        // there is one.
        QVERIFY2(bytes.ok(), qPrintable(bytes.ok() ? QString() : bytes.error()));
        QCOMPARE(bytes.value(), expected);
    }

    void headerDateTime_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        const QDate date(2004, 12, 13);
        QTest::newRow("German") << german << QDateTime(date, QTime(9, 5, 7))
                                << u"13.12.2004 09:05:07"_s;
        QTest::newRow("German midnight")
            << german << QDateTime(date, QTime(0, 0)) << u"13.12.2004"_s;
        // One second is enough to bring the whole time back, so the check for midnight has to look
        // at the seconds as well as hours and minutes.
        QTest::newRow("German, one second past midnight")
            << german << QDateTime(date, QTime(0, 0, 1)) << u"13.12.2004 00:00:01"_s;
        // Half a second past midnight still counts as midnight: milliseconds have to be left out
        // before deciding whether to show a time.
        QTest::newRow("German, milliseconds are not shown")
            << german << QDateTime(date, QTime(0, 0, 0, 500)) << u"13.12.2004"_s;
        // 13:05:07 becomes 1:05:07 PM, with the seconds between the minutes and PM, an ordinary
        // blank before PM and the year in four digits.
        QTest::newRow("US: 12-hour clock, no leading zero")
            << QLocale(QLocale::English, QLocale::UnitedStates) << QDateTime(date, QTime(13, 5, 7))
            << u"12/13/2004 1:05:07 PM"_s;
        QTest::newRow("British") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 << QDateTime(date, QTime(9, 5, 7)) << u"13/12/2004 09:05:07"_s;
        // Where the locale's data may change with Qt, the expected text is the locale's own
        // short form (empty here): the shape, not the data, is under test.
        QTest::newRow("Finnish time separator") << QLocale(QLocale::Finnish, QLocale::Finland)
                                                << QDateTime(date, QTime(9, 5, 7)) << QString();
        QTest::newRow("Japanese: seconds after the minutes of the short form")
            << QLocale(QLocale::Japanese, QLocale::Japan) << QDateTime(date, QTime(9, 5, 7))
            << QString();
        // Digits the file cannot hold must not make every save fail.
        QTest::newRow("Arabic digits")
            << QLocale(QLocale::Arabic, QLocale::Egypt) << QDateTime(date, QTime(9, 5, 7))
            << u"2004-12-13 09:05:07"_s;
    }

    void headerDateTime()
    {
        QFETCH(QLocale, locale);
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        // An empty expected text asks for the computed form. Such a row must use 9:05:07, because
        // the helper looks for the 9 and the 05 in the time.
        if (expected.isEmpty())
            expected = shortFormWithSeconds(locale, moment);
        QCOMPARE(headerDateTimeText(moment, locale), expected);
    }

    void sourceDateEpoch()
    {
        qputenv("SOURCE_DATE_EPOCH", "1102925107"); // 13 Dec 2004 08:05:07 UTC
        const QDateTime moment = headerMoment();
        // Unset before the first check: a failing QCOMPARE returns at once and would leave the
        // variable set for the tests that follow.
        qunsetenv("SOURCE_DATE_EPOCH");
        QCOMPARE(moment.toSecsSinceEpoch(), 1102925107);
        // Shown in local time (the tests run in Europe/Berlin).
        const Result<QByteArray> bytes = projectFileBytes(ProjectRecord{}, moment, german);
        QVERIFY(bytes.ok());
        // 08:05:07 UTC is 09:05:07 in Berlin in December, the moment of the first golden row, so
        // the same fixture fits. In another time zone the header would differ.
        QCOMPARE(bytes.value(), fixture("empty.txt"));
    }

    void refusesUnencodable_data()
    {
        QTest::addColumn<RecordField>("field");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("label");
        const QString arrow = u"→"_s;
        QTest::newRow("fbnr") << RecordField::fbnr << arrow << u"Fachbereichsnummer"_s;
        QTest::newRow("instkenn") << RecordField::instkenn << arrow << u"Institutskennbuchstaben"_s;
        QTest::newRow("abkenn") << RecordField::abkenn << arrow
                                << u"Arbeitsbereichkennbuchstaben"_s;
        QTest::newRow("laufnr") << RecordField::laufnr << arrow << u"Laufende Projektnummer"_s;
        QTest::newRow("drittmittel") << RecordField::drittmittel << arrow << u"Drittmittelgeber"_s;
        QTest::newRow("Name") << RecordField::Name << arrow << u"Projektname"_s;
        QTest::newRow("Name, Greek letter") << RecordField::Name << u"α"_s << u"Projektname"_s;
        // This character takes two UTF-16 units. The message must start with both, so naming half
        // of the pair would fail the test.
        QTest::newRow("Name, outside the BMP") << RecordField::Name << u"😀"_s << u"Projektname"_s;
        // Byte 0x80 stands for the euro sign in this encoding, which leaves U+0080 without a byte
        // of its own. U+0081 differs: encodesEveryPosition_data() expects it to be kept as 0x81.
        QTest::newRow("Name, C1 control without a byte")
            << RecordField::Name << u"\u0080"_s << u"Projektname"_s;
        QTest::newRow("description") << RecordField::rtftext << u"✓"_s << u"Projektbeschreibung"_s;
        // Stored, this byte would end the file when it is opened again.
        QTest::newRow("Name, end-of-file byte")
            << RecordField::Name << u"\u001A"_s << u"Projektname"_s;
        QTest::newRow("description, end-of-file byte")
            << RecordField::rtftext << u"\u001A"_s << u"Projektbeschreibung"_s;
        QTest::newRow("keyword") << RecordField::Register << arrow << u"Sachregister-Einträge"_s;
        QTest::newRow("scientist")
            << RecordField::wissenschaftler << arrow << u"Beteiligte Wissenschaftler"_s;
        QTest::newRow("publication")
            << RecordField::veroeffentlichungen << arrow << u"Veröffentlichungen"_s;
    }

    void refusesUnencodable()
    {
        QFETCH(RecordField, field);
        QFETCH(QString, character);
        QFETCH(QString, label);
        // Starts from the record that goldenFiles() saves successfully and spoils one field, so a
        // refusal can be put down to that field.
        ProjectRecord r = fullRecord();
        const QString value = u"vor "_s + character + u" nach"_s;
        luvetest::setField(r, field, value);
        const Result<QByteArray> bytes =
            projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)), german);
        QVERIFY(!bytes.ok());
        // The start and the field part are checked separately, because other words may stand
        // between them, such as the number of an invisible character; refusalMessage() compares a
        // whole message.
        QVERIFY2(bytes.error().startsWith(u"Das Zeichen „"_s + character),
                 qPrintable(bytes.error()));
        QVERIFY2(bytes.error().contains(u"im Feld „"_s + label +
                                        u"\" kann in der Projektdatei nicht gespeichert werden."_s),
                 qPrintable(bytes.error()));
    }

    // Long values are encoded many characters at a time: every byte must come out right
    // wherever in the value its character stands.
    void encodesEveryPosition_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<QByteArray>("byte");
        QTest::addColumn<int>("position");
        QTest::newRow("euro sign first") << u"€"_s << QByteArray("\x80") << 0;
        // Index 31 ends the first block of 32 characters and index 32 starts the second; both are
        // edges for blocks of 8 or 16 too. In a value of 100 characters, 97 and 99 lie in the
        // remainder after 96.
        QTest::newRow("euro sign ending a block") << u"€"_s << QByteArray("\x80") << 31;
        QTest::newRow("dash starting a block") << u"–"_s << QByteArray("\x96") << 32;
        QTest::newRow("undefined byte kept") << u"\u0081"_s << QByteArray("\x81") << 64;
        QTest::newRow("y with diaeresis last") << u"ÿ"_s << QByteArray("\xff") << 99;
        QTest::newRow("no-break space in the tail") << u"\u00a0"_s << QByteArray("\xa0") << 97;
    }

    void encodesEveryPosition()
    {
        QFETCH(QString, character);
        QFETCH(QByteArray, byte);
        QFETCH(int, position);
        ProjectRecord r;
        // Swaps one 'x' for the character, so the length stays 100 and the block edges stay where
        // the row names say.
        r.Name = QString(100, u'x').replace(position, 1, character);
        const Result<QByteArray> bytes =
            projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)), german);
        QVERIFY2(bytes.ok(), qPrintable(bytes.ok() ? QString() : bytes.error()));
        const QByteArray name = QByteArray(100, 'x').replace(position, 1, byte);
        // Compares the complete element, so a wrong, missing or extra byte among the neighbouring
        // 'x' fails as well.
        QVERIFY(bytes.value().contains("<PRO>" + name + "</PRO>\r\n"));
        QCOMPARE(parseProjectFile(bytes.value()).record.Name, r.Name);
    }

    // The file has no escape for '<': a value holding its own element's closing tag would end
    // the element there on reading, and the rest would be lost. Such a save is refused; other
    // tag-like text is stored and reads back as before.
    void closingTagInValue_data()
    {
        QTest::addColumn<RecordField>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refused"); // the text named in the message; empty: saved
        QTest::newRow("Name") << RecordField::Name << u"a</PRO>b"_s << u"</PRO>"_s;
        // The name matches in either case and counts as ended by a blank. The message repeats the
        // text as typed, without that blank.
        QTest::newRow("Name, lower case, ended by a blank")
            << RecordField::Name << u"a</pro b"_s << u"</pro"_s;
        // No '>' is needed: the writer's own closing tag would follow directly, giving
        // <PRO>a</PRO</PRO>, and the value's part already holds the complete name.
        QTest::newRow("Name, at the very end") << RecordField::Name << u"a</PRO"_s << u"</PRO"_s;
        QTest::newRow("description")
            << RecordField::rtftext << u"siehe </INH> oben"_s << u"</INH>"_s;
        QTest::newRow("keyword") << RecordField::Register << u"x</Sr>"_s << u"</Sr>"_s;
        QTest::newRow("publication title")
            << RecordField::veroeffentlichungen << u"</VT>"_s << u"</VT>"_s;
        // Accepted, since just the closing tag of the element holding the value ends it.
        QTest::newRow("another element's tag")
            << RecordField::Name << u"a</INH>b<FB>"_s << QString();
        // The X continues the name, so this is no closing tag of PRO. A check for the mere prefix
        // "</PRO" would refuse it wrongly.
        QTest::newRow("longer name") << RecordField::Name << u"a</PROX>b"_s << QString();
        QTest::newRow("description, other closing tag")
            << RecordField::rtftext << u"</PRO> und <x>"_s << QString();
    }

    void closingTagInValue()
    {
        QFETCH(RecordField, field);
        QFETCH(QString, value);
        QFETCH(QString, refused);
        ProjectRecord r;
        luvetest::setField(r, field, value);
        const Result<QByteArray> bytes =
            projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)), german);
        if (refused.isEmpty()) {
            QVERIFY2(bytes.ok(), qPrintable(bytes.ok() ? QString() : bytes.error()));
            const ProjectRecord back = parseProjectFile(bytes.value()).record;
            QCOMPARE(back.Name, r.Name);
            // A description comes back with a carriage return added at its end, so the expected
            // text gets one too. In rows that set the name the description is empty and nothing is
            // added.
            QCOMPARE(back.rtftext.plainText(), r.rtftext.isEmpty() ? QString() : value + u"\r"_s);
            return;
        }
        QVERIFY(!bytes.ok());
        // The lists and grids name the line (the grid's last row here).
        const QString where = field == RecordField::Name      ? u"im Feld „Projektname"_s
                              : field == RecordField::rtftext ? u"im Feld „Projektbeschreibung"_s
                              : field == RecordField::Register
                                  ? u"in Zeile 1 im Feld „Sachregister-Einträge"_s
                                  : u"in Zeile 4 im Feld „Veröffentlichungen"_s;
        // Compares the whole message. Its quotations open with a low quote and close with a
        // straight one, and the expected text has to keep that pairing.
        QCOMPARE(bytes.error(), u"Der Text „"_s + refused + u"\" "_s + where +
                                    u"\" kann in der Projektdatei nicht gespeichert werden."_s);
        // Replacing makes the value one the file holds and gives back as shown.
        const ProjectRecord replaced = replaceUnsavable(r);
        const Result<QByteArray> mended =
            projectFileBytes(replaced, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)), german);
        QVERIFY2(mended.ok(), qPrintable(mended.ok() ? QString() : mended.error()));
        const ProjectRecord back = parseProjectFile(mended.value()).record;
        QCOMPARE(back.Name, replaced.Name);
        QCOMPARE(back.Register, replaced.Register);
        // The publication was set in row 4 below empty rows, and those are not kept in the file,
        // so it is read back in row 1.
        QCOMPARE(back.veroeffentlichungen.cell(1, 1), replaced.veroeffentlichungen.cell(1, 4));
    }

    void refusalMessage()
    {
        ProjectRecord r;
        r.Name = u"a → b"_s;
        const Result<QByteArray> bytes =
            projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)), german);
        QVERIFY(!bytes.ok());
        QCOMPARE(
            bytes.error(),
            u"Das Zeichen „→\" im Feld „Projektname\" kann in der Projektdatei nicht gespeichert werden."_s);

        // An invisible character is named by its number as well.
        r.Name = u"a\u200Bb"_s;
        const Result<QByteArray> zeroWidth =
            projectFileBytes(r, QDateTime(QDate(2004, 12, 13), QTime(9, 5, 7)), german);
        QVERIFY(!zeroWidth.ok());
        QVERIFY2(zeroWidth.error().contains(u"(U+200B)"_s), qPrintable(zeroWidth.error()));
    }
};

// Builds a main() with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestWriter)
#include "tst_writer.moc"
