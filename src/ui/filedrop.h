// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

namespace luve {

// Lets one local file be dropped anywhere on a window, its text fields included: the drag is
// taken before any control sees it (a text field would insert the file's name), and opening
// runs once the drop is over, so that its questions don't hold up the program it came from.
class FileDrop : public QObject
{
public:
    FileDrop(QWidget *window, std::function<void(const QString &)> open);

    // The local file a drag carries, or empty when it carries anything else or several.
    static QString droppedFile(const QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void(const QString &)> m_open;
};

} // namespace luve
