// SPDX-License-Identifier: GPL-3.0-or-later
// The window driven by random sequences of what a user does: typing, moving and selecting,
// the formatting buttons, pasting, grid edits and row commands, undo and redo, saving and
// opening. After each save and open the entry shown must be the entry saved.
//
// Seeded: a failure names its seed. LUMAVERBUND_FUZZ_SEED=N runs that seed alone (and
// LUMAVERBUND_FUZZ_STEPS=M as many steps), to see a failure again.
#include "test_window_helpers.h"

#include "document/projectrecord.h"
#include "markup/export.h"
#include "markup/import.h"
#include "ui/descriptionedit.h"
#include "ui/stringgrid.h"

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

// Pairs a control's object name with the index of the tab page that holds it. type() needs both:
// it shows the page first, because a control on a hidden page doesn't get the keyboard focus there
// and then.
struct Field
{
    const char *name;
    int page;
};

// type() picks an entry by its index, so adding, removing or reordering entries changes what a
// known seed does. Each name must be an objectName in the window, since type() uses the widget it
// finds straight away.
const Field kFields[] = {{"fbnr", 0},
                         {"instkenn", 0},
                         {"abkenn", 0},
                         {"laufnr", 0},
                         {"Name", 1},
                         {"drittmittel", 1},
                         {"rtftext", 1},
                         {"Register", 1},
                         {"wissenschaftler", 2},
                         {"veroeffentlichungen", 3}};

// format() shows page 1 before it clicks one of these, so only buttons of that page belong here.
const char *const kFormatButtons[] = {"Fett", "Kursiv",     "Normal", "hoch",
                                      "tief", "griechisch", "absatz"};
// The first index is the grid: 0 for the buttons on page 2, 1 for those on page 3. rowCommand()
// relies on this when it shows page 2 + grid.
const char *const kRowButtons[2][3] = {{"Hinzufuegen", "Einfuegen", "Loeschen"},
                                       {"hinzuver", "einfuever", "loeschver"}};

// Characters the project file holds and that mean nothing in its markup.
const QString kAlphabet = u"abcdefghijklmnopqrstuvwxyz ABCMNZ äöüßÄÖÜé0123456789.,-()"_s;

// paste() offers each of these together with a plain text, so a field that takes no rich text
// still has something to insert.
const QString kPastedHtml[] = {
    u"<b>fett</b> und <i>kursiv</i>"_s,
    u"H<sub>2</sub>O und x<sup>2</sup>"_s,
    u"<table><tr><td>Zelle</td><td></td></tr><tr><td><b>B</b></td><td>C</td></tr></table>"_s,
    u"<p>eins</p><p>zwei</p>"_s,
    u"<span style=\"font-family:Symbol\">abg</span> &alpha;&beta;"_s,
    u"<ul><li>Punkt</li></ul>nach"_s,
};

// Readable in any terminal: what is not printable ASCII as \uXXXX.
QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// Declared ahead because describeDifference() uses them and they are defined further down.
QString asReadBack(const Description &description);
QStringList keywordsAsWritten(QStringList lines);

// Goes through the entry field by field with the same allowances as sameEntry(), so a difference
// that one forgives is not listed by the other. A new allowance has to go into both.
QString describeDifference(const ProjectRecord &shown, const ProjectRecord &saved)
{
    QStringList fields;
    // Takes the verdict and the texts separately: a and b are only printed. Register, for example,
    // is compared without its empty lines but printed with them.
    const auto add = [&](bool same, const char *name, const QString &a, const QString &b) {
        if (!same)
            fields << QStringLiteral("%1: shown <%2>, saved <%3>")
                          .arg(QLatin1StringView(name), escaped(a), escaped(b));
    };
    add(shown.fbnr == saved.fbnr, "fbnr", shown.fbnr, saved.fbnr);
    add(shown.instkenn == saved.instkenn, "instkenn", shown.instkenn, saved.instkenn);
    add(shown.abkenn == saved.abkenn, "abkenn", shown.abkenn, saved.abkenn);
    add(shown.laufnr == saved.laufnr, "laufnr", shown.laufnr, saved.laufnr);
    add(shown.Name == saved.Name, "Name", shown.Name, saved.Name);
    add(shown.drittmittel == saved.drittmittel, "drittmittel", shown.drittmittel,
        saved.drittmittel);
    add(keywordsAsWritten(shown.Register) == keywordsAsWritten(saved.Register), "Register",
        shown.Register.join(u'|'), saved.Register.join(u'|'));
    add(asReadBack(shown.rtftext) == asReadBack(saved.rtftext), "rtftext", rtf2html(shown.rtftext),
        rtf2html(saved.rtftext));
    const auto rows = [](const Grid &g) {
        QStringList rows;
        for (int r = 1; r < g.rowCount(); ++r)
            rows << g.row(r).join(u',');
        return rows.join(u'|');
    };
    // The grids compare as the entry does: rows that hold nothing don't count.
    const auto sameGrid = [](Grid ProjectRecord::*grid, const ProjectRecord &a,
                             const ProjectRecord &b) {
        // Two fresh entries that differ at most in the one grid copied into them, so sameContent()
        // can answer for that grid alone. The pointer to member lets one lambda serve both grids.
        ProjectRecord x;
        ProjectRecord y;
        x.*grid = a.*grid;
        y.*grid = b.*grid;
        return sameContent(x, y);
    };
    add(sameGrid(&ProjectRecord::wissenschaftler, shown, saved), "wissenschaftler",
        rows(shown.wissenschaftler), rows(saved.wissenschaftler));
    add(sameGrid(&ProjectRecord::veroeffentlichungen, shown, saved), "veroeffentlichungen",
        rows(shown.veroeffentlichungen), rows(saved.veroeffentlichungen));
    return fields.join(u"; ");
}

