// SPDX-License-Identifier: GPL-3.0-or-later
// The window's print commands where no printer can be reached: "Drucken" says so and
// changes nothing; "Als PDF speichern..." writes the report.

#include "pdftext.h"
#include "printtest.h"

#include "print/printer.h"
#include "print/report.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

namespace dialogs = luve::dialogs;

class PrintWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
    }

    // Printing leaves the entry, the description's look and the clipboard as they were.
    void printWithoutPrinterSaysSoAndChangesNothing()
    {
        luve::TForm1 window;
        const luve::ProjectRecord record = luvetest::sampleRecord(QStringLiteral("Kristalle"));
        window.setRecord(record);
        const QString html = luvetest::descriptionHtml(window);
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher kopiert"));

        QVERIFY(luvetest::trigger(window, "Drucken1"));

        QVERIFY2(dialogs::lastMessage().contains(QStringLiteral("kein Standarddrucker")),
                 qPrintable(dialogs::lastMessage()));
        QCOMPARE(dialogs::messages().size(), 1);
        QCOMPARE(window.record(), record);
        QCOMPARE(luvetest::descriptionHtml(window), html);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher kopiert"));
    }

    void printReportWithoutPrinter()
    {
        const auto report = luve::buildReport({}, QDate(2004, 12, 13));
        const luve::Result<void> printed = luve::printReport(*report);
        QVERIFY(!printed.ok());
        QVERIFY2(
            printed.error().startsWith(QStringLiteral("Es ist kein Standarddrucker eingerichtet.")),
            qPrintable(printed.error()));
    }

    void pdfThroughTheWindow()
    {
        luve::TForm1 window;
        const luve::ProjectRecord record = luvetest::sampleRecord(QStringLiteral("Kristalle"));
        window.setRecord(record);
        const QString html = luvetest::descriptionHtml(window);
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher kopiert"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bericht.pdf"));
        dialogs::setNextFileName(path);
        const QDate today = QDate::currentDate();
        QVERIFY(luvetest::trigger(window, "AlsPdf1"));
        QVERIFY2(dialogs::messages().isEmpty(), qPrintable(dialogs::messages().join(u'\n')));

        const std::optional<QString> text = luvetest::pdfText(path);
        QVERIFY2(text, "no PDF, or pdftotext (poppler-utils) could not read it");
        QVERIFY(text->contains(QStringLiteral("Die Wirkung von α-Strahlen.")));
        // Line for line the report; only the date of the header may differ around midnight.
        QCOMPARE(luvetest::nonEmptyTrimmed(luvetest::trimmedLines(*text)).mid(1),
                 luvetest::nonEmptyTrimmed(luve::reportLines(record, today)).mid(1));
        QVERIFY(text->startsWith(QStringLiteral("Lumaverbund ")));

        QCOMPARE(window.record(), record);
        QCOMPARE(luvetest::descriptionHtml(window), html);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher kopiert"));
    }
};

int main(int argc, char *argv[])
{
    // No CUPS server, no printer named in the environment, no lpoptions of the user's own:
    // this process sees no printer at all, whatever the machine has.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());

    QApplication app(argc, argv);
    PrintWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_printwindow.moc"
