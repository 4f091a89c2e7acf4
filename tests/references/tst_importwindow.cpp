// SPDX-License-Identifier: GPL-3.0-or-later
// The import in the real window: the buttons of the Veröffentlichungen page (Importieren,
// DOI, ORCID), a reference file dropped on the window, the marks for characters the file
// can't hold, the entry modified.

#include "document/projectrecord.h"
#include "recordedserver.h"
#include "ui/dialogs.h"
#include "ui/luve.h"
#include "ui/stringgrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace luve;

// Each test drives a fresh TForm1 by its buttons, by keys or by a drop, and reads the result from
// the project record, the caption or the captured dialogs. The answers in m_server are laid down
// once and last for the class.
class TestImportWindow : public QObject
{
    Q_OBJECT

    RecordedServer m_server;
    std::unique_ptr<TForm1> w;

    // Reads the project record and not the grid widget, so a match shows that the import reached
    // the document's data. Row 0 and empty rows are passed over.
    QList<QStringList> publications() const
    {
        QList<QStringList> rows;
        const Grid grid = w->record().veroeffentlichungen;
        for (int row = 1; row < grid.rowCount(); ++row) {
            if (!grid.isRowEmpty(row))
                rows.append(grid.row(row));
        }
        return rows;
    }

    // Before the window has its native counterpart this gives an empty string. The title is taken
    // from the QWindow because Qt resolves a [*] placeholder for it, while windowTitle() would
    // hand the placeholder back.
    QString caption() const { return w->windowHandle() ? w->windowHandle()->title() : QString(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        // The DOI is the path behind the resolver's address, so the answer for 10.1000/xyz123 is
        // stored as /10.1000/xyz123.
        qputenv("LUMAVERBUND_DOI_RESOLVER", m_server.base());
        QFile answer(QStringLiteral(LUVE_FIXTURES "/references/doi-10.1000-xyz123.json"));
        QVERIFY(answer.open(QIODevice::ReadOnly));
        m_server.answers.insert("/10.1000/xyz123", {200, "application/vnd.citationstyles.csl+json",
                                                    answer.readAll(), true, false});
        qputenv("LUMAVERBUND_ORCID_API", m_server.base() + "v3.0");
        for (const char *name : {"works-0000-0002-1825-0097", "work-153410221"}) {
            QFile recorded(
                QStringLiteral(LUVE_FIXTURES "/references/orcid/%1.json").arg(QLatin1String(name)));
            QVERIFY(recorded.open(QIODevice::ReadOnly));
            // The two names differ in their fifth character: "works-" goes to the path of the
            // list, "work-153410221" to the path of that one work.
            const QByteArray path = QByteArray(name).startsWith("works")
                                        ? "/v3.0/0000-0002-1825-0097/works"
                                        : "/v3.0/0000-0002-1825-0097/work/153410221";
            m_server.answers.insert(path,
                                    {200, "application/json", recorded.readAll(), true, false});
        }
    }

    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        // The dialogs are set to capture before the window is made, so a message raised while it
        // is built would be recorded too.
        w = std::make_unique<TForm1>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto *pages = w->findChild<QTabWidget *>();
        QVERIFY(pages);
        // Index 3, counted from 0, is the page with the publications. Its buttons are visible only
        // while it is the current page, and the tests below check isVisible().
        pages->setCurrentIndex(3);
    }

    void cleanup() { w.reset(); }

