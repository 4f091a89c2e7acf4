// SPDX-License-Identifier: GPL-3.0-or-later
// How fast a BibTeX file of 5,000 references is read into rows of the publications grid,
// against pandoc reading the same file (`pandoc -f bibtex -t csljson`). The goal: at most
// 0.02 of pandoc's time.
//
//   lumaverbund-references-bench [--repetitions N] [--references N]
//
// The file is generated from a fixed seed, in the shapes reference managers export: @string
// journals, crossref chapters, TeX accents, nested braces, "and others", corporate authors.
// Our figure is the median of N runs of reading and making the rows; pandoc's the median of
// three runs. The exit status is 1 when the goal is missed.

#include "references/readers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <random>
#include <vector>

using namespace luve;

namespace {

// With the same seed, reference count and build, the generator writes the same bytes on each run,
// so timings of different runs stay comparable. Adding, dropping or reordering a draw changes
// everything generated after it.
constexpr std::uint32_t kSeed = 20261215;
constexpr double kGoal = 0.02;

// One buffered stream serves the whole program. It is built on first use and flushed at the latest
// when static objects are destroyed after main returns, so the early returns in main still get
// their message out.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Takes its own copy, so sorting leaves the caller's order alone. Three values give the one at
// index 1, four give the mean of those at 1 and 2. The list must not be empty: with n = 0 the
// index n / 2 - 1 would wrap around. Both callers push at least one value first.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QByteArray generateBibtex(int count)
{
    std::mt19937 random(kSeed);
    auto pick = [&random](const auto &list) {
        // The distribution includes both its bounds, hence the - 1: the 15 families are drawn with
        // indexes 0 to 14.
        return list[std::uniform_int_distribution<size_t>(0, std::size(list) - 1)(random)];
    };
    auto number = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    static const char *const families[] = {
        "M{\\\"u}ller", "Schmidt",      "Wei{\\ss}",  "van der Berg", "{\\O}stergaard",
        "Kraus",        "Ben{\\c c}o",  "Lange",      "de la Cruz",   "P{\\'e}rez",
        "Nowak",        "{\\v{C}}apek", "Zimmermann", "Hoffmann",     "Krüger"};
    static const char *const givens[] = {"Hans-Peter", "Anna", "J{\\\"o}rg", "Eva", "Karl", "Ida",
                                         "S{\\o}ren",  "Otto", "Jos{\\'e}",  "Uwe"};
    static const char *const words[] = {"Beton",        "Stahl",
                                        "Korrosion",    "W{\\\"a}rme",
                                        "Messung",      "{CO}$_2$",
                                        "Holz",         "Br{\\\"u}cken",
                                        "Modell",       "Simulation",
                                        "Feuchte",      "Str{\\\"o}mung",
                                        "Gef{\\\"u}ge", "{\\emph{in situ}}",
                                        "Bauphysik",    "Verfahren",
                                        "Analyse",      "m$^2$"};
    static const char *const journals[] = {"bauphysik", "stahlbau", "zfp", "mater"};
    static const char *const places[] = {"Berlin", "M{\\\"u}nchen", "Hamburg", "Z{\\\"u}rich"};
    static const char *const publishers[] = {"Springer", "Hanser", "Wiley", "Beuth"};

    QByteArray text;
    // 400 bytes per entry is only an estimate that saves regrowing; 5000 entries reserve 2,000,000
    // bytes, and a longer text still fits because the array grows.
    text.reserve(count * 400);
    // The macros stand before the entries because the articles name their journal by macro. The
    // zfp macro is joined from two strings with #, so a reader has to handle concatenation as
    // well.
    text += "% Generated for the reference benchmark.\n"
            "@string{bauphysik = \"Bauphysik\"}\n@string{stahlbau = \"Stahlbau\"}\n"
            "@string{zfp = \"Zeitschrift f{\\\"u}r \" # \"Physik\"}\n"
            "@string{mater = {Materials and Structures}}\n"
            "@comment{jabref-meta: databaseType:bibtex;}\n\n";
    auto names = [&](int n) {
        QByteArray list;
        for (int i = 0; i < n; ++i) {
            if (i)
                list += " and ";
            // One name in 31 on average is an organisation. Its braces mark it as a single unit
            // that is not to be split into family and given name.
            if (number(0, 30) == 0)
                list += "{Deutsche Forschungsgemeinschaft}";
            else
                list += QByteArray(pick(families)) + ", " + pick(givens);
        }
        // One list in 11 on average ends this way, even a list of one name such as a thesis
        // author's.
        if (number(0, 10) == 0)
            list += " and others";
        return list;
    };
    // One word plus 3 to 9 more, so a title has 4 to 10 words, and repeats are possible.
    auto title = [&]() {
        QByteArray t = pick(words);
        const int n = number(3, 9);
        for (int i = 0; i < n; ++i)
            t += QByteArray(" ") + pick(words);
        return t;
    };
    // Index of the latest @collection written, or -1 while there is none; chapters build their
    // crossref from it.
    int collection = -1;
    for (int i = 0; i < count; ++i) {
        // The key comes from the loop index, so keys are unique and "ref" plus a stored index
        // finds its entry again.
        const QByteArray key = "ref" + QByteArray::number(i);
        const QByteArray year = QByteArray::number(number(1970, 2025));
        // The two ranges don't overlap, so the last page is always greater than the first, as in
        // 400--401 at the closest.
        const QByteArray pages =
            QByteArray::number(number(1, 400)) + "--" + QByteArray::number(number(401, 900));
        // Ten equally likely values set the mix: about 40% articles, 20% conference papers, and
        // 10% each of books, collections with their chapters, theses and the rest.
        switch (number(0, 9)) {
        case 0:
        case 1:
        case 2:
        case 3:
            // The journal is written without braces or quotes, since only a bare word is looked up
            // as a macro; {zfp} would be the literal text.
            text += "@article{" + key + ",\n  author = {" + names(number(1, 5)) +
                    "},\n  title = {" + title() + "},\n  journal = " + pick(journals) +
                    ",\n  volume = {" + QByteArray::number(number(1, 80)) + "},\n  number = {" +
                    QByteArray::number(number(1, 12)) + "},\n  pages = {" + pages +
                    "},\n  year = " + year + ",\n  doi = {10.1000/" + key + "}\n}\n\n";
            break;
        case 4:
            text += "@book{" + key + ",\n  author = {" + names(number(1, 3)) + "},\n  title = {" +
                    title() + "},\n  address = {" + pick(places) + "},\n  publisher = {" +
                    pick(publishers) + "},\n  year = {" + year + "}\n}\n\n";
            break;
        case 5:
            // The first entry of this kind has to be a collection, as no chapter could refer to
            // one yet. After that, one in four on average starts a new collection and the others
            // become chapters of the latest.
            if (collection < 0 || number(0, 3) == 0) {
                collection = i;
                text += "@collection{" + key + ",\n  editor = {" + names(number(1, 3)) +
                        "},\n  title = {" + title() + "},\n  address = {" + pick(places) +
                        "},\n  publisher = {" + pick(publishers) + "},\n  year = {" + year +
                        "}\n}\n\n";
            } else {
                // The chapter has no year, address or publisher of its own; these stand only in
                // the entry its crossref names.
                text += "@incollection{" + key + ",\n  author = {" + names(number(1, 3)) +
                        "},\n  title = {" + title() + "},\n  crossref = {ref" +
                        QByteArray::number(collection) + "},\n  pages = {" + pages + "}\n}\n\n";
            }
            break;
        case 6:
        case 7:
            text += "@inproceedings{" + key + ",\n  author = {" + names(number(1, 6)) +
                    "},\n  title = {" + title() + "},\n  booktitle = {Tagungsband " + title() +
                    "},\n  address = {" + pick(places) + "},\n  year = {" + year +
                    "},\n  pages = {" + pages + "}\n}\n\n";
            break;
        case 8:
            text += "@phdthesis{" + key + ",\n  author = {" + names(1) + "},\n  title = {" +
                    title() + "},\n  school = {Universit{\\\"a}t Talbrunn},\n  year = {" + year +
                    "}\n}\n\n";
            break;
        default:
            text += "@misc{" + key + ",\n  author = {" + names(number(1, 2)) + "},\n  title = {" +
                    title() + "},\n  year = {" + year + "}\n}\n\n";
            break;
        }
    }
    return text;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption repetitions(QStringLiteral("repetitions"),
                                         QStringLiteral("runs of our reader"), QStringLiteral("N"),
                                         QStringLiteral("15"));
    const QCommandLineOption references(QStringLiteral("references"),
                                        QStringLiteral("references in the file"),
                                        QStringLiteral("N"), QStringLiteral("5000"));
    parser.addOption(repetitions);
    parser.addOption(references);
    parser.addHelpOption();
    parser.process(app);
    // toInt gives 0 for text that is no number, so "abc" and negative values both end up as 1.
    // This also keeps the list of timings from being empty when the median is taken.
    const int runs = qMax(1, parser.value(repetitions).toInt());
    const int count = qMax(1, parser.value(references).toInt());

    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        out() << "pandoc is missing: tools/install-deps.sh installs it.\n";
        return 1;
    }
    // Both readers use the file in this folder, so the object has to live until the last pandoc
    // run; its destructor then removes the folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("literatur.bib"));
    {
        // The inner block closes the file, which flushes Qt's write buffer, before anything reads
        // it by path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(generateBibtex(count)) < 0) {
            out() << "cannot write " << path << "\n";
            return 1;
        }
    }

    std::vector<double> ours;
    qsizetype rows = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        Result<QList<Reference>> read = readReferenceFile(path);
        if (!read) {
            out() << read.error() << "\n";
            return 1;
        }
        // Declared outside the timed end point: the clock is read before the rows and references
        // are freed, so their destruction doesn't count.
        QList<QStringList> made;
        made.reserve(read->size());
        for (const Reference &reference : read.value())
            made.append(referenceRow(reference));
        // Nanoseconds to milliseconds: 1,500,000 becomes 1.5.
        ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        rows = made.size();
    }
    // Each pass of the generator appends exactly one entry, so a different number means entries
    // were lost or added, and the speed would not be comparable. The count checked is that of the
    // last run.
    if (rows != count) {
        out() << "read " << rows << " references of " << count << "\n";
        return 1;
    }

    std::vector<double> theirs;
    for (int r = 0; r < 3; ++r) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        // The clock starts before the process does, so pandoc's start-up is part of its figure.
        timer.start();
        process.start(pandoc, {QStringLiteral("-f"), QStringLiteral("bibtex"), QStringLiteral("-t"),
                               QStringLiteral("csljson"), path});
        // Waits up to ten minutes per run. The call also returns false when the process could not
        // be started.
        if (!process.waitForFinished(600000) || process.exitCode() != 0) {
            out() << "pandoc failed: " << process.readAllStandardError() << "\n";
            return 1;
        }
        theirs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }

    const double a = median(ours), b = median(theirs);
    // Both medians are in milliseconds, so the unit cancels: 30 ms against 2000 ms gives 0.015 and
    // meets the goal, 50 ms gives 0.025 and misses it.
    const double ratio = a / b;
    out() << QStringLiteral("%1 references, %2 KB of BibTeX\n")
                 .arg(count)
                 .arg(QFileInfo(path).size() / 1024);
    out()
        << QStringLiteral("ours (read + rows, median of %1): %2 ms\n").arg(runs).arg(a, 0, 'f', 1);
    out() << QStringLiteral("pandoc -f bibtex -t csljson (median of 3): %1 ms\n").arg(b, 0, 'f', 0);
    // The verdict uses the unrounded ratio, so 0.02004 is printed as 0.0200 and still reported as
    // missed.
    out() << QStringLiteral("ratio %1, goal %2: %3\n")
                 .arg(ratio, 0, 'f', 4)
                 .arg(kGoal)
                 .arg(ratio <= kGoal ? QStringLiteral("met") : QStringLiteral("MISSED"));
    return ratio <= kGoal ? 0 : 1;
}
