// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup/description.h"
#include "markup/descriptionstream.h"
#include "ui/descriptionedit.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace luve;
using namespace Qt::StringLiterals;

namespace luve {
// Readable failures: each run as «text» with its attributes.
char *toString(const Description &d)
{
    // Called by QCOMPARE on a mismatch. It has to stay in the namespace of Description so that
    // argument-dependent lookup finds it.
    QStringList parts;
    for (const Run run : d.runs()) {
        QString text = run.text.toString();
        // Breaks are written out as escapes, because CR, LF and CR LF would look alike in the test
        // log and several tests differ in just that.
        text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
        const CharAttrs &a = run.attrs;
        QString attrs;
        if (a.bold)
            attrs += u'b';
        if (a.italic)
            attrs += u'i';
        if (a.underline)
            attrs += u'u';
        if (a.strikeout)
            attrs += u's';
        // An automatic colour is printed apart from an explicit black, which shows as #000000;
        // toggling superscript off leaves the latter. Channels are padded to two hex digits, so
        // blue shows as #0000ff.
        attrs += a.color.automatic ? QStringLiteral(" auto")
                                   : QStringLiteral(" #%1%2%3")
                                         .arg(a.color.red, 2, 16, QLatin1Char('0'))
                                         .arg(a.color.green, 2, 16, QLatin1Char('0'))
                                         .arg(a.color.blue, 2, 16, QLatin1Char('0'));
        // The quotes make a trailing blank visible, as in the face 'Symbol '.
        attrs += QStringLiteral(" '") + a.face + u'\'';
        parts << QStringLiteral("«") + text + QStringLiteral("»") + attrs;
    }
    // QTest::toString() returns an allocated copy, which QCOMPARE frees after printing.
    return QTest::toString(parts.join(u" | "));
}
} // namespace luve

namespace {

// Builds attributes from a set of letters: b, i, u and s, in any order. Other letters are ignored,
// so a mistyped flag goes unnoticed; "bu" gives bold and underline.
CharAttrs attrs(const QString &flags, Color color = {}, const QString &face = {})
{
    CharAttrs a;
    a.bold = flags.contains(u'b');
    a.italic = flags.contains(u'i');
    a.underline = flags.contains(u'u');
    a.strikeout = flags.contains(u's');
    a.color = color;
    a.face = face;
    return a;
}

// Default attributes, as text has them when nothing was set. This is not what makeNormal() leaves
// behind: that writes clBlack and the plain face explicitly.
const CharAttrs plain;
const Color blue = Color::rgb(0, 0, 255);
// Close to clRed but not equal to it, to show that neither the round trip nor the subscript
// command confuses the two.
const Color darkRed = Color::rgb(128, 0, 0);

// One run as the tables write it. It owns its text, so rows can be built from temporaries.
struct R
{
    QString text;
    CharAttrs attrs;
};

// Appends the runs in the order given; an empty list gives an empty description.
Description desc(std::initializer_list<R> runs)
{
    Description d;
    for (const R &r : runs)
        d.append(r.text, r.attrs);
    return d;
}

// The test can hand mime data to the paste path without going through a clipboard.
class TestEdit : public DescriptionEdit
{
public:
    using DescriptionEdit::createMimeDataFromSelection;
    using DescriptionEdit::insertFromMimeData;
};

// Positions count characters of the document, where a paragraph break is one position although the
// description writes it as CR LF. In "ab\r\ncd" the range 1 to 4 therefore covers "b", the break
// and "c". The anchor lies at from, the caret at to.
void select(DescriptionEdit &edit, int from, int to)
{
    QTextCursor c = edit.textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
}

void placeCaret(DescriptionEdit &edit, int pos)
{
    // Anchor and caret at the same place also drop a selection that was there before.
    select(edit, pos, pos);
}

// Maps the command names of the data tables to the widget's methods. QFAIL returns from this
// helper alone: an unknown name marks the test as failed, but the calling test function goes on.
void run(DescriptionEdit &edit, const QString &command)
{
    if (command == u"fett")
        edit.toggleBold();
    else if (command == u"kursiv")
        edit.toggleItalic();
    else if (command == u"normal")
        edit.makeNormal();
    else if (command == u"hoch")
        edit.toggleSuperscript();
    else if (command == u"tief")
        edit.toggleSubscript();
    else if (command == u"griechisch")
        edit.toggleGreek();
    else if (command == u"absatz")
        edit.insertParagraphMark();
    else
        QFAIL(qPrintable(QStringLiteral("unknown command ") + command));
}

// The library's face names as QString, the form attrs() takes. Text in kSym is stored as Latin
// letters and shown as Greek.
const QString kSym = kSymbolFace;
const QString kTnr = kPlainFace;

} // namespace

// Tests compare the widget in two forms. description() is what gets stored: breaks as CR LF, a
// closing one as a lone CR, Greek as Latin letters in the Symbol face. toPlainText() is what is
// shown: breaks as a single LF, Greek as Unicode letters. A position in the text refers to the
// shown form.
class TestDescriptionEdit : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void openedTextIsWhereHistoryBegins();
    void openingKeepsTheWidgetsSettings();
    void lineBreaksBecomeCrLf_data();
    void lineBreaksBecomeCrLf();
    void greekShownAsUnicode();
    void commands_data();
    void commands();
    void typingAfterCommand_data();
    void typingAfterCommand();
    void undoTakesBackTypedGreekLetter();
    void enterAndShiftEnterBreakLines();
    void richPasteKeepsTextAndFormats();
    void pastedTableBringsNoEmptyParagraph_data();
    void pastedTableBringsNoEmptyParagraph();
    void richPasteKeepsOnlyWhatTheFileHolds_data();
    void richPasteKeepsOnlyWhatTheFileHolds();
    void plainPasteTakesCaretAttributes_data();
    void plainPasteTakesCaretAttributes();
    void copyAndPasteInsideKeepAttributes();
    void pastingOverSelectionUndoesInOneStep();
    void copyTakesWhatIsSelected_data();
    void copyTakesWhatIsSelected();
    void pasteFromClipboard();
};

