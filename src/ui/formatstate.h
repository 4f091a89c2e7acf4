// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "markup/description.h"

#include <QList>
#include <QObject>

#include <functional>

class QAbstractButton;
class QAction;

namespace luve {

class DescriptionEdit;

// Keeps the checkable formatting buttons and menu items showing the format that the
// description reports at its cursor (for a selection: what the commands read), as the cursor
// moves, the text changes or a command runs. What a click does is the command's own business;
// the checked state is only ever set from the description.
class FormatState : public QObject
{
    Q_OBJECT

public:
    explicit FormatState(DescriptionEdit *edit);

    // button and action (either may be null) show isOn for the attributes at the cursor.
    void bind(const std::function<bool(const CharAttrs &)> &isOn, QAbstractButton *button,
              QAction *action);

public slots:
    void refresh();

private:
    struct Binding
    {
        std::function<bool(const CharAttrs &)> isOn;
        QAbstractButton *button;
        QAction *action;
    };

    DescriptionEdit *m_edit;
    QList<Binding> m_bindings;
};

} // namespace luve
