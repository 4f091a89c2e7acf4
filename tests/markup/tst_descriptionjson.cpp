// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/descriptionjson.h"
#include "markuptest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// One JSON value from its text; "undefined" stands for a missing member.
QJsonValue parse(const QString &json)
{
    // JSON has no word for undefined and the parser would refuse it, so this value is made by
    // hand.
    if (json == u"undefined")
        return QJsonValue(QJsonValue::Undefined);
    QJsonParseError error;
    // A JSON document is parsed here from an array or object at the top, so the brackets let a row
    // be a bare value such as null or 5; at(0) takes it out again.
    const QJsonDocument doc = QJsonDocument::fromJson((u"["_s + json + u"]"_s).toUtf8(), &error);
    // A typing error in a row stops the whole run. Otherwise at(0) of an empty array would give
    // undefined, which descriptionFromJson() accepts as an empty description.
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s", qPrintable(json));
    return doc.array().at(0);
}

} // namespace

// Checks both directions between a description and its JSON. Writing gives the text, the markup
// and the runs side by side; reading takes the first one present in the order runs, markup, text,
// and reports an error for a wrong type or an unknown key.
class TestDescriptionJson : public QObject
{
    Q_OBJECT

private slots:
    void toJson();
    void fromJson_data();
    void fromJson();
    void rejected_data();
    void rejected();
    void roundTrip();
};

void TestDescriptionJson::toJson()
{
    const Description d = desc({{u"a"_s, fmt("bu")},
                                {u"2"_s, fmt("^")},
                                {u"x"_s, fmt("_s")},
                                {u"b"_s, fmt("iG")},
                                {u"\r"_s, fmt()}});
    const QJsonObject json = descriptionToJson(d);

    QCOMPARE(json.value(u"text"_s).toString(), u"a2xb\r"_s);
    // Red turns into sup, green into sub, and the "b" in the Symbol face into a named beta. Bold
    // is closed only after sup has opened, and the italic at the end stays open. Underline,
    // strikeout and the final carriage return leave no trace here; only the runs carry the first
    // two.
    QCOMPARE(json.value(u"markup"_s).toString(), u"<b>a<sup></b>2</sup><sub>x</sub><i>&beta;"_s);

    const QJsonArray runs = json.value(u"runs"_s).toArray();
    QCOMPARE(runs.size(), 5);
    const QJsonObject first = runs.at(0).toObject();
    QCOMPARE(first.value(u"text"_s).toString(), u"a"_s);
    QCOMPARE(first.value(u"bold"_s).toBool(), true);
    QCOMPARE(first.value(u"italic"_s).toBool(), false);
    QCOMPARE(first.value(u"underline"_s).toBool(), true);
    QCOMPARE(first.value(u"strikeout"_s).toBool(), false);
    // A colour that was never set is written as the word "auto", so it stays apart from an
    // explicit black.
    QCOMPARE(first.value(u"color"_s).toString(), u"auto"_s);
    QCOMPARE(first.value(u"face"_s).toString(), QString());
    QCOMPARE(runs.at(1).toObject().value(u"color"_s).toString(), u"#ff0000"_s);
    QCOMPARE(runs.at(2).toObject().value(u"color"_s).toString(), u"#008000"_s);
    QCOMPARE(runs.at(2).toObject().value(u"strikeout"_s).toBool(), true);
    QCOMPARE(runs.at(3).toObject().value(u"face"_s).toString(), u"Symbol"_s);
    QCOMPARE(runs.at(4).toObject().value(u"text"_s).toString(), u"\r"_s);

    QCOMPARE(descriptionToJson(Description()).value(u"runs"_s).toArray().size(), 0);
}

void TestDescriptionJson::fromJson_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<Description>("expected");

    QTest::newRow("null") << u"null"_s << Description();
    // A missing value, like null and an object without members, is no error but an empty
    // description.
    QTest::newRow("missing") << u"undefined"_s << Description();
    QTest::newRow("empty object") << u"{}"_s << Description();
    // Plain text is taken as it stands: both line-end characters stay and no carriage return is
    // added, unlike with markup.
    QTest::newRow("text") << uR"({"text": "a\r\nb"})"_s << desc({{u"a\r\nb"_s, fmt()}});
    // Import gives the alpha as "a" in the Symbol face with explicit black, and ends the text with
    // an unformatted carriage return.
    QTest::newRow("markup is imported")
        << uR"({"markup": "H<sup>2</sup>&alpha;"})"_s
        << desc({{u"H"_s, fmt()}, {u"2"_s, fmt("^")}, {u"a"_s, fmt("kG")}, {u"\r"_s, fmt()}});
    // Without any content, import adds no closing carriage return either.
    QTest::newRow("empty markup") << uR"({"markup": ""})"_s << Description();
    // Hex digits may be upper or lower case. Flags left out are false, and a colour of "auto"
    // equals none at all, so "c" is plain.
    QTest::newRow("runs")
        << uR"({"runs": [{"text": "a", "bold": true, "italic": true, "underline": true,
                          "strikeout": true, "color": "#FF0000", "face": "Symbol"},
                         {"text": "b", "color": "#0000ff"}, {"text": "c", "color": "auto"}]})"_s
        << desc({{u"a"_s, fmt("biusG^")}, {u"b"_s, fmt("~")}, {u"c"_s, fmt()}});
    QTest::newRow("runs preferred")
        << uR"({"runs": [{"text": "r"}], "markup": "m", "text": "t"})"_s << desc({{u"r"_s, fmt()}});
    // The bold is never closed, yet the added carriage return is plain.
    QTest::newRow("markup before text")
        << uR"({"markup": "<b>m", "text": "t"})"_s << desc({{u"m"_s, fmt("b")}, {u"\r"_s, fmt()}});
    // A null member counts as missing, so the next form is read instead of an error being raised.
    QTest::newRow("null runs fall back")
        << uR"({"runs": null, "text": "t"})"_s << desc({{u"t"_s, fmt()}});
}

