// SPDX-License-Identifier: GPL-3.0-or-later
// The window at the user's text size: every caption whole at the usual size and at twice it,
// also in the smallest window the layouts allow; the grids' columns and the description
// growing with the window.

#include "test_window_helpers.h"

#include "ui/descriptionedit.h"
#include "ui/infof.h"
#include "ui/stringgrid.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include <memory>
#include <numeric>

using luve::TForm1;
namespace dialogs = luve::dialogs;
using namespace luvetest;

namespace {

QString describe(const QWidget *widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1StringView(widget->metaObject()->className()), widget->objectName());
}

// What is wrong with how the widget shows its text, or an empty string.
QString cutText(const QWidget *widget, const QWidget *window)
{
    if (!widget->isVisibleTo(window))
        return {};
    // A child that reaches past its window is cut off by it.
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    if (!window->rect().contains(inWindow))
        return describe(widget) + QStringLiteral(" reaches out of the window");

    QString text;
    QRect room = widget->contentsRect();
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->wordWrap() || label->text().isEmpty())
            return {};
        text = label->text();
        room = room.adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        text = button->text();
        // The style's frame and margins around the caption come on top of the text.
        if (widget->width() < widget->sizeHint().width() ||
            widget->height() < widget->sizeHint().height())
            return describe(widget) + QStringLiteral(" smaller than its caption needs");
    } else if (const auto *group = qobject_cast<const QGroupBox *>(widget)) {
        text = group->title();
    } else {
        return {};
    }
    const QSize need = widget->fontMetrics().size(Qt::TextShowMnemonic, text);
    if (need.width() > room.width() || need.height() > room.height())
        return describe(widget) + QStringLiteral(": text needs %1x%2, has %3x%4")
                                      .arg(need.width())
                                      .arg(need.height())
                                      .arg(room.width())
                                      .arg(room.height());
    return {};
}

QStringList cutTexts(const QWidget *root, const QWidget *window)
{
    QStringList found;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (const QString cut = cutText(widget, window); !cut.isEmpty())
            found << cut;
    }
    return found;
}

QStringList cutTabs(const QTabBar *bar)
{
    QStringList found;
    for (int i = 0; i < bar->count(); ++i) {
        const QSize need = bar->fontMetrics().size(Qt::TextShowMnemonic, bar->tabText(i));
        const QRect tab = bar->tabRect(i);
        if (!bar->rect().contains(tab) || tab.width() <= need.width() ||
            tab.height() <= need.height())
            found << QStringLiteral("tab \"%1\"").arg(bar->tabText(i));
    }
    return found;
}

// The sum of the columns' widths, which fill the viewport when they are fitted.
int columnsWidth(const luve::StringGrid *grid)
{
    int sum = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        sum += grid->columnWidth(c);
    return sum;
}

} // namespace

