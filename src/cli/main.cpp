// lumaverbund-cli: reads and writes project files without the window, for the report office
// and for scripted checks. `show` and `write` go through exactly the functions the window's
// Open and Save use, so what the tool reads and writes is what the window would.

#include "cli/console.h"
#include "cli/reportcommand.h"
#include "markup/descriptionjson.h"
#include "projectfile/reader.h"
#include "projectfile/writer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cstdio>
#include <cstring>
#include <optional>

#ifndef LUVE_VERSION
#define LUVE_VERSION "1.0.0"
#endif

namespace {

using luve::Error;
using luve::Grid;
using luve::ProjectRecord;
using luve::Result;

using luve::cli::kExitFailure;
using luve::cli::kExitUsage;
using luve::cli::printErr;
using luve::cli::printOut;

QString helpText()
{
    return QStringLiteral(
        "Aufruf:\n"
        "  lumaverbund-cli show DATEI\n"
        "      Liest die Projektdatei DATEI wie „Öffnen“ und gibt den Eintrag als JSON (UTF-8) aus.\n"
        "  lumaverbund-cli write JSON -o DATEI\n"
        "      Schreibt den Eintrag aus der JSON-Datei JSON (- liest die Standardeingabe) wie\n"
        "      „Speichern“ in die Projektdatei DATEI.\n"
        "  lumaverbund-cli report DATEI (-o AUSGABE.pdf | --text)\n"
        "      Erstellt den Bericht der Projektdatei DATEI als PDF-Datei oder als Text.\n"
        "\n"
        "Optionen:\n"
        "  -o, --output DATEI   Zieldatei\n"
        "  -h, --help           Zeigt diese Hilfe.\n"
        "  -v, --version        Zeigt die Version.\n"
        "\n"
        "JSON-Schlüssel: fbnr, instkenn, abkenn, laufnr, drittmittel, Name (Texte), rtftext\n"
        "(Objekt mit text, markup, runs), Register (Liste der Zeilen), wissenschaftler (Liste von\n"
        "Zeilen zu je 4 Texten), veroeffentlichungen (Liste von Zeilen zu je 2 Texten), warnings\n"
        "(nur bei show). Bei write gilt ein fehlender Schlüssel als leer.\n");
}

// ---- entry to JSON -------------------------------------------------------------------------

QJsonArray gridToJson(const Grid &grid)
{
    QJsonArray rows;
    for (int row = 1; row < grid.rowCount(); ++row)
        rows.append(QJsonArray::fromStringList(grid.row(row)));
    return rows;
}

QJsonObject openedFileToJson(const luve::OpenedFile &opened)
{
    const ProjectRecord &r = opened.record;
    QJsonObject json;
    json.insert(QStringLiteral("fbnr"), r.fbnr);
    json.insert(QStringLiteral("instkenn"), r.instkenn);
    json.insert(QStringLiteral("abkenn"), r.abkenn);
    json.insert(QStringLiteral("laufnr"), r.laufnr);
    json.insert(QStringLiteral("drittmittel"), r.drittmittel);
    json.insert(QStringLiteral("Name"), r.Name);
    json.insert(QStringLiteral("rtftext"), luve::descriptionToJson(r.rtftext));
    json.insert(QStringLiteral("Register"), QJsonArray::fromStringList(r.Register));
    json.insert(QStringLiteral("wissenschaftler"), gridToJson(r.wissenschaftler));
    json.insert(QStringLiteral("veroeffentlichungen"), gridToJson(r.veroeffentlichungen));
    json.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(opened.warnings));
    return json;
}

// ---- JSON to entry -------------------------------------------------------------------------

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

    Result<luve::Description> description = luve::descriptionFromJson(json.value(QStringLiteral("rtftext")));
    if (!description)
        return Error{description.error()};
    record.rtftext = description.value();

    Result<QStringList> keywords = stringList(json.value(QStringLiteral("Register")), QStringLiteral("Register"));
    if (!keywords)
        return Error{keywords.error()};
    record.Register = keywords.value();

    Result<Grid> scientists = gridValue(json, QStringLiteral("wissenschaftler"), luve::kScientistColumns);
    if (!scientists)
        return Error{scientists.error()};
    record.wissenschaftler = scientists.value();

    Result<Grid> publications = gridValue(json, QStringLiteral("veroeffentlichungen"), luve::kPublicationColumns);
    if (!publications)
        return Error{publications.error()};
    record.veroeffentlichungen = publications.value();
    return record;
}

