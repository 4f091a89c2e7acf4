// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheelguard.h"

#include <QComboBox>
#include <QEvent>
#include <QObject>

namespace luve {

namespace {

class WheelGuard : public QObject
{
public:
    using QObject::QObject;

    static WheelGuard *instance()
    {
        static auto *guard = new WheelGuard;
        return guard;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *combo = qobject_cast<QComboBox *>(watched);
        if (!combo || combo->hasFocus())
            return false;
        // Ignored and not delivered: the application hands a wheel from the mouse on to the
        // parent, as it does for a widget that has no use for the wheel.
        event->ignore();
        return true;
    }
};

} // namespace

void guardWheel(QComboBox *combo)
{
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->removeEventFilter(WheelGuard::instance());
    combo->installEventFilter(WheelGuard::instance());
}

void guardWheelIn(QWidget *root)
{
    for (QComboBox *combo : root->findChildren<QComboBox *>())
        guardWheel(combo);
}

} // namespace luve