    void buttons()
    {
        auto *import = w->findChild<QPushButton *>(QStringLiteral("importver"));
        auto *doi = w->findChild<QPushButton *>(QStringLiteral("doiver"));
        QVERIFY(import && doi);
        QCOMPARE(import->text(), QStringLiteral("Im&portieren..."));
        QCOMPARE(doi->text(), QStringLiteral("DO&I..."));
        QVERIFY(import->isVisible() && doi->isVisible());
        // Both reachable with Tab after Löschen, neither over another control.
        auto *remove = w->findChild<QPushButton *>(QStringLiteral("loeschver"));
        // nextInFocusChain() gives the very next widget, whether it takes the focus or not, so a
        // control put between the two would fail this.
        QCOMPARE(remove->nextInFocusChain(), import);
        // geometry() is relative to the parent widget, so these comparisons mean something only
        // for buttons that share one parent.
        QVERIFY(!import->geometry().intersects(remove->geometry()));
        QVERIFY(!doi->geometry().intersects(import->geometry()));
        // The caption with its margins must fit the button, with two pixels of leeway, or the text
        // could be cut off.
        QVERIFY(import->sizeHint().width() <= import->width() + 2);
    }

    // ORCID... beside DOI..., reached by Tab after it. No Alt letter of the page or the menu
    // bar is taken twice: one taken twice only moves the focus between its owners.
    void orcidButton()
    {
        auto *doi = w->findChild<QPushButton *>(QStringLiteral("doiver"));
        auto *orcid = w->findChild<QPushButton *>(QStringLiteral("orcidver"));
        QVERIFY(doi && orcid);
        QCOMPARE(orcid->text(), QStringLiteral("O&RCID..."));
        QVERIFY(orcid->isVisible());
        QCOMPARE(doi->nextInFocusChain(), orcid);
        QVERIFY(!orcid->geometry().intersects(doi->geometry()));
        QVERIFY(orcid->sizeHint().width() <= orcid->width() + 2);

        // Maps an Alt letter to the caption that holds it, so that a clash can be reported with
        // both captions.
        QHash<QChar, QString> letters;
        QStringList captions;
        for (const QAbstractButton *button : w->findChildren<QAbstractButton *>()) {
            // Buttons on the other pages are hidden and can't compete for a letter, so they are
            // left out. The titles in the menu bar are added below, as they can be reached from
            // this page.
            if (button->isVisible())
                captions.append(button->text());
        }
        for (const QAction *menu : w->menuBar()->actions())
            captions.append(menu->text());
        for (const QString &caption : std::as_const(captions)) {
            const qsizetype at = caption.indexOf(u'&');
            // A caption without a mnemonic, or with & as its last character, has no letter to
            // compare.
            if (at < 0 || at + 1 >= caption.size())
                continue;
            // Lower case makes the comparison blind to case: in "O&RCID..." the & is at 1, so the
            // letter is r.
            const QChar letter = caption.at(at + 1).toLower();
            QVERIFY2(!letters.contains(letter),
                     qPrintable(caption + QStringLiteral(" and ") + letters.value(letter)));
            letters.insert(letter, caption);
        }
        // Guards against a loop that found no letters: it would pass the check for doubles without
        // having compared anything.
        QVERIFY(letters.contains(u'r'));

        // Alt+R asks for the iD.
        w->activateWindow();
        // Shortcuts work in the active window only, so the keys below would have no effect before
        // this.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        dialogs::setNextText(QString());
        QTest::keyClick(w.get(), Qt::Key_R, Qt::AltModifier);
        QTRY_VERIFY(!dialogs::questions().isEmpty());
        QVERIFY(dialogs::questions().constLast().startsWith(QStringLiteral("ORCID iD")));

        // Alt+I looks a DOI up, Alt+D opens Datei.
        dialogs::setNextText(QString());
        QTest::keyClick(w.get(), Qt::Key_I, Qt::AltModifier);
        // constLast() needs a list that isn't empty. The question about the iD is already in it,
        // and the wait lasts until the one about the DOI has followed.
        QTRY_VERIFY(dialogs::questions().constLast().startsWith(QStringLiteral("DOI")));
        QTest::keyClick(w.get(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(QApplication::activePopupWidget()->objectName(), QStringLiteral("Datei1"));
        // An open popup takes the keyboard for itself, so the menu is closed before the test ends.
        QApplication::activePopupWidget()->close();
    }

    // The whole way from the button to the record: iD, list, choice, fetch. The star in the
    // caption shows that the import counts as a change to the entry.
    void orcidImport()
    {
        dialogs::setNextText(QStringLiteral("0000-0002-1825-0097"));
        dialogs::setNextWorks({QStringLiteral("153410221")});
        w->findChild<QPushButton *>(QStringLiteral("orcidver"))->click();
        QTRY_COMPARE(publications().size(), 1);
        QCOMPARE(publications().first().at(0), QStringLiteral("Carberry, J.; Öztürk, Z."));
        QTRY_VERIFY(caption().contains(u'*'));
    }

    void importButton()
    {
        // The star at the end says something only if it wasn't there at the start.
        QVERIFY(!caption().contains(u'*'));
        dialogs::setNextFileName(QStringLiteral(LUVE_FIXTURES "/references/zotero.ris"));
        w->findChild<QPushButton *>(QStringLiteral("importver"))->click();
        // An article with its DOI at the end, and a chapter whose book and editor follow "In:".
        const QList<QStringList> expected = {
            {QStringLiteral("Nowak, L.; Weber, A."),
             QStringLiteral("Risse in Stahlbeton. Bauphysik 41 (2019), 2, S. 77–84. "
                            "doi:10.1000/risse")},
            {QStringLiteral("Ott, U."),
             QStringLiteral("Holz im Verbund. In: Lange, O. (Hrsg.): Handbuch der Werkstoffe. "
                            "München: Hanser, 2018, S. 45–67")}};
        QCOMPARE(publications(), expected);
        QCOMPARE(dialogs::lastMessage(), QStringLiteral("2 Veröffentlichungen übernommen."));
        QTRY_VERIFY(caption().contains(u'*'));

        // "Ł" is no character of the project file: it came in as Ersetzen spells it, so
        // Speichern has nothing to ask.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("eintrag.txt"));
        dialogs::setNextFileName(path);
        // Counted before saving, because the record may already hold questions. The save must add
        // none, and the file must be there afterwards, which rules out a save that gave up without
        // asking.
        const qsizetype asked = dialogs::questions().size();
        auto *save = w->findChild<QAction *>(QStringLiteral("Speichernunter1"));
        QVERIFY(save);
        save->trigger();
        QCOMPARE(dialogs::questions().size(), asked);
        QVERIFY(QFile::exists(path));
    }

    void droppedOnTheGrid()
    {
        auto *grid = w->findChild<StringGrid *>(QStringLiteral("veroeffentlichungen"));
        QVERIFY(grid);
        const QString path = QStringLiteral(LUVE_FIXTURES "/references/biblatex.bib");
        QMimeData data;
        // The path is offered both as a URL and as plain text, as file managers do. Six rows show
        // that it was read as a file and not pasted as text.
        data.setUrls({QUrl::fromLocalFile(path)});
        data.setText(path);
        const QPoint at(5, 5);
        // The events go to the viewport, which is where a scroll area receives them. The enter
        // event comes first and has to be accepted, since in a real drag Qt delivers no drop
        // without that.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(grid->viewport(), &drop);
        QTRY_COMPARE(publications().size(), 6);
        // One Ctrl+Z in the grid takes all six back.
        grid->setFocus();
        // The key goes to whichever widget holds the focus, as that may be a child of the grid and
        // not the grid itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(publications().size(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(publications().size(), 6);
        // Imported, not opened as an entry.
        QVERIFY(w->currentFileName().isEmpty());
        QCOMPARE(dialogs::lastMessage(), QStringLiteral("6 Veröffentlichungen übernommen."));
    }

    void doiButton()
    {
        dialogs::setNextText(QStringLiteral("https://doi.org/10.1000/xyz123"));
        // The address has to be cut down to the DOI: the request must arrive as /10.1000/xyz123,
        // the one DOI path with an answer.
        w->findChild<QPushButton *>(QStringLiteral("doiver"))->click();
        QTRY_COMPARE(publications().size(), 1);
        QCOMPARE(publications().first().at(0), QStringLiteral("Müller, H.-P.; van der Berg, J."));
    }
};

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
