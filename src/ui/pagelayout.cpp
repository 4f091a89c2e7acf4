// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pagelayout.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace luve {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    // By default QLabel guesses the format, and text that looks like HTML would be rendered as
    // markup instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        bool takesFocus)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Keeps Enter in a dialog from pressing this button just because Qt made it auto-default.
    button->setAutoDefault(false);
    button->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    return button;
}

} // namespace luve
