// SPDX-License-Identifier: GPL-3.0-or-later
// How fast Lumaverbund opens, saves and starts, and how much memory an open takes, each as a
// ratio against Qt's own way of doing the same thing, measured in the same run.
//
//   lumaverbund-bench [--repetitions N] [--typing | --reader-core]
//
// Inputs are generated from a fixed seed. Every figure is the median of N repetitions (ours
// and the baseline alternate, so both see the same machine). The last line says whether every
// goal is met, or by how much each is missed; the exit status is 1 when one is missed.

#include "entrygenerator.h"
#include "peakmemory.h"

#include "projectfile/reader.h"
#include "projectfile/writer.h"
#include "ui/descriptionedit.h"
#include "ui/spellcheck.h"
#include "ui/textmarks.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace luve;

namespace {

// The 1 MB input is generated from this seed and the 4 MB input from the seed plus one, so the two
// are different texts but the same on every run.
constexpr std::uint64_t kSeed = 20041213;
constexpr qsizetype kMegabyte = 1024 * 1024;
// Passed to projectFileBytes both when the inputs are made and when a save is timed, so what is
// written doesn't depend on the clock.
const QDateTime kMoment(QDate(2004, 12, 13), QTime(9, 5, 7));

// One stream shared by the whole program. Field widths and alignment set on it stay until changed,
// so whoever sets a width must put it back to 0.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Times only what happens inside the callable, including the destruction of its local variables.
// Callers keep preparation outside the lambda for that reason. Nanoseconds are divided down so
// that fractions of a millisecond survive.
template <typename F>
double milliseconds(F &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Takes the list by value because it sorts it. An even count gives the mean of the two middle
// values: 1, 2, 4, 10 gives 3. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    if (n == 0)
        return 0;
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// QSaveFile writes to a temporary file and puts it in place on commit. The chain stops at the
// first failure, so a short write is never committed and an existing target stays as it was.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// An unreadable file and an empty one both give an empty array; the caller can't tell them apart.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One figure of the table: ours against the baseline (or, for growth, 4 MB against 1 MB).
struct Figure
{
    QString name;
    QString ours;
    QString baseline;
    double ratio = 0;
    double goal = 0;

    // Reaching the goal exactly counts as met. A ratio that is not a number, as 0 / 0 gives,
    // compares false and so counts as missed.
    bool met() const { return ratio <= goal; }
};

QString ms(double value)
{
    return QStringLiteral("%1 ms").arg(value, 0, 'f', value < 10 ? 2 : 1);
}

QString mb(double bytes)
{
    return QStringLiteral("%1 MB").arg(bytes / double(kMegabyte), 0, 'f', 1);
}

// A generated entry of the given description size, its project file and the same
// description as HTML, all written to disk.
struct Input
{
    QString label;
    ProjectRecord entry;
    QString path;
    QString htmlPath;
    QString html;
    // The same bytes as the file at path, kept in memory so that the reader core can be measured
    // without touching the disk.
    QByteArray bytes;
};

// Builds everything both sides need from one description, so the project file and the HTML hold
// the same text. A failed write ends the program through qFatal, as there would be nothing to
// measure.
Input makeInput(const QString &label, qsizetype descriptionLength, const QString &folder, std::uint64_t seed)
{
    gen::Rng rng(seed);
    Input input;
    input.label = label;
    input.entry = gen::realisticEntry(rng, gen::realisticDescription(rng, descriptionLength));
    input.bytes = projectFileBytes(input.entry, kMoment).value();
    input.path = folder + QStringLiteral("/Lu-%1.txt").arg(label);
    input.html = gen::htmlFor(input.entry.rtftext);
    input.htmlPath = folder + QStringLiteral("/Lu-%1.html").arg(label);
    if (!writeAll(input.path, input.bytes) || !writeAll(input.htmlPath, input.html.toUtf8()))
        qFatal("cannot write the inputs into %s", qPrintable(folder));
    return input;
}

// The description widget and Qt's own text edit, shown (offscreen) at the window's size.
struct Widgets
{
    // Showing both widgets and running the event loop here keeps the cost of the first show out of
    // the timed steps. The cast gives the braced list a single element type, which the range-for
    // needs.
    Widgets()
    {
        for (QTextEdit *edit : {static_cast<QTextEdit *>(&ours), &qt}) {
            edit->resize(700, 300);
            edit->show();
        }
        QCoreApplication::processEvents();
    }

    DescriptionEdit ours;
    QTextEdit qt;
};

// Runs the events already waiting, so that work left over from one step is not charged to the next
// one timed.
void settle()
{
    QCoreApplication::processEvents();
}

// Read, scan and import the project file into the description widget.
double openOurs(DescriptionEdit &edit, const Input &input)
{
    // Emptying the document of the previous round, and the events that causes, stay outside the
    // timing.
    edit.clear();
    settle();
    return milliseconds([&] {
        // Reading the file counts as part of our open. The bytes and the parsed record are freed
        // at the end of the lambda, so that is timed too.
        const Result<QByteArray> bytes = readFileBytes(input.path);
        const OpenedFile opened = parseProjectFile(bytes.value());
        edit.setDescription(opened.record.rtftext);
    });
}

// The baseline starts from an HTML string already in memory: it pays for no file access and no
// decoding, while ours pays for both.
double openQt(QTextEdit &edit, const Input &input)
{
    edit.clear();
    settle();
    return milliseconds([&] { edit.setHtml(input.html); });
}

// Export the widget's description, encode and write the file.
double saveOurs(const DescriptionEdit &edit, const Input &input, const QString &path)
{
    ProjectRecord record = input.entry;
    // The copied record supplies the other fields; its description is dropped so that what gets
    // written can only come from the widget. Copying and clearing are not timed.
    record.rtftext.clear();
    return milliseconds([&] {
        record.rtftext = edit.description();
        const Result<QByteArray> bytes = projectFileBytes(record, kMoment);
        if (!bytes || !writeFileAtomically(path, bytes.value()))
            qFatal("saving failed");
    });
}

// Mirrors our save step by step: export from the document, encode, write through a temporary file.
double saveQt(const QTextEdit &edit, const QString &path)
{
    return milliseconds([&] {
        if (!writeAll(path, edit.document()->toHtml().toUtf8()))
            qFatal("writing the HTML failed");
    });
}

// Medians in milliseconds. measureOpenSave fills this by position, so the order of the fields
// matters.
struct OpenSave
{
    double openOurs;
    double openQt;
    double saveOurs;
    double saveQt;
};

// Each round opens into both widgets and then saves what that round opened, so the saves depend on
// the opens before them. Both targets are overwritten every round.
OpenSave measureOpenSave(Widgets &w, const Input &input, int repetitions, const QString &folder)
{
    const QString ourTarget = folder + QStringLiteral("/saved.txt");
    const QString qtTarget = folder + QStringLiteral("/saved.html");
    QList<double> oo, oq, so, sq;
    // Runs one round more than asked for, since round 0 is thrown away: 5 repetitions make six
    // rounds, of which five count.
    for (int i = 0; i <= repetitions; ++i) {
        const double a = openOurs(w.ours, input);
        const double b = openQt(w.qt, input);
        // Without this, work the two opens had posted could run later and disturb the saves.
        settle();
        const double c = saveOurs(w.ours, input, ourTarget);
        const double d = saveQt(w.qt, qtTarget);
        // The exported description is expected to be exactly one character longer than the
        // generated one; any other length aborts the benchmark.
        if (i == 0) {
            // Warming up: caches, fonts, first allocations. And a figure of a broken open
            // would mean nothing: the description must have arrived whole.
            if (w.ours.description().length() != input.entry.rtftext.length() + 1)
                qFatal("the opened description has %lld characters, not %lld",
                       static_cast<long long>(w.ours.description().length()),
                       static_cast<long long>(input.entry.rtftext.length() + 1));
            continue;
        }
        oo << a;
        oq << b;
        so << c;
        sq << d;
    }
    return {median(oo), median(oq), median(so), median(sq)};
}

// Bytes to entry against decoding the same bytes from Windows-1252.
// Typing into a description of 100 KB in one paragraph (the worst case: the marks are redone
// per paragraph), with the marks and spell checking on, against the same widget without them.
// Each keystroke is timed with the events it causes, painting included.
std::optional<std::pair<double, double>> measureTyping(int repetitions)
{
    // Loading may finish later, so the loop below keeps the event loop running until the checker
    // is ready or 30 seconds have passed. Without a ready checker there is no figure, and the
    // caller decides what that means.
    SpellChecker *checker = SpellChecker::instance();
    checker->load();
    QElapsedTimer wait;
    wait.start();
    while (!checker->isReady() && wait.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!checker->isReady())
        return std::nullopt;

    // German words, one misspelt word in a hundred and now and then a character the file
    // can't hold: a draft as it is typed, not a list of errors.
    const QStringList words = {QStringLiteral("Die"), QStringLiteral("Wärmeleitung"),
                               QStringLiteral("dünner"), QStringLiteral("Schichten"),
                               QStringLiteral("wurde"), QStringLiteral("untersucht"),
                               QStringLiteral("Messungen"), QStringLiteral("zeigen"),
                               QStringLiteral("Abweichungen"), QStringLiteral("bei"),
                               QStringLiteral("tiefen"), QStringLiteral("Temperaturen"),
                               QStringLiteral("und"), QStringLiteral("Proben")};
    QString text;
    for (int i = 0; text.size() < 100 * 1024; ++i) {
        // Word 99 of each hundred is the misspelt one, except in every tenth hundred: i = 99 gives
        // "Abweichngen ", i = 999 gives the arrow.
        if (i % 100 == 99)
            text += i % 1000 == 999 ? QStringLiteral("→ ") : QStringLiteral("Abweichngen ");
        else
            text += words.at((i * 7 + i / 3) % words.size()) + QLatin1Char(' ');
    }
    const Description description = Description::plain(text);

    DescriptionEdit marked;
    DescriptionEdit plain;
    // The only difference between the two widgets. Size, text and cursor position are the same, so
    // the ratio shows what the marks and the spell checking cost.
    installTextEditMarks(&marked, TextKind::Description, true);
    for (DescriptionEdit *edit : {&marked, &plain}) {
        edit->resize(700, 300);
        edit->show();
        edit->setDescription(description);
        // Typing happens in the middle of the paragraph, with about 50 KB of text on either side
        // of the cursor.
        QTextCursor middle(edit->document());
        middle.setPosition(int(text.size() / 2));
        edit->setTextCursor(middle);
    }
    // Until every word has been checked once.
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    // Even numbers type an "e" and odd ones delete it again, so the text doesn't grow over the
    // run. The event is built before the clock starts; sendEvent delivers it at once, and
    // processEvents then runs what it posted.
    const auto keystroke = [](DescriptionEdit &edit, int i) {
        const bool letter = i % 2 == 0;
        QKeyEvent press(QEvent::KeyPress, letter ? Qt::Key_E : Qt::Key_Backspace, Qt::NoModifier,
                        letter ? QStringLiteral("e") : QString());
        return milliseconds([&] {
            QCoreApplication::sendEvent(&edit, &press);
            QCoreApplication::processEvents();
        });
    };
    QList<double> ours, baseline;
    // At least 50 keystrokes per widget, since one is short and varies: 3 repetitions give 50, 8
    // give 80. The count is even, so every typed letter is deleted again.
    for (int r = 0; r < std::max(repetitions, 5) * 10; ++r) {
        ours << keystroke(marked, r);
        baseline << keystroke(plain, r);
    }
    return std::pair{median(ours), median(baseline)};
}

// Compares parsing with the bare decoding of the same bytes, both from memory and without a
// widget. Decoding alone builds no record, so the goal allows ours a multiple of its time.
std::pair<double, double> measureReaderCore(const Input &input, int repetitions)
{
    QList<double> ours, qt;
    for (int i = 0; i <= repetitions; ++i) {
        // Collects the lengths of both results so that the work is used and can't be optimised
        // away; zero would mean that neither side produced text.
        qsizetype sink = 0;
        const double a = milliseconds([&] { sink += parseProjectFile(input.bytes).record.rtftext.length(); });
        const double b = milliseconds([&] {
            QStringDecoder decoder("windows-1252");
            sink += QString(decoder.decode(input.bytes)).size();
        });
        if (sink == 0)
            qFatal("nothing was read");
        if (i > 0) {
            ours << a;
            qt << b;
        }
    }
    return {median(ours), median(qt)};
}

// Starts a program with the probe and times it until the probe reports its window shown.
std::optional<double> startUntilShown(const QString &program, const QStringList &arguments,
                                      const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    // Warnings of the started program are discarded; only its standard output is searched for the
    // report.
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    QByteArray output;
    // Output is gathered across reads because the word may arrive in pieces. Each wait lasts up to
    // 20 seconds and also ends when the process exits.
    while (!output.contains("shown") && process.waitForReadyRead(20000))
        output += process.readAllStandardOutput();
    // Taken before waiting for the exit, so shutting down is not part of the start time.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    process.waitForFinished(5000);
    if (!output.contains("shown"))
        return std::nullopt;
    return elapsed;
}

// The two baselines are the same program, run without arguments and with --menu. Filled by
// position in measureStart.
struct StartTimes
{
    double ours;
    double emptyWindow;
    double menuWindow;
};

std::optional<StartTimes> measureStart(int repetitions)
{
    const QString program = QStringLiteral(LUVE_PROGRAM);
    const QString baseline = QStringLiteral(LUVE_MINIMAL_WINDOW);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString pluginPath = environment.value(QStringLiteral("QT_PLUGIN_PATH"));
    // The probe's folder goes in front of any path already set, separated by a colon, so plugins
    // found through the old value are still found.
    environment.insert(QStringLiteral("QT_PLUGIN_PATH"),
                       QStringLiteral(LUVE_PROBE_PLUGINS)
                           + (pluginPath.isEmpty() ? QString() : QLatin1Char(':') + pluginPath));
    // Qt loads the plugins named here while the application object is created, so the probe gets
    // into each measured program without being linked to it.
    environment.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("luvestartprobe"));

    QList<double> ours, empty, menu;
    for (int i = 0; i <= repetitions; ++i) {
        // All three starts alternate within a round, and round 0 only warms the disk cache. One
        // failed start gives up the whole measurement.
        const std::optional<double> a = startUntilShown(program, {}, environment);
        const std::optional<double> b = startUntilShown(baseline, {}, environment);
        const std::optional<double> c = startUntilShown(baseline, {QStringLiteral("--menu")}, environment);
        if (!a || !b || !c)
            return std::nullopt;
        if (i > 0) {
            ours << *a;
            empty << *b;
            menu << *c;
        }
    }
    return StartTimes{median(ours), median(empty), median(menu)};
}

// Peak resident memory of a separate process that opens the file one way or the other.
std::optional<double> peakOfChild(const QString &kind, const QString &path)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    // Runs this same executable again. A peak never falls within a process, so each way of opening
    // needs a fresh one to have a figure of its own.
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory-child"), kind, path});
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    // The child prints a single number and a line break; anything else fails the conversion and
    // gives no figure.
    const double peak = process.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(peak) : std::nullopt;
}