void TestDescriptionJson::fromJson()
{
    QFETCH(QString, json);
    QFETCH(Description, expected);
    const Result<Description> d = descriptionFromJson(parse(json));
    // error() is asked for only when there is one, even where the macro builds its message on
    // success. A failure returns here, before value() is reached.
    QVERIFY2(d.ok(), d.ok() ? "" : qPrintable(d.error()));
    QCOMPARE(d.value(), expected);
}

void TestDescriptionJson::rejected_data()
{
    QTest::addColumn<QString>("json");
    QTest::newRow("string") << uR"("text")"_s;
    QTest::newRow("number") << u"5"_s;
    // Keys are case-sensitive, and an unknown one is refused; ignoring it would turn this row into
    // the empty description that an object without members gives.
    QTest::newRow("misspelt key") << uR"({"Text": "x"})"_s;
    QTest::newRow("runs not a list") << uR"({"runs": {"text": "a"}})"_s;
    QTest::newRow("run not an object") << uR"({"runs": ["a"]})"_s;
    QTest::newRow("run without text") << uR"({"runs": [{"bold": true}]})"_s;
    QTest::newRow("flag not a boolean") << uR"({"runs": [{"text": "a", "bold": "ja"}]})"_s;
    QTest::newRow("colour name") << uR"({"runs": [{"text": "a", "color": "red"}]})"_s;
    QTest::newRow("colour too short") << uR"({"runs": [{"text": "a", "color": "#ff00"}]})"_s;
    QTest::newRow("colour not hex") << uR"({"runs": [{"text": "a", "color": "#gg0000"}]})"_s;
    // Seven characters long like a valid colour, so a length check alone lets it through, and a
    // number parser that allows a sign would read it.
    QTest::newRow("colour with sign") << uR"({"runs": [{"text": "a", "color": "#+12345"}]})"_s;
    QTest::newRow("colour number") << uR"({"runs": [{"text": "a", "color": 255}]})"_s;
    QTest::newRow("face not text") << uR"({"runs": [{"text": "a", "face": 3}]})"_s;
    QTest::newRow("markup not text") << uR"({"markup": 3})"_s;
    QTest::newRow("text not text") << uR"({"text": ["a"]})"_s;
    // Superscript is expressed by the colour red, not by a key of its own.
    QTest::newRow("unknown key in a run") << uR"({"runs": [{"text": "a", "superscript": true}]})"_s;
    QTest::newRow("misspelt key in a run") << uR"({"runs": [{"text": "a", "Bold": true}]})"_s;
}

void TestDescriptionJson::rejected()
{
    QFETCH(QString, json);
    const Result<Description> d = descriptionFromJson(parse(json));
    QVERIFY(!d.ok());
    // The message has to open with the German word for the description, whichever part of the
    // input was wrong.
    QVERIFY2(d.error().startsWith(u"Beschreibung"), qPrintable(d.error()));
}

void TestDescriptionJson::roundTrip()
{
    // Arial, underline, strikeout and blue are here because the runs must bring back each
    // attribute exactly. The last two runs both hold a carriage return but differ in format, so
    // they must not merge.
    const Description d = desc({{u"Wasser: H"_s, fmt("A")},
                                {u"2"_s, fmt("_b")},
                                {u"O "_s, fmt("k")},
                                {u"ab"_s, fmt("iG^")},
                                {u"ä\r\n"_s, fmt("us~T")},
                                {u"\r"_s, fmt()}});
    // The JSON holds all three forms, and reading prefers the runs, so this compares what went
    // through them and not through the markup.
    const Result<Description> back = descriptionFromJson(descriptionToJson(d));
    QVERIFY(back.ok());
    QCOMPARE(back.value(), d);
}

QTEST_GUILESS_MAIN(TestDescriptionJson)
#include "tst_descriptionjson.moc"
