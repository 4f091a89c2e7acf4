// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader's user relies on. Alt and a letter reach one thing only: within each
// menu, and on each page of the window, where the menu bar's letters work as well. Every
// control is announced by a name. The walks go over every menu, page and control there is, so
// one added later is checked without a change here. (tests/a11y reads the same window over
// AT-SPI, as the reader does.)

#include "test_window_helpers.h"

#include "ui/checkdialog.h"
#include "ui/helpwindow.h"
#include "ui/infof.h"
#include "ui/orcidworksdialog.h"
#include "ui/recentfiles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using luve::TForm1;

namespace {

// The caption of what Alt+key reaches, under its key ("Alt+P"); none for a caption without.
struct Mnemonics
{
    QMap<QString, QStringList> byKey;

    void add(const QString &caption)
    {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            byKey[key.toString(QKeySequence::PortableText)].append(caption);
    }

    // "Alt+P: „Als &PDF speichern...“, „&Prüfen...“" for each key taken twice.
    QStringList clashes(const QString &where) const
    {
        QStringList found;
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
            if (it.value().size() > 1)
                found.append(u"%1, %2: „%3“"_s.arg(where, it.key(), it.value().join(u"“, „"_s)));
        }
        return found;
    }
};

// The menu's own items, with its submenus' titles; each submenu is a menu of its own.
void walkMenu(QMenu *menu, const QString &where, QStringList &clashes, int &menus)
{
    ++menus;
    Mnemonics letters;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        letters.add(action->text());
        if (QMenu *sub = action->menu())
            walkMenu(sub, where + u" → "_s + sub->title().remove(u'&'), clashes, menus);
    }
    clashes += letters.clashes(where);
}

// What Alt+letter reaches among the widgets under root: buttons, labels that name a field
// and group boxes; the tabs and the menu bar of the window are passed in as taken already.
Mnemonics widgetMnemonics(QWidget *root, const Mnemonics &taken)
{
    Mnemonics letters = taken;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        // Popups (the Greek table's menu) are windows of their own.
        if (widget->window() != root->window())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            letters.add(button->text());
        else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            letters.add(label->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            letters.add(group->title());
    }
    return letters;
}

// The roles of what a person operates, and so hears named.
bool isControl(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::Link:
        return true;
    default:
        return false;
    }
}

// The controls below iface without a name, each with the names above it.
void unnamedControls(QAccessibleInterface *iface, const QString &path, QStringList &unnamed,
                     int &controls)
{
    const QString name = iface->text(QAccessible::Name);
    const QObject *object = iface->object();
    // Unnamed, a step of the path is the widget's class.
    const QString step = !name.isEmpty() ? name
                         : object        ? QString::fromLatin1(object->metaObject()->className())
                                         : u"?"_s;
    const QString here = path + u" / "_s + step;
    // A grid's cells are named by what they hold, which may be nothing yet.
    if (iface->role() == QAccessible::Cell || iface->role() == QAccessible::Row)
        return;
    if (isControl(iface->role())) {
        ++controls;
        if (name.trimmed().isEmpty())
            unnamed.append(here);
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        if (QAccessibleInterface *child = iface->child(i))
            unnamedControls(child, here, unnamed, controls);
    }
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> w;

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(u"Lumaverbund"_s);
    }

    void init()
    {
        w = std::make_unique<TForm1>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    void cleanup() { w.reset(); }

    // Every menu of the menu bar, the recent files with a full list among them.
    void uniqueInEachMenu()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        {
            QMenu scratch;
            luve::RecentFiles recent(&scratch);
            for (int i = 0; i < luve::RecentFiles::kMaximum; ++i) {
                const QString path = dir.filePath(u"Lu0%1abcd12.txt"_s.arg(i));
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                recent.add(path);
            }
        }
        FIND(datei, QMenu, w.get(), "Datei1");
        // Refreshes the recent files, as opening the menu does.
        emit datei->aboutToShow();
        FIND(recent, QMenu, w.get(), "Zuletzt1");
        QCOMPARE(recent->actions().size(), luve::RecentFiles::kMaximum + 2);

        QStringList clashes;
        int menus = 0;
        Mnemonics bar;
        for (QAction *action : w->menuBar()->actions()) {
            bar.add(action->text());
            if (QMenu *menu = action->menu())
                walkMenu(menu, menu->title().remove(u'&'), clashes, menus);
        }
        clashes += bar.clashes(u"Menüleiste"_s);
        QCOMPARE_GE(menus, 5); // Datei, Zuletzt geöffnet, Bearbeiten, Format, ?
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }

    // Each page with the menu bar's letters and the tabs', which work on every page.
    void uniqueOnEachPage()
    {
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        Mnemonics everywhere;
        for (QAction *action : w->menuBar()->actions())
            everywhere.add(action->text());
        for (int i = 0; i < pages->count(); ++i)
            everywhere.add(pages->tabText(i));
        QVERIFY(!everywhere.byKey.isEmpty());

        QStringList clashes;
        for (int i = 0; i < pages->count(); ++i) {
            const Mnemonics letters = widgetMnemonics(pages->widget(i), everywhere);
            clashes += letters.clashes(pages->tabText(i).remove(u'&'));
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
    }

    // Every control of every page and menu, the buttons that show only a sign ("αβ") and
    // the parts of the funding body's combo box included.
    void everyControlNamed()
    {
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w.get());
        QVERIFY(window);
        QStringList unnamed;
        int controls = 0;
        unnamedControls(window, u"Lumaverbund"_s, unnamed, controls);
        // The pages are all there: the codes, the buttons, the grids and the menus' items.
        QCOMPARE_GE(controls, 60);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
        FIND(greekTable, QWidget, w.get(), "griechischTabelle");
        QCOMPARE(QAccessible::queryAccessibleInterface(greekTable)->text(QAccessible::Name),
                 u"Tabelle der griechischen Buchstaben"_s);
    }

    // The window's own dialogs and the manual's window, each a page of its own.
    void dialogs()
    {
        luve::CheckDialog check([] { return QList<luve::Finding>(); }, w.get());
        luve::Tinfo info(w.get());
        luve::OrcidWorksDialog works(u"0000-0002-1825-0097"_s,
                                     {{u"1"_s, u"Ein Werk"_s, u"2026"_s, {}, {}, {}}},
                                     QDate(2026, 12, 18), w.get());
        luve::HelpWindow manual(QUrl(u"about:blank"_s), w.get());
        QStringList clashes;
        QStringList unnamed;
        int named = 0;
        int controls = 0;
        for (QWidget *window : std::initializer_list<QWidget *>{&check, &info, &works, &manual}) {
            const QString where = QString::fromLatin1(window->metaObject()->className());
            const Mnemonics letters = widgetMnemonics(window, {});
            named += int(letters.byKey.size());
            clashes += letters.clashes(where);
            unnamedControls(QAccessible::queryAccessibleInterface(window), where, unnamed,
                            controls);
        }
        QVERIFY(named > 0);
        QVERIFY(controls > 0);
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(u'\n')));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'\n')));
    }
};

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
