// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the report office's commands run over a folder, against what the office would run
// without them: one `show` (for check) or one `report` (for compile, the book and the site
// alike) process per file. Also how time and memory grow from 200 to 1,000 entries.
//
//   lumaverbund-office-bench [--repetitions N] [--clock wall|cpu] [--dense]
//
// The folders are generated from a fixed seed: entries of about 20 KB, with a formatted
// description, keywords, scientists and publications. Every figure is the median of N runs;
// the last line says whether every goal is met, and the exit status is 1 when one is missed.
// The dense workload, 100 entries of one paragraph of 30 KB each, has its own baseline: single
// reports of its own entries; --dense measures it alone.

#include "entrygenerator.h"

#include "projectfile/writer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <vector>

extern char **environ;

using namespace luve;

namespace {

constexpr std::uint64_t kSeed = 20041213;
// The file size aimed at; the description takes most of it, its markup adding about half.
constexpr qsizetype kEntrySize = 20 * 1024;
// The dense workload's one paragraph per entry.
constexpr qsizetype kDenseParagraph = 30 * 1024;
constexpr int kDenseEntries = 100;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct ChildRun
{
    double ms = 0;     // on the clock chosen (see clockTime)
    double peakMb = 0; // the child's own peak resident set
    int exitCode = -1;
};

// What a run's time is: wall-clock time, or the processor time the child and the children it
// waited for spent (user and system), which a machine shared with other work leaves alone.
bool g_processorTime = false;

// Starts the command line as a child and waits for it; wait4 gives that child's peak memory
// alone, which QProcess can't.
ChildRun runProcess(const QStringList &arguments)
{
    std::vector<QByteArray> bytes;
    for (const QString &a : arguments)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    ChildRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            const auto ms = [](const timeval &t) {
                return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
            };
            run.ms = g_processorTime ? ms(usage.ru_utime) + ms(usage.ru_stime)
                                     : double(timer.nsecsElapsed()) / 1e6;
            run.peakMb = double(usage.ru_maxrss) / 1024.0;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

const std::array<QString, 12> &surnames()
{
    static const std::array<QString, 12> names = {
        QStringLiteral("Müller"), QStringLiteral("Schäfer"),    QStringLiteral("Weiß"),
        QStringLiteral("Krüger"), QStringLiteral("Böhm"),       QStringLiteral("Schmidt"),
        QStringLiteral("Fuchs"),  QStringLiteral("Lorenz"),     QStringLiteral("Hoffmann"),
        QStringLiteral("Vogel"),  QStringLiteral("Zimmermann"), QStringLiteral("Keller")};
    return names;
}

// A folder of count entries, each under its default file name, from the fixed seed.
bool makeFolder(const QString &folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        gen::Rng rng(kSeed + std::uint64_t(i));
        ProjectRecord r =
            gen::realisticEntry(rng, gen::realisticDescription(rng, kEntrySize * 5 / 8));
        r.fbnr = QStringLiteral("%1").arg(1 + i / 100, 2, 10, QLatin1Char('0'));
        r.instkenn = QString(QChar(u'a' + (i / 10) % 10)) + QChar(u'b');
        r.abkenn = QStringLiteral("cd");
        r.laufnr = QStringLiteral("%1").arg(i % 10, 2, 10, QLatin1Char('0'));
        for (int row = 1; row < r.wissenschaftler.rowCount(); ++row) {
            if (!r.wissenschaftler.isRowEmpty(row))
                r.wissenschaftler.setCell(2, row, rng.pick(surnames()));
        }
        // Publications of their own, as a folder of real entries has them.
        for (int row = 1; row < r.veroeffentlichungen.rowCount(); ++row) {
            if (r.veroeffentlichungen.isRowEmpty(row))
                continue;
            r.veroeffentlichungen.setCell(
                0, row,
                QStringLiteral("%1, J.; %2, K.").arg(rng.pick(surnames()), rng.pick(surnames())));
            r.veroeffentlichungen.setCell(
                1, row,
                QStringLiteral("%1 der %2, Phys. Z. %3, %4")
                    .arg(rng.pick(gen::researchWords()), rng.pick(gen::researchWords()))
                    .arg(rng.between(1, 80))
                    .arg(rng.between(1995, 2005)));
        }
        if (!saveProjectFile(folder + u'/' + defaultFileName(r), r).ok())
            return false;
    }
    return true;
}

// The dense workload: count entries of one paragraph of about 30 KB each, the description
// alone, as one long text pasted from elsewhere gives it.
bool makeDenseFolder(const QString &folder, int count)
{
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        gen::Rng rng(kSeed + 7919 * std::uint64_t(i + 1));
        Description paragraph;
        const CharAttrs plain;
        while (paragraph.length() < kDenseParagraph) {
            gen::appendWord(paragraph, rng, plain);
            paragraph.append(rng.chance(10) ? QStringLiteral(". ") : QStringLiteral(" "), plain);
        }
        ProjectRecord r = gen::realisticEntry(rng, paragraph);
        r.fbnr = QStringLiteral("%1").arg(1 + i / 50, 2, 10, QLatin1Char('0'));
        r.instkenn = QString(QChar(u'a' + (i / 10) % 10)) + QChar(u'b');
        r.abkenn = QStringLiteral("cd");
        r.laufnr = QStringLiteral("%1").arg(i % 10, 2, 10, QLatin1Char('0'));
        if (!saveProjectFile(folder + u'/' + defaultFileName(r), r).ok())
            return false;
    }
    return true;
}