class TestWindowTextSize : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> w;
    QFont m_systemFont;

    // The application's font at factor times the usual size, as the desktop sets it for
    // someone who needs larger text.
    void scaleFont(double factor)
    {
        QFont font = m_systemFont;
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * factor);
        else
            font.setPixelSize(qRound(font.pixelSize() * factor));
        QApplication::setFont(font);
    }

    void showWindow()
    {
        w = std::make_unique<TForm1>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Lays out and paints the page, and, when asked, saves what the user sees.
    void settle(const QString &shot)
    {
        QCoreApplication::processEvents();
        const QByteArray folder = qgetenv("LUVE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            w->grab().save(QString::fromLocal8Bit(folder) + u'/' + shot + QStringLiteral(".png"));
    }

private slots:
    void initTestCase() { m_systemFont = QApplication::font(); }

    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
    }

    void cleanup()
    {
        w.reset();
        QApplication::setFont(m_systemFont);
    }

    void nothingCut_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("smallest");
        const char *pages[] = {"Projekt", "Projektbeschreibung", "Wissenschaftler",
                               "Veroeffentlichungen"};
        for (const double factor : {1.0, 2.0}) {
            for (int page = 0; page < 4; ++page) {
                for (const bool smallest : {false, true}) {
                    QTest::addRow("%gx %s%s", factor, pages[page],
                                  smallest ? " smallest window" : "")
                        << factor << page << smallest;
                }
            }
        }
    }

    // No label, button, group title or tab is cut: not at the size the window opens with,
    // nor after the user made it as small as it goes.
    void nothingCut()
    {
        QFETCH(double, factor);
        QFETCH(int, page);
        QFETCH(bool, smallest);
        scaleFont(factor);
        showWindow();
        // The window takes the desktop's font, whatever its size.
        QCOMPARE(w->font().pointSizeF(), QApplication::font().pointSizeF());
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        pages->setCurrentIndex(page);
        if (smallest)
            w->resize(1, 1);
        settle(QStringLiteral("%1x-page%2%3")
                   .arg(factor)
                   .arg(page)
                   .arg(smallest ? QStringLiteral("-min") : QString()));
        if (smallest)
            QCOMPARE(w->size(), w->minimumSize());
        const QStringList cut =
            cutTexts(pages->currentWidget(), w.get()) + cutTabs(pages->tabBar());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void infoDialogFitsItsTexts_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("usual size") << 1.0;
        QTest::newRow("twice the size") << 2.0;
    }

    void infoDialogFitsItsTexts()
    {
        QFETCH(double, factor);
        scaleFont(factor);
        showWindow();
        TRIGGER(w.get(), "Info1");
        FIND(info, luve::Tinfo, w.get(), "info");
        QVERIFY(QTest::qWaitForWindowExposed(info));
        QCoreApplication::processEvents();
        const QByteArray folder = qgetenv("LUVE_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            info->grab().save(
                QStringLiteral("%1/%2x-info.png").arg(QString::fromLocal8Bit(folder)).arg(factor));
        // Fixed, at the size its texts need.
        QCOMPARE(info->minimumSize(), info->maximumSize());
        const QStringList cut = cutTexts(info, info);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }

    void gridColumnsFillTheWidth_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("design");
        QTest::newRow("Wissenschaftler")
            << 2 << QStringLiteral("wissenschaftler") << QList<int>{74, 136, 171, 132};
        QTest::newRow("Veroeffentlichungen")
            << 3 << QStringLiteral("veroeffentlichungen") << QList<int>{108, 416};
    }

    // The columns fill the grid in their designed proportions as the window grows and
    // shrinks; a column the user dragged keeps its new share.
    void gridColumnsFillTheWidth()
    {
        QFETCH(int, page);
        QFETCH(QString, name);
        QFETCH(QList<int>, design);
        showWindow();
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        pages->setCurrentIndex(page);
        FIND(grid, luve::StringGrid, w.get(), name);
        const int designTotal = std::accumulate(design.begin(), design.end(), 0);
        const auto checkFilled = [&](const QList<double> &shares, const char *when) {
            QCoreApplication::processEvents();
            const int viewport = grid->viewport()->width();
            QVERIFY2(columnsWidth(grid) == viewport,
                     qPrintable(QStringLiteral("%1: columns %2 of %3 pixels")
                                    .arg(QLatin1StringView(when))
                                    .arg(columnsWidth(grid))
                                    .arg(viewport)));
            QVERIFY(!grid->horizontalScrollBar()->isVisible());
            for (int c = 0; c < shares.size(); ++c)
                QVERIFY2(qAbs(grid->columnWidth(c) - shares.at(c) * viewport) <= 1.0, when);
        };
        QList<double> shares;
        for (int width : design)
            shares << double(width) / designTotal;

        checkFilled(shares, "at first");
        w->resize(w->width() + 500, w->height() + 100);
        checkFilled(shares, "500 pixels wider");
        w->resize(w->minimumSize());
        checkFilled(shares, "as small as it goes");

        // The user widens the first column by dragging its edge.
        grid->horizontalHeader()->resizeSection(0, grid->columnWidth(0) + 60);
        QList<double> dragged;
        for (int c = 0; c < design.size(); ++c)
            dragged << double(grid->columnWidth(c)) / columnsWidth(grid);
        w->resize(w->width() + 300, w->height());
        checkFilled(dragged, "after a drag, 300 pixels wider");
    }

    // The description takes all the height and width the window gains; what is below it
    // keeps its height and moves down.
    void descriptionGrowsWithTheWindow_data()
    {
        QTest::addColumn<double>("factor");
        QTest::newRow("usual size") << 1.0;
        QTest::newRow("twice the size") << 2.0;
    }

    void descriptionGrowsWithTheWindow()
    {
        QFETCH(double, factor);
        scaleFont(factor);
        showWindow();
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        pages->setCurrentIndex(1);
        QCoreApplication::processEvents();
        FIND(rtftext, luve::DescriptionEdit, w.get(), "rtftext");
        FIND(keywords, QWidget, w.get(), "Register");
        const QRect before = rtftext->geometry();
        const QRect keywordsBefore = keywords->geometry();
        w->resize(w->width() + 300, w->height() + 200);
        QCoreApplication::processEvents();
        QCOMPARE(rtftext->geometry().size(), before.size() + QSize(300, 200));
        QCOMPARE(rtftext->geometry().topLeft(), before.topLeft());
        QCOMPARE(keywords->height(), keywordsBefore.height());
        QCOMPARE(keywords->y(), keywordsBefore.y() + 200);
    }
};

QTEST_MAIN(TestWindowTextSize)
#include "test_window_textsize.moc"