void TestDescriptionEdit::roundTrip_data()
{
    QTest::addColumn<Description>("description");

    QTest::newRow("empty") << Description();
    // The no-break space catches a read-back through QTextDocument::toPlainText(), which would
    // turn it into an ordinary blank.
    QTest::newRow("plain") << Description::plain(
        QStringLiteral("Hallo Welt, ÄÖÜ äöü ß € \t .\u00a0!"));
    // Neighbouring runs differ in one attribute or colour, so one that is lost or spills over
    // shows up. Explicit black and automatic must stay two different things.
    QTest::newRow("styles and colours") << desc({
        {QStringLiteral("fett"), attrs(QStringLiteral("b"))},
        {QStringLiteral("kursiv"), attrs(QStringLiteral("i"))},
        {QStringLiteral("unter"), attrs(QStringLiteral("u"))},
        {QStringLiteral("durch"), attrs(QStringLiteral("s"))},
        {QStringLiteral("alles"), attrs(QStringLiteral("bius"))},
        {QStringLiteral("hoch"), attrs({}, clRed)},
        {QStringLiteral("tief"), attrs({}, clGreen)},
        {QStringLiteral("schwarz"), attrs({}, clBlack)},
        {QStringLiteral("blau"), attrs({}, blue)},
        {QStringLiteral("dunkelrot"), attrs({}, darkRed)},
        {QStringLiteral("auto"), plain},
    });
    // Face names have to come back letter for letter: lower-case "symbol" and "Symbol " with its
    // blank must not be tidied into the Symbol face proper.
    QTest::newRow("faces") << desc({
        {QStringLiteral("Times"), attrs({}, {}, kTnr)},
        {QStringLiteral("Arial"), attrs({}, {}, QStringLiteral("Arial"))},
        {QStringLiteral("symbol lower case"), attrs({}, {}, QStringLiteral("symbol"))},
        {QStringLiteral("Symbol blank"), attrs({}, {}, QStringLiteral("Symbol "))},
        {QStringLiteral("default"), plain},
    });
    // Covers the whole alphabet in both cases, so each letter has to map to a Greek one and back
    // without two of them falling together.
    QTest::newRow("greek") << desc({
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
         attrs({}, {}, kSym)},
        {QStringLiteral(" und "), attrs({}, {}, kTnr)},
        {QStringLiteral("a"), attrs(QStringLiteral("bi"), clRed, kSym)},
        {QStringLiteral("b"), attrs({}, clGreen, kSym)},
        {QStringLiteral("12 ä.;"), attrs({}, {}, kSym)}, // no letters: shown as they are
        {QStringLiteral("αω"), plain},                   // typed Greek stays Unicode
    });
    // A line break carries attributes like text does, and they may differ from those of the text
    // on either side.
    QTest::newRow("line breaks with attributes") << desc({
        {QStringLiteral("erste\r\nzweite"), attrs(QStringLiteral("b"))},
        {QStringLiteral("\r\n\r\n"), attrs({}, clRed)},
        {QStringLiteral("a"), attrs({}, {}, kSym)},
        {QStringLiteral("\r\n"), attrs({}, {}, kTnr)},
        {QStringLiteral("dritte"), plain},
    });
    // Most runs bold, and the breaks in formats of their own.
    QTest::newRow("the most frequent format is not the first") << desc({
        {QStringLiteral("eins "), plain},
        {QStringLiteral("zwei"), attrs(QStringLiteral("b"))},
        {QStringLiteral(" drei\r\n"), attrs(QStringLiteral("i"))},
        {QStringLiteral("vier"), attrs(QStringLiteral("b"))},
        {QStringLiteral("\r\nab"), attrs({}, clRed, kSym)},
        {QStringLiteral("fünf"), attrs(QStringLiteral("b"))},
        {QStringLiteral("\r\nsechs"), plain},
    });
    // Long runs, a long paragraph and a surrogate pair go into the document in pieces.
    QTest::newRow("longer than a piece of the insertion") << desc({
        {QString(40000, u'a'), plain},
        {QString(30000, u'b') + QStringLiteral("\r\n") + QString(5000, u'c'),
         attrs(QStringLiteral("b"))},
        {QStringLiteral("abc").repeated(9000), attrs({}, {}, kSym)},
        {QStringLiteral("😀").repeated(20000) + QStringLiteral("\r\nd"), attrs({}, clGreen)},
    });
    // The closing CR is a run with attributes of its own and must not be joined to the CR LF
    // before it. The "<b>" is text here, not markup.
    QTest::newRow("final CR") << desc({
        {QStringLiteral("<b>x"), plain},
        {QStringLiteral("fett\r\n"), attrs(QStringLiteral("b"))},
        {QStringLiteral("\r"), plain},
    });
    // Nothing but a break: a document with two empty paragraphs, which must not be taken for an
    // empty description.
    QTest::newRow("only the final CR") << Description::plain(QStringLiteral("\r"));
    // Two breaks in a row, of which only the last is written as a lone CR.
    QTest::newRow("empty line before final CR") << Description::plain(QStringLiteral("a\r\n\r"));
    QTest::newRow("starts with a break") << Description::plain(QStringLiteral("\r\nx\r"));
}

void TestDescriptionEdit::roundTrip()
{
    QFETCH(Description, description);
    DescriptionEdit edit;
    edit.setDescription(description);
    QCOMPARE(edit.description(), description);
    // The widget's own idea of empty has to agree with that of the description, including the row
    // that holds only a CR.
    QCOMPARE(edit.isEmptyText(), description.isEmpty());
    // Opening leaves the caret at the start; copyTakesWhatIsSelected() relies on it to paste in
    // front of existing text.
    QCOMPARE(edit.textCursor().position(), 0);
}

