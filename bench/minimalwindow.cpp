// The start-up baseline: the least a Qt Widgets program does to show a main window.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(769, 557);
    window.show();
    return app.exec();
}
