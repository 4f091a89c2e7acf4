#include "cli/compilecommand.h"

#include "cli/console.h"
#include "cli/inputfiles.h"
#include "print/compilation.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QGuiApplication>

namespace luve::cli {

namespace {

int usageError(const QString &message)
{
    return cli::usageError(
        message,
        QStringLiteral(
            "Aufruf: lumaverbund-cli compile DATEI|ORDNER... -o AUSGABE.pdf|AUSGABE.html"));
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
    parser.addOption(outputOption);
    if (!parser.parse(QGuiApplication::arguments()))
        return usageError(parser.errorText());
    const QStringList args = parser.positionalArguments().mid(1); // after "compile"
    if (args.isEmpty())
        return usageError(QStringLiteral("Es fehlt eine Datei oder ein Ordner."));
    if (parser.values(outputOption).size() != 1)
        return usageError(QStringLiteral("Es muss genau eine Ausgabedatei (-o) angegeben werden."));
    const QString out = parser.value(outputOption);
    CompileFormat format;
    if (out.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        format = CompileFormat::Pdf;
    else if (out.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
             out.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        format = CompileFormat::Html;
    else
        return usageError(QStringLiteral("Die Ausgabedatei muss auf .pdf oder .html enden."));

    const InputFiles input = collectInputFilesTellingProblems(args);

    Progress progress(QStringLiteral("Zusammengestellt"));
    CompileOptions options;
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
