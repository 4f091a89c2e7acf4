// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

namespace luve {

// Whom to ask about the program. Fixed texts, one button; each Info click makes a new one.
class Tinfo : public QDialog
{
    Q_OBJECT

public:
    explicit Tinfo(QWidget *parent = nullptr);

public slots:
    void Button1Click();
};

} // namespace luve
