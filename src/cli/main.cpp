// lumaverbund-cli: reads and writes project files without the window, for the report office
// and for scripted checks. `show` and `write` go through exactly the functions the window's
// Open and Save use, so what the tool reads and writes is what the window would.

#include "cli/checkcommand.h"
#include "base/failurecause.h"
#include "cli/compilecommand.h"
#include "cli/console.h"
#include "cli/publicationscommand.h"
#include "cli/reportcommand.h"
#include "cli/tablecommand.h"
#include "document/recordjson.h"
#include "projectfile/reader.h"
#include "projectfile/unsavable.h"
#include "projectfile/writer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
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
        "      Liest die Projektdatei DATEI wie „Öffnen“ und gibt den Eintrag als JSON (UTF-8) "
        "aus.\n"
        "  lumaverbund-cli write JSON -o DATEI [--ersetzen]\n"
        "      Schreibt den Eintrag aus der JSON-Datei JSON (- liest die Standardeingabe) wie\n"
        "      „Speichern“ in die Projektdatei DATEI. Zeichen, die die Projektdatei nicht\n"
        "      speichern kann, verhindern das Schreiben; mit --ersetzen werden sie wie mit\n"
        "      „Ersetzen“ ersetzt (griechische Buchstaben durch ihre Namen).\n"
        "  lumaverbund-cli report DATEI (-o AUSGABE.pdf | --text)\n"
        "      Erstellt den Bericht der Projektdatei DATEI als PDF-Datei oder als Text.\n"
        "  lumaverbund-cli check PFAD...\n"
        "      Prüft Projektdateien (einzeln oder die *.txt-Dateien von Ordnern) und gibt je\n"
        "      Befund eine Zeile „DATEI: Feld: Fehler|Warnung|Hinweis: Meldung“ aus, die\n"
        "      Zusammenfassung auf der Fehlerausgabe. Rückgabewert 0 ohne Befunde oder nur mit\n"
        "      Hinweisen, 1 mit einem Fehler, einer Warnung oder einer nicht lesbaren Datei,\n"
        "      2 bei falschem Aufruf oder wenn sich keine Datei lesen ließ.\n"
        "  lumaverbund-cli compile PFAD... -o AUSGABE.pdf|AUSGABE.html|ORDNER/\n"
        "      Stellt aus allen Einträgen, geordnet nach den Kennungen, einen Forschungsbericht\n"
        "      zusammen: Titelseite, Inhalt, Einträge, Personen- und Stichwortverzeichnis.\n"
        "      Ein ORDNER/ (mit „/“ am Ende oder ein vorhandener Ordner) erhält Web-Seiten,\n"
        "      mit Suche, wenn Pagefind installiert ist.\n"
        "  lumaverbund-cli table PFAD... -o AUSGABE.xlsx|AUSGABE.csv\n"
        "      Schreibt die Übersicht der Projekte, Personen und Veröffentlichungen als\n"
        "      Arbeitsmappe oder als drei CSV-Dateien (AUSGABE-projekte.csv,\n"
        "      AUSGABE-personen.csv, AUSGABE-veroeffentlichungen.csv).\n"
        "  lumaverbund-cli publications DATEI... [--doi DOI] [--orcid ID [--jahr JJJJ]]\n"
        "      Liest Literaturangaben aus BibTeX-, RIS- und CSL-JSON-Dateien, löst DOIs auf\n"
        "      (über https://doi.org/ oder LUMAVERBUND_DOI_RESOLVER) und liest die öffentlichen\n"
        "      Werke einer Person bei ORCID (über https://pub.orcid.org/v3.0 oder\n"
        "      LUMAVERBUND_ORCID_API). Gibt die Zeilen der Veröffentlichungen als JSON (UTF-8)\n"
        "      aus: [[\"Autor(en)\", \"Titel, Erscheinungsort, Jahr\"], ...]. Rückgabewert 0,\n"
        "      1 wenn sich eine Datei nicht lesen ließ, keine Literaturangabe oder einen Fehler\n"
        "      enthält (mit Zeile genannt) oder eine DOI sich nicht auflösen ließ (dann ohne\n"
        "      Zeilen) oder ein Werk bei ORCID nicht (dann mit den übrigen), 2 bei falschem\n"
        "      Aufruf.\n"
        "\n"
        "Optionen:\n"
        "  -o, --output DATEI   Zieldatei\n"
        "  --doi DOI            DOI oder doi.org-Adresse (publications)\n"
        "  --orcid ID           ORCID iD oder orcid.org-Adresse einer Person (publications)\n"
        "  --jahr JJJJ          nur die Werke dieses Jahres (publications --orcid)\n"
        "  --ersetzen           ersetzt, was die Projektdatei nicht speichern kann (write)\n"
        "  -h, --help           Zeigt diese Hilfe.\n"
        "  -v, --version        Zeigt die Version.\n"
        "\n"
        "JSON-Schlüssel: fbnr, instkenn, abkenn, laufnr, drittmittel, Name (Texte), rtftext\n"
        "(Objekt mit text, markup, runs), Register (Liste der Zeilen), wissenschaftler (Liste von\n"
        "Zeilen zu je 4 Texten), veroeffentlichungen (Liste von Zeilen zu je 2 Texten), warnings\n"
        "(nur bei show). Bei write gilt ein fehlender Schlüssel als leer.\n");
}

