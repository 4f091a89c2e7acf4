// SPDX-License-Identifier: GPL-3.0-or-later
// Files reached without the open dialog: the list of recently opened files, a file dropped on
// the window, and an older file whose funding body is no longer in the list.

#include "test_window_helpers.h"

#include "../print/pdftext.h"
#include "ui/descriptionedit.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;
using luve::TForm1;
using luve::dialogs::Answer;
namespace dialogs = luve::dialogs;
using namespace luvetest;

namespace {

const QString kDiscard =
    u"Sind Sie sicher? Seit dem letzten Speichern geänderte Daten gehen verloren."_s;

} // namespace

class TestWindowFiles : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> w;

    // A copy of the fixture formatted.txt under a name of its own, its name field set to name.
    QString projectFile(const QString &name)
    {
        const QString path = m_dir->filePath(name);
        QByteArray bytes = fileBytes(fixture("formatted.txt"));
        bytes.replace("<PRO>Katalyse & Co. > Rest</PRO>", "<PRO>" + name.toLatin1() + "</PRO>");
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    QString projectName() const { return w->record().Name; }

    // The recent list as the menu shows it, without the Alt-letter numbers.
    QStringList recentMenu()
    {
        QMenu *menu = w->findChild<QMenu *>(u"Zuletzt1"_s);
        if (!menu)
            return {u"no menu Zuletzt1"_s};
        // The list is read again whenever the file menu opens.
        emit w->findChild<QMenu *>(u"Datei1"_s)->aboutToShow();
        QStringList entries;
        for (QAction *action : menu->actions()) {
            if (action->objectName().startsWith(u"ZuletztDatei"_s))
                entries << action->text().section(u' ', 1, -1).replace(u"&&"_s, u"&"_s);
        }
        return entries;
    }

    bool chooseRecent(int number)
    {
        return trigger(w.get(), qPrintable(u"ZuletztDatei%1"_s.arg(number)));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void init()
    {
        QSettings().clear();
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        w = std::make_unique<TForm1>();
        w->show();
    }

    void cleanup()
    {
        w.reset();
        m_dir.reset();
    }

    // Opened and saved files come first, a file opened again moves up, at most eight are
    // kept, and the list outlives the window.
    void recentFilesNewestFirst()
    {
        QVERIFY(recentMenu().isEmpty());
        QVERIFY(!w->findChild<QMenu *>(u"Zuletzt1"_s)->menuAction()->isEnabled());
        QStringList opened;
        for (int i = 1; i <= 10; ++i) {
            opened.prepend(projectFile(u"Lu%1 & Co.txt"_s.arg(i)));
            w->laden(opened.first());
        }
        QCOMPARE(recentMenu(), opened.mid(0, 8));
        w->laden(opened.at(4));
        QCOMPARE(recentMenu().first(), opened.at(4));
        QCOMPARE(recentMenu().size(), 8);
        QCOMPARE(recentMenu().count(opened.at(4)), 1);

        const QString saved = m_dir->filePath(u"neu.txt"_s);
        dialogs::setNextFileName(saved);
        TRIGGER(w.get(), "Speichernunter1");
        QCOMPARE(recentMenu().first(), saved);

        w = std::make_unique<TForm1>();
        QCOMPARE(recentMenu().first(), saved);
        QCOMPARE(recentMenu().size(), 8);

        TRIGGER(w.get(), "ZuletztLeeren");
        QVERIFY(recentMenu().isEmpty());
    }

    void recentEntryOpensLikeOpen_data()
    {
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("opens");
        QTest::newRow("empty entry, no question") << false << Answer::Cancel << true;
        QTest::newRow("data, OK") << true << Answer::Ok << true;
        QTest::newRow("data, Cancel") << true << Answer::Cancel << false;
    }

    void recentEntryOpensLikeOpen()
    {
        QFETCH(bool, hasData);
        QFETCH(Answer, answer);
        QFETCH(bool, opens);
        const QString path = projectFile(u"a.txt"_s);
        w->laden(path);
        w->resetall();
        if (hasData)
            w->findChild<QLineEdit *>(u"Name"_s)->setText(u"ungespeichert"_s);
        dialogs::setNextAnswer(answer);
        QVERIFY(chooseRecent(1));
        QCOMPARE(dialogs::questions(), hasData ? QStringList{kDiscard} : QStringList());
        QCOMPARE(projectName(), opens ? u"a.txt"_s : u"ungespeichert"_s);
        QCOMPARE(w->currentFileName(), opens ? path : QString());
    }

    // A file that is gone is said so, without asking about the entry, which stays as it is.
    void goneRecentFileLeavesTheList()
    {
        const QString gone = projectFile(u"weg.txt"_s);
        const QString kept = projectFile(u"da.txt"_s);
        w->laden(gone);
        w->laden(kept);
        w->findChild<QLineEdit *>(u"Name"_s)->setText(u"ungespeichert"_s);
        QVERIFY(QFile::remove(gone));
        QCOMPARE(recentMenu(), (QStringList{kept, gone}));
        QVERIFY(chooseRecent(2));
        QVERIFY(dialogs::questions().isEmpty());
        QCOMPARE(
            dialogs::messages(),
            QStringList{u"Die Datei „%1“ gibt es nicht mehr. Sie wurde aus der Liste "
                        u"„Zuletzt geöffnet“ entfernt."_s.arg(QDir::toNativeSeparators(gone))});
        QCOMPARE(projectName(), u"ungespeichert"_s);
        QCOMPARE(recentMenu(), QStringList{kept});
    }

    void dropOpensProjectFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<bool>("opens");
        // dropped: "file", "two files", "folder", "web" or "text".
        QTest::newRow("on the description") << u"rtftext"_s << u"file"_s << false << true;
        QTest::newRow("on a text field, asks first") << u"Name"_s << u"file"_s << true << true;
        QTest::newRow("on the codes page") << u"TabSheet1"_s << u"file"_s << false << true;
        QTest::newRow("two files") << u"rtftext"_s << u"two files"_s << false << false;
        QTest::newRow("a folder") << u"rtftext"_s << u"folder"_s << false << false;
        QTest::newRow("a web address") << u"rtftext"_s << u"web"_s << false << false;
        QTest::newRow("text") << u"rtftext"_s << u"text"_s << false << false;
    }

    void dropOpensProjectFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, dropped);
        QFETCH(bool, hasData);
        QFETCH(bool, opens);
        const QString path = projectFile(u"gezogen.txt"_s);
        if (hasData)
            w->findChild<QLineEdit *>(u"Name"_s)->setText(u"ungespeichert"_s);
        dialogs::setNextAnswer(Answer::Ok);

        QMimeData data;
        // File managers give the path as text as well, which a text field would insert.
        if (dropped == u"file") {
            data.setUrls({QUrl::fromLocalFile(path)});
            data.setText(path);
        } else if (dropped == u"two files")
            data.setUrls(
                {QUrl::fromLocalFile(path), QUrl::fromLocalFile(fixture("formatted.txt"))});
        else if (dropped == u"folder")
            data.setUrls({QUrl::fromLocalFile(m_dir->path())});
        else if (dropped == u"web")
            data.setUrls({QUrl(u"https://www.uni-talbrunn.de/gezogen.txt"_s)});
        else
            data.setText(path);

        FIND(widget, QWidget, w.get(), target);
        if (auto *edit = qobject_cast<luve::DescriptionEdit *>(widget))
            widget = edit->viewport();
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &enter);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &drop);
        if (opens) {
            QVERIFY(enter.isAccepted());
            QCOMPARE(drop.dropAction(), Qt::CopyAction);
        }
        QCoreApplication::processEvents();

        QCOMPARE(w->currentFileName(), opens ? path : QString());
        QCOMPARE(projectName() == u"gezogen.txt"_s, opens);
        QCOMPARE(dialogs::questions(), hasData ? QStringList{kDiscard} : QStringList());
        // The control under the drop took nothing of it.
        if (opens) {
            QVERIFY(!w->findChild<luve::DescriptionEdit *>(u"rtftext"_s)
                         ->toPlainText()
                         .contains(u"gezogen"_s));
            QCOMPARE(projectName(), u"gezogen.txt"_s);
        }
    }

    // The funding bodies of older files, misspelt or named as the list once had them, are
    // shown and saved as they were; the list itself names them rightly.
    void olderFundingBodyKept_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("misspelt") << u"Gesellschadft zur Förderung der Talbrunner-Universität"_s;
        QTest::newRow("old name") << u"Deutsche Forschungsgesellschaft"_s;
        QTest::newRow("without hyphen")
            << u"Ministerium für Wissenschaft und Forschung des Landes Nordrhein Westfalen"_s;
    }

    void olderFundingBodyKept()
    {
        QFETCH(QString, value);
        const QString old = m_dir->filePath(u"alt.txt"_s);
        QFile file(old);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<PRO>Alt</PRO><FR>" + value.toLatin1() + "</FR>\r\n");
        file.close();
        w->laden(old);
        FIND(combo, QComboBox, w.get(), "drittmittel");
        QCOMPARE(combo->currentText(), value);
        QCOMPARE(combo->findText(value), -1);
        QVERIFY(combo->findText(u"Deutsche Forschungsgemeinschaft"_s) >= 0);
        QVERIFY(combo->findText(u"Ministerium für Wissenschaft und Forschung des Landes "
                                u"Nordrhein-Westfalen"_s) >= 0);
        QCOMPARE(w->record().drittmittel, value);
        QVERIFY(!w->isWindowModified());
        const QString copy = m_dir->filePath(u"kopie.txt"_s);
        dialogs::setNextFileName(copy);
        TRIGGER(w.get(), "Speichernunter1");
        QVERIFY(fileBytes(copy).contains("<FR>" + value.toLatin1() + "</FR>\r\n"));
    }

    // Speichern compares the file with what this window last read or wrote; another
    // program's change is only written over when the user says so.
    void otherWritersChangeIsNotOverwritten_data()
    {
        QTest::addColumn<QByteArray>("other"); // what the other program writes; empty: nothing
        QTest::addColumn<int>("choice");       // 0 Überschreiben, 1 Speichern unter, 2 Abbrechen
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("fileHolds"); // the file afterwards, in part
        QTest::newRow("untouched") << QByteArray() << -1 << false << QByteArray("<PRO>neu</PRO>");
        QTest::newRow("touched, same bytes")
            << QByteArray("same") << -1 << false << QByteArray("<PRO>neu</PRO>");
        QTest::newRow("same size, Abbrechen")
            << QByteArray("<PRO>FREMD</PRO>") << 2 << true << QByteArray("<PRO>FREMD</PRO>");
        QTest::newRow("longer, Überschreiben")
            << QByteArray("<PRO>fremd und lang</PRO>") << 0 << true << QByteArray("<PRO>neu</PRO>");
        QTest::newRow("Speichern unter")
            << QByteArray("<PRO>fremd</PRO>") << 1 << true << QByteArray("<PRO>fremd</PRO>");
    }

    void otherWritersChangeIsNotOverwritten()
    {
        QFETCH(QByteArray, other);
        QFETCH(int, choice);
        QFETCH(bool, asked);
        QFETCH(QByteArray, fileHolds);
        const QString path = m_dir->filePath(u"Lu01.txt"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<PRO>alte</PRO>\r\n");
        }
        QVERIFY(w->laden(path));
        if (!other.isEmpty()) {
            QTest::qWait(20); // a time the file system can tell apart
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(other == "same" ? QByteArray("<PRO>alte</PRO>\r\n") : other + "\r\n");
        }
        FIND(name, QLineEdit, w.get(), "Name");
        name->setText(u"neu"_s);
        const QString elsewhere = m_dir->filePath(u"anders.txt"_s);
        dialogs::setNextChoice(choice);
        dialogs::setNextFileName(elsewhere);
        TRIGGER(w.get(), "Speichern1");
        const QString question =
            u"Die Datei wurde seit dem Öffnen von einem anderen Programm geändert."_s;
        QCOMPARE(dialogs::questions(), asked ? QStringList{question} : QStringList{});
        QVERIFY2(fileBytes(path).contains(fileHolds), fileBytes(path).constData());
        QCOMPARE(w->currentFileName(), choice == 1 ? elsewhere : path);
        if (choice == 1)
            QVERIFY(fileBytes(elsewhere).contains("<PRO>neu</PRO>"));
        QCOMPARE(w->isWindowModified(), choice == 2);

        // After our own write, the next Speichern asks nothing.
        dialogs::resetRecord();
        name->setText(u"neuer"_s);
        TRIGGER(w.get(), "Speichern1");
        QVERIFY2(dialogs::questions().isEmpty() || choice == 2,
                 qPrintable(dialogs::questions().join(u'|')));
    }

    // A file written in UTF-8 shows its letters as written, and the window says it was read
    // as UTF-8; the project file's own Windows-1252 is read without a word, also where its
    // bytes would pass for UTF-8, and behind a byte order mark with a word on the mark.
    void utf8FileIsToldAndRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("told"); // a part of the message; empty: none
        QTest::newRow("UTF-8") << QByteArray("<PRO>Gr\xc3\xb6\xc3\x9f"
                                             "e</PRO>\r\n")
                               << u"Größe"_s << u"als UTF-8 gelesen"_s;
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xef\xbb\xbf<PRO>Gr\xc3\xb6\xc3\x9f"
                                                      "e</PRO>\r\n")
                                        << u"Größe"_s << u"als UTF-8 gelesen"_s;
        QTest::newRow("UTF-8 with a noncharacter")
            << QByteArray("<PRO>Gr\xc3\xb6\xc3\x9f"
                          "e\xef\xbf\xbf</PRO>\r\n")
            << u"Größe\uFFFD"_s << u"Das Nichtzeichen U+FFFF"_s;
        QTest::newRow("Windows-1252") << QByteArray("<PRO>Gr\xf6\xdf"
                                                    "e</PRO>\r\n")
                                      << u"Größe"_s << QString();
        QTest::newRow("Windows-1252 that is valid UTF-8") << QByteArray("<PRO>Ma\xdf\x96"
                                                                        "Analyse</PRO>\r\n")
                                                          << u"Maß–Analyse"_s << QString();
        QTest::newRow("Windows-1252 with BOM")
            << QByteArray("\xef\xbb\xbf<PRO>Gr\xf6\xdf"
                          "e</PRO>\r\n")
            << u"Größe"_s << u"Byte-Order-Markierung von UTF-8"_s;
    }

    void utf8FileIsToldAndRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, told);
        const QString path = m_dir->filePath(u"Lu01.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(w->laden(path));
        QCOMPARE(w->record().Name, name);
        QCOMPARE(dialogs::messages().size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty())
            QVERIFY2(dialogs::lastMessage().contains(told), qPrintable(dialogs::lastMessage()));
    }

    // Druckvorschau shows the report Drucken prints: its pages, printed from the preview,
    // read as the report Als PDF writes, laid out for the printer.
    void printPreviewShowsTheReport()
    {
        QVERIFY(w->laden(projectFile(u"Vorschau"_s)));
        TRIGGER(w.get(), "Druckvorschau1");
        FIND(dialog, QPrintPreviewDialog, w.get(), u"Druckvorschau"_s);
        QTRY_VERIFY(dialog->isVisible());
        auto *preview = dialog->findChild<QPrintPreviewWidget *>();
        QVERIFY(preview);
        QTRY_VERIFY(preview->pageCount() > 0);

        const QString shown = m_dir->filePath(u"vorschau.pdf"_s);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(shown);
        preview->print();
        const QString report = m_dir->filePath(u"bericht.pdf"_s);
        dialogs::setNextFileName(report);
        TRIGGER(w.get(), "AlsPdf1");
        QVERIFY2(dialogs::messages().isEmpty(), qPrintable(dialogs::messages().join(u'|')));

        const std::optional<QString> shownText = pdfText(shown);
        const std::optional<QString> reportText = pdfText(report);
        QVERIFY(shownText && reportText);
        QVERIFY(shownText->contains(u"Vorschau"_s));
        // The printer's page may be narrower than the PDF's: the words are the same, the lines
        // may break elsewhere.
        QCOMPARE(shownText->simplified(), reportText->simplified());
        QCOMPARE(int(shownText->count(u'\f')), preview->pageCount());
        dialog->close();
    }
};

QTEST_MAIN(TestWindowFiles)
#include "test_window_files.moc"