// The description as the file gives it back. The import leaves a lone CR at the end, which
// the writer drops; a character in the Symbol face that is no Greek letter (an Ü typed while
// Greek is on) is written as it stands and read back in the normal face. Both look the same
// and are written the same after one round; what this test looks for is the window showing
// something else than the file holds.
QString asReadBack(const Description &description)
{
    // To HTML, to the written form and back to HTML: one round of saving and opening without a
    // file. Use it on both sides of a comparison; a text that went through it set against one that
    // did not could differ in just what the round evens out.
    return rtf2html(html2rtf(rtf2html(description)));
}

// Empty keyword lines are not written.
QStringList keywordsAsWritten(QStringList lines)
{
    // Removes only lines of length zero: "Alpha", "", "Beta" becomes "Alpha", "Beta", while a line
    // of one space stays. The list is a copy, so the caller's record keeps its lines.
    lines.removeAll(QString());
    return lines;
}

// Takes copies because it rewrites them before the final comparison.
bool sameEntry(ProjectRecord a, ProjectRecord b)
{
    // Has to come before the description is levelled below, else no difference in it would ever be
    // found.
    if (asReadBack(a.rtftext) != asReadBack(b.rtftext))
        return false;
    a.Register = keywordsAsWritten(a.Register);
    b.Register = keywordsAsWritten(b.Register);
    // The descriptions count as equal by now. Giving both the same one keeps sameContent() from
    // objecting to a difference that the round trip removes.
    a.rtftext = b.rtftext;
    return sameContent(a, b);
}

// One random user at one window. Choices come from the single generator m_rng in the order they
// are drawn, so one more or one fewer draw anywhere changes the rest of a seed's run. The window
// is not owned and must outlive the session.
class Session
{
public:
    Session(TForm1 *window, quint32 seed, const QString &path)
        : w(window), m_rng(seed), m_path(path)
    {
    }

    // Empty while all is well, else what went wrong.
    QString step()
    {
        // A roll from 0 to 99 against rising limits, so an action's share is the distance to the
        // limit before it: 30 in 100 type, 10 move (36 to 45), one starts a new entry (88), and
        // the last 11 (89 to 99) save and open.
        const int roll = int(m_rng.bounded(100));
        if (roll < 30)
            type();
        else if (roll < 36)
            press(m_rng.bounded(2) ? Qt::Key_Return : Qt::Key_Backspace);
        else if (roll < 46)
            move();
        else if (roll < 55)
            format();
        else if (roll < 62)
            paste();
        else if (roll < 70)
            rowCommand();
        else if (roll < 74)
            press(Qt::Key_Tab);
        else if (roll < 84)
            undoOrRedo();
        else if (roll < 88)
            selectAllAndCut();
        else if (roll < 89)
            neu();
        else
            return saveAndOpen();
        // Editing steps report nothing themselves. Damage they do comes to light at the next save,
        // which is why the log of recent actions matters.
        return {};
    }

    // Ends the run with a save, so edits made after the last random save are checked as well.
    QString finish() { return saveAndOpen(); }
    // Public because the test prints it with a failure.
    QStringList log;

private:
    // Gives 0 to n - 1; n must be positive.
    int pick(int n) { return int(m_rng.bounded(n)); }

    void note(const QString &what)
    {
        // Escaped on the way in, and cut to the last 25 actions: the 26th pushes out the oldest.
        log << escaped(what);
        if (log.size() > 25)
            log.removeFirst();
    }

