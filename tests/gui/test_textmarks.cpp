// SPDX-License-Identifier: GPL-3.0-or-later
// Marks made while typing: characters the project file cannot hold, and German spelling.
// Neither ever changes the text; only the save's "Ersetzen" does, when the user asks.

#include "test_window_helpers.h"
#include "ui/descriptionedit.h"
#include "ui/spellcheck.h"
#include "ui/stringgrid.h"
#include "ui/textmarks.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <memory>

using luve::SpellChecker;
using luve::TForm1;
using luve::dialogs::Answer;
namespace dialogs = luve::dialogs;
using namespace luvetest;
using namespace Qt::StringLiterals;

namespace {

// The underlines the marks put over [start, start + length) of the document's first block
// with that colour.
bool underlined(const QTextBlock &block, int start, int length, const QColor &color)
{
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (range.start == start && range.length == length &&
            range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
            range.format.underlineColor() == color)
            return true;
    }
    return false;
}

bool underlined(const QTextDocument *document, int start, int length, const QColor &color)
{
    return underlined(document->firstBlock(), start, length, color);
}

int underlineCount(const QTextDocument *document)
{
    int count = 0;
    for (QTextBlock b = document->firstBlock(); b.isValid(); b = b.next())
        count += int(b.layout()->formats().size());
    return count;
}

bool framedRed(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    const QColor corner = image.pixelColor(image.width() / 2, 1);
    return corner.red() > 180 && corner.green() < 60 && corner.blue() < 60;
}

// Answers the context menu that exec() is about to show by triggering its entry text.
void chooseInNextMenu(const QString &entry)
{
    QTimer::singleShot(0, [entry] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                action->trigger();
                break;
            }
        }
        menu->close();
    });
}

} // namespace

