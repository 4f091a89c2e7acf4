// SPDX-License-Identifier: GPL-3.0-or-later
// "Drucken" in the window, through a real CUPS queue that prints into PDF files (cups-pdf).
// tests/setup-cups.sh sets the queue up and makes it the default printer; without a cups-pdf
// queue as the default printer the test is skipped, except under CI (CI=true), where it fails:
// there tools/test.sh sets the queue up, and a skip would pass without printing anything.

#include "pdftext.h"
#include "printtest.h"

#include "ui/dialogs.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <pwd.h>
#include <unistd.h>

namespace dialogs = luve::dialogs;

namespace {

// How long the queue may take to turn the job into a PDF. A wait for the file, not a limit
// the test measures.
constexpr int kJobWaitMs = 60000;

QString commandOutput(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The Out setting of a cups-pdf configuration file, empty when it has none.
QString outSetting(const QString &configPath)
{
    QFile file(configPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression outLine(QStringLiteral("^Out\\s+(\\S.*)$"));
    QString out;
    while (!file.atEnd()) {
        const QRegularExpressionMatch match =
            outLine.match(QString::fromLocal8Bit(file.readLine()).trimmed());
        if (match.hasMatch())
            out = match.captured(1).trimmed();
    }
    return out;
}

// Where cups-pdf may put this user's PDFs: LUVE_CUPS_PDF_OUT if set; otherwise the Out of
// cups-pdf.conf, of the queue's own file and cups-pdf's built-in default, with ${HOME} and
// ${USER} as cups-pdf fills them in (from the password database, not the environment).
QStringList outputFolders(const QString &queue)
{
    const QString fromEnvironment = qEnvironmentVariable("LUVE_CUPS_PDF_OUT");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};

    const passwd *user = getpwuid(getuid());
    const QString userName =
        user ? QString::fromLocal8Bit(user->pw_name) : qEnvironmentVariable("USER");
    const QString home = user ? QString::fromLocal8Bit(user->pw_dir) : QDir::homePath();
    QStringList settings = {outSetting(QStringLiteral("/etc/cups/cups-pdf.conf")),
                            outSetting(QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue)),
                            QStringLiteral("/var/spool/cups-pdf/${USER}")};
    QStringList folders;
    for (QString setting : settings) {
        if (setting.isEmpty())
            continue;
        setting.replace(QStringLiteral("${HOME}"), home)
            .replace(QStringLiteral("${USER}"), userName);
        if (!folders.contains(setting))
            folders.append(setting);
    }
    return folders;
}

struct Printed
{
    QString path;
    QString text;
};

// The PDF, written after `since`, whose text holds token, once it is complete.
std::optional<Printed> findPrintedPdf(const QStringList &folders, const QDateTime &since,
                                      const QString &token)
{
    for (const QString &folder : folders) {
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        for (const QFileInfo &file : files) {
            if (file.lastModified() < since)
                break;
            const std::optional<QString> text = luvetest::pdfText(file.absoluteFilePath());
            if (text && text->contains(token) &&
                text->contains(QStringLiteral("Ende der Projektangaben.")))
                return Printed{file.absoluteFilePath(), *text};
        }
    }
    return std::nullopt;
}

} // namespace

class PrintCupsTest : public QObject
{
    Q_OBJECT

private:
    QString m_queue;
    QStringList m_folders;

private slots:
    void initTestCase()
    {
        const bool underCi = qEnvironmentVariable("CI") == u"true";
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        QString missing;
        if (printer.isNull()) {
            missing = QStringLiteral("No default printer. tests/setup-cups.sh sets up the "
                                     "cups-pdf queue this test prints on.");
        } else {
            m_queue = printer.printerName();
            const QString device =
                commandOutput(QStringLiteral("lpstat"), {QStringLiteral("-v"), m_queue});
            if (!device.contains(QStringLiteral("cups-pdf:")))
                missing = QStringLiteral("The default printer %1 is no cups-pdf queue, and this "
                                         "test prints for real. tests/setup-cups.sh sets one up.")
                              .arg(m_queue);
        }
        if (!missing.isEmpty()) {
            if (underCi)
                QFAIL(qPrintable(missing));
            QSKIP(qPrintable(missing));
        }
        m_folders = outputFolders(m_queue);
    }

    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
    }

    void printCommandPrintsTheReport()
    {
        // Names this run's job among whatever else the folder holds. Digits only: letters such
        // as "ff" may be set as a ligature, which cups-pdf's text doesn't give back.
        const QString token = QStringLiteral("Druckprobe%1")
                                  .arg(QRandomGenerator::global()->generate64() % 1000000000000ULL);
        luve::TForm1 window;
        window.setRecord(luvetest::sampleRecord(token));

        // Whole seconds: some file systems keep no finer times.
        const QDateTime since = QDateTime::currentDateTime().addSecs(-2);
        QVERIFY(luvetest::trigger(window, "Drucken1"));
        QVERIFY2(dialogs::messages().isEmpty(), qPrintable(dialogs::messages().join(u'\n')));

        std::optional<Printed> printed;
        QDeadlineTimer deadline(kJobWaitMs);
        while (!(printed = findPrintedPdf(m_folders, since, token)) && !deadline.hasExpired())
            QTest::qWait(250);
        QVERIFY2(
            printed,
            qPrintable(QStringLiteral("No PDF of the job in %1 (see /var/log/cups/cups-pdf-%2_log "
                                      "and lpstat -o)")
                           .arg(m_folders.join(QStringLiteral(", ")), m_queue)));

        // cups-pdf's PDFs keep Latin text only, and no ligatures ("ff" in "Veröffentlichungen");
        // Greek is checked in the PDF Qt writes itself.
        const QStringList lines = luvetest::trimmedLines(printed->text);
        for (const QString &expected :
             {QStringLiteral("Fachbereich: 07"), QStringLiteral("Institutskennbuchstaben: PH"),
              QStringLiteral("Arbeitsbereichskennbuchstaben: QO"),
              QStringLiteral("Projektnummer: 42"),
              QStringLiteral("Drittmittelgeber: Deutsche Forschungsgemeinschaft"),
              QStringLiteral("Projektbezeichnung: ") + token,
              QStringLiteral("Angaben zum Projekt:"),
              QStringLiteral("Sachregister-Einträge zum Projekt:"), QStringLiteral("Kristalloptik"),
              QStringLiteral("Wellenleiter"), QStringLiteral("Beteiligte Wissenschaftler:"),
              QStringLiteral("Prof. Dr. Erika Mustermann"), QStringLiteral("Mustermann, E."),
              QStringLiteral("Licht im Kristall, Berlin, 2004"),
              QStringLiteral("Ende der Projektangaben.")})
            QVERIFY2(lines.contains(expected),
                     qPrintable(expected + QStringLiteral(" missing in:\n") + printed->text));
        QVERIFY(lines.first().startsWith(QStringLiteral("Lumaverbund ")));
        // cups-pdf names the file after the job's title.
        QVERIFY2(QFileInfo(printed->path).fileName().startsWith(QStringLiteral("Lumaverbund")),
                 qPrintable(printed->path));
        QVERIFY(printed->text.contains(QStringLiteral("Wirkung")));

        QFile::remove(printed->path);
    }
};

QTEST_MAIN(PrintCupsTest)
#include "tst_printcups.moc"
