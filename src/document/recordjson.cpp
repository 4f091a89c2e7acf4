#include "document/recordjson.h"

#include "markup/descriptionjson.h"

#include <QJsonArray>
#include <QJsonValue>

#include <utility>

namespace luve {

namespace {

QJsonArray gridToJson(const Grid &grid)
{
    QJsonArray rows;
    for (int row = 1; row < grid.rowCount(); ++row)
        rows.append(QJsonArray::fromStringList(grid.row(row)));
    return rows;
}

} // namespace

QJsonObject recordToJson(const ProjectRecord &r, const QStringList &warnings)
{
    QJsonObject json;
    json.insert(QStringLiteral("fbnr"), r.fbnr);
    json.insert(QStringLiteral("instkenn"), r.instkenn);
    json.insert(QStringLiteral("abkenn"), r.abkenn);
    json.insert(QStringLiteral("laufnr"), r.laufnr);
    json.insert(QStringLiteral("drittmittel"), r.drittmittel);
    json.insert(QStringLiteral("Name"), r.Name);
    json.insert(QStringLiteral("rtftext"), descriptionToJson(r.rtftext));
    json.insert(QStringLiteral("Register"), QJsonArray::fromStringList(r.Register));
    json.insert(QStringLiteral("wissenschaftler"), gridToJson(r.wissenschaftler));
    json.insert(QStringLiteral("veroeffentlichungen"), gridToJson(r.veroeffentlichungen));
    json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(warnings));
    return json;
}

namespace {

Error badValue(const QString &key, const QString &expected)
{
    return Error{QStringLiteral("Der Wert von „%1“ muss %2 sein.").arg(key, expected)};
}

Result<QString> stringValue(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        return badValue(key, QStringLiteral("ein Text"));
    return value.toString();
}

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
    const QString expected = QStringLiteral("eine Liste von Zeilen mit höchstens %1 Texten").arg(columns);
    if (!value.isArray())
        return badValue(key, expected);
    const QJsonArray rows = value.toArray();
    Grid grid(columns, int(rows.size()) + 1);
    for (int row = 1; row <= rows.size(); ++row) {
        const QJsonValue rowValue = rows.at(row - 1);
        Result<QStringList> cells = stringList(rowValue, key);
        if (!rowValue.isArray() || !cells || cells->size() > columns)
            return badValue(key, expected);
        for (int column = 0; column < cells->size(); ++column)
            grid.setCell(column, row, cells->at(column));
    }
    return grid;
}

} // namespace

Result<ProjectRecord> recordFromJson(const QJsonObject &json)
{
    static const QStringList known = {
        QStringLiteral("fbnr"),     QStringLiteral("instkenn"),        QStringLiteral("abkenn"),
        QStringLiteral("laufnr"),   QStringLiteral("drittmittel"),     QStringLiteral("Name"),
        QStringLiteral("rtftext"),  QStringLiteral("Register"),        QStringLiteral("wissenschaftler"),
        QStringLiteral("veroeffentlichungen"), QStringLiteral("warnings")};
    // A misspelt key would otherwise drop its value without a word.
    for (const QString &key : json.keys()) {
        if (!known.contains(key))
            return Error{QStringLiteral("Unbekannter Schlüssel „%1“ im JSON.").arg(key)};
    }

    ProjectRecord record;
    const std::pair<QString *, const char *> texts[] = {
        {&record.fbnr, "fbnr"},
        {&record.instkenn, "instkenn"},
        {&record.abkenn, "abkenn"},
        {&record.laufnr, "laufnr"},
        {&record.drittmittel, "drittmittel"},
        {&record.Name, "Name"},
    };
    for (const auto &[field, key] : texts) {
        Result<QString> value = stringValue(json, QLatin1StringView(key));
        if (!value)
            return Error{value.error()};
        *field = value.value();
    }

    Result<Description> description = descriptionFromJson(json.value(QStringLiteral("rtftext")));
    if (!description)
        return Error{description.error()};
    record.rtftext = description.value();

    Result<QStringList> keywords = stringList(json.value(QStringLiteral("Register")), QStringLiteral("Register"));
    if (!keywords)
        return Error{keywords.error()};
    record.Register = keywords.value();

    Result<Grid> scientists = gridValue(json, QStringLiteral("wissenschaftler"), kScientistColumns);
    if (!scientists)
        return Error{scientists.error()};
    record.wissenschaftler = scientists.value();

    Result<Grid> publications = gridValue(json, QStringLiteral("veroeffentlichungen"), kPublicationColumns);
    if (!publications)
        return Error{publications.error()};
    record.veroeffentlichungen = publications.value();
    return record;
}

} // namespace luve
