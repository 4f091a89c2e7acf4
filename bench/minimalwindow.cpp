// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up baselines: the least a Qt Widgets program does to show a main window. With
// --menu the window has a menu bar with one menu and a line edit holding text, so that it
// draws text: that loads the font database, which an empty window never touches and every
// real window needs.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(769, 557);
    if (QCoreApplication::arguments().contains(QStringLiteral("--menu"))) {
        window.menuBar()->addMenu(QStringLiteral("&Datei"))->addAction(QStringLiteral("&Beenden"));
        window.setCentralWidget(new QLineEdit(QStringLiteral("Projektname")));
    }
    window.show();
    return app.exec();
}