// Undo after opening must not take the opened text away, nor bring back what was typed
// before it; what is typed afterwards undoes as usual.
void TestDescriptionEdit::openedTextIsWhereHistoryBegins()
{
    // Ends in the Symbol face, so that what is typed at the end below continues in Greek.
    const Description opened = desc({{QStringLiteral("geöffnet "), attrs(QStringLiteral("b"))},
                                     {QStringLiteral("a"), attrs({}, {}, kSym)}});
    DescriptionEdit edit;
    // Connected before the typing, so the spy also records the signal that opening sends.
    QSignalSpy undoAvailable(&edit, &QTextEdit::undoAvailable);
    QTest::keyClicks(&edit, QStringLiteral("vorher"));
    // Without something to undo beforehand, the check after opening would prove nothing.
    QVERIFY(edit.document()->isUndoAvailable());

    edit.setDescription(opened);
    QVERIFY(!edit.document()->isUndoAvailable());
    QVERIFY(!undoAvailable.isEmpty());
    // An undo button follows the signal and not the document, so the last value sent has to be
    // false as well.
    QCOMPARE(undoAvailable.constLast().constFirst().toBool(), false);
    QVERIFY(!edit.document()->isModified());
    // There must be nothing to take back here, neither the opened text nor "vorher".
    edit.undo();
    QCOMPARE(edit.description(), opened);

    // Typing in the Symbol face after the opened text still shows Greek.
    placeCaret(edit, int(edit.toPlainText().size()));
    QTest::keyClicks(&edit, QStringLiteral("b"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("geöffnet αβ"));
    edit.undo();
    QCOMPARE(edit.description(), opened);
    // One undo more than was typed: it has to stop at the opened text.
    edit.undo();
    QCOMPARE(edit.description(), opened);
}

// Opening hands the widget a new document: it must get the font and width the widget gave
// its own, and earlier documents must not pile up.
void TestDescriptionEdit::openingKeepsTheWidgetsSettings()
{
    DescriptionEdit edit;
    QFont font = edit.font();
    // A size set by hand, so that a new document with the application's default font would be
    // noticed.
    font.setPixelSize(11);
    edit.setFont(font);
    edit.resize(400, 200);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("Ein Absatz der Beschreibung, lang genug zum Umbrechen.\r\n");
    // Opened several times, because replaced documents that are still children of the widget add
    // up only then.
    for (int i = 0; i < 3; ++i)
        edit.setDescription(Description::plain(text));

    QCOMPARE(edit.document()->defaultFont(), edit.font());
    // The page width decides where lines wrap. A new document without it would not break its lines
    // at the edge of the view.
    QCOMPARE(edit.document()->pageSize().width(), qreal(edit.viewport()->width()));
    QCOMPARE(edit.findChildren<QTextDocument *>().size(), 1);
    QCOMPARE(edit.textCursor().position(), 0);
    QCOMPARE(edit.verticalScrollBar()->value(), 0);
    // Shows that the text is longer than the view. If it all fitted, a scroll value of 0 would say
    // nothing about the position after opening.
    QVERIFY(edit.verticalScrollBar()->maximum() > 0);

    // A later font change must reach the document that came in with the last opening, not the one
    // the widget began with.
    font.setPixelSize(14);
    edit.setFont(font);
    QCOMPARE(edit.document()->defaultFont().pixelSize(), 14);
}

void TestDescriptionEdit::lineBreaksBecomeCrLf_data()
{
    QTest::addColumn<Description>("description");
    QTest::addColumn<QString>("text");

    // The CR and the LF inside become CR LF; the CR at the very end stays as it is, since a
    // closing break is written that way.
    QTest::newRow("lone CR and LF inside")
        << Description::plain(QStringLiteral("a\rb\nc\r")) << QStringLiteral("a\r\nb\r\nc\r");
    // The two halves lie in runs with different attributes and still make one break, not two.
    QTest::newRow("CR LF split over two runs")
        << desc({{QStringLiteral("a\r"), attrs(QStringLiteral("b"))},
                 {QStringLiteral("\nb"), plain}})
        << QStringLiteral("a\r\nb");
    // Only CR followed by LF is a pair. In the reverse order both characters count, and an empty
    // line arises between them.
    QTest::newRow("LF CR is two breaks")
        << Description::plain(QStringLiteral("a\n\rb")) << QStringLiteral("a\r\n\r\nb");
}

void TestDescriptionEdit::lineBreaksBecomeCrLf()
{
    QFETCH(Description, description);
    QFETCH(QString, text);
    DescriptionEdit edit;
    edit.setDescription(description);
    // Only the text is compared, which leaves open whose attributes a joined break takes.
    QCOMPARE(edit.description().plainText(), text);
}

void TestDescriptionEdit::greekShownAsUnicode()
{
    DescriptionEdit edit;
    // "J" and "j" map to the variant letters ϑ and ϕ, while blanks and digits stay. The second "a"
    // has another face and must stay Latin.
    edit.setDescription(desc({{QStringLiteral("Jj a1 "), attrs({}, {}, kSym)},
                              {QStringLiteral("a"), attrs({}, {}, kTnr)}}));
    QCOMPARE(edit.toPlainText(), QStringLiteral("ϑϕ α1 a"));
    // Shown in the normal face: no family named Symbol reaches the screen.
    QTextCursor c(edit.document());
    // charFormat() describes the character before the cursor, so position 1 reads the format of
    // the first letter.
    c.setPosition(1);
    // The face is kept for the file by other means than the font family, which has to stay unset
    // here.
    QVERIFY(c.charFormat().fontFamilies().toStringList().isEmpty());
}

void TestDescriptionEdit::commands_data()
{
    QTest::addColumn<Description>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Separated by commas and run one after the other on the same selection.
    QTest::addColumn<QString>("commands");
    QTest::addColumn<Description>("after");
    QTest::addColumn<QString>("shown");

    const CharAttrs bold = attrs(QStringLiteral("b"));
    const CharAttrs underlined = attrs(QStringLiteral("u"));

    // The value read for a selection is its first character's.
    QTest::newRow("fett: partly bold, first bold -> all plain")
        << desc({{QStringLiteral("ab"), bold}, {QStringLiteral("cd"), plain}}) << 0 << 4
        << QStringLiteral("fett") << desc({{QStringLiteral("abcd"), plain}})
        << QStringLiteral("abcd");
    QTest::newRow("fett: partly bold, first plain -> all bold")
        << desc({{QStringLiteral("ab"), plain}, {QStringLiteral("cd"), bold}}) << 0 << 4
        << QStringLiteral("fett") << desc({{QStringLiteral("abcd"), bold}})
        << QStringLiteral("abcd");
    // Reads underline from the first character, adds bold and writes that style over the whole
    // selection, so "cd" loses italic and strike-out. Colour and face are not part of the style
    // and stay as they were.
    QTest::newRow("fett writes the whole style as read")
        << desc({{QStringLiteral("ab"), underlined},
                 {QStringLiteral("cd"), attrs(QStringLiteral("is"), clRed, kTnr)}})
        << 0 << 4 << QStringLiteral("fett")
        << desc({{QStringLiteral("ab"), attrs(QStringLiteral("bu"))},
                 {QStringLiteral("cd"), attrs(QStringLiteral("bu"), clRed, kTnr)}})
        << QStringLiteral("abcd");
    // The selected break turns italic together with the letters on both sides, so "b", CR LF and
    // "c" form one run.
    QTest::newRow("kursiv over a line break")
        << Description::plain(QStringLiteral("ab\r\ncd")) << 1 << 4 << QStringLiteral("kursiv")
        << desc({{QStringLiteral("a"), plain},
                 {QStringLiteral("b\r\nc"), attrs(QStringLiteral("i"))},
                 {QStringLiteral("d"), plain}})
        << QStringLiteral("ab\ncd");
    // Raised and lowered text are held as colours, so one replaces the other; a character cannot
    // be both.
    QTest::newRow("hoch on subscript")
        << desc({{QStringLiteral("x2"), attrs({}, clGreen)}}) << 0 << 2 << QStringLiteral("hoch")
        << desc({{QStringLiteral("x2"), attrs({}, clRed)}}) << QStringLiteral("x2");
    // Switching off writes clBlack rather than going back to automatic. The text looks the same,
    // but the description is no longer the one before.
    QTest::newRow("hoch twice leaves explicit black")
        << Description::plain(QStringLiteral("x2")) << 0 << 2 << QStringLiteral("hoch,hoch")
        << desc({{QStringLiteral("x2"), attrs({}, clBlack)}}) << QStringLiteral("x2");
    // Changes the colour and leaves bold alone.
    QTest::newRow("tief on superscript")
        << desc({{QStringLiteral("x2"), attrs(QStringLiteral("b"), clRed)}}) << 0 << 2
        << QStringLiteral("tief")
        << desc({{QStringLiteral("x2"), attrs(QStringLiteral("b"), clGreen)}})
        << QStringLiteral("x2");
    // Only clRed and clGreen count as raised and lowered; another colour is simply overwritten.
    QTest::newRow("tief on a darker red")
        << desc({{QStringLiteral("x"), attrs({}, darkRed)}}) << 0 << 1 << QStringLiteral("tief")
        << desc({{QStringLiteral("x"), attrs({}, clGreen)}}) << QStringLiteral("x");
    QTest::newRow("griechisch on a pasted face, then back")
        << desc({{QStringLiteral("ab"), attrs({}, {}, QStringLiteral("Arial"))},
                 {QStringLiteral("c"), plain}})
        << 0 << 2 << QStringLiteral("griechisch")
        << desc({{QStringLiteral("ab"), attrs({}, {}, kSym)}, {QStringLiteral("c"), plain}})
        << QStringLiteral("αβc");
    // The face before the first toggle is not remembered: Arial is gone, and the second toggle
    // sets the plain face.
    QTest::newRow("griechisch twice gives Times New Roman and Latin letters")
        << desc({{QStringLiteral("ab"), attrs({}, {}, QStringLiteral("Arial"))}}) << 0 << 2
        << QStringLiteral("griechisch,griechisch")
        << desc({{QStringLiteral("ab"), attrs({}, {}, kTnr)}}) << QStringLiteral("ab");
    // The lower-case name does not count as Greek already, so the command switches Greek on
    // instead of off.
    QTest::newRow("griechisch on lower-case symbol face")
        << desc({{QStringLiteral("a"), attrs({}, {}, QStringLiteral("symbol"))}}) << 0 << 1
        << QStringLiteral("griechisch") << desc({{QStringLiteral("a"), attrs({}, {}, kSym)}})
        << QStringLiteral("α");
    // Expects explicit black and the plain face, not the default attributes, and the unselected
    // "a" in front stays untouched.
    QTest::newRow("normal on bold italic underlined red greek")
        << desc({{QStringLiteral("a"), plain},
                 {QStringLiteral("pq"), attrs(QStringLiteral("biu"), clRed, kSym)}})
        << 1 << 3 << QStringLiteral("normal")
        << desc({{QStringLiteral("a"), plain}, {QStringLiteral("pq"), attrs({}, clBlack, kTnr)}})
        << QStringLiteral("apq");
    // The selection 4 to 8 is "Wort". The mark and its break take its place and its bold style;
    // the text on both sides keeps its own.
    QTest::newRow("absatz over a selected word") << desc({{QStringLiteral("ein "), plain},
                                                          {QStringLiteral("Wort"), bold},
                                                          {QStringLiteral(" hier"), plain}})
                                                 << 4 << 8 << QStringLiteral("absatz")
                                                 << desc({{QStringLiteral("ein "), plain},
                                                          {QStringLiteral("<p>\r\n"), bold},
                                                          {QStringLiteral(" hier"), plain}})
                                                 << QStringLiteral("ein <p>\n hier");
    // The inserted break ends the description here and is therefore written as a lone CR, in
    // contrast to the row before.
    QTest::newRow("absatz in an empty description")
        << Description() << 0 << 0 << QStringLiteral("absatz")
        << Description::plain(QStringLiteral("<p>\r")) << QStringLiteral("<p>\n");
    // In the Symbol face the "p" would be shown as a Greek letter, so the mark changes to Times
    // New Roman while the "a" before it stays Greek.
    QTest::newRow("absatz in the Symbol face")
        << desc({{QStringLiteral("a"), attrs({}, {}, kSym)}}) << 1 << 1 << QStringLiteral("absatz")
        << desc({{QStringLiteral("a"), attrs({}, {}, kSym)},
                 {QStringLiteral("<p>\r"), attrs({}, {}, QStringLiteral("Times New Roman"))}})
        << QStringLiteral("α<p>\n");
}

void TestDescriptionEdit::commands()
{
    QFETCH(Description, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, commands);
    QFETCH(Description, after);
    QFETCH(QString, shown);

    DescriptionEdit edit;
    edit.setDescription(before);
    select(edit, from, to);
    // A second command reads what the first one left, which is how the rows with a doubled command
    // test switching off.
    for (const QString &command : commands.split(u','))
        run(edit, command);
    QCOMPARE(edit.description(), after);
    QCOMPARE(edit.toPlainText(), shown);
    // Formatting must leave the selection in place so that a further command hits the same text.
    // The paragraph mark replaces the selected text and is left out, as are rows with a bare
    // caret.
    if (from != to && !commands.contains(u"absatz")) {
        QCOMPARE(edit.textCursor().selectionStart(), from);
        QCOMPARE(edit.textCursor().selectionEnd(), to);
    }
}

void TestDescriptionEdit::typingAfterCommand_data()
{
    QTest::addColumn<QString>("script"); // "+command" runs a command, anything else is typed
    QTest::addColumn<Description>("after");
    QTest::addColumn<QString>("shown");

    // With no selection a command changes the format of what is typed next and leaves the text
    // before the caret alone.
    QTest::newRow("fett then plain again")
        << QStringLiteral("ab|+fett|cd|+fett|e")
        << desc({{QStringLiteral("ab"), plain},
                 {QStringLiteral("cd"), attrs(QStringLiteral("b"))},
                 {QStringLiteral("e"), plain}})
        << QStringLiteral("abcde");
    // Switching Greek off sets the plain face, so "c" does not have the default attributes that
    // "x" was typed with. The blank and the digit are stored in the Symbol face but shown
    // unchanged.
    QTest::newRow("greek while typing") << QStringLiteral("x|+griechisch|ab 1|+griechisch|c")
                                        << desc({{QStringLiteral("x"), plain},
                                                 {QStringLiteral("ab 1"), attrs({}, {}, kSym)},
                                                 {QStringLiteral("c"), attrs({}, {}, kTnr)}})
                                        << QStringLiteral("xαβ 1c");
    QTest::newRow("hoch then tief at the caret")
        << QStringLiteral("+hoch|2|+tief|3")
        << desc(
               {{QStringLiteral("2"), attrs({}, clRed)}, {QStringLiteral("3"), attrs({}, clGreen)}})
        << QStringLiteral("23");
    // The same key gives a different letter on each side of the command; "normal" has to end bold
    // and Greek together.
    QTest::newRow("normal at the caret after bold greek")
        << QStringLiteral("+fett|+griechisch|a|+normal|a")
        << desc({{QStringLiteral("a"), attrs(QStringLiteral("b"), {}, kSym)},
                 {QStringLiteral("a"), attrs({}, clBlack, kTnr)}})
        << QStringLiteral("αa");
}

void TestDescriptionEdit::typingAfterCommand()
{
    QFETCH(QString, script);
    QFETCH(Description, after);
    QFETCH(QString, shown);

    // Nothing is opened first, so the commands also have to work in the document a new widget
    // starts with.
    DescriptionEdit edit;
    // The bar separates steps, so a script can type neither a bar nor text that begins with a plus
    // sign.
    for (const QString &step : script.split(u'|')) {
        if (step.startsWith(u'+'))
            run(edit, step.mid(1));
        else
            QTest::keyClicks(&edit, step);
    }
    QCOMPARE(edit.description(), after);
    QCOMPARE(edit.toPlainText(), shown);
}

void TestDescriptionEdit::undoTakesBackTypedGreekLetter()
{
    DescriptionEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("x"));
    edit.toggleGreek();
    QTest::keyClicks(&edit, QStringLiteral("a"));
    QCOMPARE(edit.toPlainText(), QStringLiteral("xα"));
    // The typed "a" is replaced by "α". Undo has to take back both together and must not stop
    // halfway with a Latin "a" in the text. Whether the "x" goes as well is left open.
    edit.undo();
    QVERIFY2(!edit.toPlainText().contains(u'a'), qPrintable(edit.toPlainText()));
    QVERIFY(!edit.toPlainText().contains(u'α'));
}

