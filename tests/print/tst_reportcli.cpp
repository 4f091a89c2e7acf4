// SPDX-License-Identifier: GPL-3.0-or-later
// `lumaverbund-cli report`: the report of a project file as text and as PDF.

#include "pdftext.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the command-line program in a process of its own and checks what it leaves behind: exit
// code, standard output, standard error and the PDF files it writes. Each test hands its arguments
// to runCli and judges the Run it gets back. The text report is held against a stored expected
// text, and the PDF report against the text report, so the two forms are tied to one reference. A
// generated entry of great length and a table of failing calls complete the checks.
const QString kProjectFile = QStringLiteral(LUVE_FIXTURES "/print/bericht.txt");
// The report of bericht.txt after its dated header line.
const QString kExpectedText = QStringLiteral(LUVE_FIXTURES "/print/bericht.expected.txt");

struct Run
{
    // runCli leaves it at -1 when the program doesn't start or crashes. The tests expect 0, 1 or
    // 2, so such a run fails at their check of the exit code.
    int exitCode = -1;
    // Kept as raw bytes, which the tests decode as UTF-8; messages on stderr are decoded in the
    // local encoding instead.
    QByteArray out;
    QString err;
};

// Waits for the end of the program before it reads anything. QProcess buffers both channels
// meanwhile, so long output can't block the program.
Run runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(LUVE_CLI), arguments);
    Run run;
    // No limit of its own: the test's time limit bounds it, and a sanitized build, several
    // times slower on the long entry, gets a longer one.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// German whatever the locale the test runs in: "Lumaverbund 17.12.26".
