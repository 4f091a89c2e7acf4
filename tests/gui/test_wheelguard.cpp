// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/wheelguard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace luve;

namespace {

// One notch of the wheel downwards over widget, as the mouse gives it: the application
// passes a wheel from the mouse on to the parent when the widget leaves it.
bool turnWheel(QWidget *widget)
{

    const QPointF local = QRectF(widget->rect()).center();
    QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // Straight to notify(), as QTest delivers keys: sendEvent() would make it a synthetic
    // event, which Qt never passes on.
    qApp->notify(widget, &wheel);
    return wheel.isAccepted();
}

// A page taller than its scroll area, with an editable combo box holding a typed value.
struct Page
{
    Page()
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        other = new QLineEdit(content);
        combo = new QComboBox(content);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("Land NRW"), QStringLiteral("Bund"),
                         QStringLiteral("Europäische Union")});
        combo->setCurrentIndex(-1);
        combo->setEditText(QStringLiteral("Stiftung Eigenwert"));
        layout->addWidget(other);
        layout->addSpacing(300);
        layout->addWidget(combo);
        layout->addSpacing(1200);
        area.setWidget(content);
        area.resize(400, 300);
        guardWheelIn(&area);
        area.show();
        area.activateWindow();
    }

    QScrollArea area;
    QLineEdit *other;
    QComboBox *combo;
};

} // namespace

class TestWheelGuard : public QObject
{
    Q_OBJECT

private slots:
    void wheelOverUnfocusedComboScrollsThePage_data();
    void wheelOverUnfocusedComboScrollsThePage();
    void focusedComboTakesTheWheel();
    void wheelGivesNoFocus();
};

void TestWheelGuard::wheelOverUnfocusedComboScrollsThePage_data()
{
    QTest::addColumn<bool>("overLineEdit");
    QTest::newRow("over the arrow") << false;
    QTest::newRow("over the typed text") << true;
}

void TestWheelGuard::wheelOverUnfocusedComboScrollsThePage()
{
    QFETCH(bool, overLineEdit);
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.area));
    page.other->setFocus();
    QScrollBar *bar = page.area.verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    turnWheel(overLineEdit ? static_cast<QWidget *>(page.combo->lineEdit()) : page.combo);
    QCOMPARE(page.combo->currentText(), QStringLiteral("Stiftung Eigenwert"));
    QCOMPARE(page.combo->currentIndex(), -1);
    QVERIFY(bar->value() > 0);
}

void TestWheelGuard::focusedComboTakesTheWheel()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.area));
    page.combo->setFocus();
    QVERIFY(page.combo->hasFocus());
    const int scrolled = page.area.verticalScrollBar()->value();
    QVERIFY(turnWheel(page.combo));
    QVERIFY(page.combo->currentIndex() >= 0);
    QCOMPARE(page.area.verticalScrollBar()->value(), scrolled);
}

void TestWheelGuard::wheelGivesNoFocus()
{
    Page page;
    QVERIFY(QTest::qWaitForWindowActive(&page.area));
    page.other->setFocus();
    QCOMPARE(page.combo->focusPolicy(), Qt::StrongFocus);
    turnWheel(page.combo);
    QVERIFY(page.other->hasFocus());
}

QTEST_MAIN(TestWheelGuard)
#include "test_wheelguard.moc"
