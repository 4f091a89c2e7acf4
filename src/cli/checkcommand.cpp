// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/checkcommand.h"
#include "base/language.h"

#include "cli/commandtable.h"
#include "cli/console.h"
#include "cli/inputfiles.h"
#include "document/checks.h"
#include "projectfile/reader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <vector>

namespace luve::cli {

namespace {

// Runs the check command: it collects the input files, checks each readable one by itself, then
// all of them against one another by their keys, and prints the sorted findings. A finding names
// its file by an index into paths, so paths and keys grow in step and a file that could not be
// read takes no index. The return value depends on both the findings and the count of unreadable
// files.
int usageError(const QString &message)
{
    return cli::usageError(message, usageOf(QStringLiteral("check")));
}

} // namespace

int runCheckCommand(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Qt's complaints about the command line, too, in German.
    luve::installQtTranslation(app, luve::interfaceLanguage());
    QCommandLineParser parser;
    addOptionsOf(parser, QStringLiteral("check"));
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parser.errorText());
    const QStringList args = parser.positionalArguments().mid(1); // after "check"
    if (args.isEmpty())
        return usageError(QStringLiteral("Es fehlt eine Datei oder ein Ordner."));

    const InputFiles input = collectInputFilesTellingProblems(args);

    Progress progress(QStringLiteral("Geprüft"));
    QStringList paths;
    std::vector<EntryKeys> keys;
    QList<Finding> findings;
    // A problem met while collecting the files counts like an unreadable file, so it alone is
    // enough for kExitFailure at the end.
    int unreadable = int(input.problems.size());
    for (const QString &path : input.files) {
        const Result<QByteArray> bytes = readFileBytes(path);
        if (!bytes) {
            printErr(bytes.error());
            ++unreadable;
            continue;
        }
        OpenedFile opened = parseProjectFile(bytes.value());
        const CheckedEntry entry{path, std::move(opened.record), std::move(opened.warnings),
                                 opened.elementCount, opened.encodingWarning};
        // The size before the append below is this file's index: after two files read and one
        // skipped, the next gets 2. Appending the path earlier would shift every finding by one.
        findings += checkEntry(entry, int(paths.size()));
        keys.push_back(entryKeys(entry));
        paths.append(path);
        progress.update(int(paths.size()), int(input.files.size()));
    }
    // Also reached when input.files is empty, as the loop then never runs. A run in which at least
    // one file was read goes on and reports the unreadable ones at the end.
    if (paths.isEmpty()) {
        printErr(QStringLiteral("Es ließ sich keine Datei lesen."));
        return kExitUsage;
    }

    // Needs the keys of all files, so it runs after the loop; sorting waits until both kinds of
    // findings are together.
    findings += checkAcross(keys);
    sortFindings(findings);

    // Standard output holds the findings alone, one line each, for a script to read; the
    // summary is for the person at the terminal.
    QByteArray out;
    // One flag per file read, so three findings in the same file count as one file in the summary.
    QList<bool> flagged(paths.size(), false);
    for (const Finding &finding : std::as_const(findings)) {
        flagged[finding.entry] = true;
        out += (QDir::toNativeSeparators(paths.at(finding.entry)) + QStringLiteral(": ") +
                placeLabel(finding.place) + QStringLiteral(": ") + severityLabel(finding.severity) +
                QStringLiteral(": ") + finding.message + u'\n')
                   .toUtf8();
    }
    printOut(out);
    const int files = int(paths.size());
    const qsizetype flaggedFiles = flagged.count(true);
    const QString filesText = files == 1 ? QStringLiteral("Datei") : QStringLiteral("Dateien");
    if (findings.isEmpty()) {
        printErr(QStringLiteral("Keine Befunde in %1 %2.").arg(files).arg(filesText));
    } else {
        printErr(
            QStringLiteral("%1 %2 in %3 von %4 %5: %6.")
                .arg(QString::number(findings.size()),
                     findings.size() == 1 ? QStringLiteral("Befund") : QStringLiteral("Befunde"),
                     QString::number(flaggedFiles), QString::number(files), filesText,
                     severityCounts(findings)));
    }
    if (unreadable > 0) {
        printErr(QStringLiteral("%1 nicht lesbar (siehe oben).")
                     .arg(unreadable == 1 ? QStringLiteral("1 Datei war")
                                          : QStringLiteral("%1 Dateien waren").arg(unreadable)));
    }
    // Hinweise alone pass: they point to what may well be right.
    return !needsMending(findings) && unreadable == 0 ? 0 : kExitFailure;
}

} // namespace luve::cli
