// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QMenu;

namespace luve {

// The files opened or saved last, newest first, kept in the user's settings so that they
// survive the program and are shared by all its windows. The list fills a menu; choosing an
// entry emits fileChosen.
class RecentFiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaximum = 8;

    // menu is filled now and whenever its list may have changed (see refresh()).
    explicit RecentFiles(QMenu *menu);

    QStringList files() const;
    void add(const QString &path); // to the top; an earlier entry of the same file goes
    void remove(const QString &path);
    void clear();

public slots:
    // Reads the list again (another window may have changed it) and rebuilds the menu.
    void refresh();

signals:
    void fileChosen(const QString &path);

private:
    void store(const QStringList &files);

    QMenu *m_menu;
};

} // namespace luve
