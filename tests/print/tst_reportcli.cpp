// `lumaverbund-cli report`: the report of a project file as text and as PDF.

#include "pdftext.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kProjectFile = QStringLiteral(LUVE_FIXTURES "/print/bericht.txt");
// The report of bericht.txt after its dated header line.
const QString kExpectedText = QStringLiteral(LUVE_FIXTURES "/print/bericht.expected.txt");

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

Run runCli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(LUVE_CLI), arguments);
    Run run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

QString headerFor(const QDate &date)
{
    return QStringLiteral("Lumaverbund ") + QLocale::system().toString(date, QLocale::ShortFormat);
}

} // namespace

class ReportCliTest : public QObject
{
    Q_OBJECT

private slots:
    void textIsTheReportLineForLine()
    {
        QFile expectedFile(kExpectedText);
        QVERIFY(expectedFile.open(QIODevice::ReadOnly));
        const QString expected = QString::fromUtf8(expectedFile.readAll());

        const QDate before = QDate::currentDate();
        const Run run = runCli({QStringLiteral("report"), kProjectFile, QStringLiteral("--text")});
        const QDate after = QDate::currentDate();
        QCOMPARE(run.exitCode, 0);

        const QString out = QString::fromUtf8(run.out);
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

        const std::optional<QString> pdfText = luvetest::pdfText(pdf);
        QVERIFY2(pdfText, "pdftotext (poppler-utils) could not read the PDF");
        QVERIFY(pdfText->contains(QStringLiteral("α-Strahlung")));
        QVERIFY(pdfText->contains(QStringLiteral("Ω")));
        QCOMPARE(luvetest::nonEmptyTrimmed(luvetest::trimmedLines(*pdfText)),
                 luvetest::nonEmptyTrimmed(QString::fromUtf8(text.out).split(u'\n')));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // a part of the message on stderr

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
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(ReportCliTest)
#include "tst_reportcli.moc"
