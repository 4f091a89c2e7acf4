// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the manual's pictures of the window: opens a project file in the main window, drawn
// offscreen, and saves each of its four pages as a PNG.
//
//   handbuch-bilder PROJECT_FILE OUTPUT_FOLDER
//
// The target handbuch-bilder-machen runs it on the example entry beside this file and writes
// into this folder. Offscreen, in the Fusion style, without a dictionary and with settings
// of its own, the pictures come out the same on every machine with the same fonts.
#include "ui/helpwindow.h"
#include "ui/luve.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "handbuch-bilder: no temporary folder\n");
        return 1;
    }
    // No spelling marks, no recent files, no settings of whoever runs it.
    qputenv("LUMAVERBUND_DICTIONARY_PATH", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(home.filePath(QStringLiteral("etc"))));
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: handbuch-bilder PROJECT_FILE OUTPUT_FOLDER\n");
        return 2;
    }

    luve::TForm1 window(nullptr, luve::PageBuilding::AtOnce);
    window.show();
    if (!window.laden(arguments.at(1))) {
        std::fprintf(stderr, "handbuch-bilder: %s is no project file\n",
                     qPrintable(arguments.at(1)));
        return 1;
    }
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    const char *const names[] = {"projekt", "projektbeschreibung", "wissenschaftler",
                                 "veroeffentlichungen"};
    const QDir out(arguments.at(2));
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        // The first cell of a grid, not the caret of a field, is what a reader looks for.
        pages->currentWidget()->setFocus();
        QCoreApplication::processEvents();
        const QString path =
            out.filePath(QStringLiteral("fenster-%1.png").arg(QLatin1StringView(names[page])));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "handbuch-bilder: can't write %s\n", qPrintable(path));
            return 1;
        }
        QTextStream(stdout) << path << '\n';
    }

    // The help window on a page with a table.
    luve::HelpWindow *help = luve::showManual(&window, QStringLiteral("de"));
    if (!help)
        return 1;
    help->resize(760, 560);
    help->browser()->setSource(
        help->startPage().resolved(QUrl(QStringLiteral("formatierung.html"))));
    QCoreApplication::processEvents();
    const QString path = out.filePath(QStringLiteral("handbuch.png"));
    if (!help->grab().save(path)) {
        std::fprintf(stderr, "handbuch-bilder: can't write %s\n", qPrintable(path));
        return 1;
    }
    QTextStream(stdout) << path << '\n';
    return 0;
}