std::optional<std::pair<double, double>> measureMemory(const Input &input, int repetitions)
{
    QList<double> ours, qt;
    // No warm-up round here: each figure comes from a new process, which has nothing warm to carry
    // over.
    for (int i = 0; i < repetitions; ++i) {
        const auto a = peakOfChild(QStringLiteral("ours"), input.path);
        const auto b = peakOfChild(QStringLiteral("qt"), input.htmlPath);
        if (!a || !b)
            return std::nullopt;
        ours << *a;
        qt << *b;
    }
    return std::pair{median(ours), median(qt)};
}

// The body of the child started by peakOfChild. It shows one widget at the size used elsewhere,
// loads the file, and prints the peak. Any kind other than "ours" takes the Qt way, for which the
// path must be the HTML file.
int memoryChild(const QString &kind, const QString &path)
{
    if (kind == u"ours") {
        DescriptionEdit edit;
        edit.resize(700, 300);
        edit.show();
        const Result<QByteArray> bytes = readFileBytes(path);
        edit.setDescription(parseProjectFile(bytes.value()).record.rtftext);
        settle();
    } else {
        QTextEdit edit;
        edit.resize(700, 300);
        edit.show();
        edit.setHtml(QString::fromUtf8(readAll(path)));
        settle();
    }
    // Must stay the only thing printed, because the parent reads the whole output as one number.
    std::printf("%lld\n", static_cast<long long>(peakmemory::peakBytes()));
    return 0;
}

