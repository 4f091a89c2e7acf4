#include "ui/luve.h"
#include <QApplication>
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    luve::TForm1 w;
    w.show();
    return app.exec();
}
