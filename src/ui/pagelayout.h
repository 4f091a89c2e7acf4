// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

#include <limits>

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace luve {

// The window is designed in pixels for a page of this size; controls anchored to the right
// or the bottom keep their distance to that edge when the window is resized.
inline constexpr QSize kPageDesignSize(748, 477);

// Values have no length limit of their own; QLineEdit's default would cut a long one.
inline constexpr int kNoLimit = std::numeric_limits<int>::max();

// Keeps children at their designed pixel positions, stretching those anchored to the right
// or bottom edge with their parent.
class Anchors : public QObject
{
public:
    Anchors(QWidget *parent, QSize designSize);

    void place(QWidget *widget, const QRect &rect, Qt::Edges edges = Qt::LeftEdge | Qt::TopEdge);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Item
    {
        QWidget *widget;
        QRect design;
        Qt::Edges edges;
    };

    void apply(const Item &item) const;

    QWidget *m_parent;
    QSize m_design;
    QList<Item> m_items;
};

// A label is placed at its designed spot but never clips its text.
QRect labelRect(QLabel *label, const QRect &rect);

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text);

// A button meant for the mouse and its Alt letter only takes no focus at all: Tab skips it,
// and clicking it leaves the focus (and the description's caret) where it was.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        bool takesFocus);

} // namespace luve