void TestDescriptionEdit::enterAndShiftEnterBreakLines()
{
    DescriptionEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("a"));
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, QStringLiteral("b"));
    // QTextEdit puts a line separator into the paragraph for Shift+Enter instead of starting a new
    // one. The description has to write it as CR LF all the same.
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&edit, QStringLiteral("c"));
    QCOMPARE(edit.description(), Description::plain(QStringLiteral("a\r\nb\r\nc")));
}

void TestDescriptionEdit::richPasteKeepsTextAndFormats()
{
    TestEdit edit;
    // The brackets show where the paste begins and ends, and that the text around it stays in
    // place.
    edit.setDescription(Description::plain(QStringLiteral("[]")));
    placeCaret(edit, 1);
    QMimeData mime;
    // Mixes what the file can hold (bold, italic, raised, Symbol) with what it cannot (image,
    // foreign face, colour, underline, table, list).
    mime.setHtml(QStringLiteral(
        "<html><body><!--StartFragment--><p>A<b>fett</b><img src=\"bild.png\">"
        "<span style=\"font-family:Arial; color:#0000ff; text-decoration:underline\">B</span>"
        "<sup>x</sup><span style=\"font-family:Symbol\">ab</span></p>"
        "<table><tr><td>z1</td><td><i>z2</i></td></tr></table>"
        "<ul><li>eins</li></ul><!--EndFragment--></body></html>"));
    // Differs from the HTML so that a fall back to the plain text would be noticed.
    mime.setText(QStringLiteral("plain text that must not be taken"));
    edit.insertFromMimeData(&mime);

    const Description d = edit.description();
    // The image leaves nothing behind, cells and the list item become paragraphs, and the last of
    // them runs on into the closing bracket without a break.
    QCOMPARE(d.plainText(), QStringLiteral("[AfettBxab\r\nz1\r\nz2\r\neins]"));
    // Finds the first run that begins with the given text. If there is none, the result carries a
    // face no run has, so a comparison of the whole attributes fails.
    const auto attrsOf = [&](const QString &text) {
        for (const Run &r : d.runs())
            if (r.text.startsWith(text))
                return r.attrs;
        return CharAttrs{attrs(QStringLiteral("bius"), clRed, QStringLiteral("not found"))};
    };
    QCOMPARE(attrsOf(QStringLiteral("fett")).bold, true);
    // Face, colour and underline are nothing the file can hold: the text comes in normal.
    QCOMPARE(attrsOf(QStringLiteral("B")), CharAttrs{});
    // Raised in its source, it is superscript here.
    QCOMPARE(attrsOf(QStringLiteral("x")).color, clRed);
    QCOMPARE(attrsOf(QStringLiteral("ab")), attrs({}, {}, kSym));
    QCOMPARE(attrsOf(QStringLiteral("z2")).italic, true);
    // An image takes up one such character in a text document; left in, it would end up in the
    // description.
    QVERIFY(!edit.toPlainText().contains(QChar::ObjectReplacementCharacter));
    QVERIFY(edit.toPlainText().contains(QStringLiteral("Bxαβ")));
    // Typing has to continue right behind the pasted text, which is in front of the closing
    // bracket.
    QCOMPARE(edit.textCursor().position(), int(edit.toPlainText().indexOf(u']')));
}

