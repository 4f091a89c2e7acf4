// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pagelayout.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace luve {

Anchors::Anchors(QWidget *parent, QSize designSize)
    : QObject(parent), m_parent(parent), m_design(designSize)
{
    parent->installEventFilter(this);
}

void Anchors::place(QWidget *widget, const QRect &rect, Qt::Edges edges)
{
    m_items.append({widget, rect, edges});
    apply(m_items.constLast());
}

bool Anchors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parent && event->type() == QEvent::Resize) {
        for (const Item &item : std::as_const(m_items))
            apply(item);
    }
    return false;
}

void Anchors::apply(const Item &item) const
{
    const int dx = m_parent->width() - m_design.width();
    const int dy = m_parent->height() - m_design.height();
    QRect r = item.design;
    if (item.edges & Qt::RightEdge) {
        if (item.edges & Qt::LeftEdge)
            r.setWidth(qMax(0, r.width() + dx));
        else
            r.moveLeft(r.left() + dx);
    }
    if (item.edges & Qt::BottomEdge) {
        if (item.edges & Qt::TopEdge)
            r.setHeight(qMax(0, r.height() + dy));
        else
            r.moveTop(r.top() + dy);
    }
    item.widget->setGeometry(r);
}

QRect labelRect(QLabel *label, const QRect &rect)
{
    const QSize hint = label->sizeHint();
    return {rect.x(), rect.y(), qMax(rect.width(), hint.width()),
            qMax(rect.height(), hint.height())};
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        bool takesFocus)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    return button;
}

} // namespace luve
