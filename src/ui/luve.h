#pragma once
#include <QMainWindow>
namespace luve {
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
};
} // namespace luve