void TestDescriptionEdit::pastedTableBringsNoEmptyParagraph_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("pasted"); // between [ and ]

    // The last cell is empty: it must not leave an empty line, so four cells give three
    // paragraphs.
    const QString table = u"<table border=\"1\"><tr><td>z1</td><td>z2</td></tr>"
                          u"<tr><td>z3</td><td></td></tr></table>"_s;
    QTest::newRow("table alone") << table << u"z1\r\nz2\r\nz3"_s;
    // The line feeds around the fragment marks must not turn into blanks or paragraphs.
    QTest::newRow("as an office program puts it")
        << u"<html><head><meta charset=\"utf-8\"></head><body>\n<!--StartFragment-->"_s + table +
               u"<!--EndFragment-->\n</body></html>"_s
        << u"z1\r\nz2\r\nz3"_s;
    // Text that touches the table directly is set apart from the cells by one break on each side.
    QTest::newRow("text before and after")
        << u"vor"_s + table + u"nach"_s << u"vor\r\nz1\r\nz2\r\nz3\r\nnach"_s;
    QTest::newRow("paragraph before") << u"<p>vor</p>"_s + table << u"vor\r\nz1\r\nz2\r\nz3"_s;
    QTest::newRow("two tables") << table + table << u"z1\r\nz2\r\nz3\r\nz1\r\nz2\r\nz3"_s;
    // The outer cell holds nothing but the inner table, and this nesting must not add an empty
    // paragraph before or after "innen".
    QTest::newRow("table in a table")
        << u"<table><tr><td><table><tr><td>innen</td></tr></table></td><td>z2</td></tr></table>"_s
        << u"innen\r\nz2"_s;
}