Result<QByteArray> readJsonInput(const QString &source)
{
    QFile file;
    const bool fromStdin = source == QStringLiteral("-");
    const QString name = fromStdin ? QStringLiteral("Standardeingabe") : source;
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly) : (file.setFileName(source), file.open(QIODevice::ReadOnly));
    if (!opened)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2").arg(name, file.errorString())};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2").arg(name, file.errorString())};
    return bytes;
}

// ---- commands ------------------------------------------------------------------------------

int runShow(const QString &path)
{
    Result<luve::OpenedFile> opened = luve::readProjectFile(path);
    if (!opened) {
        printErr(opened.error());
        return kExitFailure;
    }
    for (const QString &warning : opened->warnings)
        printErr(QStringLiteral("Warnung: ") + warning);
    printOut(QJsonDocument(openedFileToJson(opened.value())).toJson(QJsonDocument::Indented));
    return 0;
}

int runWrite(const QString &jsonSource, const QString &target)
{
    Result<QByteArray> input = readJsonInput(jsonSource);
    if (!input) {
        printErr(input.error());
        return kExitFailure;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(input.value(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        printErr(QStringLiteral("Das JSON ist fehlerhaft (Zeichen %1): %2")
                     .arg(parseError.offset)
                     .arg(parseError.errorString()));
        return kExitFailure;
    }
    if (!document.isObject()) {
        printErr(QStringLiteral("Das JSON muss ein Objekt sein."));
        return kExitFailure;
    }
    Result<ProjectRecord> record = recordFromJson(document.object());
    if (!record) {
        printErr(record.error());
        return kExitFailure;
    }
    Result<void> saved = luve::saveProjectFile(target, record.value());
    if (!saved) {
        printErr(saved.error());
        return kExitFailure;
    }
    return 0;
}

int usageError(const QString &message)
{
    printErr(message);
    printErr(QStringLiteral("„lumaverbund-cli --help“ zeigt die Aufrufe."));
    return kExitUsage;
}

} // namespace

int main(int argc, char *argv[])
{
    // The report needs a GUI application object; it must come before any other.
    if (argc >= 2 && std::strcmp(argv[1], "report") == 0)
        return luve::cli::runReportCommand(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumaverbund-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUVE_VERSION));

    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Hilfe"));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Version"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("Zieldatei"),
                                          QStringLiteral("DATEI"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(outputOption);
    parser.addPositionalArgument(QStringLiteral("befehl"), luve::cli::commandNames());

    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        printOut((QStringLiteral("Befehle: %1\n\n").arg(luve::cli::commandNames()) + helpText())
                     .toUtf8());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        printOut(QStringLiteral("lumaverbund-cli %1\n").arg(QCoreApplication::applicationVersion()).toUtf8());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usageError(
            QStringLiteral("Es fehlt ein Befehl (%1).").arg(luve::cli::commandNames()));
    const QString command = args.first();
    if (command == QStringLiteral("show")) {
        if (args.size() != 2 || parser.isSet(outputOption))
            return usageError(QStringLiteral("Aufruf: lumaverbund-cli show DATEI"));
        return runShow(args.at(1));
    }
    if (command == QStringLiteral("write")) {
        if (args.size() != 2 || !parser.isSet(outputOption) || parser.values(outputOption).size() != 1)
            return usageError(QStringLiteral("Aufruf: lumaverbund-cli write JSON -o DATEI"));
        return runWrite(args.at(1), parser.value(outputOption));
    }
    return usageError(QStringLiteral("Unbekannter Befehl „%1“. Befehle: %2")
                          .arg(command, luve::cli::commandNames()));
}