    void showPage(int page)
    {
        w->findChild<QTabWidget *>(u"PageControl1"_s)->setCurrentIndex(page);
    }

    QString text(int maxLength)
    {
        QString s;
        // From 1 to maxLength characters, so the text is never empty.
        const int length = 1 + pick(maxLength);
        for (int i = 0; i < length; ++i)
            s += kAlphabet.at(pick(int(kAlphabet.size())));
        return s;
    }

    // Asked again for each key, because the key before may have moved the focus, for instance into
    // a grid's cell editor. Null when nothing in the application has the focus.
    static QWidget *focus() { return QApplication::focusWidget(); }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Without a focus the key is dropped and not logged, but the draws that chose it are
        // already made.
        if (!focus())
            return;
        // Logged before the key is sent, as the key itself may move the focus and the log should
        // name the receiver.
        note(QStringLiteral("key %1 %2")
                 .arg(QKeySequence(key | modifiers).toString())
                 .arg(QLatin1StringView(focus()->metaObject()->className())));
        QTest::keyClick(focus(), Qt::Key(key), modifiers);
    }

    void typeText(const QString &typed)
    {
        for (const QChar c : typed) {
            if (!focus())
                return;
            const QChar upper = c.toUpper();
            // Qt's letter keys have the code of the capital: an ä is sent with the key code of Ä,
            // 0xC4, while the text sent along stays ä. Shift is set for capitals only.
            const Qt::Key key = c == u' ' ? Qt::Key_Space : Qt::Key(upper.unicode());
            QTest::sendKeyEvent(QTest::Click, focus(), key, QString(c),
                                c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }

    void type()
    {
        const Field &field = kFields[pick(int(std::size(kFields)))];
        showPage(field.page);
        QWidget *widget = w->findChild<QWidget *>(QLatin1StringView(field.name));
        if (auto *grid = qobject_cast<StringGrid *>(widget)) {
            const QModelIndex cell = grid->model()->index(pick(grid->model()->rowCount()),
                                                          pick(grid->model()->columnCount()));
            // A cell scrolled out of sight has its rectangle outside the viewport, and a click at
            // its centre would miss it.
            grid->scrollTo(cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualRect(cell).center());
            // The log gives the column first, counted from 0, then the row, counted from 1.
            note(QStringLiteral("click %1 cell %2,%3")
                     .arg(QLatin1StringView(field.name))
                     .arg(cell.column())
                     .arg(cell.row() + 1));
        } else {
            widget->setFocus();
        }
        const QString typed = text(8);
        note(QStringLiteral("type «%1» into %2").arg(typed, QLatin1StringView(field.name)));
        typeText(typed);
    }

    void move()
    {
        const int keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home,
                            Qt::Key_End,  Qt::Key_Up,    Qt::Key_Down};
        // Half of the moves hold Shift and so select, which gives the formatting, cutting and
        // pasting steps something to work on.
        press(keys[pick(int(std::size(keys)))], pick(2) ? Qt::ShiftModifier : Qt::NoModifier);
    }

    void format()
    {
        // click() would also work on a hidden page. Showing the page first keeps the run to what a
        // user can do.
        showPage(1);
        auto *button = w->findChild<QPushButton *>(
            QLatin1StringView(kFormatButtons[pick(int(std::size(kFormatButtons)))]));
        note(u"button "_s + button->objectName());
        button->click();
    }

    void paste()
    {
        // Not freed here: setMimeData() hands it over to the clipboard.
        auto *mime = new QMimeData;
        if (pick(2)) {
            const QString html = kPastedHtml[pick(int(std::size(kPastedHtml)))];
            mime->setHtml(html);
            mime->setText(u"eins\nzwei"_s);
            note(u"paste html «"_s + html + u'»');
        } else {
            // One time in three a second line follows, so a plain paste is at most 6 + 1 + 4 = 11
            // characters long.
            const QString plain = text(6) + (pick(3) == 0 ? u"\n"_s + text(4) : QString());
            mime->setText(plain);
            note(u"paste text «"_s + plain + u'»');
        }
        QGuiApplication::clipboard()->setMimeData(mime);
        // Goes to whatever has the focus, so the same clipboard lands in single-line fields, the
        // description, the keywords or a grid cell.
        press(Qt::Key_V, Qt::ControlModifier);
    }

    void rowCommand()
    {
        const int grid = pick(2);
        showPage(2 + grid);
        auto *button = w->findChild<QPushButton *>(QLatin1StringView(kRowButtons[grid][pick(3)]));
        note(u"button "_s + button->objectName());
        button->click();
    }

    void undoOrRedo()
    {
        // pick(3) is 0 one time in three, so there are about two undos to each redo.
        if (pick(3))
            press(Qt::Key_Z, Qt::ControlModifier);
        else
            press(Qt::Key_Y, Qt::ControlModifier);
    }

    void selectAllAndCut()
    {
        press(Qt::Key_A, Qt::ControlModifier);
        // Half of the time it only copies. The text then stays selected, and the next character
        // typed may replace all of it.
        press(pick(2) ? Qt::Key_X : Qt::Key_C, Qt::ControlModifier);
    }

    void neu()
    {
        note(u"Neu"_s);
        // Laid ready before the command runs, since a question would be asked while trigger() is
        // still at work.
        dialogs::setNextAnswer(dialogs::Answer::Ok);
        luvetest::trigger(w, "Neu1");
        m_saved = false; // a new entry has no file yet
    }

    QString saveAndOpen()
    {
        // Taken before anything is written. Both comparisons below use it, the one after saving
        // and the one after opening.
        const ProjectRecord saved = w->record();
        // Clears what earlier steps left behind, so the messages looked at below come from this
        // round.
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        if (m_saved) {
            note(u"Speichern"_s);
            luvetest::trigger(w, "Speichern1");
        } else {
            note(u"Speichern unter"_s);
            // With the old file gone, the check for the file below shows that this save wrote it.
            QFile::remove(m_path);
            dialogs::setNextFileName(m_path);
            luvetest::trigger(w, "Speichernunter1");
        }
        // Saving counts as done only when no message came, the file is there and the window no
        // longer marks unsaved changes.
        if (!dialogs::messages().isEmpty() || !QFile::exists(m_path) || w->isWindowModified())
            return u"saving failed: "_s + dialogs::messages().join(u" / ") + u" questions: "_s +
                   dialogs::questions().join(u" / ");
        m_saved = true;
        // Checked before opening, so a save that alters the window is told apart from a file that
        // gives back something else.
        if (!sameEntry(w->record(), saved))
            return u"saving changed the entry shown: "_s + describeDifference(w->record(), saved);

        note(u"Öffnen"_s);
        dialogs::setNextFileName(m_path);
        luvetest::trigger(w, "Laden1");
        if (!dialogs::messages().isEmpty())
            return u"opening failed: "_s + dialogs::messages().join(u" / ");
        const ProjectRecord shown = w->record();
        if (!sameEntry(shown, saved))
            return u"the entry opened is not the entry saved: "_s +
                   describeDifference(shown, saved) + u"\nthe file: "_s +
                   escaped(QString::fromLatin1(luvetest::fileBytes(m_path)));
        return {};
    }

    TForm1 *w;
    QRandomGenerator m_rng;
    QString m_path;
    // True while the file at m_path belongs to the entry shown. It decides between "Speichern",
    // which gets no file name here, and "Speichern unter".
    bool m_saved = false;
};

} // namespace