// A table comes in as its cells' paragraphs, where the caret is.
void TestDescriptionEdit::pastedTableBringsNoEmptyParagraph()
{
    QFETCH(QString, html);
    QFETCH(QString, pasted);
    TestEdit edit;
    edit.setDescription(Description::plain(QStringLiteral("[]")));
    placeCaret(edit, 1);
    QMimeData mime;
    mime.setHtml(html);
    edit.insertFromMimeData(&mime);
    // With the brackets in the comparison, a stray break at either end of the paste fails the test
    // too.
    QCOMPARE(edit.description().plainText(), u"["_s + pasted + u"]"_s);
}

// Pasted rich text keeps what the project file can hold, so what the window and the PDF show
// is what the saved file gives back.
void TestDescriptionEdit::richPasteKeepsOnlyWhatTheFileHolds_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<Description>("pasted");
    const CharAttrs greek = attrs({}, {}, kSym);
    QTest::newRow("bold and italic stay")
        << QStringLiteral("<b>f</b><i>k</i>")
        << desc({{QStringLiteral("f"), attrs(QStringLiteral("b"))},
                 {QStringLiteral("k"), attrs(QStringLiteral("i"))}});
    // clRed means superscript in a description, so red taken over from foreign text would raise
    // it.
    QTest::newRow("red text is no superscript")
        << QStringLiteral("<span style=\"color:#ff0000\">rot</span>")
        << Description::plain(QStringLiteral("rot"));
    // Raised and lowered text arrives by tag or by style and becomes clRed or clGreen, the colours
    // that stand for it here.
    QTest::newRow("raised and lowered text")
        << QStringLiteral("H<sub>2</sub>O m<span style=\"vertical-align:super\">2</span>")
        << desc({{QStringLiteral("H"), plain},
                 {QStringLiteral("2"), attrs({}, clGreen)},
                 {QStringLiteral("O m"), plain},
                 {QStringLiteral("2"), attrs({}, clRed)}});
    QTest::newRow("bold superscript")
        << QStringLiteral("<b><sup>n</sup></b>")
        << desc({{QStringLiteral("n"), attrs(QStringLiteral("b"), clRed)}});
    // The Unicode letters ψ and Ω turn into "y" and "W" in the Symbol face, the way Greek is
    // stored, and the surrounding Arial is dropped.
    QTest::newRow("Unicode Greek becomes Greek")
        << QStringLiteral("<span style=\"font-family:Arial\">x=&psi;&Omega;</span>")
        << desc({{QStringLiteral("x="), plain}, {QStringLiteral("yW"), greek}});
    QTest::newRow("faces, sizes, underline, strike-out and background go")
        << QStringLiteral("<span style=\"font-family:Courier; font-size:30pt; "
                          "text-decoration:underline line-through; background:#ffff00\">z</span>")
        << Description::plain(QStringLiteral("z"));
}

