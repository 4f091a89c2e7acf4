// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/reportcommand.h"
#include "base/language.h"

#include "cli/commandtable.h"
#include "cli/console.h"

#include "print/report.h"
#include "projectfile/reader.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDate>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

namespace luve::cli {

namespace {

// The qualified call is needed: inside this unnamed namespace the plain name would find only this
// one-argument function, not the two-argument one it wraps.
int usageError(const QString &message)
{
    return cli::usageError(message, usageOf(QStringLiteral("report")));
}

} // namespace

int runReportCommand(int argc, char *argv[])
{
    // Comes before the constructor below because QGuiApplication loads its platform plugin while
    // it is being constructed.
    cli::prepareHeadlessGui();
    QGuiApplication app(argc, argv);
    // Qt's complaints about the command line, too, in German.
    luve::installQtTranslation(app, luve::interfaceLanguage());
    QGuiApplication::setApplicationName(QStringLiteral("lumaverbund-cli"));

    QCommandLineParser parser;
    addOptionsOf(parser, QStringLiteral("report"));
    const QCommandLineOption outputOption = option(QStringLiteral("output"));
    const QCommandLineOption textOption = option(QStringLiteral("text"));
    if (!parser.parse(QGuiApplication::arguments()))
        return usageError(parser.errorText());

    const QStringList args = parser.positionalArguments(); // "report" and the file
    const bool toPdf = parser.isSet(outputOption);
    const bool toText = parser.isSet(textOption);
    if (args.size() != 2)
        return usageError(QStringLiteral("Es muss genau eine Projektdatei angegeben werden."));
    // Equal flags mean neither or both were given, so one test refuses both cases.
    if (toPdf == toText)
        return usageError(
            QStringLiteral("Es muss entweder -o AUSGABE.pdf oder --text angegeben werden."));
    // QCommandLineParser::value() returns the last of repeated values, so a second -o would
    // silently win. The toPdf guard matters, since with --text the list is rightly empty.
    if (toPdf && parser.values(outputOption).size() != 1)
        return usageError(QStringLiteral("Es darf nur eine Ausgabedatei angegeben werden."));

    Result<OpenedFile> opened = readProjectFile(args.at(1));
    if (!opened) {
        printErr(opened.error());
        return kExitFailure;
    }
    if (!opened->encodingWarning.isEmpty())
        printErr(QStringLiteral("Warnung: ") + opened->encodingWarning);
    // Warnings don't end the run: the report is still made and the exit code can still be 0.
    for (const QString &warning : opened->warnings)
        printErr(QStringLiteral("Warnung: ") + warning);

    // Taken once, so that either form of the report gets its date from the same place.
    const QDate today = QDate::currentDate();
    if (toText) {
        QByteArray text;
        for (const QString &line : reportLines(opened->record, today))
            text += line.toUtf8() + '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        if (std::fflush(stdout) != 0) {
            printErr(QStringLiteral("Der Bericht konnte nicht ausgegeben werden."));
            return kExitFailure;
        }
        return 0;
    }

    // Has to follow the QGuiApplication, whose fonts a QTextDocument lays its text out with. The
    // pointer keeps the document alive while writeReportPdf works on the reference.
    const std::unique_ptr<QTextDocument> report = buildReport(opened->record, today);
    Result<void> written = writeReportPdf(*report, parser.value(outputOption));
    if (!written) {
        printErr(written.error());
        return kExitFailure;
    }
    return 0;
}

} // namespace luve::cli