Result<QByteArray> readJsonInput(const QString &source)
{
    QFile file;
    const bool fromStdin = source == QStringLiteral("-");
    const QString name = fromStdin ? QStringLiteral("Standardeingabe") : source;
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly)
                                  : (file.setFileName(source), file.open(QIODevice::ReadOnly));
    if (!opened)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2")
                         .arg(name, failureCause(file))};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                         .arg(name, failureCause(file))};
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
    // A script that reads the JSON learns of the encoding as a person does from stderr.
    QStringList warnings = opened->warnings;
    if (!opened->encodingWarning.isEmpty())
        warnings.prepend(opened->encodingWarning);
    for (const QString &warning : std::as_const(warnings))
        printErr(QStringLiteral("Warnung: ") + warning);
    {
        // Printed as it is made: a long description never sits in memory a second time as JSON.
        luve::JsonWriter out(luve::JsonWriter::Layout::Indented, [](QByteArrayView piece) {
            std::fwrite(piece.data(), 1, size_t(piece.size()), stdout);
        });
        luve::writeRecordJson(out, opened->record, warnings);
    }
    std::fflush(stdout);
    return 0;
}

int runWrite(const QString &jsonSource, const QString &target, bool replace)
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
    Result<ProjectRecord> record = luve::recordFromJson(document.object());
    if (!record) {
        printErr(record.error());
        return kExitFailure;
    }
    // What the file can't hold is refused with its list, unless asked to replace it as the
    // window's Ersetzen does.
    if (replace)
        record.value() = luve::replaceUnsavable(record.value());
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
    if (argc >= 2 && std::strcmp(argv[1], "compile") == 0)
        return luve::cli::runCompileCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0)
        return luve::cli::runCheckCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "table") == 0)
        return luve::cli::runTableCommand(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "publications") == 0)
        return luve::cli::runPublicationsCommand(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lumaverbund-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUVE_VERSION));

    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Hilfe"));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Version"));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Zieldatei"), QStringLiteral("DATEI"));
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(outputOption);
    const QCommandLineOption replaceOption(QStringLiteral("ersetzen"),
                                           QStringLiteral("Ersetzen statt ablehnen (write)"));
    parser.addOption(replaceOption);
    parser.addPositionalArgument(QStringLiteral("befehl"), luve::cli::commandNames());

    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        printOut((QStringLiteral("Befehle: %1\n\n").arg(luve::cli::commandNames()) + helpText())
                     .toUtf8());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        printOut(QStringLiteral("lumaverbund-cli %1\n")
                     .arg(QCoreApplication::applicationVersion())
                     .toUtf8());
        return 0;
    }

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usageError(
            QStringLiteral("Es fehlt ein Befehl (%1).").arg(luve::cli::commandNames()));
    const QString command = args.first();
    if (command == QStringLiteral("show")) {
        if (args.size() != 2 || parser.isSet(outputOption) || parser.isSet(replaceOption))
            return usageError(QStringLiteral("Aufruf: lumaverbund-cli show DATEI"));
        return runShow(args.at(1));
    }
    if (command == QStringLiteral("write")) {
        if (args.size() != 2 || !parser.isSet(outputOption) ||
            parser.values(outputOption).size() != 1)
            return usageError(
                QStringLiteral("Aufruf: lumaverbund-cli write JSON -o DATEI [--ersetzen]"));
        return runWrite(args.at(1), parser.value(outputOption), parser.isSet(replaceOption));
    }
    return usageError(QStringLiteral("Unbekannter Befehl „%1“. Befehle: %2")
                          .arg(command, luve::cli::commandNames()));
}
