// SPDX-License-Identifier: GPL-3.0-or-later
// lumaverbund-cli: reads and writes project files without the window, for the report office
// and for scripted checks. `show` and `write` go through exactly the functions the window's
// Open and Save use, so what the tool reads and writes is what the window would.

#include "base/failurecause.h"
#include "base/language.h"
#include "cli/checkcommand.h"
#include "cli/commandtable.h"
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
// Used when the build defines no version. A definition from the build must be a quoted string too,
// since QStringLiteral is applied to it; --version prints it.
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

// Reads all of a file, or of standard input when source is "-". Both go through the same QFile, so
// opening and reading errors are reported alike, with the name a person would recognise.
Result<QByteArray> readJsonInput(const QString &source)
{
    QFile file;
    const bool fromStdin = source == QStringLiteral("-");
    const QString name = fromStdin ? QStringLiteral("Standardeingabe") : source;
    // The comma operator sets the file name first and then gives the result of open(), so both
    // branches yield a bool.
    const bool opened = fromStdin ? file.open(stdin, QIODevice::ReadOnly)
                                  : (file.setFileName(source), file.open(QIODevice::ReadOnly));
    if (!opened)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2")
                         .arg(name, luve::failureCause(file))};
    QByteArray bytes = file.readAll();
    // readAll() returns what it got before an error and doesn't report it. Without this test,
    // cut-off input would go on to the JSON parser.
    if (file.error() != QFileDevice::NoError)
        return Error{QStringLiteral("Die Datei „%1“ kann nicht gelesen werden: %2")
                         .arg(name, luve::failureCause(file))};
    return bytes;
}

// ---- commands ------------------------------------------------------------------------------

int runShow(const QString &path)
{
    // A file that can't be read ends here, before anything has gone to standard output.
    Result<luve::OpenedFile> opened = luve::readProjectFile(path);
    if (!opened) {
        printErr(opened.error());
        return kExitFailure;
    }
    // A script that reads the JSON learns of the encoding as a person does from stderr.
    QStringList warnings = opened->warnings;
    // The encoding warning goes first, and the same list is used twice: line by line on standard
    // error and inside the JSON.
    if (!opened->encodingWarning.isEmpty())
        warnings.prepend(opened->encodingWarning);
    for (const QString &warning : std::as_const(warnings))
        printErr(QStringLiteral("Warnung: ") + warning);
    {
        // Printed as it is made: a long description never sits in memory a second time as JSON.
        luve::JsonWriter out(luve::JsonWriter::Layout::Indented, [](QByteArrayView piece) {
            // Written by length, because a QByteArrayView need not end in a null byte.
            std::fwrite(piece.data(), 1, size_t(piece.size()), stdout);
        });
        luve::writeRecordJson(out, opened->record, warnings);
    }
    // The writer's block has closed, so this flush comes after its last piece.
    std::fflush(stdout);
    return 0;
}

// Reads, parses and converts the input completely before saveProjectFile is called, so faulty JSON
// never gets as far as the target.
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
    // An array is a valid document too: "[1, 2]" parses without error, and object() would then
    // give an empty object instead of failing.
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

// For mistakes that belong to no single command, and for show and write with a usage line as the
// message. It points to --help, where cli::usageError prints the usage of one command.
int usageError(const QString &message)
{
    printErr(message);
    printErr(QStringLiteral("„lumaverbund-cli --help“ zeigt die Aufrufe."));
    return kExitUsage;
}

} // namespace

// The commands compared here build their own application object, and a process may have only one,
// so they are picked from the raw argv before app exists. They must therefore be the first
// argument. show and write are handled below by the parser and may follow their options, as in "-o
// out.txt write in.json".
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

    // Qt's complaints about the command line, too, in German.

    luve::installQtTranslation(app, luve::interfaceLanguage());
    QCoreApplication::setApplicationName(QStringLiteral("lumaverbund-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(LUVE_VERSION));

    QCommandLineParser parser;
    const QCommandLineOption helpOption = luve::cli::option(QStringLiteral("help"));
    const QCommandLineOption versionOption = luve::cli::option(QStringLiteral("version"));
    const QCommandLineOption outputOption = luve::cli::option(QStringLiteral("output"));
    const QCommandLineOption replaceOption = luve::cli::option(QStringLiteral("ersetzen"));
    // Added by hand, since addOptionsOf brings in only what the table lists for write.
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    // show has no options; these are write's.
    luve::cli::addOptionsOf(parser, QStringLiteral("write"));
    // Only describes the argument; parse() doesn't demand it, which is why args is tested for
    // being empty further down.
    parser.addPositionalArgument(QStringLiteral("befehl"), luve::cli::commandNames());

    if (!parser.parse(QCoreApplication::arguments())) {
        // Taken from argv because parsing has failed. "show --foo" is answered with the usage of
        // show, while "--foo" alone gets the general hint.
        const QString command = argc >= 2 ? QString::fromLocal8Bit(argv[1]) : QString();
        if (command == QStringLiteral("show") || command == QStringLiteral("write"))
            return luve::cli::usageError(parser.errorText(), luve::cli::usageOf(command));
        return usageError(parser.errorText());
    }
    // Asked before the command is looked at, so that --help and --version work without one, and
    // "show --help" prints the help instead of missing a file.
    if (parser.isSet(helpOption)) {
        printOut(luve::cli::helpText().toUtf8());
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
        // The one parser serves both commands and so accepts the options of write here as well;
        // they have to be refused by hand. Two arguments are the command itself and one file.
        if (args.size() != 2 || parser.isSet(outputOption) || parser.isSet(replaceOption))
            return usageError(luve::cli::usageOf(QStringLiteral("show")));
        return runShow(args.at(1));
    }
    if (command == QStringLiteral("write")) {
        // "write in.json -o a.txt -o b.txt" has two values and is refused; value() would otherwise
        // choose the last target without a word.
        if (args.size() != 2 || !parser.isSet(outputOption) ||
            parser.values(outputOption).size() != 1)
            return usageError(luve::cli::usageOf(QStringLiteral("write")));
        return runWrite(args.at(1), parser.value(outputOption), parser.isSet(replaceOption));
    }
    // Also reached by a command such as compile when an option stands before it, because main
    // compares only the first argument with those names.
    return usageError(QStringLiteral("Unbekannter Befehl „%1“. Befehle: %2")
                          .arg(command, luve::cli::commandNames()));
}
