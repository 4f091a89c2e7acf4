#pragma once
#include <QDialog>
namespace luve {
class Tinfo : public QDialog
{
    Q_OBJECT
public:
    explicit Tinfo(QWidget *parent = nullptr);
};
} // namespace luve