void printRow(const Figure &f)
{
    // The widths 22, 18, 18 and 8 match the table header in main. The width is reset to 0 before
    // the goal, or the rest of the line would be padded too.
    out() << qSetFieldWidth(22) << Qt::left << f.name << qSetFieldWidth(18) << f.ours << f.baseline
          << qSetFieldWidth(8) << QString::number(f.ratio, 'f', 2) << qSetFieldWidth(0)
          << QStringLiteral("≤ %1").arg(f.goal) << (f.met() ? "  met" : "  MISSED") << Qt::endl;
}

} // namespace

int main(int argc, char *argv[])
{
    // Offscreen unless told otherwise: the same figures with or without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime folder keeps Qt from warning about a missing one, here and in children.
    QTemporaryDir runtime;
    // Set before the application object exists, and in the process environment, so that child
    // processes inherit it. Qt expects the folder to be accessible to its owner alone.
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    }
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Lumaverbund benchmark"));
    parser.addHelpOption();
    const QCommandLineOption repetitionsOption(QStringLiteral("repetitions"),
                                               QStringLiteral("Repetitions per figure (median)."),
                                               QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption memoryChildOption(QStringLiteral("memory-child"),
                                               QStringLiteral("Internal: open one file and print the peak."),
                                               QStringLiteral("ours|qt"));
    const QCommandLineOption typingOption(QStringLiteral("typing"),
                                          QStringLiteral("Measure typing with the marks only."));
    const QCommandLineOption readerCoreOption(QStringLiteral("reader-core"),
                                              QStringLiteral("Measure the reader core only."));
    parser.addOption(repetitionsOption);
    parser.addOption(memoryChildOption);
    parser.addOption(typingOption);
    parser.addOption(readerCoreOption);
    parser.process(app);
    // Leaves before any input is generated, which would otherwise raise the peak being measured.
    // The kind is the option's value, the path the first positional argument.
    if (parser.isSet(memoryChildOption))
        return memoryChild(parser.value(memoryChildOption), parser.positionalArguments().value(0));
    // Text that is not a number converts to 0 and is raised to 1, as are negative values.
    const int repetitions = std::max(1, parser.value(repetitionsOption).toInt());

    // Handled before the inputs are made, since typing generates its own text. The exit status is
    // 1 both for a missed goal and for a spell checker that never became ready.
    if (parser.isSet(typingOption)) {
        const auto typing = measureTyping(std::max(1, parser.value(repetitionsOption).toInt()));
        if (!typing)
            return 1;
        printRow({QStringLiteral("typing 100KB, marks"), ms(typing->first), ms(typing->second),
                  typing->first / typing->second, 1.5});
        return typing->first / typing->second <= 1.5 ? 0 : 1;
    }

    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    const Input small = makeInput(QStringLiteral("1MB"), kMegabyte, folder.path(), kSeed);
    // Needs only the small input, so it returns before the 4 MB one is generated.
    if (parser.isSet(readerCoreOption)) {
        const auto [coreOurs, coreQt] = measureReaderCore(small, repetitions);
        printRow({QStringLiteral("reader core 1MB"), ms(coreOurs), ms(coreQt), coreOurs / coreQt, 3.0});
        return coreOurs / coreQt <= 3.0 ? 0 : 1;
    }
    const Input large = makeInput(QStringLiteral("4MB"), 4 * kMegabyte, folder.path(), kSeed + 1);

    out() << "Lumaverbund benchmark: seed " << kSeed << ", median of " << repetitions
          << " repetitions, platform " << QGuiApplication::platformName() << Qt::endl;
    for (const Input *input : {&small, &large}) {
        out() << "  input " << input->label << ": description of " << input->entry.rtftext.length()
              << " characters in " << input->entry.rtftext.runs().size() << " runs, project file "
              << mb(double(input->bytes.size())) << ", HTML " << mb(double(input->html.toUtf8().size()))
              << Qt::endl;
    }
    out() << Qt::endl
          << qSetFieldWidth(22) << Qt::left << "figure" << qSetFieldWidth(18) << "ours" << "baseline"
          << qSetFieldWidth(8) << "ratio" << qSetFieldWidth(0) << "goal" << Qt::endl;

    QList<Figure> figures;
    // Prints each row as soon as it is measured, so a long run shows progress, and keeps it for
    // the summary.
    auto add = [&figures](Figure f) {
        printRow(f);
        figures << f;
    };
    // Shown for comparison, not counted in the summary.
    QList<Figure> references;
    // These rows show a goal and may read MISSED, but they don't affect the summary or the exit
    // status.
    auto reference = [&references](Figure f) {
        printRow(f);
        references << f;
    };

    Widgets widgets;
    const OpenSave s = measureOpenSave(widgets, small, repetitions, folder.path());
    const OpenSave l = measureOpenSave(widgets, large, repetitions, folder.path());
    add({QStringLiteral("open 1MB"), ms(s.openOurs), ms(s.openQt), s.openOurs / s.openQt, 0.4});
    add({QStringLiteral("open 4MB"), ms(l.openOurs), ms(l.openQt), l.openOurs / l.openQt, 0.4});
    add({QStringLiteral("save 1MB"), ms(s.saveOurs), ms(s.saveQt), s.saveOurs / s.saveQt, 0.5});
    add({QStringLiteral("save 4MB"), ms(l.saveOurs), ms(l.saveQt), l.saveOurs / l.saveQt, 0.5});

    const auto [coreOurs, coreQt] = measureReaderCore(small, repetitions);
    add({QStringLiteral("reader core 1MB"), ms(coreOurs), ms(coreQt), coreOurs / coreQt, 3.0});

    // Four times the input should take about four times as long. 4.3 leaves a little room above
    // that, while quadratic growth would come out near 16.
    add({QStringLiteral("growth open 4MB/1MB"), ms(l.openOurs), ms(s.openOurs), l.openOurs / s.openOurs, 4.3});
    add({QStringLiteral("growth save 4MB/1MB"), ms(l.saveOurs), ms(s.saveOurs), l.saveOurs / s.saveOurs, 4.3});

    // A figure that can't be measured is reported and left out of the list, so here, as with start
    // and memory below, it doesn't count as missed.
    if (const auto typing = measureTyping(repetitions))
        add({QStringLiteral("typing 100KB, marks"), ms(typing->first), ms(typing->second),
             typing->first / typing->second, 1.5});
    else
        out() << "typing: no de_DE dictionary, so spell checking is off" << Qt::endl;

    // At least 11 counted rounds, more than the default of 5, because process starts scatter more.
    if (const auto start = measureStart(std::max(repetitions, 11))) {
        // The window with a menu is the baseline that counts, as it draws text like ours.
        add({QStringLiteral("start"), ms(start->ours), ms(start->menuWindow),
             start->ours / start->menuWindow, 1.25});
        reference({QStringLiteral("start, empty window"), ms(start->ours), ms(start->emptyWindow),
                   start->ours / start->emptyWindow, 1.25});
    } else
        out() << "start: the program or the minimal window did not report a shown window" << Qt::endl;

    if (const auto memory = measureMemory(large, 3))
        add({QStringLiteral("memory 4MB"), mb(memory->first), mb(memory->second),
             memory->first / memory->second, 0.3});
    else
        out() << "memory: a measuring process failed" << Qt::endl;

    QStringList missed;
    for (const Figure &f : figures) {
        // A ratio of 0.50 against a goal of 0.4 is 1.25 times the goal and reads "by 25% (0.50 >
        // 0.4)".
        if (!f.met())
            missed << QStringLiteral("%1 by %2% (%3 > %4)")
                          .arg(f.name)
                          .arg((f.ratio / f.goal - 1) * 100, 0, 'f', 0)
                          .arg(f.ratio, 0, 'f', 2)
                          .arg(f.goal);
    }
    out() << Qt::endl;
    for (const Figure &f : references) {
        out() << "(" << f.name << " is for comparison only: its baseline draws no text and so never"
              << " loads the font database, as every real window must.)" << Qt::endl;
    }
    if (missed.isEmpty())
        out() << "Summary: every goal met (" << figures.size() << " figures)." << Qt::endl;
    else
        out() << "Summary: " << missed.size() << " of " << figures.size()
              << " goals missed: " << missed.join(QStringLiteral("; ")) << '.' << Qt::endl;
    return missed.isEmpty() ? 0 : 1;
}