void TestDescriptionEdit::richPasteKeepsOnlyWhatTheFileHolds()
{
    QFETCH(QString, html);
    QFETCH(Description, pasted);
    TestEdit edit;
    QMimeData mime;
    // Wrapped in a paragraph, so that a row needs to give only the inline part.
    mime.setHtml(QStringLiteral("<html><body><p>") + html + QStringLiteral("</p></body></html>"));
    edit.insertFromMimeData(&mime);
    QCOMPARE(edit.description(), pasted);
    // The PDF's rendering shows no foreign size or colour either.
    QTextCursor cursor(edit.document());
    // The cursor starts at 0 and selects up to the end; its format is then that of the last pasted
    // character.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    const QTextCharFormat end = cursor.charFormat();
    // A description has no place for a background, so the comparison above would miss one left in
    // the document. The format itself has to be asked.
    QVERIFY(!end.hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(!end.fontUnderline());
}

void TestDescriptionEdit::plainPasteTakesCaretAttributes_data()
{
    QTest::addColumn<Description>("before");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<Description>("after");

    const CharAttrs boldRed = attrs(QStringLiteral("b"), clRed);
    QTest::newRow("at the end of bold red text")
        << desc({{QStringLiteral("x"), boldRed}}) << 1 << 1 << QStringLiteral("yz")
        << desc({{QStringLiteral("xyz"), boldRed}});
    // The LF becomes CR LF in the description, and the break takes the Symbol face along with the
    // letters.
    QTest::newRow("lines in greek")
        << desc({{QStringLiteral("a"), attrs({}, {}, kSym)}}) << 1 << 1 << QStringLiteral("b\nc")
        << desc({{QStringLiteral("ab\r\nc"), attrs({}, {}, kSym)}});
    // The selection covers the italic "b" and the plain "c". The pasted text takes its attributes
    // from the start of the selection, so it turns italic although the caret stood behind the
    // plain letter.
    QTest::newRow("over a selection")
        << desc({{QStringLiteral("ab"), attrs(QStringLiteral("i"))}, {QStringLiteral("cd"), plain}})
        << 1 << 3 << QStringLiteral("XY")
        << desc(
               {{QStringLiteral("aXY"), attrs(QStringLiteral("i"))}, {QStringLiteral("d"), plain}});
}

void TestDescriptionEdit::plainPasteTakesCaretAttributes()
{
    QFETCH(Description, before);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, pasted);
    QFETCH(Description, after);

    TestEdit edit;
    edit.setDescription(before);
    select(edit, from, to);
    QMimeData mime;
    mime.setText(pasted);
    // There is no HTML in the mime data, so the paste has only plain text to work with.
    edit.insertFromMimeData(&mime);
    QCOMPARE(edit.description(), after);
}

void TestDescriptionEdit::copyAndPasteInsideKeepAttributes()
{
    const Description original =
        desc({{QStringLiteral("a"), attrs(QStringLiteral("b"), clRed, kSym)},
              {QStringLiteral("x\r\n"), attrs({}, {}, kTnr)},
              {QStringLiteral("y"), plain}});
    TestEdit edit;
    edit.setDescription(original);
    // Four positions are the whole text: "α", "x", the break and "y".
    select(edit, 0, 4);
    // The caller owns the mime data this returns, hence the smart pointer.
    std::unique_ptr<QMimeData> copied(edit.createMimeDataFromSelection());
    QVERIFY(copied->hasHtml());
    // The plain text for other programs has the Greek letter as shown, not the stored "a", and LF
    // as break.
    QCOMPARE(copied->text(), QStringLiteral("αx\ny"));
    // The caret at the end without a selection, so the copy is appended and not put in place of
    // the original.
    placeCaret(edit, 4);
    edit.insertFromMimeData(copied.get());

    // A copy to append to, so that the runs read in the loop stay unchanged. The result is the
    // text twice over, its attributes included.
    Description expected = original;
    for (const Run &r : original.runs())
        expected.append(r.text, r.attrs);
    QCOMPARE(edit.description(), expected);
}

