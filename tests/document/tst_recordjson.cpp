// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/jsonwriter.h"
#include "document/recordjson.h"
#include "markup/descriptionjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

// Checks the streaming JsonWriter and writeRecordJson against Qt's own JSON classes, in both
// layouts. Each test builds the same content twice, once streamed through written() and once as a
// QJsonObject, and compares the resulting bytes. The record test then also compares the object
// form and reads it back into a ProjectRecord. The layout travels as a test data column, which is
// why its type is declared to the meta-type system here.
Q_DECLARE_METATYPE(JsonWriter::Layout)

namespace {

QByteArray written(JsonWriter::Layout layout, const std::function<void(JsonWriter &)> &write)
{
    QByteArray bytes;
    {
        // The inner scope destroys the writer before bytes is returned, so a piece handed over as
        // late as its destructor still counts. Each piece is copied by append, so the view need
        // not outlive the call.
        JsonWriter out(layout, [&](QByteArrayView piece) { bytes.append(piece); });
        write(out);
    }
    return bytes;
}

QJsonDocument::JsonFormat format(JsonWriter::Layout layout)
{
    return layout == JsonWriter::Layout::Indented ? QJsonDocument::Indented
                                                  : QJsonDocument::Compact;
}

} // namespace

// The streamed JSON must be byte for byte what QJsonDocument writes: scripts compare `show`
// output, and the recovery copy is read back by QJsonDocument.
class TestRecordJson : public QObject
{
    Q_OBJECT

private slots:
    void stringsAsQJsonDocument_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<JsonWriter::Layout>("layout");
        // One code point beyond U+FFFF, held as two QChars, 0xD835 and 0xDEFC. Repeated 40000
        // times it gives 80000 QChars, and a leading "x" moves every pair to an odd index.
        const QString pair = QString::fromUcs4(U"\U0001D6FC");
        const struct
        {
            const char *name;
            QString text;
        } cases[] = {
            {"empty", QString()},
            {"plain", u"Projekt 12/3"_s},
            {"quote and backslash", u"a\"b\\c/"_s},
            {"control characters", u"\b\f\n\r\t"_s + QChar(0x01) + QChar(0x1f) + QChar(0x7f)},
            {"latin and euro", u"Grüße € ‰ α"_s},
            // Long enough for the writer's bulk path, specials at every offset of eight.
            {"long mixed",
             (u"abcdefg\"hijklmn\\opqrstu\nvwxyzäöü€ 0123\u0001456789~\u007f "_s).repeated(9)},
            {"line separator", QString(QChar(0x2028))},
            {"surrogate pair", u"x"_s + pair + u"y"_s},
            {"lone high surrogate", u"a"_s + QChar(0xd835) + u"b"_s},
            {"lone low surrogate at end", u"a"_s + QChar(0xdc00)},
            // Longer than the writer's buffer: wherever a slice ends, it must not split a pair.
            {"long run of pairs", pair.repeated(40000)},
            {"long run of pairs, odd start", u"x"_s + pair.repeated(40000) + u"\""_s},
        };
        for (const auto &c : cases) {
            // Every case runs once per layout, and the suffix keeps the two row names apart.
            QTest::addRow("%s, indented", c.name) << c.text << JsonWriter::Layout::Indented;
            QTest::addRow("%s, compact", c.name) << c.text << JsonWriter::Layout::Compact;
        }
    }

    void stringsAsQJsonDocument()
    {
        QFETCH(QString, text);
        QFETCH(JsonWriter::Layout, layout);
        const QByteArray ours = written(layout, [&](JsonWriter &out) {
            out.beginObject();
            // QJsonObject writes its keys sorted, so "a" has to be streamed before "b" for the
            // bytes to agree.
            out.key(QLatin1StringView("a"));
            out.value(text);
            out.key(QLatin1StringView("b"));
            out.beginArray();
            out.value(text);
            out.value(true);
            // Empty containers as array elements test brackets and commas with nothing between
            // them. In compact layout the "plain" case ends as {"a":"Projekt 12/3","b":["Projekt
            // 12/3",true,[],{}]}.
            out.beginArray();
            out.endArray();
            out.beginObject();
            out.endObject();
            out.endArray();
            out.endObject();
        });
        QJsonObject expected;
        expected.insert(u"a"_s, text);
        expected.insert(u"b"_s, QJsonArray{text, true, QJsonArray(), QJsonObject()});
        QCOMPARE(ours, QJsonDocument(expected).toJson(format(layout)));
    }

    void recordAsQJsonDocument_data()
    {
        QTest::addColumn<JsonWriter::Layout>("layout");
        QTest::newRow("indented") << JsonWriter::Layout::Indented;
        QTest::newRow("compact") << JsonWriter::Layout::Compact;
    }

    void recordAsQJsonDocument()
    {
        QFETCH(JsonWriter::Layout, layout);
        ProjectRecord record;
        record.fbnr = u"07"_s;
        record.abkenn = u"A\"1"_s;
        record.Name = u"Kältetechnik"_s;
        // The empty second entry must stay in the array as "" and not be dropped.
        record.Register = {u"Wärme"_s, QString()};
        CharAttrs bold;
        bold.bold = true;
        bold.color = Color::rgb(0x12, 0xab, 0xff);
        record.rtftext.append(u"H"_s, CharAttrs());
        record.rtftext.append(u"2"_s, bold);
        record.veroeffentlichungen.setRowCount(3);
        record.veroeffentlichungen.setCell(1, 2, u"Titel"_s);
        const QStringList warnings = {u"Zeile 3: unbekannt"_s};

        // The entry's JSON as QJsonObject puts it together, key by key.
        const auto grid = [](const Grid &g) {
            QJsonArray rows;
            // Row 0 is left out of the JSON, so the three rows of veroeffentlichungen give an
            // array of two.
            for (int row = 1; row < g.rowCount(); ++row)
                rows.append(QJsonArray::fromStringList(g.row(row)));
            return rows;
        };
        // The order of these inserts has no effect, as QJsonObject sorts by character code: "Name"
        // and "Register" come before "abkenn". writeRecordJson must stream its keys in that sorted
        // order to match.
        QJsonObject expected;
        expected.insert(u"fbnr"_s, record.fbnr);
        expected.insert(u"instkenn"_s, record.instkenn);
        expected.insert(u"abkenn"_s, record.abkenn);
        expected.insert(u"laufnr"_s, record.laufnr);
        expected.insert(u"drittmittel"_s, record.drittmittel);
        expected.insert(u"Name"_s, record.Name);
        // Taken from descriptionToJson, so the streamed description is held to that function's
        // result.
        expected.insert(u"rtftext"_s, descriptionToJson(record.rtftext));
        expected.insert(u"Register"_s, QJsonArray::fromStringList(record.Register));
        expected.insert(u"wissenschaftler"_s, grid(record.wissenschaftler));
        expected.insert(u"veroeffentlichungen"_s, grid(record.veroeffentlichungen));
        expected.insert(u"warnings"_s, QJsonArray::fromStringList(warnings));

        const QByteArray ours =
            written(layout, [&](JsonWriter &out) { writeRecordJson(out, record, warnings); });
        QCOMPARE(ours, QJsonDocument(expected).toJson(format(layout)));
        QCOMPARE(recordToJson(record, warnings), expected);
        const Result<ProjectRecord> back = recordFromJson(expected);
        // Ends the test on a failed read, before back is dereferenced below.
        QVERIFY(back);
        QCOMPARE(back->rtftext.text(), record.rtftext.text());
        // The cell must return to row 1, although its row is element 0 of the JSON array.
        QCOMPARE(back->veroeffentlichungen.cell(1, 2), u"Titel"_s);
    }
};

QTEST_GUILESS_MAIN(TestRecordJson)
#include "tst_recordjson.moc"
