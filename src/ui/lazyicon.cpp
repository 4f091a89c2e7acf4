// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/lazyicon.h"

#include <QIconEngine>

namespace luve {

namespace {

class LazyIconEngine : public QIconEngine
{
public:
    LazyIconEngine(const QString &path, QSize size) : m_path(path), m_size(size) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    // The sizes here are in device pixels already: the loaded icon must not scale again.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return loaded().pixmap(size, 1.0, mode, state);
    }

    // What the loaded icon would answer: its one picture, shrunk to fit, never enlarged.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        QSize actual = m_size;
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (mode == QIcon::Normal && state == QIcon::Off)
            return {m_size};
        return {};
    }

    QIconEngine *clone() const override { return new LazyIconEngine(*this); }

private:
    const QIcon &loaded()
    {
        if (m_icon.isNull())
            m_icon = QIcon(m_path);
        return m_icon;
    }

    QString m_path;
    QSize m_size;
    QIcon m_icon;
};

} // namespace

QIcon lazyIcon(const QString &path, QSize size)
{
    return QIcon(new LazyIconEngine(path, size));
}

} // namespace luve
