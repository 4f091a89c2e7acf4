// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls as the user meets them: names, captions, the code fields'
// typing limit, the funding body list, Tab order, resizing, and the information dialog; the
// link, the funding list and the contacts the office's settings give.

#include "test_window_helpers.h"

#include "ui/descriptionedit.h"
#include "ui/infof.h"
#include "ui/startup.h"
#include "ui/stringgrid.h"
#include "ui/windowsettings.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <memory>

using luve::TForm1;
namespace dialogs = luve::dialogs;
using namespace luvetest;

// Each test function, and each row of a test with data, gets a window of its own: init() builds it
// and cleanup() destroys it. Tests may therefore leave any text, page or size behind, but what
// they change outside the window they must put back themselves.
class TestWindowLayout : public QObject
{
    Q_OBJECT

private:
    // Owned here and not by the test functions, so it is freed even when a check ends a test
    // early. officeSettingsInTheWindow() puts a second window in its place.
    std::unique_ptr<TForm1> w;

    // Makes the window the active one so that keys and focus behave as for a user.
    bool activate()
    {
        // activateWindow() is only a request to the window system, and its answer arrives as an
        // event. The result says whether the window is active by then; tests that depend on the
        // focus check it first.
        w->activateWindow();
        QCoreApplication::processEvents();
        return QApplication::activeWindow() == w.get();
    }

private slots:
    void init()
    {
        // Both come before the window is built, so a message raised during its construction is
        // captured too and doesn't wait for a person.
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        w = std::make_unique<TForm1>();
        w->show();
    }