class TestTextMarks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TForm1> w;

    void startWindow()
    {
        w = std::make_unique<TForm1>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Loads the installed dictionary and waits for it.
    void withDictionary()
    {
        SpellChecker *checker = SpellChecker::instance();
        checker->reset({u"/usr/share/hunspell"_s});
        checker->load();
        QTRY_VERIFY_WITH_TIMEOUT(checker->isReady(), 20000);
    }

private slots:
    void initTestCase()
    {
        // The personal word list goes to a test folder, never the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(u"Lumaverbund"_s);
    }

    void init()
    {
        QFile::remove(SpellChecker::personalDictionaryPath());
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
    }

    void cleanup()
    {
        w.reset();
        dialogs::resetRecord();
        QFile::remove(SpellChecker::personalDictionaryPath());
    }

    // Every control marks what the file can't hold as soon as it is typed.
    void unsavableMarkedWhileTyping()
    {
        startWindow();
        FIND(name, QLineEdit, w.get(), "Name");
        FIND(fbnr, QLineEdit, w.get(), "fbnr");
        FIND(description, luve::DescriptionEdit, w.get(), "rtftext");
        FIND(keywords, QPlainTextEdit, w.get(), "Register");

        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        QVERIFY(!framedRed(name));
        name->setFocus();
        name->insert(u"Łódź"_s); // typed: keyClicks knows ASCII only
        QVERIFY(framedRed(name));
        QCOMPARE(name->toolTip(),
                 u"Die Projektdatei kann diese Zeichen nicht speichern: „Ł\", „ź\". "
                 u"Beim Speichern können sie ersetzt werden."_s);
        name->setText(u"Lodz"_s);
        QVERIFY(!framedRed(name));
        QVERIFY(name->toolTip().isEmpty());

        fbnr->setText(u"→"_s);
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(0);
        QVERIFY(framedRed(fbnr));

        // In the description a Greek letter is savable (as its entity); ✓ is not.
        description->setDescription(luve::Description::plain(u"α und ✓"_s));
        const QColor red = luve::unsavableMarkColor();
        QTRY_VERIFY(underlined(description->document(), 6, 1, red));
        QCOMPARE(underlineCount(description->document()), 1);
        keywords->setPlainText(u"Stichwort\nα"_s);
        // Keywords are plain fields: there a Greek letter has no byte.
        QVERIFY(underlined(keywords->document()->lastBlock(), 0, 1, red));
        QVERIFY(keywords->document()->firstBlock().layout()->formats().isEmpty());
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        QVERIFY(framedRed(keywords));
        keywords->setPlainText(u"Stichwort"_s);
        QVERIFY(!framedRed(keywords));

        // A mark is no attribute: the description's model has no underline anywhere.
        const luve::Description model = description->description();
        for (const luve::Run &run : model.runs())
            QVERIFY(!run.attrs.underline);
    }

    void gridCellMarked()
    {
        startWindow();
        FIND(grid, luve::StringGrid, w.get(), "wissenschaftler");
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(2);
        grid->setCell(2, 1, u"Nowak→"_s);
        const QRect cell = grid->visualRect(grid->model()->index(0, 2));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        grid->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(grid->viewport(), &help);
        QTRY_VERIFY(QToolTip::text().contains(u"„→\""_s));
        const QImage image = grid->viewport()->grab().toImage();
        const QColor top = image.pixelColor(cell.center().x(), cell.top() + 1);
        QVERIFY2(top.red() > 180 && top.green() < 60, qPrintable(top.name()));
    }

    // A single-line value never takes a line break, whichever field and whatever kind of break:
    // pasted, it becomes a blank, so the file gives back what the field shows.
    void pastedLineBreakBecomesBlank_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Name LF") << u"Name"_s << u"erste\nzweite"_s << u"erste zweite"_s;
        QTest::newRow("Name CR LF") << u"Name"_s << u"erste\r\nzweite"_s << u"erste zweite"_s;
        QTest::newRow("Drittmittelgeber CR") << u"drittmittel"_s << u"DFG\rBonn"_s << u"DFG Bonn"_s;
        QTest::newRow("Fachbereich") << u"fbnr"_s << u"0\n7"_s << u"0 "_s;
        QTest::newRow("Zelle") << u"wissenschaftler"_s << u"Schulz\nMeier"_s << u"Schulz Meier"_s;
    }

    void pastedLineBreakBecomesBlank()
    {
        QFETCH(QString, field);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        startWindow();
        QGuiApplication::clipboard()->setText(pasted);
        QLineEdit *edit = nullptr;
        if (field == u"wissenschaftler"_s) {
            FIND(grid, luve::StringGrid, w.get(), "wissenschaftler");
            w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(2);
            const QModelIndex cell = grid->model()->index(0, 1);
            grid->setCurrentIndex(cell);
            grid->edit(cell);
            edit = grid->findChild<QLineEdit *>();
        } else if (field == u"drittmittel"_s) {
            edit = w->findChild<QComboBox *>(field)->lineEdit();
        } else {
            edit = w->findChild<QLineEdit *>(field);
        }
        QVERIFY(edit);
        // The context menu's Einfügen; Ctrl+V and the menu Bearbeiten come here too.
        edit->paste();
        QCOMPARE(edit->text(), expected);
    }

    // The refusal lists every place at once; Abbrechen writes nothing, Ersetzen mends the
    // text in place (one undo step per control) and saves.
    void saveRefusalOffersReplacement_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("Ersetzen") << true;
    }

    void saveRefusalOffersReplacement()
    {
        QFETCH(bool, replace);
        startWindow();
        FIND(name, QLineEdit, w.get(), "Name");
        FIND(description, luve::DescriptionEdit, w.get(), "rtftext");
        FIND(keywords, QPlainTextEdit, w.get(), "Register");
        FIND(grid, luve::StringGrid, w.get(), "wissenschaftler");
        name->setText(u"Łukasz → Dvořák"_s);
        luve::Description d;
        luve::CharAttrs bold;
        bold.bold = true;
        d.append(u"α-Strahlung bei "_s, luve::CharAttrs{});
        d.append(u"Łódź"_s, bold);
        description->setDescription(d);
        keywords->setPlainText(u"Physik\nМосква\nβ-Carotin"_s);
        grid->setCell(2, 3, u"Nowak✓"_s);

        const QString path = dir->filePath(u"eintrag.txt"_s);
        dialogs::setNextFileName(path);
        dialogs::setNextAnswer(replace ? Answer::Ok : Answer::Cancel);
        TRIGGER(w.get(), "Speichernunter1");

        QCOMPARE(dialogs::questions().size(), 1);
        const QString asked = dialogs::questions().constFirst();
        for (const QString &place : {u"„Ł\", „→\", „ř\" im Feld „Projektname\""_s,
                                     u"„Ł\", „ź\" im Feld „Projektbeschreibung\""_s,
                                     u"in Zeile 2 im Feld „Sachregister-Einträge\""_s,
                                     u"„✓\" in Zeile 3 im Feld „Beteiligte Wissenschaftler\""_s})
            QVERIFY2(asked.contains(place), qPrintable(asked));
        QVERIFY(dialogs::messages().isEmpty());

        if (!replace) {
            QVERIFY(!QFile::exists(path));
            QCOMPARE(luvetest::caption(w.get()), u"Lumaverbund*"_s);
            QCOMPARE(w->currentFileName(), path); // the next Save tries the same path
            QCOMPARE(name->text(), u"Łukasz → Dvořák"_s);
            dialogs::resetRecord();
            TRIGGER(w.get(), "Speichern1");
            QVERIFY(dialogs::lastFilter().isEmpty());
            QCOMPARE(dialogs::questions().size(), 1);
            return;
        }
        QCOMPARE(name->text(), u"Lukasz -> Dvorák"_s);
        // A Greek letter in a single-line field by its name; the description keeps its own.
        QCOMPARE(keywords->toPlainText(), u"Physik\nMoskva\nbeta-Carotin"_s);
        QCOMPARE(grid->cell(2, 3), u"Nowak?"_s);
        luve::Description expected;
        expected.append(u"α-Strahlung bei "_s, luve::CharAttrs{});
        expected.append(u"Lódz"_s, bold);
        QCOMPARE(description->description().plainText(), expected.plainText());
        QCOMPARE(description->description().runs().last().attrs.bold, true);
        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.contains("<PRO>Lukasz -> Dvor\xE1k</PRO>"));
        QVERIFY2(bytes.contains("<INH>&alpha;-Strahlung bei <b>L\xF3"
                                "dz</INH>"),
                 bytes.constData());
        QCOMPARE(luvetest::caption(w.get()), u"Lumaverbund - "_s + path);
        name->undo();
        QCOMPARE(name->text(), u"Łukasz → Dvořák"_s);
    }

    // The code fields limit typing to two characters; a replacement is no typing.
    void replacementInCodeFieldIsWhole()
    {
        startWindow();
        FIND(fbnr, QLineEdit, w.get(), "fbnr");
        fbnr->setText(u"≤≥"_s);
        dialogs::setNextFileName(dir->filePath(u"codes.txt"_s));
        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Speichernunter1");
        QCOMPARE(fbnr->text(), u"<=>="_s);
    }

    // Text that the file would give back as something else is marked as it is typed, explained
    // in the tooltip, listed at save, and Ersetzen puts in what reads back as shown.
    void misreadMarkedAndReplaced()
    {
        startWindow();
        FIND(description, luve::DescriptionEdit, w.get(), "rtftext");
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        luve::Description d;
        luve::CharAttrs bold;
        bold.bold = true;
        d.append(u"<b>nicht fett</b> &alpha; <p>\r\n<"_s, luve::CharAttrs{});
        d.append(u"b>"_s, bold); // cut by the bold tag the export writes
        description->setDescription(d);
        const QColor red = luve::unsavableMarkColor();
        const QTextDocument *document = description->document();
        QTRY_VERIFY(underlined(document, 0, 3, red));
        QVERIFY(underlined(document, 13, 4, red));
        QVERIFY(underlined(document, 18, 7, red));
        QCOMPARE(underlineCount(document), 3);

        // Typed at the end of the second paragraph, in bold like what stands there.
        description->setFocus();
        description->moveCursor(QTextCursor::End);
        QTest::keyClicks(description, u" <i>"_s);
        QTRY_VERIFY(underlined(document->lastBlock(), 4, 3, red));

        const QRect at = description->cursorRect(QTextCursor(document->findBlock(0)));
        QHelpEvent help(QEvent::ToolTip, at.center() + QPoint(2, 0),
                        description->viewport()->mapToGlobal(at.center()));
        QApplication::sendEvent(description->viewport(), &help);
        QTRY_VERIFY2(QToolTip::text().contains(u"als Formatierung"_s),
                     qPrintable(QToolTip::text()));

        const QString path = dir->filePath(u"eintrag.txt"_s);
        dialogs::setNextFileName(path);
        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Speichernunter1");
        QCOMPARE(dialogs::questions().size(), 1);
        const QString asked = dialogs::questions().constFirst();
        QVERIFY2(asked.contains(u"„<b>\" (als Formatierung), „</b>\" (als Formatierung), "
                                u"„&alpha;\" (als „α“), „<i>\" (als Formatierung) im Feld "
                                u"„Projektbeschreibung\""_s),
                 qPrintable(asked));
        const QString shown = u"\u2039b>nicht fett\u2039/b> &\u00ADalpha; <p>\r\n<b> \u2039i>"_s;
        QCOMPARE(description->description().plainText(), shown);
        QVERIFY2(fileBytes(path).contains("<INH>\x8B"
                                          "b>nicht fett\x8B/b> &\xAD"
                                          "alpha; <p>\r\n<<b>b> \x8Bi></INH>"),
                 fileBytes(path).constData());
        QTRY_COMPARE(underlineCount(document), 0);

        // What was saved is what opens.
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(description->description().plainText(), shown + u"\r"_s);
    }

    // A single-line value's own closing tag ("</PRO>" in the name) would end its element on
    // opening, so the writer refuses it: it is marked as it is typed, listed at save and mended
    // by Ersetzen, as the description's markup-like text is. Another element's tag is no mark.
    void ownClosingTagMarkedAndReplaced()
    {
        startWindow();
        FIND(name, QLineEdit, w.get(), "Name");
        FIND(keywords, QPlainTextEdit, w.get(), "Register");
        FIND(grid, luve::StringGrid, w.get(), "wissenschaftler");
        QLineEdit *funding = w->findChild<QComboBox *>(u"drittmittel"_s)->lineEdit();
        const QColor red = luve::unsavableMarkColor();
        auto *pages = w->findChild<QTabWidget *>(u"PageControl1"_s);
        pages->setCurrentIndex(1);

        name->setText(u"Teil </IN> und <PRO>"_s);
        QVERIFY(!framedRed(name));
        name->setText(u"Teil </IN> und </PRO> zwei"_s);
        QVERIFY(framedRed(name));
        QCOMPARE(name->toolTip(), u"Der Text „</PRO>\" würde beim nächsten Öffnen als Ende des "
                                  u"Feldes gelesen. Beim Speichern kann er ersetzt werden."_s);
        funding->setText(u"DFG </fr"_s); // ended by the writer's own closing tag
        QVERIFY(framedRed(funding));
        keywords->setPlainText(u"Physik </PRO>\nx</sr> y"_s);
        QTRY_VERIFY(underlined(keywords->document()->lastBlock(), 1, 5, red));
        QVERIFY(keywords->document()->firstBlock().layout()->formats().isEmpty());
        QVERIFY(framedRed(keywords));

        pages->setCurrentIndex(2);
        grid->setCell(2, 1, u"</BWN>"_s);
        grid->setCell(1, 1, u"</BWN>"_s); // the first name's element is BWV
        const QImage image = grid->viewport()->grab().toImage();
        for (const auto &[column, marked] : {std::pair{2, true}, std::pair{1, false}}) {
            const QRect cell = grid->visualRect(grid->model()->index(0, column));
            const QColor top = image.pixelColor(cell.center().x(), cell.top() + 1);
            QCOMPARE(top.red() > 180 && top.green() < 60, marked);
        }

        const QString path = dir->filePath(u"eintrag.txt"_s);
        dialogs::setNextFileName(path);
        dialogs::setNextAnswer(Answer::Ok);
        TRIGGER(w.get(), "Speichernunter1");
        QCOMPARE(dialogs::questions().size(), 1);
        const QString asked = dialogs::questions().constFirst();
        for (const QString &place :
             {u"„</fr\" (als Ende des Feldes) im Feld „Drittmittelgeber\""_s,
              u"„</PRO>\" (als Ende des Feldes) im Feld „Projektname\""_s,
              u"„</sr>\" (als Ende des Feldes) in Zeile 2 im Feld „Sachregister-Einträge\""_s,
              u"„</BWN>\" (als Ende des Feldes) in Zeile 1 im Feld „Beteiligte "
              u"Wissenschaftler\""_s})
            QVERIFY2(asked.contains(place), qPrintable(asked));
        QCOMPARE(name->text(), u"Teil </IN> und \u2039/PRO> zwei"_s);
        QCOMPARE(funding->text(), u"DFG \u2039/fr"_s);
        QCOMPARE(keywords->toPlainText(), u"Physik </PRO>\nx\u2039/sr> y"_s);
        QCOMPARE(grid->cell(2, 1), u"\u2039/BWN>"_s);
        QCOMPARE(grid->cell(1, 1), u"</BWN>"_s);
        QVERIFY2(fileBytes(path).contains("<PRO>Teil </IN> und \x8B/PRO> zwei</PRO>"),
                 fileBytes(path).constData());

        // What was saved is what opens.
        dialogs::setNextFileName(path);
        TRIGGER(w.get(), "Laden1");
        QCOMPARE(name->text(), u"Teil </IN> und \u2039/PRO> zwei"_s);
        QCOMPARE(w->record().wissenschaftler.cell(1, 1), u"</BWN>"_s);
    }

    // With the installed de_DE dictionary: unknown words get the wavy mark, the context menu
    // offers the dictionary's suggestions and adds words to the personal list.
    void spellingInTheDescription()
    {
        withDictionary();
        startWindow();
        FIND(description, luve::DescriptionEdit, w.get(), "rtftext");
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        description->setDescription(
            luve::Description::plain(u"Die Wärme im Gehäuse ist ein Fehlr."_s));
        const QColor blue = luve::spellingMarkColor();
        QTRY_VERIFY(underlined(description->document(), 29, 5, blue));
        QCOMPARE(underlineCount(description->document()), 1);

        // Take the suggestion from the context menu.
        const QRect word = description->cursorRect([&] {
            QTextCursor c(description->document());
            c.setPosition(31);
            return c;
        }());
        chooseInNextMenu(u"Fehler"_s);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, word.center(),
                                    description->viewport()->mapToGlobal(word.center()));
        QApplication::sendEvent(description->viewport(), &menuEvent);
        QCOMPARE(description->description().plainText(), u"Die Wärme im Gehäuse ist ein Fehler."_s);
        QTRY_COMPARE(underlineCount(description->document()), 0);
        QVERIFY(dialogs::messages().isEmpty());
    }

    // In a long paragraph only the words around a keystroke are looked at again; the marks
    // of the rest move along with the text.
    void typingInALongParagraph()
    {
        withDictionary();
        startWindow();
        FIND(description, luve::DescriptionEdit, w.get(), "rtftext");
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        QString text;
        while (text.size() < 3000)
            text += u"Die Proben wurden untersucht. "_s;
        text += u"Ein Fehlr am Ende ✓"_s;
        description->setDescription(luve::Description::plain(text));
        const int fehlr = int(text.indexOf(u"Fehlr"_s));
        const QColor blue = luve::spellingMarkColor();
        const QColor red = luve::unsavableMarkColor();
        QTRY_VERIFY(underlined(description->document(), fehlr, 5, blue));

        description->setFocus();
        QTextCursor cursor(description->document());
        cursor.setPosition(4); // after "Die "
        description->setTextCursor(cursor);
        QTest::keyClicks(description, u"Wortt "_s);
        QTRY_VERIFY(underlined(description->document(), 4, 5, blue));
        QVERIFY(underlined(description->document(), fehlr + 6, 5, blue));
        QVERIFY(underlined(description->document(), int(text.size()) + 6 - 1, 1, red));
        QCOMPARE(underlineCount(description->document()), 3);

        // Mending the word takes its mark away, the others stay.
        cursor.setPosition(8);
        description->setTextCursor(cursor);
        QTest::keyClick(description, Qt::Key_Backspace);
        QTRY_COMPARE(underlineCount(description->document()), 2);
        QVERIFY(underlined(description->document(), fehlr + 5, 5, blue));
    }

    void addToPersonalDictionary()
    {
        withDictionary();
        startWindow();
        FIND(keywords, QPlainTextEdit, w.get(), "Register");
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        keywords->setPlainText(u"Quantenfeldtheorie\nLumaverbundfeld"_s);
        QTRY_COMPARE(keywords->document()->lastBlock().layout()->formats().size(), 1);
        QVERIFY(keywords->document()->firstBlock().layout()->formats().isEmpty());

        QTextCursor at(keywords->document()->lastBlock());
        at.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
        const QPoint pos = keywords->cursorRect(at).center();
        chooseInNextMenu(u"Zum Wörterbuch hinzufügen"_s);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, pos,
                                    keywords->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(keywords->viewport(), &menuEvent);
        QTRY_VERIFY(keywords->document()->lastBlock().layout()->formats().isEmpty());
        QCOMPARE(keywords->toPlainText(), u"Quantenfeldtheorie\nLumaverbundfeld"_s);
        QCOMPARE(fileBytes(SpellChecker::personalDictionaryPath()),
                 QByteArray("Lumaverbundfeld\n"));

        // Read again with the dictionary the next time the program starts.
        withDictionary();
        QVERIFY(SpellChecker::instance()->isCorrect(u"Lumaverbundfeld"_s));
        QVERIFY(!SpellChecker::instance()->isCorrect(u"Lumaverbundfelt"_s));
    }

    void spellingInLineEditsAndTitles()
    {
        withDictionary();
        startWindow();
        FIND(name, QLineEdit, w.get(), "Name");
        FIND(titles, luve::StringGrid, w.get(), "veroeffentlichungen");
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(1);
        name->setText(u"Wärmme und Licht"_s);
        // The tooltip names the word under the mouse, once it has been checked.
        const auto nameTip = [&] {
            const QPoint pos(8, name->height() / 2);
            QHelpEvent event(QEvent::ToolTip, pos, name->mapToGlobal(pos));
            QToolTip::hideText();
            QApplication::sendEvent(name, &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QTRY_COMPARE(nameTip(), luve::misspelledHint(u"Wärmme"_s));
        name->setText(u"Wärme und Licht"_s);
        QTRY_COMPARE(nameTip(), QString());

        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(3);
        titles->setCell(1, 1, u"Ein Titell"_s);
        titles->setCell(0, 1, u"Meier, Titell"_s); // authors are names: not checked
        QTRY_VERIFY(SpellChecker::instance()->verdict(u"Titell"_s) ==
                    SpellChecker::Verdict::Misspelled);
        // Whether the cell's delegate shows a tooltip, and which.
        // Through the viewport, as a resting mouse asks for it.
        const auto tipOf = [&](int column) {
            const QRect cell = titles->visualRect(titles->model()->index(0, column));
            QHelpEvent event(QEvent::ToolTip, cell.center(),
                             titles->viewport()->mapToGlobal(cell.center()));
            QApplication::sendEvent(titles->viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipOf(0), QString());
        QCOMPARE(tipOf(1), luve::misspelledHint(u"Titell"_s));
    }

    // A publication's title may be English: its English words are right there, while the
    // same words in the project's name, which is German, are marked.
    void englishInTitlesOnly()
    {
        withDictionary();
        startWindow();
        FIND(name, QLineEdit, w.get(), "Name");
        FIND(titles, luve::StringGrid, w.get(), "veroeffentlichungen");
        auto *pages = w->findChild<QTabWidget *>(u"PageControl1"_s);
        pages->setCurrentIndex(3);
        // Cells by column and row, the first row of titles being row 1.
        titles->setCell(0, 1, u"Kuhn, Thomas S."_s);
        titles->setCell(1, 1, u"The Structure of Scientific Revolutions, Chicago 1962"_s);
        titles->setCell(1, 2, u"Wärmeleitung: A Shrot Introduction"_s);
        const luve::Languages both = luve::Language::German | luve::Language::English;
        QTRY_VERIFY(SpellChecker::instance()->verdict(u"Shrot"_s, both) ==
                    SpellChecker::Verdict::Misspelled);
        QTRY_VERIFY(SpellChecker::instance()->verdict(u"Structure"_s, both) ==
                    SpellChecker::Verdict::Correct);
        const auto tipOf = [&](int row) {
            const QRect cell = titles->visualRect(titles->model()->index(row, 1));
            QHelpEvent event(QEvent::ToolTip, cell.center(),
                             titles->viewport()->mapToGlobal(cell.center()));
            QToolTip::hideText();
            QApplication::sendEvent(titles->viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipOf(0), QString());
        QCOMPARE(tipOf(1), luve::misspelledHint(u"Shrot"_s));

        pages->setCurrentIndex(1);
        name->setText(u"Structure"_s);
        const QPoint pos(8, name->height() / 2);
        QTRY_VERIFY([&] {
            QHelpEvent event(QEvent::ToolTip, pos, name->mapToGlobal(pos));
            QToolTip::hideText();
            QApplication::sendEvent(name, &event);
            return QToolTip::isVisible() &&
                   QToolTip::text() == luve::misspelledHint(u"Structure"_s);
        }());
    }

    // Without a dictionary the program starts as ever, marks no word and says nothing.
    void noDictionary()
    {
        QTemporaryDir empty;
        qputenv("LUMAVERBUND_DICTIONARY_PATH", empty.path().toUtf8());
        const QStringList paths = SpellChecker::searchPaths();
        qunsetenv("LUMAVERBUND_DICTIONARY_PATH");
        QCOMPARE(paths, QStringList{empty.path()});
        SpellChecker::instance()->reset(paths);

        startWindow();
        FIND(description, luve::DescriptionEdit, w.get(), "rtftext");
        description->setDescription(luve::Description::plain(u"Ein Fehlr und ✓"_s));
        QTest::qWait(300);
        QVERIFY(!SpellChecker::instance()->isReady());
        QVERIFY(!SpellChecker::instance()->isLoading());
        // The unsavable mark is still there; the spelling mark is not.
        QCOMPARE(underlineCount(description->document()), 1);
        QVERIFY(underlined(description->document(), 14, 1, luve::unsavableMarkColor()));
        QVERIFY(dialogs::messages().isEmpty());
        QVERIFY(dialogs::questions().isEmpty());
    }
};

QTEST_MAIN(TestTextMarks)
#include "test_textmarks.moc"
