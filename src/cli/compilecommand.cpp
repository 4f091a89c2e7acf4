// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/compilecommand.h"
#include "base/language.h"

#include "base/officesettings.h"
#include "base/outputfile.h"
#include "cli/commandtable.h"
#include "cli/console.h"
#include "cli/inputfiles.h"
#include "print/compile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

namespace luve::cli {

namespace {

// Binds the shared two-argument helper to the usage line of compile, so that every early return
// below is one call and yields kExitUsage. The cli:: prefix is needed, because an unqualified call
// would find only this one-argument function.
int usageError(const QString &message)
{
    return cli::usageError(message, usageOf(QStringLiteral("compile")));
}

} // namespace

// Checks the command line, then loads the settings and names, makes the output folder, collects
// the input and compiles. It returns 0 only when the report was written and nothing named on the
// command line was left out.
int runCompileCommand(int argc, char *argv[])
{
    // Must run before the QGuiApplication is constructed, since Qt picks its platform from the
    // environment there.
    cli::prepareHeadlessGui();
    QGuiApplication app(argc, argv);
    // Qt's complaints about the command line, too, in German.
    luve::installQtTranslation(app, luve::interfaceLanguage());
    QGuiApplication::setApplicationName(QStringLiteral("lumaverbund-cli"));

    QCommandLineParser parser;
    addOptionsOf(parser, QStringLiteral("compile"));
    // The parser looks options up by name, so these copies from the table find what addOptionsOf
    // has registered.
    const QCommandLineOption outputOption = option(QStringLiteral("output"));
    const QCommandLineOption titleOption = option(QStringLiteral("title"));
    const QCommandLineOption subtitleOption = option(QStringLiteral("subtitle"));
    const QCommandLineOption namesOption = option(QStringLiteral("names"));
    const QCommandLineOption settingsOption = option(QStringLiteral("settings"));
    // parse() and not process(): process() would print Qt's message and end the program itself,
    // without the usage line of compile.
    if (!parser.parse(QGuiApplication::arguments()))
        return usageError(parser.errorText());
    const QStringList args = parser.positionalArguments().mid(1); // after "compile"
    if (args.isEmpty())
        return usageError(QStringLiteral("Es fehlt eine Datei oder ein Ordner."));
    // Counts occurrences, so both a missing and a repeated -o are refused; value() alone would
    // quietly take the last one.
    if (parser.values(outputOption).size() != 1)
        return usageError(QStringLiteral("Es muss genau eine Ausgabedatei (-o) angegeben werden."));
    const QString out = parser.value(outputOption);
    CompileFormat format;
    // Tested before the endings, so an existing folder named "bericht.pdf" becomes a site. A
    // folder that doesn't exist yet needs the slash: "web/" is taken, "web" is refused.
    if (out.endsWith(u'/') || QFileInfo(out).isDir())
        format = CompileFormat::Site;
    else if (out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        format = CompileFormat::Pdf;
    else if (out.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
             out.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        format = CompileFormat::Html;
    else
        return usageError(QStringLiteral("Die Ausgabe muss auf .pdf oder .html enden, oder ein "
                                         "Ordner für Web-Seiten sein (mit „/“ am Ende)."));

    for (const QCommandLineOption *option :
         {&titleOption, &subtitleOption, &namesOption, &settingsOption}) {
        if (parser.values(*option).size() > 1)
            return usageError(QStringLiteral("Die Option --%1 darf nur einmal angegeben werden.")
                                  .arg(option->names().constFirst()));
    }
    // Without the option value() is empty as well, so an empty --settings has to be caught here or
    // it would pass for none given.
    if (parser.isSet(settingsOption) && parser.value(settingsOption).isEmpty())
        return usageError(QStringLiteral("Die Einstellungsdatei (--settings) fehlt."));
    if (parser.isSet(titleOption) && parser.value(titleOption).simplified().isEmpty())
        return usageError(QStringLiteral("Der Titel (--title) darf nicht leer sein."));

    // The settings first: a wrong one is told before any file is read.
    const Result<LoadedOfficeSettings> settings = loadOfficeSettings(parser.value(settingsOption));
    if (!settings) {
        printErr(settings.error());
        return kExitFailure;
    }
    for (const QString &warning : settings->warnings)
        printErr(QStringLiteral("Warnung: ") + warning);

    // The command line wins over the settings, and they over the program's own title.
    CompileOptions options;
    options.office = settings->settings;
    if (!options.office.reportTitle.isEmpty())
        options.title = options.office.reportTitle;
    options.subtitle = options.office.reportSubtitle;
    if (parser.isSet(titleOption))
        options.title = parser.value(titleOption).simplified();
    // Unlike the title, an empty subtitle is allowed: it removes the one from the settings.
    if (parser.isSet(subtitleOption))
        options.subtitle = parser.value(subtitleOption).simplified();
    if (parser.isSet(namesOption)) {
        Result<UnitNames> names = UnitNames::read(parser.value(namesOption));
        if (!names) {
            printErr(names.error());
            return kExitUsage;
        }
        options.names = std::move(names.value());
    }

    // A site's folder is made by its writer; a file's folder is made here.
    if (format != CompileFormat::Site) {
        // For a bare "bericht.pdf" this is the working directory.
        if (Result<void> made = createFolders(QFileInfo(out).absolutePath()); !made) {
            printErr(made.error());
            return kExitFailure;
        }
    }

    // Problems don't stop the run: the report is made from the remaining files, and they are
    // counted at the end.
    const InputFiles input = collectInputFilesTellingProblems(args);

    Progress progress(QStringLiteral("Zusammengestellt"));
    // Holds a reference, so progress must outlive the call of compileReport.
    options.progress = [&progress](int done, int total) { progress.update(done, total); };
    CompileOutcome outcome;
    const Result<void> compiled = compileReport(input.files, out, format, outcome, options);
    // Told before the result is tested, so a failed run also names what it left out.
    for (const QString &leftOut : outcome.leftOut)
        printErr(leftOut);
    for (const QString &warning : outcome.warnings)
        printErr(QStringLiteral("Warnung: ") + warning);
    if (!compiled) {
        printErr(compiled.error());
        return kExitFailure;
    }
    // With one problem in the input and two files left out this is 3. The report exists by then,
    // but the exit code tells a script that it is incomplete.
    const qsizetype missing = input.problems.size() + outcome.leftOut.size();
    if (missing > 0) {
        printErr(QStringLiteral("%1 nicht im Bericht.")
                     .arg(missing == 1 ? QStringLiteral("1 Datei ist")
                                       : QStringLiteral("%1 Dateien sind").arg(missing)));
        return kExitFailure;
    }
    return 0;
}

} // namespace luve::cli