    // Runs after failed tests as well, so the old window is gone before init() builds the next.
    void cleanup() { w.reset(); }

    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // The control's name is also the row's name, so a failure says which control has the wrong
        // caption.
        const auto row = [](const char *name, const QString &text) {
            QTest::newRow(name) << QString::fromLatin1(name) << text;
        };
        row("Label5", QStringLiteral("Die folgenden Angaben entnehmen Sie bitte der WWW-Seite:"));
        row("Label1", QStringLiteral("Fachbereichsnummer:"));
        row("Label2", QStringLiteral("Institutskennbuchstaben:"));
        row("Label3", QStringLiteral("Arbeitsbereichkennbuchstaben:"));
        row("Label4", QStringLiteral("Laufende Projektnummer:"));
        row("Label8", QStringLiteral("Projektname:"));
        row("Label9", QStringLiteral("Projektbeschreibung:"));
        row("Label7", QStringLiteral("Drittmittelgeber (Angabe freigestellt):"));
        row("Label10", QStringLiteral("Sachregister-Einträge: (ein Stichwort pro Zeile)"));
        row("StaticText2", QStringLiteral("hochgestellt"));
        row("StaticText1", QStringLiteral("tiefgestellt"));
        // An & marks the Alt letter and is part of the text compared, so moving the letter fails
        // the test just as another word does.
        row("griechisch", QStringLiteral("&Griechische Zeichen"));
        row("paste", QStringLiteral("aus Zwischenablage &einfügen"));
        row("hoch", QStringLiteral("&Hoch"));
        row("Fett", QStringLiteral("&Fett"));
        row("Kursiv", QStringLiteral("&Kursiv"));
        row("Normal", QStringLiteral("&Normal"));
        row("absatz", QStringLiteral("&Absatz einfügen"));
        row("tief", QStringLiteral("&Tief"));
        row("Hinzufuegen", QStringLiteral("&Hinzufügen"));
        row("Einfuegen", QStringLiteral("&Einfügen"));
        row("Loeschen", QStringLiteral("&Löschen"));
        row("hinzuver", QStringLiteral("&Hinzufügen"));
        row("einfuever", QStringLiteral("&Einfügen"));
        row("loeschver", QStringLiteral("&Löschen"));
        row("GroupBox1", QStringLiteral("Projektkennung"));
        row("GroupBox2", QStringLiteral("Ausrichtung in Zeile"));
        row("Neu1", QStringLiteral("&Neu"));
        row("Laden1", QStringLiteral("Ö&ffnen..."));
        row("Speichern1", QStringLiteral("&Speichern"));
        row("Speichernunter1", QStringLiteral("Speichern &unter..."));
        row("Drucken1", QStringLiteral("&Drucken"));
        row("AlsPdf1", QStringLiteral("Als &PDF speichern..."));
        row("Beenden1", QStringLiteral("&Beenden"));
        row("Info1", QStringLiteral("Info"));
        row("Datei1", QStringLiteral("&Datei"));
        row("N1", QStringLiteral("&?"));
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        // Looked up as plain QObject because the rows mix widgets, menus and menu actions.
        QObject *object = w->findChild<QObject *>(name);
        QVERIFY2(object, qPrintable(QStringLiteral("nothing named ") + name));
        // Stays empty for an object of none of the kinds below, and the comparison then fails, as
        // no row expects an empty caption.
        QString shown;
        if (auto *label = qobject_cast<QLabel *>(object))
            shown = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(object))
            shown = button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(object))
            shown = group->title();
        else if (auto *action = qobject_cast<QAction *>(object))
            shown = action->text();
        else if (auto *menu = qobject_cast<QMenu *>(object))
            shown = menu->title();
        QCOMPARE(shown, text);
    }

    void windowAndPages()
    {
        // The exact title also shows that a new window carries no mark for unsaved changes.
        QCOMPARE(luvetest::caption(w.get()), QStringLiteral("Lumaverbund"));
        QCOMPARE(w->size(), QSize(769, 557));
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        QCOMPARE(pages->count(), 4);
        QCOMPARE(pages->currentIndex(), 0);
        const QStringList captions{QStringLiteral("Projekt"), QStringLiteral("Projektbeschreibung"),
                                   QStringLiteral("Beteiligte Wissenschaftler"),
                                   QStringLiteral("Veröffentlichungen")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(pages->tabText(i), captions[i]);
            // Object names count from 1 and indexes from 0: the page at index 0 is TabSheet1.
            QCOMPARE(pages->widget(i)->objectName(), QStringLiteral("TabSheet%1").arg(i + 1));
        }
        // The menu has exactly the items in their order, the file commands with the standard
        // shortcuts of the desktop.
        FIND(datei, QMenu, w.get(), "Datei1");
        QStringList items;
        QList<QKeySequence> shortcuts;
        // actions() returns separators as well, so one added to the menu would appear here as an
        // extra entry and fail the comparison.
        for (QAction *action : datei->actions()) {
            const QMenu *submenu = action->menu<QMenu *>();
            // A submenu is listed under the name of its QMenu, since that object carries the name
            // and not the action that opens it.
            items << (submenu ? submenu->objectName() : action->objectName());
            shortcuts << action->shortcut();
        }
        QCOMPARE(items, (QStringList{QStringLiteral("Neu1"), QStringLiteral("Laden1"),
                                     QStringLiteral("Zuletzt1"), QStringLiteral("Speichern1"),
                                     QStringLiteral("Speichernunter1"), QStringLiteral("Drucken1"),
                                     QStringLiteral("Druckvorschau1"), QStringLiteral("AlsPdf1"),
                                     QStringLiteral("Pruefen1"), QStringLiteral("Beenden1")}));
        // The keys the README names, whatever the desktop defines (test_window_editing
        // presses them).
        QCOMPARE(shortcuts, (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+N")),
                                                 QKeySequence(QStringLiteral("Ctrl+O")),
                                                 {},
                                                 QKeySequence(QStringLiteral("Ctrl+S")),
                                                 QKeySequence(QStringLiteral("Ctrl+Shift+S")),
                                                 QKeySequence(QStringLiteral("Ctrl+P")),
                                                 {},
                                                 {},
                                                 {},
                                                 QKeySequence(QStringLiteral("Ctrl+Q"))}));
    }

    void gridsHaveHeadersFromFirstShow()
    {
        // Neither grid's page has been opened at this point, so the headers can't depend on a
        // visit to the page.
        FIND(scientists, luve::StringGrid, w.get(), "wissenschaftler");
        FIND(publications, luve::StringGrid, w.get(), "veroeffentlichungen");
        const auto headers = [](const luve::StringGrid *grid) {
            QStringList texts;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                texts << grid->model()->headerData(c, Qt::Horizontal).toString();
            return texts;
        };
        QCOMPARE(headers(scientists),
                 (QStringList{QStringLiteral("Titel"), QStringLiteral("Vorname"),
                              QStringLiteral("Nachname"), QStringLiteral("Ggf. 2. Titel")}));
        QCOMPARE(headers(publications),
                 (QStringList{QStringLiteral("Autor(en)"),
                              QStringLiteral("Titel, Erscheinungsort, Jahr")}));
        // The columns keep the designed proportions (test_window_textsize: they fill the width).
        const auto share = [](const luve::StringGrid *grid, int column) {
            int total = 0;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                total += grid->columnWidth(c);
            return double(grid->columnWidth(column)) / total;
        };
        // 171 of 513 is about 0.333, and below 416 of 524 about 0.794. The margin of 0.01 leaves
        // room for rounding to whole pixels.
        QVERIFY(qAbs(share(scientists, 2) - 171.0 / (74 + 136 + 171 + 132)) < 0.01);
        QVERIFY(qAbs(share(publications, 1) - 416.0 / (108 + 416)) < 0.01);
        // Emptying the entry must leave the headers in place.
        w->resetall();
        QCOMPARE(headers(scientists).first(), QStringLiteral("Titel"));
    }

    void fundingBodyList()
    {
        FIND(combo, QComboBox, w.get(), "drittmittel");
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->count(), 15);
        QCOMPARE(combo->itemText(3),
                 QStringLiteral("Gesellschaft zur Förderung der Talbrunner-Universität"));
        QCOMPARE(combo->itemText(14), QStringLiteral("Industrie"));
        QCOMPARE(combo->maxVisibleItems(), 8);
        // An entry from the list is not chosen beforehand. A filled list with an empty field
        // doesn't count as data, so a window just opened has nothing to save.
        QCOMPARE(combo->currentText(), QString());
        QVERIFY(!w->enthaeltDaten());

        // A name typed freely is the value like any item, exactly as typed, and the list stays.
        combo->setCurrentIndex(7);
        QCOMPARE(w->record().drittmittel, QStringLiteral("NATO"));
        // "nato" differs from the list's "NATO" only in case. An editable QComboBox completes
        // without regard to case by default, which could put the list's spelling in place of what
        // was typed.
        for (const QString &typed : {QStringLiteral("Stiftung X"), QStringLiteral("nato")}) {
            // keyClicks() adds to what is there, so the earlier value has to go first.
            combo->lineEdit()->clear();
            QTest::keyClicks(combo->lineEdit(), typed);
            QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
            QCOMPARE(w->record().drittmittel, typed);
        }
        // By default Return in an editable QComboBox adds the text to the list. The count shows
        // that neither typed name was added.
        QCOMPARE(combo->count(), 15);
    }

    void codeFieldRefusesThirdCharacter_data()
    {
        // start is set by the program, then typed and pasted are entered as a user would. An empty
        // typed or pasted skips that step.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");
        QTest::newRow("typing") << QString() << QStringLiteral("123") << QString()
                                << QStringLiteral("12");
        // The field has room for one more character, so of "abc" only the "a" goes in.
        QTest::newRow("paste cut to fit")
            << QStringLiteral("1") << QString() << QStringLiteral("abc") << QStringLiteral("1a");
        // Five characters are already over the limit of two. The value must be neither cut back
        // nor extended.
        QTest::newRow("long value from a file takes nothing more")
            << QStringLiteral("12345") << QStringLiteral("6") << QString()
            << QStringLiteral("12345");
    }

    void codeFieldRefusesThirdCharacter()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        QFETCH(QString, result);
        FIND(laufnr, QLineEdit, w.get(), "laufnr");
        laufnr->setText(start);
        // setText() has to keep the whole "12345". QLineEdit's own maxLength would cut it to two
        // characters here, so the limit can apply to typing and pasting only.
        QCOMPARE(laufnr->text(), start);
        // Puts the cursor at the end with nothing selected, so that the input adds to the text and
        // doesn't replace it.
        laufnr->end(false);
        if (!typed.isEmpty())
            QTest::keyClicks(laufnr, typed);
        if (!pasted.isEmpty()) {
            QGuiApplication::clipboard()->setText(pasted);
            laufnr->paste();
        }
        QCOMPARE(laufnr->text(), result);
    }

    // The result "1234" is still longer than two characters. A limit that refused every text over
    // two would make Backspace useless on such a value, so a change that shortens the text has to
    // pass.
    void codeFieldLetsLongValueShrink()
    {
        FIND(fbnr, QLineEdit, w.get(), "fbnr");
        fbnr->setText(QStringLiteral("12345"));
        fbnr->end(false);
        QTest::keyClick(fbnr, Qt::Key_Backspace);
        QCOMPARE(fbnr->text(), QStringLiteral("1234"));
    }

    void tabOrder_data()
    {
        // order starts with the control that gets the focus first. On the two grid pages that is
        // the first button, because Tab inside a grid moves between cells and would not lead out
        // at once.
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("Projekt") << 0
                                 << QStringList{QStringLiteral("fbnr"), QStringLiteral("instkenn"),
                                                QStringLiteral("abkenn"), QStringLiteral("laufnr")};
        QTest::newRow("Projektbeschreibung")
            << 1 << QStringList{QStringLiteral("Name"),    QStringLiteral("drittmittel"),
                                QStringLiteral("rtftext"), QStringLiteral("Register"),
                                QStringLiteral("absatz"),  QStringLiteral("griechisch"),
                                QStringLiteral("hoch"),    QStringLiteral("tief")};
        QTest::newRow("Beteiligte Wissenschaftler")
            << 2
            << QStringList{QStringLiteral("Hinzufuegen"), QStringLiteral("Einfuegen"),
                           QStringLiteral("Loeschen")};
        QTest::newRow("Veröffentlichungen")
            << 3
            << QStringList{QStringLiteral("hinzuver"), QStringLiteral("einfuever"),
                           QStringLiteral("loeschver")};
    }

    // Tab walks the page's controls in their order and skips the buttons marked for the mouse
    // and the Alt letters only.
    void tabOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        // In a window that isn't active focusWidget() gives no control of it, and the walk would
        // have nothing to record.
        QVERIFY(activate());
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        pages->setCurrentIndex(page);
        FIND(first, QWidget, w.get(), order.first());
        first->setFocus();
        QStringList visited;
        // Records the focus before pressing Tab, so the last Tab already leaves the list and where
        // it leads is not checked here.
        for (int i = 0; i < order.size(); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            // The combo box's text field has the focus on the combo box's behalf.
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            visited << (focus ? focus->objectName() : QString());
            // Sent to the widget that really has the focus, not to the named parent found above,
            // just as the window system would deliver it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, order);
        // The grid comes before its buttons (in the grid itself Tab moves between cells).
        if (page >= 2) {
            first->setFocus();
            // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so both are given.
            QTest::keyClick(first, Qt::Key_Backtab, Qt::ShiftModifier);
            FIND(grid, luve::StringGrid, w.get(),
                 page == 2 ? "wissenschaftler" : "veroeffentlichungen");
            // Asks for the grid or anything inside it, because a cell editor may hold the focus
            // for the grid.
            QVERIFY(focusIsIn(grid));
        }
        for (const char *name : {"Fett", "Kursiv", "Normal", "paste"}) {
            FIND(button, QPushButton, w.get(), name);
            // These buttons can be clicked without taking the focus, which also keeps them out of
            // the Tab order expected above.
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
    }

    // The buttons work on the description even when the focus was elsewhere, and give it back.
    void buttonsHandFocusToTheirControl()
    {
        // hasFocus() is true only in the active window, so the checks below need this first.
        QVERIFY(activate());
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        pages->setCurrentIndex(1);
        FIND(name, QLineEdit, w.get(), "Name");
        FIND(rtftext, luve::DescriptionEdit, w.get(), "rtftext");
        for (const char *button :
             {"Fett", "Kursiv", "Normal", "hoch", "tief", "griechisch", "absatz", "paste"}) {
            // Moves the focus away before each click. Otherwise the description would still have
            // it from the button before, and the check would prove nothing.
            name->setFocus();
            FIND(b, QPushButton, w.get(), button);
            b->click();
            QVERIFY2(rtftext->hasFocus(), button);
        }
        // The same rule on a grid page: adding a row hands the focus from the button to the grid.
        pages->setCurrentIndex(3);
        FIND(grid, luve::StringGrid, w.get(), "veroeffentlichungen");
        FIND(add, QPushButton, w.get(), "hinzuver");
        add->setFocus();
        add->click();
        QVERIFY(focusIsIn(grid));
        QCOMPARE(grid->rowCount(), 6);
    }

    // Growing the window grows what is anchored to the edges; buttons and the legend stay.
    void anchorsOnResize()
    {
        FIND(pages, QTabWidget, w.get(), "PageControl1");
        const QStringList names{QStringLiteral("GroupBox1"), QStringLiteral("Name"),
                                QStringLiteral("rtftext"),   QStringLiteral("drittmittel"),
                                QStringLiteral("Register"),  QStringLiteral("Label7"),
                                QStringLiteral("Label10"),   QStringLiteral("Fett"),
                                QStringLiteral("GroupBox2"), QStringLiteral("wissenschaftler"),
                                QStringLiteral("Loeschen"),  QStringLiteral("veroeffentlichungen"),
                                QStringLiteral("hinzuver"),  QStringLiteral("fbnr")};
        // Used before and after the resize, and goes through all pages both times: a hidden page
        // keeps its old layout, so its controls would seem not to have moved. Positions are
        // relative to each control's parent, not to the window.
        const auto geometries = [&] {
            QHash<QString, QRect> g;
            for (int i = 0; i < pages->count(); ++i) {
                pages->setCurrentIndex(i); // a page is laid out when it is shown
                QCoreApplication::processEvents();
            }
            for (const QString &name : names) {
                QWidget *widget = w->findChild<QWidget *>(name);
                g.insert(name, widget ? widget->geometry() : QRect());
            }
            g.insert(QStringLiteral("PageControl1"), pages->geometry());
            return g;
        };
        const QHash<QString, QRect> before = geometries();
        // Different amounts for width and height, so that a control growing in the wrong direction
        // can't pass by chance.
        w->resize(w->width() + 200, w->height() + 100);
        const QHash<QString, QRect> after = geometries();

        QCOMPARE(after[QStringLiteral("PageControl1")].size(),
                 before[QStringLiteral("PageControl1")].size() + QSize(200, 100));
        // The top left corner stays and the size grows by exactly dw and dh. With 0 and 0 it says
        // that the control did not change at all.
        const auto grown = [&](const char *name, int dw, int dh) {
            const QRect b = before[QLatin1StringView(name)];
            const QRect a = after[QLatin1StringView(name)];
            return a.topLeft() == b.topLeft() && a.width() == b.width() + dw &&
                   a.height() == b.height() + dh;
        };
        // Anchored to the bottom edge: 100 lower, the height as before, and wider by dw.
        // "drittmittel" moves down and grows by 200, its label "Label7" only moves down.
        const auto movedDown = [&](const char *name, int dw) {
            const QRect b = before[QLatin1StringView(name)];
            const QRect a = after[QLatin1StringView(name)];
            return a.left() == b.left() && a.top() == b.top() + 100 &&
                   a.width() == b.width() + dw && a.height() == b.height();
        };
        QVERIFY(grown("GroupBox1", 200, 0));
        QVERIFY(grown("Name", 200, 0));
        // The description takes up the whole 100 of extra height on its page, which is why the
        // controls checked with movedDown() move by the same 100.
        QVERIFY(grown("rtftext", 200, 100));
        QVERIFY(grown("wissenschaftler", 200, 100));
        QVERIFY(grown("veroeffentlichungen", 200, 100));
        QVERIFY(movedDown("drittmittel", 200));
        QVERIFY(movedDown("Register", 200));
        QVERIFY(movedDown("Label7", 0));
        QVERIFY(movedDown("Label10", 0));
        // Fixed controls: position and size are the same before and after.
        for (const char *name : {"Fett", "GroupBox2", "Loeschen", "hinzuver", "fbnr"})
            QVERIFY2(grown(name, 0, 0), name);
    }

    void keywordMemoWrapsAndTabLeaves()
    {
        FIND(memo, QPlainTextEdit, w.get(), "Register");
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Tab goes to the next control and puts no tab character into the keywords.
        QVERIFY(memo->tabChangesFocus());
        FIND(rtftext, luve::DescriptionEdit, w.get(), "rtftext");
        QVERIFY(rtftext->tabChangesFocus());
        // Lines are what the user typed, one per Enter; a lone line break is data.
        memo->setPlainText(QStringLiteral("\n"));
        QVERIFY(w->enthaeltDaten());
        memo->setPlainText(QStringLiteral("Alpha\n\nBeta"));
        // The empty line in the middle is part of the record, so record() gives the lines just as
        // they stand in the field.
        QCOMPARE(w->record().Register,
                 (QStringList{QStringLiteral("Alpha"), QString(), QStringLiteral("Beta")}));
        // A non-breaking space stays one (Windows-1252 holds it).
        memo->setPlainText(QStringLiteral("Gro\u00DF\u00A0Stadt"));
        QCOMPARE(w->record().Register, QStringList{QStringLiteral("Gro\u00DF\u00A0Stadt")});
    }

    // Qt's own buttons and dialogs speak German, whatever language the environment asks for.
    void qtSpeaksGerman()
    {
        const QLocale before = QLocale();
        // English as the default locale shows that the German texts are installed whatever the
        // locale says.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        luve::installGermanTranslations(*qApp);
        // Put back before the check, because a failing QCOMPARE leaves the function at once and
        // the later tests would run with the English locale.
        QLocale::setDefault(before);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Abbrechen"));
    }

    // The office's settings give the Projekt page's link, the funding list and the contacts;
    // more contacts than the design had room for make the dialog grow.
    void officeSettingsInTheWindow()
    {
        // Starts from the defaults and replaces three settings, so the rest stays valid.
        luve::OfficeSettings office = luve::officeDefaults();
        office.universityLink = QStringLiteral("https://www.uni-nordstadt.example/kennungen");
        office.fundingBodies = {QStringLiteral("DFG"), QStringLiteral("Land Nordstadt")};
        office.contacts = {QStringLiteral("Frau A. Berg, Tel.: 12-34, EMail: berg@uni.example"),
                           QStringLiteral("(Fragen zum Inhalt)")};
        // Ten more contacts: with the two above and the line after the loop that makes 13, hence
        // "Kontakt13" for the last one below. A single arg() fills each %1 in the text, and the
        // long addresses make the dialog need width as well as height.
        for (int i = 0; i < 10; ++i)
            office.contacts.append(QStringLiteral("Herr B. Nummer%1, Tel.: 12-%1, EMail: "
                                                  "b%1@uni-nordstadt-mit-langem-namen.example")
                                       .arg(i));
        office.contacts.append(QStringLiteral("(technische Fragen)"));
        // Has to come before the window is built, and the window from init() still shows the
        // defaults. That is why a new one is made below.
        luve::setWindowSettings(office);
        // The settings outlive this window. The guard puts the defaults back even when a check
        // fails and returns early; otherwise a later test would meet two funding bodies where it
        // expects 15.
        const auto restore = qScopeGuard([] { luve::setWindowSettings(luve::officeDefaults()); });
        w = std::make_unique<TForm1>();
        w->show();

        FIND(link, QLabel, w.get(), "Label6");
        QCOMPARE(link->text(), office.universityLink);
        FIND(funding, QComboBox, w.get(), "drittmittel");
        // The two entries replace the built-in list and are not added to it.
        QCOMPARE(funding->count(), 2);
        QCOMPARE(funding->itemText(1), QStringLiteral("Land Nordstadt"));
        QCOMPARE(funding->currentText(), QString());

        TRIGGER(w.get(), "Info1");
        luve::Tinfo *info = w->findChild<luve::Tinfo *>();
        QVERIFY(info);
        FIND(first, QLabel, info, "StaticText3");
        QCOMPARE(first->text(), office.contacts.first());
        // Contacts are bold, lines in brackets such as "(Fragen zum Inhalt)" are not. The dialog
        // tells them apart although both come from the same list.
        QVERIFY(first->font().bold());
        FIND(role, QLabel, info, "StaticText7");
        QCOMPARE(role->text(), QStringLiteral("(Fragen zum Inhalt)"));
        QVERIFY(!role->font().bold());
        FIND(last, QLabel, info, "Kontakt13");
        QCOMPARE(last->text(), QStringLiteral("(technische Fragen)"));
        FIND(close, QPushButton, info, "Button1");
        QVERIFY(info->height() > 239);
        // The last line ends above the button and the button ends inside the dialog, so the extra
        // contacts have pushed the button down and not run into it.
        QVERIFY(last->geometry().bottom() < close->geometry().top());
        QVERIFY(close->geometry().bottom() < info->height());
        for (QLabel *label : info->findChildren<QLabel *>())
            QVERIFY2(label->geometry().right() < info->width(), qPrintable(label->text()));
        // Equal minimum and maximum sizes mean that the user can't resize the dialog, so
        // everything must fit from the start.
        QCOMPARE(info->minimumSize(), info->maximumSize());
    }

    void infoDialog()
    {
        // Triggered twice on purpose: the dialog isn't modal, so the menu item stays usable and
        // each call opens another dialog.
        TRIGGER(w.get(), "Info1");
        TRIGGER(w.get(), "Info1");
        QList<luve::Tinfo *> infos = w->findChildren<luve::Tinfo *>();
        QCOMPARE(infos.size(), 2);
        luve::Tinfo *info = infos.first();
        QVERIFY(info->isVisible());
        QVERIFY(!info->isModal());
        QCOMPARE(info->windowTitle(), QStringLiteral("Informationen"));
        // Fixed, at the size its texts need in the system's font (test_window_textsize).
        QCOMPARE(info->minimumSize(), info->maximumSize());
        QVERIFY(
            !(info->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The second dialog opens exactly over the first.
        QCOMPARE(infos.last()->pos(), info->pos());

        for (const char *name : {"StaticText3", "StaticText7", "StaticText4"}) {
            FIND(contact, QLabel, info, name);
            QVERIFY(contact->font().bold());
            // Asks for the form and not for certain people: Herr or Frau, room for titles, a
            // capital initial with a full stop, a surname without spaces, then telephone and mail.
            // The contacts can change without touching this test. Static, so the loop compiles the
            // pattern just once.
            static const QRegularExpression form(QStringLiteral(
                "^(Herr|Frau) .*[A-Z]\\. \\S+, Tel\\.: [0-9 /-]+, EMail: \\S+@\\S+$"));
            QVERIFY2(form.match(contact->text()).hasMatch(), qPrintable(contact->text()));
            QVERIFY(contact->geometry().right() < info->width());
        }
        FIND(role, QLabel, info, "StaticText6");
        QCOMPARE(role->text(), QStringLiteral("(Fragen zum Ablauf oder Inhalt)"));
        QVERIFY(!role->font().bold());

        FIND(close, QPushButton, info, "Button1");
        QCOMPARE(close->text(), QStringLiteral("&Schließen"));
        for (QWidget *child : info->findChildren<QWidget *>())
            QCOMPARE(child->focusPolicy() != Qt::NoFocus, child == close);

        // Closing one leaves the other and the window as they are.
        QPointer<luve::Tinfo> closed = info;
        close->click();
        // processEvents() leaves deferred deletions alone, so they are sent by hand. The next
        // check then shows that closing destroys the dialog and doesn't merely hide it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(closed.isNull());
        QVERIFY(infos.last()->isVisible());
        QVERIFY(w->isVisible());
    }
};

QTEST_MAIN(TestWindowLayout)
#include "test_window_layout.moc"
