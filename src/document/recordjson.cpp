// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/recordjson.h"

#include "markup/descriptionjson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <iterator>
#include <utility>

namespace luve {

namespace {

// Every key of the entry's JSON, in the order QJsonDocument sorts them: the writer lists them in
// this order and the reader refuses any other key.
enum Key {
    kName,
    kRegister,
    kAbkenn,
    kDrittmittel,
    kFbnr,
    kInstkenn,
    kLaufnr,
    kRtftext,
    kVeroeffentlichungen,
    kWarnings,
    kWissenschaftler,
    // Stands last so that its value, 11, is the number of keys: it sizes kKeys and bounds the loop
    // in writeRecordJson().
    kKeyCount
};
// Indexed by Key, so both lists must stay in step: kKeys[kAbkenn] is kKeys[2], "abkenn". The two
// capitalised names come first because upper-case letters sort before lower-case ones.
constexpr QLatin1StringView kKeys[kKeyCount] = {
    QLatin1StringView("Name"),
    QLatin1StringView("Register"),
    QLatin1StringView("abkenn"),
    QLatin1StringView("drittmittel"),
    QLatin1StringView("fbnr"),
    QLatin1StringView("instkenn"),
    QLatin1StringView("laufnr"),
    QLatin1StringView("rtftext"),
    QLatin1StringView("veroeffentlichungen"),
    QLatin1StringView("warnings"),
    QLatin1StringView("wissenschaftler"),
};

void writeStrings(JsonWriter &out, const QStringList &strings)
{
    out.beginArray();
    for (const QString &s : strings)
        out.value(s);
    out.endArray();
}

// Row 0 is left out, so a grid with rowCount() 3 gives a list of two rows and one with only row 0
// gives an empty list. gridValue() counts the same way when reading.
void writeGrid(JsonWriter &out, const Grid &grid)
{
    out.beginArray();
    for (int row = 1; row < grid.rowCount(); ++row)
        writeStrings(out, grid.row(row));
    out.endArray();
}

} // namespace

// Writes one complete object, so a caller can also nest it as the value of a key of its own, as
// RecoveryStore::write() does.
void writeRecordJson(JsonWriter &out, const ProjectRecord &r, const QStringList &warnings)
{
    out.beginObject();
    for (int key = 0; key < kKeyCount; ++key) {
        // The name goes out before the switch, so each case has to write exactly one value for it;
        // a case that wrote none or two would break the object.
        out.key(kKeys[key]);
        switch (Key(key)) {
        case kName:
            out.value(r.Name);
            break;
        case kRegister:
            writeStrings(out, r.Register);
            break;
        case kAbkenn:
            out.value(r.abkenn);
            break;
        case kDrittmittel:
            out.value(r.drittmittel);
            break;
        case kFbnr:
            out.value(r.fbnr);
            break;
        case kInstkenn:
            out.value(r.instkenn);
            break;
        case kLaufnr:
            out.value(r.laufnr);
            break;
        case kRtftext:
            writeDescriptionJson(out, r.rtftext);
            break;
        case kVeroeffentlichungen:
            writeGrid(out, r.veroeffentlichungen);
            break;
        case kWarnings:
            writeStrings(out, warnings);
            break;
        case kWissenschaftler:
            writeGrid(out, r.wissenschaftler);
            break;
        // Not reached, since the loop stops before it; it only lets the switch name every
        // enumerator.
        case kKeyCount:
            break;
        }
    }
    out.endObject();
}

QJsonObject recordToJson(const ProjectRecord &record, const QStringList &warnings)
{
    QByteArray bytes;
    {
        // The inner block ends the writer's life before bytes is parsed, so the parse does not
        // depend on anything the writer might hold until its end.
        JsonWriter out(JsonWriter::Layout::Compact,
                       [&bytes](QByteArrayView piece) { bytes.append(piece); });
        writeRecordJson(out, record, warnings);
    }
    return QJsonDocument::fromJson(bytes).object();
}

namespace {

Error badValue(const QString &key, const QString &expected)
{
    return Error{QStringLiteral("Der Wert von „%1“ muss %2 sein.").arg(key, expected)};
}

// A missing key and an explicit null both give an empty text. Other kinds are refused, not
// converted: the number 12 is an error, the text "12" is not.
Result<QString> stringValue(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return badValue(key, QStringLiteral("ein Text"));
    return value.toString();
}

// Null is accepted for the list as a whole but not for an item: null gives an empty list, while
// ["a", null] is refused.
Result<QStringList> stringList(const QJsonValue &value, const QString &key)
{
    if (value.isUndefined() || value.isNull())
        return QStringList();
    if (!value.isArray())
        return badValue(key, QStringLiteral("eine Liste von Texten"));
    QStringList list;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return badValue(key, QStringLiteral("eine Liste von Texten"));
        list.append(item.toString());
    }
    return list;
}

// Rows 1 to n from a list of n rows; a row may give fewer cells than the grid has columns.
Result<Grid> gridValue(const QJsonObject &json, const QString &key, int columns)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return Grid(columns);
    const QString expected =
        QStringLiteral("eine Liste von Zeilen mit höchstens %1 Texten").arg(columns);
    if (!value.isArray())
        return badValue(key, expected);
    const QJsonArray rows = value.toArray();
    // One row more than the JSON has, because row 0 is not part of it: two JSON rows make a grid
    // of three, with rows.at(0) going to row 1 and rows.at(1) to row 2.
    Grid grid(columns, int(rows.size()) + 1);
    for (int row = 1; row <= rows.size(); ++row) {
        const QJsonValue rowValue = rows.at(row - 1);
        Result<QStringList> cells = stringList(rowValue, key);
        // stringList() takes null for an empty list, so the isArray() test is what refuses a null
        // row. The size is read only once cells is known to hold a list. A failure inside a row is
        // reported with the message for the whole grid, not with that of stringList().
        if (!rowValue.isArray() || !cells || cells->size() > columns)
            return badValue(key, expected);
        for (int column = 0; column < cells->size(); ++column)
            grid.setCell(column, row, cells->at(column));
    }
    return grid;
}

} // namespace

