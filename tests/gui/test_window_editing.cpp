// SPDX-License-Identifier: GPL-3.0-or-later
// What a user of a current editor expects of the window: shortcuts, the focus at start, the
// formatting buttons showing the format at the cursor, the table of Greek letters, one face for
// plain text on screen and on paper, a minimum size, tooltips for cut-off cells, and names and
// states for assistive technology.

#include "test_window_helpers.h"

#include "markup/description.h"
#include "print/report.h"
#include "ui/celltooltip.h"
#include "ui/descriptionedit.h"
#include "ui/greektable.h"
#include "ui/stringgrid.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <memory>

using namespace Qt::StringLiterals;
using luve::CharAttrs;
using luve::DescriptionEdit;
using luve::TForm1;
namespace dialogs = luve::dialogs;
using namespace luvetest;

namespace {

// The five checkable formats in the order of the flags "bihtg".
const char *const kFormatButtons[] = {"Fett", "Kursiv", "hoch", "tief", "griechisch"};

// Each character of the description with the flags "bihtg" of its attributes and its face.
QString describe(const luve::Description &description)
{
    QStringList parts;
    for (const luve::Run run : description.runs()) {
        const CharAttrs &a = run.attrs;
        QString flags;
        flags += a.bold ? u'b' : u'-';
        flags += a.italic ? u'i' : u'-';
        flags += a.color == luve::clRed ? u'h' : u'-';
        flags += a.color == luve::clGreen ? u't' : u'-';
        flags += a.isGreek() ? u'g' : u'-';
        parts << run.text.toString() + u' ' + flags;
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

class TestWindowEditing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TForm1> w;

    bool activate()
    {
        w->activateWindow();
        QCoreApplication::processEvents();
        return QApplication::activeWindow() == w.get();
    }

    DescriptionEdit *description() { return w->findChild<DescriptionEdit *>(u"rtftext"_s); }

    void showDescriptionPage()
    {
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        description()->setFocus();
    }

    // The checked states of the five buttons as "bihtg" flags, "-" for each one off.
    QString buttonStates()
    {
        QString flags;
        const QString on = QStringLiteral("bihtg");
        for (int i = 0; i < 5; ++i) {
            auto *button = w->findChild<QPushButton *>(QLatin1StringView(kFormatButtons[i]));
            auto *item = w->findChild<QAction *>(QLatin1StringView(kFormatButtons[i]) + u'1');
            if (!button || !item || !button->isCheckable() || !item->isCheckable())
                return QStringLiteral("missing or not checkable: ") +
                       QLatin1StringView(kFormatButtons[i]);
            if (button->isChecked() != item->isChecked())
                return QStringLiteral("button and menu differ: ") +
                       QLatin1StringView(kFormatButtons[i]);
            flags += button->isChecked() ? on[i] : u'-';
        }
        return flags;
    }

private slots:
    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        w = std::make_unique<TForm1>();
        w->show();
        QVERIFY(activate());
    }

    void cleanup() { w.reset(); }

    void typingStartsInTheFirstCode()
    {
        FIND(fbnr, QLineEdit, w.get(), "fbnr");
        QCOMPARE(QApplication::focusWidget(), fbnr);
        QTest::keyClicks(QApplication::focusWidget(), u"12"_s);
        QCOMPARE(w->record().fbnr, u"12"_s);
    }

    void formatShortcuts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Fett") << u"Fett"_s << QKeySequence(Qt::CTRL | Qt::Key_B);
        QTest::newRow("Kursiv") << u"Kursiv"_s << QKeySequence(Qt::CTRL | Qt::Key_I);
        QTest::newRow("Hoch") << u"hoch"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
        QTest::newRow("Tief") << u"tief"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B);
    }

    // The menu item carries the shortcut, the button's tooltip names it, and the button keeps
    // its caption and Alt letter.
    void formatShortcuts()
    {
        QFETCH(QString, name);
        QFETCH(QKeySequence, shortcut);
        FIND(item, QAction, w.get(), name + u'1');
        FIND(button, QPushButton, w.get(), name);
        QCOMPARE(item->shortcut(), shortcut);
        QCOMPARE(item->text(), button->text());
        QVERIFY2(button->toolTip().contains(shortcut.toString(QKeySequence::NativeText)),
                 qPrintable(button->toolTip()));
        QVERIFY(button->shortcut().toString().startsWith(u"Alt+"_s));
    }

    // The file commands have the keys the README names on every platform, whatever the
    // platform adds, and a press of the key runs the command.
    void fileKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("Neu") << u"Neu1"_s << u"Ctrl+N"_s;
        QTest::newRow("Öffnen") << u"Laden1"_s << u"Ctrl+O"_s;
        QTest::newRow("Speichern") << u"Speichern1"_s << u"Ctrl+S"_s;
        QTest::newRow("Speichern unter") << u"Speichernunter1"_s << u"Ctrl+Shift+S"_s;
        QTest::newRow("Drucken") << u"Drucken1"_s << u"Ctrl+P"_s;
        QTest::newRow("Beenden") << u"Beenden1"_s << u"Ctrl+Q"_s;
    }

    void fileKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        FIND(action, QAction, w.get(), name);
        const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
        QCOMPARE(sequence.count(), 1);
        QVERIFY2(action->shortcuts().contains(sequence),
                 qPrintable(QKeySequence::listToString(action->shortcuts())));
        // The command itself is unhooked: a press must reach it, not run it here.
        QVERIFY(QObject::disconnect(action, &QAction::triggered, w.get(), nullptr));
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(QApplication::focusWidget(), sequence[0].key(),
                        sequence[0].keyboardModifiers());
        QCOMPARE(triggered.size(), 1);
    }

    // No two commands share a key, and no shortcut takes an Alt letter of a caption.
    void shortcutsClashWithNothing()
    {
        QHash<QKeySequence, QString> seen;
        for (const QAction *action : w->findChildren<QAction *>()) {
            const QKeySequence key = action->shortcut();
            if (key.isEmpty())
                continue;
            QVERIFY2(!seen.contains(key),
                     qPrintable(action->objectName() + u" and "_s + seen.value(key)));
            seen.insert(key, action->objectName());
            QVERIFY2(!(key[0].keyboardModifiers() & Qt::AltModifier),
                     qPrintable(action->objectName()));
        }
    }

    // The keys work through the window like a click on the button, and only while the
    // description's page is shown.
    void shortcutsFormatWhatIsTypedNext()
    {
        FIND(rtftext, DescriptionEdit, w.get(), "rtftext");
        QTest::keyClick(w.get(), Qt::Key_B, Qt::ControlModifier); // on the first page
        showDescriptionPage();
        QTest::keyClicks(rtftext, u"a"_s);
        QTest::keyClick(rtftext, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClicks(rtftext, u"b"_s);
        QTest::keyClick(rtftext, Qt::Key_I, Qt::ControlModifier);
        QTest::keyClicks(rtftext, u"c"_s);
        QTest::keyClick(rtftext, Qt::Key_B, Qt::ControlModifier);
        QTest::keyClick(rtftext, Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(rtftext, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClicks(rtftext, u"d"_s);
        QTest::keyClick(rtftext, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClicks(rtftext, u"e"_s);
        QCOMPARE(describe(w->record().rtftext),
                 u"a ----- | b b---- | c bi--- | d --h-- | e ---t-"_s);
        QVERIFY(rtftext->hasFocus());
    }

    void buttonsShowTheFormatAtTheCursor_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("shown");
        // The caret right behind the first occurrence of "to" in formatted.txt's description;
        // with "from", the selection from there.
        QTest::newRow("plain") << QString() << u"Die"_s << u"-----"_s;
        QTest::newRow("subscript") << QString() << u"H2"_s << u"---t-"_s;
        QTest::newRow("bold") << QString() << u"Katalysator"_s << u"b----"_s;
        QTest::newRow("after bold") << QString() << u"Katalysator "_s << u"-----"_s;
        QTest::newRow("superscript") << QString() << u"13"_s << u"--h--"_s;
        QTest::newRow("Greek") << QString() << u"α"_s << u"----g"_s;
        QTest::newRow("italic Greek") << QString() << u"Ω"_s << u"-i--g"_s;
        QTest::newRow("bold italic") << QString() << u"fett kursiv"_s << u"bi---"_s;
        QTest::newRow("superscript Greek") << QString() << u"β"_s << u"--h-g"_s;
        // A selection shows what the commands read for it: its first character.
        QTest::newRow("selection from bold") << u"Katalysator"_s << u" bei 300"_s << u"b----"_s;
    }

    void buttonsShowTheFormatAtTheCursor()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, shown);
        w->laden(fixture("formatted.txt"));
        showDescriptionPage();
        DescriptionEdit *rtftext = description();
        const QString text = rtftext->toPlainText();
        const int start = from.isEmpty() ? -1 : int(text.indexOf(from));
        const int end = int(text.indexOf(to, std::max(start, 0)) + to.size());
        QVERIFY(end >= to.size());
        QTextCursor cursor = rtftext->textCursor();
        cursor.setPosition(start < 0 ? end : start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        rtftext->setTextCursor(cursor);
        QCOMPARE(buttonStates(), shown);

        // Assistive technology sees the same checked states.
        for (int i = 0; i < 5; ++i) {
            QAccessibleInterface *button = QAccessible::queryAccessibleInterface(
                w->findChild<QPushButton *>(QLatin1StringView(kFormatButtons[i])));
            QVERIFY(button);
            QVERIFY(button->state().checkable);
            QCOMPARE(bool(button->state().checked), shown[i] != u'-');
        }
    }

    // A click still does what the command does; the state then follows the description.
    void clickedStateFollowsTheCommand()
    {
        showDescriptionPage();
        DescriptionEdit *rtftext = description();
        FIND(fett, QPushButton, w.get(), "Fett");
        FIND(hoch, QPushButton, w.get(), "hoch");
        FIND(tief, QPushButton, w.get(), "tief");
        QTest::keyClicks(rtftext, u"x"_s);
        fett->click();
        QCOMPARE(buttonStates(), u"b----"_s);
        QTest::keyClicks(rtftext, u"y"_s);
        hoch->click();
        tief->click(); // subscript replaces superscript
        QCOMPARE(buttonStates(), u"b--t-"_s);
        QTest::keyClicks(rtftext, u"z"_s);
        QCOMPARE(describe(w->record().rtftext), u"x ----- | y b---- | z b--t-"_s);
        // Moving back over the text shows its formats again: behind the y, bold alone.
        QTest::keyClick(rtftext, Qt::Key_Left);
        QCOMPARE(buttonStates(), u"b----"_s);
        QTest::keyClick(rtftext, Qt::Key_Home);
        QCOMPARE(buttonStates(), u"-----"_s);
    }

    void greekTableListsEveryLetterWithItsKey()
    {
        const QString keys = luve::GreekTable::keysInTableOrder();
        QCOMPARE(keys.size(), 52);
        for (const QChar c : u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s)
            QCOMPARE(keys.count(c), 1);
        QVERIFY(keys.startsWith(u"abgdezhq"_s)); // α β γ δ ε ζ η θ
        FIND(tableButton, QToolButton, w.get(), "griechischTabelle");
        FIND(theta, QToolButton, tableButton, "griechisch_q");
        QCOMPARE(theta->text(), u"θ\nq"_s);
        FIND(chi, QToolButton, tableButton, "griechisch_c");
        QCOMPARE(chi->text(), u"χ\nc"_s);
        FIND(varsigma, QToolButton, tableButton, "griechisch_V");
        QCOMPARE(varsigma->text(), u"ς\nV"_s);
    }

    void greekTableInsertsOneLetter_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << u"click"_s;
        QTest::newRow("key in the open table") << u"key"_s;
    }

    // The letter goes in at the cursor, over the selection, with the formats in force there;
    // the text typed after it is no Greek letter.
    void greekTableInsertsOneLetter()
    {
        QFETCH(QString, how);
        showDescriptionPage();
        DescriptionEdit *rtftext = description();
        QTest::keyClicks(rtftext, u"ab"_s);
        FIND(fett, QPushButton, w.get(), "Fett");
        fett->click();
        QTest::keyClicks(rtftext, u"cd"_s);
        QTest::keyClick(rtftext, Qt::Key_Left, Qt::ShiftModifier); // selects the d
        FIND(tableButton, QToolButton, w.get(), "griechischTabelle");
        tableButton->click(); // opens the table
        FIND(menu, QMenu, tableButton, "griechischeTabelleMenue");
        QTRY_VERIFY(menu->isVisible());
        FIND(table, luve::GreekTable, menu, "griechischeTabelle");
        if (how == u"click") {
            FIND(theta, QToolButton, table, "griechisch_q");
            theta->click();
        } else {
            QTest::keyClick(table, Qt::Key_Q, Qt::NoModifier, 'q');
        }
        QVERIFY(!menu->isVisible());
        QTRY_VERIFY(rtftext->hasFocus());
        QTest::keyClicks(rtftext, u"e"_s);
        QCOMPARE(rtftext->toPlainText(), u"abcθe"_s);
        QCOMPARE(describe(w->record().rtftext), u"ab ----- | c b---- | q b---g | e b----"_s);
    }

    // Plain text, text after "Normal" and text after a Greek letter are all shown in one
    // face; the model keeps each face for the file.
    void plainFaceLooksLikeTheDefaultFace()
    {
        showDescriptionPage();
        DescriptionEdit *rtftext = description();
        FIND(normal, QPushButton, w.get(), "Normal");
        FIND(greek, QPushButton, w.get(), "griechisch");
        QTest::keyClicks(rtftext, u"a"_s);
        normal->click();
        QTest::keyClicks(rtftext, u"b"_s);
        greek->click();
        QTest::keyClicks(rtftext, u"c"_s);
        greek->click();
        QTest::keyClicks(rtftext, u"d"_s);
        const luve::Description typed = w->record().rtftext;
        QStringList faces;
        for (const luve::Run run : typed.runs())
            faces << run.text.toString() + u'=' + run.attrs.face;
        QCOMPARE(faces, (QStringList{u"a="_s, u"b=Times New Roman"_s, u"c=Symbol"_s,
                                     u"d=Times New Roman"_s}));

        const auto oneFace = [](const QTextDocument &document, int from, int to) {
            QStringList families;
            for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextFragment f = it.fragment();
                    if (f.position() >= from && f.position() < to)
                        families << f.charFormat().font().families().join(u',');
                }
            }
            families.removeDuplicates();
            return families.size() == 1 ? QString() : families.join(u" / ");
        };
        QCOMPARE(oneFace(*rtftext->document(), 0, 4), QString());

        // The printed report shows the description the same way.
        luve::ProjectRecord record;
        record.rtftext = typed;
        const std::unique_ptr<QTextDocument> report =
            luve::buildReport(record, QDate(2024, 5, 1), QLocale(QLocale::German));
        const int start = int(report->toPlainText().indexOf(u"abχd"_s));
        QVERIFY(start > 0);
        QCOMPARE(oneFace(*report, start, start + 4), QString());
    }

    // The window shrinks as far as its pages' texts allow, and no further
    // (test_window_textsize: nothing is cut there).
    void shrinksToWhatItsTextsNeed()
    {
        const QSize smallest = w->minimumSize();
        QVERIFY(!smallest.isEmpty());
        QVERIFY(smallest.height() < 557);
        w->resize(200, 100);
        QCOMPARE(w->size(), smallest);
    }

    void cutOffCellShowsItsTextAsTooltip()
    {
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        pages->setCurrentIndex(2);
        FIND(grid, luve::StringGrid, w.get(), "wissenschaftler");
        const QString longName = u"Maximiliane Theodora Friederike von Hohenzollern-Sigmaringen"_s;
        grid->setCell(1, 1, longName);
        grid->setCell(2, 1, u"Kurz"_s);
        const QModelIndex wide = grid->model()->index(0, 1);
        const QModelIndex fits = grid->model()->index(0, 2);
        QCOMPARE(luve::CellToolTip::toolTipFor(grid, wide), longName);
        QCOMPARE(luve::CellToolTip::toolTipFor(grid, fits), QString());
        // Widened until the text fits, the column needs no tooltip any more.
        grid->setColumnWidth(1, grid->fontMetrics().horizontalAdvance(longName) + 20);
        QCOMPARE(luve::CellToolTip::toolTipFor(grid, wide), QString());
        grid->setColumnWidth(1, 136);

        // The tooltip event over the cell shows it.
        const QPoint at = grid->visualRect(wide).center();
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), longName);
        QToolTip::hideText();
    }

    void controlsNamedByTheirLabels_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        const auto row = [](const char *control, const QString &name) {
            QTest::newRow(control) << QString::fromLatin1(control) << name;
        };
        row("fbnr", u"Fachbereichsnummer:"_s);
        row("instkenn", u"Institutskennbuchstaben:"_s);
        row("abkenn", u"Arbeitsbereichkennbuchstaben:"_s);
        row("laufnr", u"Laufende Projektnummer:"_s);
        row("Name", u"Projektname:"_s);
        row("rtftext", u"Projektbeschreibung:"_s);
        row("drittmittel", u"Drittmittelgeber (Angabe freigestellt):"_s);
        row("Register", u"Sachregister-Einträge: (ein Stichwort pro Zeile)"_s);
        row("wissenschaftler", u"Beteiligte Wissenschaftler"_s);
        row("veroeffentlichungen", u"Veröffentlichungen"_s);
        row("Fett", u"Fett"_s);
        row("griechisch", u"Griechische Zeichen"_s);
        row("paste", u"aus Zwischenablage einfügen"_s);
        row("Loeschen", u"Löschen"_s);
        row("griechischTabelle", u"Tabelle der griechischen Buchstaben"_s);
    }

    void controlsNamedByTheirLabels()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        FIND(widget, QWidget, w.get(), control);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    // Whatever takes the focus or a click has a name to be announced by.
    void everyControlHasAName()
    {
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        for (int i = 0; i < pages->count(); ++i) {
            const QList<QWidget *> children = pages->widget(i)->findChildren<QWidget *>();
            for (QWidget *widget : children) {
                // The parts of a combo box, a grid or a scroll area belong to their control;
                // popups are windows of their own.
                const QWidget *parent = widget->parentWidget();
                if (widget->window() != w.get() || qobject_cast<const QComboBox *>(parent) ||
                    qobject_cast<const QAbstractScrollArea *>(parent) ||
                    (parent && qobject_cast<const QAbstractScrollArea *>(parent->parentWidget())))
                    continue;
                const bool control =
                    widget->focusPolicy() != Qt::NoFocus || qobject_cast<QAbstractButton *>(widget);
                if (!control)
                    continue;
                QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
                QVERIFY(accessible);
                QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                         qPrintable(widget->objectName() + u' ' +
                                    QLatin1StringView(widget->metaObject()->className())));
            }
        }
    }

    // The publications grid's cell editor is always open: it carries its column's name.
    void openCellEditorIsNamed()
    {
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        FIND(grid, luve::StringGrid, w.get(), "veroeffentlichungen");
        pages->setCurrentWidget(grid->parentWidget());
        grid->setCurrentIndex(grid->model()->index(0, 1));
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        const auto openEditor = [&]() -> QLineEdit * {
            for (QLineEdit *line : grid->viewport()->findChildren<QLineEdit *>()) {
                if (line->isVisible() && cell.intersects(line->geometry()))
                    return line;
            }
            return nullptr;
        };
        QTRY_VERIFY(openEditor());
        const QLineEdit *editor = openEditor();
        const QString header = grid->model()->headerData(1, Qt::Horizontal).toString();
        QVERIFY(!header.isEmpty());
        QAccessibleInterface *accessible =
            QAccessible::queryAccessibleInterface(const_cast<QLineEdit *>(editor));
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), header);
    }
};

QTEST_MAIN(TestWindowEditing)
#include "test_window_editing.moc"
