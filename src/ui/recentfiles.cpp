// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/recentfiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace luve {

namespace {

const QString kKey = QStringLiteral("zuletztGeoeffnet");

QString canonical(const QString &path)
{
    // Makes the path absolute and resolves "." and ".." in the text alone, so "/a/../b.x" and
    // "/b.x" are one entry. The file needn't exist, and symbolic links are not followed.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

RecentFiles::RecentFiles(QMenu *menu) : QObject(menu), m_menu(menu)
{
    refresh();
}

QStringList RecentFiles::files() const
{
    QStringList files;
    // Settings edited by hand may hold anything; blanks and repeats are left out.
    for (const QString &path : QSettings().value(kKey).toStringList()) {
        if (!path.isEmpty() && !files.contains(path))
            files.append(path);
    }
    return files.mid(0, kMaximum);
}

void RecentFiles::store(const QStringList &files)
{
    QSettings settings;
    if (files.isEmpty())
        settings.remove(kKey);
    else
        settings.setValue(kKey, files);
    // Written out at once, so that other windows and refresh() below read the new list.
    settings.sync();
    refresh();
}

void RecentFiles::add(const QString &path)
{
    const QString file = canonical(path);
    QStringList list = files();
    // Removed before it is prepended, so a known file moves to the top instead of appearing twice.
    list.removeAll(file);
    list.prepend(file);
    store(list.mid(0, kMaximum));
}

void RecentFiles::remove(const QString &path)
{
    QStringList list = files();
    list.removeAll(canonical(path));
    // The settings may hold a path in another spelling than canonical() gives, so the path as
    // passed is removed too.
    list.removeAll(path);
    store(list);
}

void RecentFiles::clear()
{
    store({});
}

void RecentFiles::refresh()
{
    // An entry may be the one whose click is running right now: it goes once that is done.
    for (QAction *old : m_menu->actions()) {
        m_menu->removeAction(old);
        // Only actions the menu owns are deleted; others are just taken out of it.
        if (old->parent() == m_menu)
            old->deleteLater();
    }
    const QStringList list = files();
    int number = 0;
    for (const QString &path : list) {
        ++number;
        QString shown = QDir::toNativeSeparators(path);
        // A single "&" would mark a shortcut letter and vanish from the name: "R&D" needs "R&&D"
        // to show correctly.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Both values go into one arg() call, so a "%1" or "%2" within a path is not replaced. The
        // "&" makes the number the entry's shortcut.
        QAction *action =
            m_menu->addAction(QStringLiteral("&%1 %2").arg(QString::number(number), shown));
        action->setObjectName(QStringLiteral("ZuletztDatei%1").arg(number));
        connect(action, &QAction::triggered, this, [this, path] { emit fileChosen(path); });
    }
    if (!list.isEmpty()) {
        m_menu->addSeparator();
        QAction *clearAction = m_menu->addAction(tr("Liste &leeren"));
        clearAction->setObjectName(QStringLiteral("ZuletztLeeren"));
        connect(clearAction, &QAction::triggered, this, &RecentFiles::clear);
    }
    // An empty list greys out the menu's own entry, so no empty menu opens.
    m_menu->menuAction()->setEnabled(!list.isEmpty());
}

} // namespace luve