// Checks the keys first, then converts value by value and returns at the first error, so a caller
// gets either a complete record or a message, never a half-filled record.
Result<ProjectRecord> recordFromJson(const QJsonObject &json)
{
    // A misspelt key would otherwise drop its value without a word.
    for (const QString &key : json.keys()) {
        // The comparison is exact, including case: "Name" is known, "name" is refused. "warnings"
        // passes here because it is in kKeys, but its value is not looked at below, whatever its
        // kind.
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys))
            return Error{QStringLiteral("Unbekannter Schlüssel „%1“ im JSON.").arg(key)};
    }

    ProjectRecord record;
    // Pairs each plain text field with its key. The pointers lead into the local record, which
    // stays in place while the loop runs. A new text field needs an entry here as well as in Key,
    // kKeys and the writer's switch.
    const std::pair<QString *, Key> texts[] = {
        {&record.fbnr, kFbnr},     {&record.instkenn, kInstkenn},       {&record.abkenn, kAbkenn},
        {&record.laufnr, kLaufnr}, {&record.drittmittel, kDrittmittel}, {&record.Name, kName},
    };
    for (const auto &[field, key] : texts) {
        Result<QString> value = stringValue(json, kKeys[key]);
        if (!value)
            return Error{value.error()};
        *field = value.value();
    }

    // For a missing key, value() gives an undefined QJsonValue, so descriptionFromJson() decides
    // what an absent description means.
    Result<Description> description = descriptionFromJson(json.value(kKeys[kRtftext]));
    if (!description)
        return Error{description.error()};
    record.rtftext = description.value();

    Result<QStringList> keywords = stringList(json.value(kKeys[kRegister]), kKeys[kRegister]);
    if (!keywords)
        return Error{keywords.error()};
    record.Register = keywords.value();

    Result<Grid> scientists = gridValue(json, kKeys[kWissenschaftler], kScientistColumns);
    if (!scientists)
        return Error{scientists.error()};
    record.wissenschaftler = scientists.value();

    Result<Grid> publications = gridValue(json, kKeys[kVeroeffentlichungen], kPublicationColumns);
    if (!publications)
        return Error{publications.error()};
    record.veroeffentlichungen = publications.value();
    return record;
}

} // namespace luve