// A description pasted over a selection in the middle of formatted text lands at the
// selection, with its formats, and one undo brings the text before the paste back.
void TestDescriptionEdit::pastingOverSelectionUndoesInOneStep()
{
    const Description before = desc({{QStringLiteral("Anfang "), attrs(QStringLiteral("i"))},
                                     {QStringLiteral("alt\r\n"), plain},
                                     {QStringLiteral("Ende"), attrs({}, clGreen)}});
    const Description pasted = desc({{QStringLiteral("neu "), attrs(QStringLiteral("b"))},
                                     {QStringLiteral("ab"), attrs({}, {}, kSym)},
                                     {QStringLiteral("\r\nZeile"), attrs(QStringLiteral("b"))}});
    // A second widget supplies the copy, so that its own undo history plays no part in the test.
    TestEdit source;
    source.setDescription(pasted);
    source.selectAll();
    std::unique_ptr<QMimeData> copied(source.createMimeDataFromSelection());

    TestEdit edit;
    edit.setDescription(before);
    // "Anfang " takes up positions 0 to 6, so the word begins at 7.
    select(edit, 7, 10); // "alt"
    edit.insertFromMimeData(copied.get());

    // The break after "alt" was not selected. It stays plain behind the pasted text, whose own
    // break is bold.
    const Description after = desc({{QStringLiteral("Anfang "), attrs(QStringLiteral("i"))},
                                    {QStringLiteral("neu "), attrs(QStringLiteral("b"))},
                                    {QStringLiteral("ab"), attrs({}, {}, kSym)},
                                    {QStringLiteral("\r\nZeile"), attrs(QStringLiteral("b"))},
                                    {QStringLiteral("\r\n"), plain},
                                    {QStringLiteral("Ende"), attrs({}, clGreen)}});
    QCOMPARE(edit.description(), after);
    // The paste is 12 positions long: "neu " 4, the Greek letters 2, the break 1 and "Zeile" 5.
    QCOMPARE(edit.textCursor().position(), 7 + 12);
    QCOMPARE(edit.toPlainText(), QStringLiteral("Anfang neu αβ\nZeile\nEnde"));
    // Removing "alt" and inserting the copy must be one step; otherwise a single undo would leave
    // the text without either.
    edit.undo();
    QCOMPARE(edit.description(), before);
    edit.redo();
    QCOMPARE(edit.description(), after);
}

void TestDescriptionEdit::copyTakesWhatIsSelected_data()
{
    QTest::addColumn<Description>("description");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<Description>("copied");
    // The copy pasted in front of a "z": a break that ended the copy is no final one there.
    QTest::addColumn<QString>("pastedText");

    const CharAttrs greek = attrs(QStringLiteral("b"), clRed, kSym);
    const CharAttrs roman = attrs({}, {}, kTnr);
    // Shown as "αx", a break and "y": the break lies between positions 2 and 3, and the end is 4.
    const Description lines =
        desc({{QStringLiteral("a"), greek}, {QStringLiteral("x\r\n"), roman}, {u"y"_s, plain}});
    QTest::newRow("inside a line") << lines << 1 << 2 << desc({{u"x"_s, roman}}) << u"xz"_s;
    // Stops in front of the break, so none may appear in the copy; the next row takes in one
    // position more.
    QTest::newRow("up to a line's end")
        << lines << 0 << 2 << desc({{u"a"_s, greek}, {u"x"_s, roman}}) << u"axz"_s;
    QTest::newRow("a line with its break")
        << lines << 0 << 3 << desc({{u"a"_s, greek}, {u"x\r\n"_s, roman}}) << u"ax\r\nz"_s;
    // A selection without a visible character still has to copy its break together with the
    // attributes it carries.
    QTest::newRow("the break alone") << lines << 2 << 3 << desc({{u"\r\n"_s, roman}}) << u"\r\nz"_s;
    QTest::newRow("across the break")
        << lines << 1 << 4 << desc({{u"x\r\n"_s, roman}, {u"y"_s, plain}}) << u"x\r\nyz"_s;
    // The last break is a lone CR in the copy. Pasted in front of "z" it no longer ends the text
    // and becomes CR LF.
    QTest::newRow("up to the final CR")
        << Description::plain(u"ab\r"_s) << 0 << 3 << Description::plain(u"ab\r"_s) << u"ab\r\nz"_s;
}

// What a copy puts on the clipboard is exactly the selection, a closing paragraph break
// included, and pasting it elsewhere gives the same description.
void TestDescriptionEdit::copyTakesWhatIsSelected()
{
    QFETCH(Description, description);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(Description, copied);
    QFETCH(QString, pastedText);

    TestEdit source;
    source.setDescription(description);
    select(source, from, to);
    std::unique_ptr<QMimeData> mime(source.createMimeDataFromSelection());
    // Reads the widget's own format from the mime data, which holds the description itself. The
    // result is empty if the bytes do not make one, so it is checked before use.
    const std::optional<Description> stream =
        descriptionFromBytes(mime->data(descriptionMimeType()));
    QVERIFY(stream);
    QCOMPARE(*stream, copied);

    TestEdit target;
    // The caret is at 0 after this, which puts the paste in front of the "z".
    target.setDescription(Description::plain(u"z"_s));
    target.insertFromMimeData(mime.get());
    QCOMPARE(target.description().plainText(), pastedText);
    // Only the first run is compared, because the "z" that follows may add a run of its own to the
    // target.
    QCOMPARE(target.description().runs().first().attrs, copied.runs().first().attrs);
}

void TestDescriptionEdit::pasteFromClipboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    auto *mime = new QMimeData;
    mime->setText(QStringLiteral("neu"));
    // The clipboard takes ownership, so the mime data is neither deleted here nor held by a smart
    // pointer.
    clipboard->setMimeData(mime);
    // Some platforms offer a clipboard that does not give back what was put in. That says nothing
    // about the widget, so the test is skipped instead of failing.
    if (!clipboard->mimeData() || clipboard->text() != QStringLiteral("neu"))
        QSKIP("no clipboard on this platform");

    DescriptionEdit edit;
    edit.setDescription(Description::plain(QStringLiteral("alt")));
    // The whole text is selected, so the paste has to replace it and not add to it.
    select(edit, 0, 3);
    edit.pasteFromClipboard();
    QCOMPARE(edit.description(), Description::plain(QStringLiteral("neu")));
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(TestDescriptionEdit)
#include "test_descriptionedit.moc"
