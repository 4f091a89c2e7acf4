#include "ui/luve.h"
namespace luve {
TForm1::TForm1(QWidget *parent) : QMainWindow(parent) {}
} // namespace luve
