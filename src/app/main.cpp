// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/caption.h"
#include "ui/lazyicon.h"
#include "ui/luve.h"
#include "ui/startup.h"
#include "ui/windowsettings.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The user's settings (the recently opened files), the personal word list and the recovery
    // copies live under these names.
    QApplication::setOrganizationName(luve::kTitle);
    QApplication::setOrganizationDomain(QStringLiteral("uni-talbrunn.de"));
    QApplication::setApplicationName(luve::kTitle);
    QApplication::setApplicationVersion(QStringLiteral(LUVE_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("lumaverbund"));
    QApplication::setWindowIcon(
        luve::lazyIcon(QStringLiteral(":/lumaverbund/lumaverbund.png"), QSize(128, 128)));
    luve::installGermanTranslations(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Projekteintrag für den Forschungsbericht"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("datei"),
                                 QStringLiteral("Projektdatei, die beim Start geöffnet wird"),
                                 QStringLiteral("[datei]"));
    parser.process(app);
    luve::loadWindowSettings();

    // Only the first page is built before the window is on screen; the others follow at once.
    luve::TForm1 window(nullptr, luve::PageBuilding::WhenNeeded);
    luve::openAtStart(window, parser.positionalArguments());
    return app.exec();
}
