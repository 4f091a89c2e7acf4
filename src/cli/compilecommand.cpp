#include "cli/compilecommand.h"

#include "cli/console.h"
#include "cli/inputfiles.h"
#include "print/compile.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QGuiApplication>

namespace luve::cli {

namespace {

int usageError(const QString &message)
{
    return cli::usageError(
        message,
        QStringLiteral(
            "Aufruf: lumaverbund-cli compile DATEI|ORDNER... -o AUSGABE.pdf|AUSGABE.html|ORDNER/ "
            "[--title TEXT] [--subtitle TEXT] [--names TABELLE.csv]"));
}

} // namespace

int runCompileCommand(int argc, char *argv[])
{
    cli::useOffscreenUnlessSet();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("lumaverbund-cli"));

    QCommandLineParser parser;
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("Bericht"), QStringLiteral("DATEI"));
    const QCommandLineOption titleOption(QStringLiteral("title"),
                                         QStringLiteral("Titel (Vorgabe: Forschungsbericht)"),
                                         QStringLiteral("TEXT"));
    const QCommandLineOption subtitleOption(QStringLiteral("subtitle"),
                                            QStringLiteral("Untertitel, etwa Universität und Jahr"),
                                            QStringLiteral("TEXT"));
    const QCommandLineOption namesOption(
        QStringLiteral("names"),
        QStringLiteral("Namen der Fachbereiche und Institute (CSV in UTF-8: code,name)"),
        QStringLiteral("TABELLE.csv"));
    parser.addOptions({outputOption, titleOption, subtitleOption, namesOption});
    if (!parser.parse(QGuiApplication::arguments()))
        return usageError(parser.errorText());
    const QStringList args = parser.positionalArguments().mid(1); // after "compile"
    if (args.isEmpty())
        return usageError(QStringLiteral("Es fehlt eine Datei oder ein Ordner."));
    if (parser.values(outputOption).size() != 1)
        return usageError(QStringLiteral("Es muss genau eine Ausgabedatei (-o) angegeben werden."));
    const QString out = parser.value(outputOption);
    CompileFormat format;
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

    CompileOptions options;
    for (const QCommandLineOption *option : {&titleOption, &subtitleOption, &namesOption}) {
        if (parser.values(*option).size() > 1)
            return usageError(QStringLiteral("Die Option --%1 darf nur einmal angegeben werden.")
                                  .arg(option->names().constFirst()));
    }
    if (parser.isSet(titleOption)) {
        options.title = parser.value(titleOption).simplified();
        if (options.title.isEmpty())
            return usageError(QStringLiteral("Der Titel (--title) darf nicht leer sein."));
    }
    options.subtitle = parser.value(subtitleOption).simplified();
    if (parser.isSet(namesOption)) {
        Result<UnitNames> names = UnitNames::read(parser.value(namesOption));
        if (!names) {
            printErr(names.error());
            return kExitUsage;
        }
        options.names = std::move(names.value());
    }

    const InputFiles input = collectInputFilesTellingProblems(args);

    Progress progress(QStringLiteral("Zusammengestellt"));
    options.progress = [&progress](int done, int total) { progress.update(done, total); };
    CompileOutcome outcome;
    const Result<void> compiled = compileReport(input.files, out, format, outcome, options);
    for (const QString &leftOut : outcome.leftOut)
        printErr(leftOut);
    for (const QString &warning : outcome.warnings)
        printErr(QStringLiteral("Warnung: ") + warning);
    if (!compiled) {
        printErr(compiled.error());
        return kExitFailure;
    }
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
