#include "ui/infof.h"
namespace luve {
Tinfo::Tinfo(QWidget *parent) : QDialog(parent) {}
} // namespace luve