struct Figure
{
    QString name;
    double ours;
    double baseline;
    double goal;
    QString unit;

    double ratio() const { return baseline > 0 ? ours / baseline : 0; }
    bool met() const { return ratio() <= goal; }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption repetitionsOption(QStringLiteral("repetitions"),
                                               QStringLiteral("Runs per figure (median)."),
                                               QStringLiteral("N"), QStringLiteral("3"));
    const QCommandLineOption clockOption(
        QStringLiteral("clock"),
        QStringLiteral("wall (default) or cpu: the processor time of each run, for a machine "
                       "busy with other work."),
        QStringLiteral("CLOCK"), QStringLiteral("wall"));
    const QCommandLineOption denseOption(
        QStringLiteral("dense"),
        QStringLiteral("Only the dense workload, against its own reports."));
    parser.addOption(repetitionsOption);
    parser.addOption(denseOption);
    parser.addOption(clockOption);
    parser.addHelpOption();
    parser.process(app);
    const int repetitions = std::max(1, parser.value(repetitionsOption).toInt());
    g_processorTime = parser.value(clockOption) == QStringLiteral("cpu");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString cli = QStringLiteral(LUVE_CLI);
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("200"));
    const QString large = dir.filePath(QStringLiteral("1000"));
    const QString dense = dir.filePath(QStringLiteral("dicht"));
    const bool denseOnly = parser.isSet(denseOption);
    if ((!denseOnly && (!makeFolder(small, 200) || !makeFolder(large, 1000))) ||
        !makeDenseFolder(dense, kDenseEntries)) {
        out() << "Die Eingaben ließen sich nicht anlegen.\n";
        return 2;
    }
    // The dense workload against single reports of its own entries, and its book.
    const QStringList denseFiles = QDir(dense).entryList({QStringLiteral("*.txt")}, QDir::Files);
    std::vector<double> denseReport;
    std::vector<double> denseCompile;
    for (int r = 0; r < repetitions; ++r) {
        for (int i = 0; i < 10; ++i) {
            const QString file = QDir(dense).filePath(denseFiles.at(i * 17 % denseFiles.size()));
            denseReport.push_back(
                runProcess({cli, QStringLiteral("report"), file, QStringLiteral("-o"),
                            dir.filePath(QStringLiteral("dicht-eins.pdf"))})
                    .ms);
        }
        const ChildRun p = runProcess({cli, QStringLiteral("compile"), dense, QStringLiteral("-o"),
                                       dir.filePath(QStringLiteral("dicht.pdf"))});
        if (p.exitCode != 0) {
            out() << "compile (dicht) endete mit " << p.exitCode << "\n";
            return 2;
        }
        denseCompile.push_back(p.ms);
    }
    const double denseReportMs = median(denseReport);
    const Figure denseFigure = {QStringLiteral("compile dense 100 / 100 × report"),
                                median(denseCompile), kDenseEntries * denseReportMs, 0.25,
                                QStringLiteral("ms")};
    std::vector<Figure> figures = {denseFigure};
    double showMs = 0;
    double reportMs = 0;
    if (!denseOnly) {
        const QStringList files = QDir(small).entryList({QStringLiteral("*.txt")}, QDir::Files);
        qint64 bytes = 0;
        for (const QString &f : files)
            bytes += QFileInfo(QDir(small).filePath(f)).size();
        out() << "Report office benchmark: seed " << kSeed << ", median of " << repetitions
              << " runs, entries of " << bytes / files.size() / 1024 << " KB on average, "
              << (g_processorTime ? "processor time" : "wall-clock time") << "\n";
        out().flush();

        // Per-file baseline: what the office runs today, one process per file, on a spread of
        // files.
        std::vector<double> show;
        std::vector<double> report;
        const QString onePdf = dir.filePath(QStringLiteral("eins.pdf"));
        for (int r = 0; r < repetitions; ++r) {
            for (int i = 0; i < 10; ++i) {
                const QString file = QDir(small).filePath(files.at(i * 17 % files.size()));
                show.push_back(runProcess({cli, QStringLiteral("show"), file}).ms);
                report.push_back(
                    runProcess({cli, QStringLiteral("report"), file, QStringLiteral("-o"), onePdf})
                        .ms);
            }
        }
        showMs = median(show);
        reportMs = median(report);

        struct Folder
        {
            int count;
            QString path;
            double check = 0;
            double compile = 0;
            double compilePeakMb = 0;
            double site = 0;
        };
        std::array<Folder, 2> folders = {{{200, small}, {1000, large}}};
        const QString pdf = dir.filePath(QStringLiteral("bericht.pdf"));
        for (Folder &folder : folders) {
            std::vector<double> check;
            std::vector<double> compile;
            std::vector<double> peak;
            std::vector<double> site;
            for (int r = 0; r < repetitions; ++r) {
                const ChildRun c = runProcess({cli, QStringLiteral("check"), folder.path});
                check.push_back(c.ms);
                const ChildRun p = runProcess(
                    {cli, QStringLiteral("compile"), folder.path, QStringLiteral("-o"), pdf});
                if (p.exitCode != 0) {
                    out() << "compile endete mit " << p.exitCode << "\n";
                    return 2;
                }
                compile.push_back(p.ms);
                peak.push_back(p.peakMb);
                // A new folder each time, as the office publishes one; Pagefind's index included,
                // so a machine without it measures nothing (tools/install-deps.sh installs it).
                const QString web =
                    dir.filePath(QStringLiteral("site-%1-%2/").arg(folder.count).arg(r));
                const ChildRun w = runProcess(
                    {cli, QStringLiteral("compile"), folder.path, QStringLiteral("-o"), web});
                if (w.exitCode != 0) {
                    out() << "compile (site) endete mit " << w.exitCode << "\n";
                    return 2;
                }
                if (!QFile::exists(web + QStringLiteral("pagefind/pagefind-entry.json"))) {
                    out() << "compile (site) schrieb keinen Suchindex: Pagefind fehlt.\n";
                    return 2;
                }
                site.push_back(w.ms);
            }
            folder.check = median(check);
            folder.compile = median(compile);
            folder.compilePeakMb = median(peak);
            folder.site = median(site);
        }

        const std::vector<Figure> all = {
            {QStringLiteral("check 200 / 200 × show"), folders[0].check, 200 * showMs, 0.25,
             QStringLiteral("ms")},
            {QStringLiteral("check 1000 / 1000 × show"), folders[1].check, 1000 * showMs, 0.25,
             QStringLiteral("ms")},
            {QStringLiteral("compile 200 / 200 × report"), folders[0].compile, 200 * reportMs, 0.25,
             QStringLiteral("ms")},
            {QStringLiteral("compile 1000 / 1000 × report"), folders[1].compile, 1000 * reportMs,
             0.25, QStringLiteral("ms")},
            {QStringLiteral("site 200 / 200 × report"), folders[0].site, 200 * reportMs, 0.25,
             QStringLiteral("ms")},
            {QStringLiteral("site 1000 / 1000 × report"), folders[1].site, 1000 * reportMs, 0.25,
             QStringLiteral("ms")},
            {QStringLiteral("growth check 1000/200"), folders[1].check, folders[0].check, 5.5,
             QStringLiteral("ms")},
            {QStringLiteral("growth compile 1000/200"), folders[1].compile, folders[0].compile, 5.5,
             QStringLiteral("ms")},
            {QStringLiteral("growth site 1000/200"), folders[1].site, folders[0].site, 5.5,
             QStringLiteral("ms")},
            {QStringLiteral("memory compile 1000/200"), folders[1].compilePeakMb,
             folders[0].compilePeakMb, 1.5, QStringLiteral("MB")},
        };
        figures.insert(figures.end(), all.begin(), all.end());
    }

    if (!denseOnly) {
        out() << "one show process " << QString::number(showMs, 'f', 1)
              << " ms, one report process " << QString::number(reportMs, 'f', 1) << " ms, ";
    }
    out() << "one report process of a dense entry " << QString::number(denseReportMs, 'f', 1)
          << " ms\n";
    out() << QStringLiteral("%1%2%3%4  goal\n")
                 .arg(QStringLiteral("figure"), -32)
                 .arg(QStringLiteral("ours"), -14)
                 .arg(QStringLiteral("baseline"), -14)
                 .arg(QStringLiteral("ratio"), -8);
    QStringList missed;
    for (const Figure &f : figures) {
        out() << QStringLiteral("%1%2%3%4  ≤ %5  %6\n")
                     .arg(f.name, -32)
                     .arg(QString::number(f.ours, 'f', 1) + u' ' + f.unit, -14)
                     .arg(QString::number(f.baseline, 'f', 1) + u' ' + f.unit, -14)
                     .arg(QString::number(f.ratio(), 'f', 3), -8)
                     .arg(f.goal)
                     .arg(f.met() ? QStringLiteral("met") : QStringLiteral("MISSED"));
        if (!f.met())
            missed.append(QStringLiteral("%1 by %2 %")
                              .arg(f.name)
                              .arg(QString::number((f.ratio() / f.goal - 1) * 100, 'f', 0)));
    }
    if (missed.isEmpty())
        out() << "All goals met.\n";
    else
        out() << "Goals missed: " << missed.join(QStringLiteral("; ")) << "\n";
    return missed.isEmpty() ? 0 : 1;
}
