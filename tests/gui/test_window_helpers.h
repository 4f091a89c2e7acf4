// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Shared by the main window's tests: finding controls by name and driving the window's
// questions and file dialogs without a person.

#include "ui/dialogs.h"
#include "ui/luve.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QWindow>
#include <QtTest>

namespace luvetest {

inline QString fixture(const char *name)
{
    return QDir::cleanPath(QStringLiteral(LUVE_FIXTURES "/gui/") + QLatin1StringView(name));
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QString nameOf(const char *name)
{
    return QString::fromUtf8(name);
}

inline QString nameOf(const QString &name)
{
    return name;
}

template <typename T> T *findNamed(QObject *root, const QString &name, const char *file, int line)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        QTest::qFail(qPrintable(QStringLiteral("no %1 named \"%2\"")
                                    .arg(QLatin1StringView(T::staticMetaObject.className()), name)),
                     file, line);
    return found;
}

// Runs a menu item the way a click does.
inline bool trigger(QObject *window, const char *name)
{
    auto *action = window->findChild<QAction *>(QLatin1StringView(name));
    if (!action)
        return false;
    action->trigger();
    return true;
}

// The grid has the focus, or its always-open cell editor has it on the grid's behalf.
inline bool focusIsIn(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == widget || widget->isAncestorOf(focus));
}

// The caption as the window system shows it: the title of the window's QWindow, where Qt has
// already put "*" for "[*]" while the window has unsaved changes. A window that was never shown
// has no caption on screen, which the comparison then reports.
inline QString caption(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle ? handle->title() : QStringLiteral("(the window was never shown)");
}

} // namespace luvetest

// Declares var as the child of root with that objectName; fails the test when there is none.
#define FIND(var, Type, root, name)                                                                \
    Type *var = luvetest::findNamed<Type>(root, luvetest::nameOf(name), __FILE__, __LINE__);       \
    if (!var)                                                                                      \
    return

#define TRIGGER(window, name) QVERIFY2(luvetest::trigger(window, name), "no menu item named " name)