QString headerFor(const QDate &date)
{
    return QStringLiteral("Lumaverbund ") + date.toString(QStringLiteral("dd.MM.yy"));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot whose name ends in
// _data runs before its namesake, which is then called once for each row.
class ReportCliTest : public QObject
{
    Q_OBJECT

private slots:
    void textIsTheReportLineForLine()
    {
        QFile expectedFile(kExpectedText);
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        const QString expected = QString::fromUtf8(expectedFile.readAll());

        // The day is taken before and after the run, since midnight may pass in between. If before
        // is 17.12.26 and after is 18.12.26, a header with either date passes.
        const QDate before = QDate::currentDate();
        const Run run = runCli({QStringLiteral("report"), kProjectFile, QStringLiteral("--text")});
        const QDate after = QDate::currentDate();
        QCOMPARE(run.exitCode, 0);

        const QString out = QString::fromUtf8(run.out);
        // Only the header line changes from day to day, so it is split off here. Without a line
        // feed indexOf gives -1, and both left(-1) and mid(0) then return the whole output.
        const qsizetype headerEnd = out.indexOf(u'\n');
        const QString header = out.left(headerEnd);
        QVERIFY2(header == headerFor(before) || header == headerFor(after), qPrintable(header));
        QCOMPARE(out.mid(headerEnd + 1), expected);
    }

    void pdfHoldsTheSameReport()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("bericht.pdf"));
        const Run written =
            runCli({QStringLiteral("report"), kProjectFile, QStringLiteral("-o"), pdf});
        QVERIFY2(written.exitCode == 0, qPrintable(written.err));
        const Run text = runCli({QStringLiteral("report"), kProjectFile, QStringLiteral("--text")});
        QCOMPARE(text.exitCode, 0);

        // The QVERIFY2 that follows leaves the test when there is no value, so the dereferences
        // further down are reached only with a text.
        const std::optional<QString> pdfText = luvetest::pdfText(pdf);
        QVERIFY2(pdfText, "pdftotext (poppler-utils) could not read the PDF");
        // The two Greek strings are looked for by themselves first, so that a lost glyph is
        // reported as such and not as a difference between two long lists.
        QVERIFY(pdfText->contains(QStringLiteral("α-Strahlung")));
        QVERIFY(pdfText->contains(QStringLiteral("Ω")));
        // The page layout moves text and adds blank lines. Both sides go through the same
        // reduction, which leaves the wording and order of the lines to be compared.
        QCOMPARE(luvetest::nonEmptyTrimmed(luvetest::trimmedLines(*pdfText)),
                 luvetest::nonEmptyTrimmed(QString::fromUtf8(text.out).split(u'\n')));
    }

    // A description of 170,000 lines: laid out at the PDF's resolution of old it
    // would have overflowed after some 2,800 pages and given a one-page report with exit 0.
    // Report and book must hold it whole, to its last line.
    void longEntryPrintsWhole()
    {
        constexpr int kLines = 170000;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QByteArray file = "<FB>07</FB>\r\n<IN>ab</IN>\r\n<AB>cd</AB>\r\n<IND>98</IND>\r\n"
                          "<PRO>Viele Zeilen</PRO>\r\n<INH>";
        // Each line but the last ends in "<p>" and a line break. So "Zeile 169999<p>" is the last
        // line with a tag, and "Zeile 170000" is followed directly by the closing tag.
        for (int i = 1; i <= kLines; ++i)
            file += "Zeile " + QByteArray::number(i) + (i < kLines ? "<p>\r\n" : "");
        file += "</INH>\r\n<SR>Zeilen</SR>\r\n<ENDE>\r\n";
        // The project file gets a folder of its own, because compile is given the whole folder.
        // Both PDFs are written one level above it and so don't mix with the input.
        QDir(dir.path()).mkdir(QStringLiteral("in"));
        QFile project(dir.filePath(QStringLiteral("in/Lu07abcd98.txt")));
        QVERIFY(project.open(QIODevice::WriteOnly));
        project.write(file);
        project.close();

        // Takes the text from page pages - 3 on, which is the last four pages: of 3400 pages, 3397
        // to 3400. If the text can't be read, the result is empty and the searches in it fail.
        auto lastPages = [](const QString &pdf, int pages) {
            return luvetest::pdfText(pdf, {QStringLiteral("-f"), QString::number(pages - 3)})
                .value_or(QString());
        };
        const QString report = dir.filePath(QStringLiteral("bericht.pdf"));
        Run run =
            runCli({QStringLiteral("report"), project.fileName(), QStringLiteral("-o"), report});
        QCOMPARE(run.exitCode, 0);
        int pages = luvetest::pdfPageCount(report);
        // A loose lower bound: 170000 / 100 = 1700, so the check fails if a page would have to
        // hold 100 lines or more on average.
        QVERIFY2(pages > kLines / 100, qPrintable(QString::number(pages)));
        QString end = lastPages(report, pages);
        // The report shows the markup as it was typed, so the tag is part of the text looked for.
        // The last line has none, hence the line before it.
        QVERIFY2(end.contains(QStringLiteral("Zeile %1<p>").arg(kLines - 1)), qPrintable(end));
        QVERIFY2(end.contains(QStringLiteral("Ende der Projektangaben.")), qPrintable(end));

        const QString book = dir.filePath(QStringLiteral("buch.pdf"));
        run = runCli({QStringLiteral("compile"), dir.filePath(QStringLiteral("in")),
                      QStringLiteral("-o"), book});
        QCOMPARE(run.exitCode, 0);
        pages = luvetest::pdfPageCount(book);
        QVERIFY2(pages > kLines / 100, qPrintable(QString::number(pages)));
        end = lastPages(book, pages);
        // The book shows the formatted text without tags, so here the very last line can be looked
        // for. The line feed makes sure that nothing follows the number.
        QVERIFY2(end.contains(QStringLiteral("Zeile %1\n").arg(kLines)), qPrintable(end));
        QVERIFY2(end.contains(QStringLiteral("Stichwortverzeichnis")), qPrintable(end));
    }

    void failures_data()
    {
        // Exit code 1 stands for a file that can't be read or written, 2 for arguments that don't
        // fit together.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // a part of the message on stderr

        // A folder that doesn't exist makes the open fail even for an account that file
        // permissions don't hold back.
        const QString missing = QStringLiteral("/nonexistent-folder/fehlt.txt");
        const QString unwritable = QStringLiteral("/nonexistent-folder/bericht.pdf");
        QTest::newRow("project file missing")
            << QStringList{QStringLiteral("report"), missing, QStringLiteral("--text")} << 1
            << missing;
        QTest::newRow("PDF can't be written")
            << QStringList{QStringLiteral("report"), kProjectFile, QStringLiteral("-o"), unwritable}
            << 1 << unwritable;
        QTest::newRow("neither -o nor --text")
            << QStringList{QStringLiteral("report"), kProjectFile} << 2 << QStringLiteral("--text");
        QTest::newRow("both -o and --text")
            << QStringList{QStringLiteral("report"), kProjectFile, QStringLiteral("--text"),
                           QStringLiteral("-o"), QStringLiteral("x.pdf")}
            << 2 << QStringLiteral("--text");
        QTest::newRow("no project file")
            << QStringList{QStringLiteral("report"), QStringLiteral("--text")} << 2
            << QStringLiteral("Projektdatei");
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run run = runCli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A failed call must leave standard output empty, so that output redirected to a file
        // can't be taken for a report.
        QVERIFY(run.out.isEmpty());
    }
};

// An application object without GUI is enough, since the PDF is laid out in the child process.
QTEST_GUILESS_MAIN(ReportCliTest)
#include "tst_reportcli.moc"