class TestWindowFuzz : public QObject
{
    Q_OBJECT

private slots:
    void savedIsShown_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        // A value that is no number reads as 0, which leaves just the closing save and open.
        const int steps = qEnvironmentVariableIsSet("LUMAVERBUND_FUZZ_STEPS")
                              ? qEnvironmentVariableIntValue("LUMAVERBUND_FUZZ_STEPS")
                              : 300;
        if (qEnvironmentVariableIsSet("LUMAVERBUND_FUZZ_SEED")) {
            const quint32 seed = qEnvironmentVariable("LUMAVERBUND_FUZZ_SEED").toUInt();
            QTest::addRow("seed %u", seed) << seed << steps;
            return;
        }
        for (const quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
            QTest::addRow("seed %u", seed) << seed << steps;
    }

    void savedIsShown()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        auto w = std::make_unique<TForm1>();
        w->show();
        w->activateWindow();
        // Keys are sent to QApplication::focusWidget(), which is null while no window is active.
        // The steps would then pass without typing anything.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->ensurePagesBuilt();

        Session session(w.get(), seed, dir.filePath(u"Lu01ABCD01.txt"_s));
        // Runs steps + 1 times: with 300 steps, 0 to 299 are random and 300 is finish().
        for (int step = 0; step <= steps; ++step) {
            const QString fault = step < steps ? session.step() : session.finish();
            if (!fault.isEmpty())
                QFAIL(qPrintable(QStringLiteral("seed %1 (LUMAVERBUND_FUZZ_SEED=%1 runs it "
                                                "again), step %2: %3\nlast actions:\n  %4")
                                     .arg(seed)
                                     .arg(step)
                                     .arg(fault, session.log.join(u"\n  "))));
        }
    }
};

QTEST_MAIN(TestWindowFuzz)
#include "test_window_fuzz.moc"
