// SPDX-License-Identifier: GPL-3.0-or-later
// The program builds the pages not shown at start only after its first paint. The window it
// ends up with must be the one built all at once: same controls, order, names and state.

#include "test_window_helpers.h"

#include "ui/stringgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>

#include <memory>

using luve::PageBuilding;
using luve::TForm1;
namespace dialogs = luve::dialogs;
using namespace luvetest;

namespace {

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\" [%3]")
        .arg(QLatin1StringView(widget->metaObject()->className()), widget->objectName(),
             widget->accessibleName());
}

// Every widget of the window with what the user and assistive technology see of it. Sorted:
// the stacking of a view's own parts (header, scroll bars, which never overlap) follows
// whether the window was on screen when the view was made.
QStringList widgetsOf(const QWidget *window)
{
    QStringList found;
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow())
            continue;
        QString line = describe(w);
        line += QStringLiteral(" %1 %2 %3")
                    .arg(w->isVisible())
                    .arg(w->isEnabled())
                    .arg(w->focusPolicy());
        // A hidden page lays itself out when it is shown.
        if (w->isVisible()) {
            const QRect r = w->geometry();
            line +=
                QStringLiteral(" %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        found << line;
    }
    found.sort();
    return found;
}

// The order Tab walks, over the controls that take the focus by Tab.
QStringList tabOrderOf(QWidget *window)
{
    QStringList order;
    QWidget *w = window;
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            order << describe(w);
        w = w->nextInFocusChain();
    } while (w && w != window);
    return order;
}

QStringList menuOf(const QWidget *window)
{
    QStringList items;
    for (const QAction *action : window->findChildren<QAction *>()) {
        items << QStringLiteral("%1 %2 %3 %4")
                     .arg(action->objectName(), action->text(),
                          action->shortcut().toString(QKeySequence::PortableText))
                     .arg(action->isEnabled());
    }
    return items;
}

QStringList headersOf(const QWidget *window)
{
    QStringList texts;
    for (const auto *grid : window->findChildren<luve::StringGrid *>()) {
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            texts << grid->model()->headerData(column, Qt::Horizontal).toString();
    }
    return texts;
}

} // namespace

class TestDeferredPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        dialogs::setCaptureMessages(true);
    }

    void cleanup() { dialogs::resetRecord(); }

    void deferredWindowIsTheSame()
    {
        TForm1 eager;
        eager.show();
        QVERIFY(QTest::qWaitForWindowExposed(&eager));
        QVERIFY(eager.pagesBuilt());

        TForm1 deferred(nullptr, PageBuilding::WhenNeeded);
        QVERIFY(!deferred.pagesBuilt());
        deferred.show();
        QVERIFY(!deferred.pagesBuilt());
        QVERIFY(QTest::qWaitForWindowExposed(&deferred));
        // Built after the first paint without anything asking for them.
        QTRY_VERIFY(deferred.pagesBuilt());

        QCOMPARE(widgetsOf(&deferred), widgetsOf(&eager));
        QCOMPARE(tabOrderOf(&deferred), tabOrderOf(&eager));
        QCOMPARE(menuOf(&deferred), menuOf(&eager));
        QCOMPARE(headersOf(&deferred), headersOf(&eager));
        QCOMPARE(deferred.windowTitle(), eager.windowTitle());
        QVERIFY(!deferred.isWindowModified());
        QVERIFY(!deferred.hasUnsavedChanges());
        QVERIFY(deferred.record() == eager.record());
        QVERIFY(deferred.focusWidget());
        QCOMPARE(deferred.focusWidget()->objectName(), QStringLiteral("fbnr"));

        // Every page shows the same, with the same control taking the focus.
        for (int page = 1; page < 4; ++page) {
            QStringList seen[2];
            QString focus[2];
            for (TForm1 *window : {&eager, &deferred}) {
                const int i = window == &eager ? 0 : 1;
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window));
                FIND(tabs, QTabWidget, window, "PageControl1");
                tabs->setCurrentIndex(page);
                seen[i] = widgetsOf(window) + menuOf(window);
                QVERIFY(QApplication::focusWidget());
                focus[i] = describe(QApplication::focusWidget());
            }
            QCOMPARE(seen[1], seen[0]);
            QCOMPARE(focus[1], focus[0]);
        }
    }

    // A click on a tab before the pages are built finds the page complete, and the focus
    // moves into it as in a window built at once.
    void tabClickBeforeThePagesAreBuilt_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("description, click") << 1 << false;
        QTest::newRow("description, Ctrl+Tab") << 1 << true;
        QTest::newRow("scientists, click") << 2 << false;
        QTest::newRow("publications, click") << 3 << false;
    }

    void tabClickBeforeThePagesAreBuilt()
    {
        QFETCH(int, page);
        QFETCH(bool, byKey);
        QStringList seen[2];
        QString focus[2];
        for (const PageBuilding building : {PageBuilding::AtOnce, PageBuilding::WhenNeeded}) {
            const int i = building == PageBuilding::AtOnce ? 0 : 1;
            TForm1 window(nullptr, building);
            window.show();
            window.activateWindow();
            // No events handled since show(): the first paint is still to come.
            QCOMPARE(window.pagesBuilt(), building == PageBuilding::AtOnce);
            FIND(tabs, QTabWidget, &window, "PageControl1");
            QTabBar *bar = tabs->tabBar();
            if (byKey) {
                FIND(code, QLineEdit, &window, "fbnr");
                QTest::keyClick(code, Qt::Key_Tab, Qt::ControlModifier);
            } else {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
            }
            QCOMPARE(tabs->currentIndex(), page);
            QVERIFY(window.pagesBuilt());
            seen[i] = widgetsOf(&window);
            focus[i] = window.focusWidget() ? describe(window.focusWidget()) : QString();
            QVERIFY(!window.isWindowModified());
        }
        QCOMPARE(seen[1], seen[0]);
        QCOMPARE(focus[1], focus[0]);
    }

    // As the program does with a file named on its command line.
    void fileFromTheCommandLine_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("after show, before the first paint") << true;
        QTest::newRow("never shown") << false;
    }

    void fileFromTheCommandLine()
    {
        QFETCH(bool, shown);
        const QString path = fixture("formatted.txt");
        TForm1 eager;
        QVERIFY(eager.laden(path));

        TForm1 window(nullptr, PageBuilding::WhenNeeded);
        if (shown)
            window.show();
        QVERIFY(!window.offerRecovery());
        QVERIFY(!window.pagesBuilt());
        QVERIFY(window.laden(path));
        QVERIFY(dialogs::messages().isEmpty());

        QVERIFY(window.record() == eager.record());
        QCOMPARE(window.record().Name, QStringLiteral("Katalyse & Co. > Rest"));
        QCOMPARE(window.currentFileName(), eager.currentFileName());
        QCOMPARE(window.windowTitle(), eager.windowTitle());
        QVERIFY(!window.isWindowModified());
        QVERIFY(!window.hasUnsavedChanges());
        FIND(name, QLineEdit, &window, "Name");
        QCOMPARE(name->text(), QStringLiteral("Katalyse & Co. > Rest"));
        FIND(funding, QComboBox, &window, "drittmittel");
        QCOMPARE(funding->currentText(), QStringLiteral("Volkswagen-Stiftung"));
        if (shown) {
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Typing after the open marks the entry as changed, as always.
            name->setText(QStringLiteral("Anders"));
            QVERIFY(window.isWindowModified());
            QVERIFY(window.hasUnsavedChanges());
        }
    }
};

QTEST_MAIN(TestDeferredPages)
#include "test_deferredpages.moc"
