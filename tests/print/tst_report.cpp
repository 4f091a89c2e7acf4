// SPDX-License-Identifier: GPL-3.0-or-later
// The report's lines and formatting, and the PDF read back.

#include "pdftext.h"

#include "print/report.h"
#include "render/descriptionformat.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using luve::CharAttrs;
using luve::Description;
using luve::ProjectRecord;
using namespace Qt::StringLiterals;

// The section tests hand whole records through a data column, which stores its values by meta
// type. The declaration has to stand at global scope and before the first addColumn or QFETCH of
// that type.
Q_DECLARE_METATYPE(luve::ProjectRecord)

namespace {

// A day above 12, so that day and month can't be swapped unnoticed: 13.12.04 in German, 12/13/04
// in US English.
const QDate kDate(2004, 12, 13);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// The report as plain lines, with date and locale fixed so that neither the day of the run nor the
// machine's settings change the result.
QStringList lines(const ProjectRecord &record)
{
    return luve::reportLines(record, kDate, kGerman);
}

// The lines strictly between the first line `from` and the next line `to` after it.
QStringList between(const QStringList &all, const QString &from, const QString &to)
{
    // Whole lines are compared, blanks included: the heading "Angaben zum Projekt: " is only found
    // with its closing blank.
    const qsizetype start = all.indexOf(from);
    // With no start there is no search for the end; indexOf would otherwise begin at 0 and could
    // find an end that belongs to nothing.
    const qsizetype end = start < 0 ? -1 : all.indexOf(to, start + 1);
    // A missing heading comes back as a line of its own, so the caller's QCOMPARE fails and shows
    // which pair was looked for, instead of passing for an empty section.
    if (start < 0 || end < 0)
        return {QStringLiteral("<„%1“ … „%2“ nicht gefunden>").arg(from, to)};
    return all.mid(start + 1, end - start - 1);
}

ProjectRecord withDescription(const QString &text)
{
    ProjectRecord record;
    record.rtftext = Description::plain(text);
    return record;
}

// Colour and face stay at their defaults unless given; a run needs them only to be lowered, raised
// or shown in Greek.
CharAttrs attrs(bool bold, bool italic, luve::Color color = {}, const QString &face = {})
{
    CharAttrs a;
    a.bold = bold;
    a.italic = italic;
    a.color = color;
    a.face = face;
    return a;
}

// "Die Wirkung von α-Strahlung auf H₂O bei 10³" with bold, italic, Greek, sub and super; it
// ends in a bold raised character, which the lines after it must not take on.
Description formattedDescription()
{
    // Green text is shown lowered and red text raised, while black stays on the line like the
    // default colour. An "a" in the Symbol face is shown as α. The final CR is in the same run as
    // the raised "3", so the paragraph end carries bold and red too, which is the case that could
    // spill into the next lines.
    Description d;
    d.append(u"Die ", attrs(false, false));
    d.append(u"Wirkung", attrs(true, false));
    d.append(u" von ", attrs(false, false));
    d.append(u"a", attrs(false, true, {}, luve::kSymbolFace));
    d.append(u"-Strahlung", attrs(false, true));
    d.append(u" auf H", attrs(false, false));
    d.append(u"2", attrs(false, false, luve::clGreen));
    d.append(u"O bei 10", attrs(false, false, luve::clBlack));
    d.append(u"3\r", attrs(true, false, luve::clRed));
    return d;
}

} // namespace

// The wording is checked on the plain lines, the formatting on the text document, and position and
// searchability on a PDF that is written and read back. The PDF tests compare against the same
// plain lines, so a wrong wording shows in the line tests and a loss on the way to the page in the
// PDF tests.
class ReportTest : public QObject
{
    Q_OBJECT

private slots:
    // The report is in the application's font; pinned here, so that line breaks and pages
    // come out alike on every machine (fonts-dejavu-core is installed with the build tools).
    void initTestCase()
    {
        QGuiApplication::setFont(QFont(QStringLiteral("DejaVu Sans")));
        // QFontInfo tells the font really in use, not the one asked for. Where DejaVu Sans is not
        // installed, the run stops here, as Qt Test runs no test function after a failed
        // initTestCase.
        QCOMPARE(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("DejaVu Sans"));
    }

    // Qt Test finds the rows through the _data suffix and runs the test of the same name once for
    // each. The column names must match those in QFETCH.
    void headerShowsTheDateAloneInTheShortFormat_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("header");
        QTest::newRow("German") << kGerman << QStringLiteral("Lumaverbund 13.12.04");
        QTest::newRow("US English") << QLocale(QLocale::English, QLocale::UnitedStates)
                                    << QStringLiteral("Lumaverbund 12/13/04");
    }
    void headerShowsTheDateAloneInTheShortFormat()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, header);
        // value(0) gives an empty string for an empty list, so a report without lines fails the
        // comparison instead of reading out of bounds.
        QCOMPARE(luve::reportLines(ProjectRecord(), kDate, locale).value(0), header);
    }

    void emptyEntry()
    {
        const QStringList expected = {
            QStringLiteral("Lumaverbund 13.12.04"),
            QString(),
            QStringLiteral("Fachbereich: "),
            QStringLiteral("Institutskennbuchstaben: "),
            QStringLiteral("Arbeitsbereichskennbuchstaben: "),
            QStringLiteral("Projektnummer: "),
            QStringLiteral("Drittmittelgeber: "),
            QStringLiteral("Projektbezeichnung: "),
            QStringLiteral("Angaben zum Projekt: "),
            QString(),
            QString(),
            QStringLiteral("Sachregister-Einträge zum Projekt:"),
            QString(),
            QStringLiteral("Beteiligte Wissenschaftler:"),
            QString(),
            QStringLiteral("Veröffentlichungen:"),
            QStringLiteral("  "),
            QStringLiteral("      "),
            QStringLiteral("  "),
            QStringLiteral("      "),
            QStringLiteral("  "),
            QStringLiteral("      "),
            QStringLiteral("  "),
            QStringLiteral("      "),
            QString(),
            QStringLiteral("Ende der Projektangaben."),
        };
        QCOMPARE(lines(ProjectRecord()), expected);
    }

    void fieldsAreTakenAsTheyStand()
    {
        // Blanks at either end and the characters < > & must come through unchanged: the fields
        // are neither trimmed nor read as markup. " 7" after "Fachbereich: " therefore gives two
        // blanks in a row.
        ProjectRecord record;
        record.fbnr = QStringLiteral(" 7");
        record.instkenn = QStringLiteral("PH");
        record.abkenn = QStringLiteral("Q ");
        record.laufnr = QStringLiteral("42");
        record.drittmittel = QStringLiteral("DFG <Bonn> & Co");
        record.Name = QStringLiteral("  Licht im Kristall  ");
        const QStringList expected = {
            QStringLiteral("Fachbereich:  7"),
            QStringLiteral("Institutskennbuchstaben: PH"),
            QStringLiteral("Arbeitsbereichskennbuchstaben: Q "),
            QStringLiteral("Projektnummer: 42"),
            QStringLiteral("Drittmittelgeber: DFG <Bonn> & Co"),
            QStringLiteral("Projektbezeichnung:   Licht im Kristall  "),
        };
        // Skips the header and the empty line after it and takes the six field lines.
        QCOMPARE(lines(record).mid(2, 6), expected);
    }

    // What no written document may hold never reaches the report, wherever it stands.
    void charactersXmlForbidsAreDropped()
    {
        ProjectRecord record;
        record.Name = u"Licht\uFFFF im \u0001Kristall"_s + QChar(0xD800);
        record.Register = {u"W\uFDD0ärme"_s};
        record.rtftext = luve::Description::plain(u"Eins\uFFFE zwei"_s + QChar(0xDC00));
        const QStringList report = lines(record);
        // The characters vanish without a substitute, and the blanks around them stay: "Licht",
        // the dropped character and " im" become "Licht im".
        QCOMPARE(report.value(7), u"Projektbezeichnung: Licht im Kristall"_s);
        QVERIFY2(report.contains(u"   Wärme"_s), qPrintable(report.join(u'\n')));
        QVERIFY2(report.value(9).startsWith(u"Eins zwei"_s), qPrintable(report.value(9)));
    }

    // The append-a-line rule after the description: its last line is ended by the first of
    // the two empty lines, unless the description (without its final paragraph end) itself
    // ends with a line break or nothing of it is printed.
    void sections_data()
    {
        QTest::addColumn<ProjectRecord>("record");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("expected");

        const QString description = QStringLiteral("Angaben zum Projekt: ");
        const QString keywords = QStringLiteral("Sachregister-Einträge zum Projekt:");
        const QString scientists = QStringLiteral("Beteiligte Wissenschaftler:");
        const QString publications = QStringLiteral("Veröffentlichungen:");
        const QString end = QStringLiteral("Ende der Projektangaben.");
        // Stands for an empty line; a null QString compares equal to an empty one.
        const QString none;

        // Nothing is printed for the description, so there is no line to end and both empty lines
        // remain. With "X" the first of them only ends the line of the "X", which leaves one.
        QTest::newRow("empty description")
            << ProjectRecord() << description << keywords << QStringList{none, none};
        QTest::newRow("one character") << withDescription(QStringLiteral("X")) << description
                                       << keywords << QStringList{QStringLiteral("X"), none};
        QTest::newRow("the import's final CR")
            << withDescription(QStringLiteral("abc\r")) << description << keywords
            << QStringList{QStringLiteral("abc"), none};
        // Once the final CR is taken off nothing is left, so the result is that of an empty
        // description.
        QTest::newRow("only the import's final CR")
            << withDescription(QStringLiteral("\r")) << description << keywords
            << QStringList{none, none};
        // CR LF at the end counts as one paragraph end, not as two.
        QTest::newRow("closing CR LF") << withDescription(QStringLiteral("abc\r\n")) << description
                                       << keywords << QStringList{QStringLiteral("abc"), none};
        // Without the final CR the text is "abc" and a line break. That break already ends the
        // line, so both empty lines are kept.
        QTest::newRow("own line break before the final CR")
            << withDescription(QStringLiteral("abc\r\n\r")) << description << keywords
            << QStringList{QStringLiteral("abc"), none, none};
        QTest::newRow("own line break before a closing CR LF")
            << withDescription(QStringLiteral("abc\r\n\r\n")) << description << keywords
            << QStringList{QStringLiteral("abc"), none, none};
        QTest::newRow("two paragraphs")
            << withDescription(QStringLiteral("eins\r\nzwei\r")) << description << keywords
            << QStringList{QStringLiteral("eins"), QStringLiteral("zwei"), none};

        ProjectRecord record;
        // Only the truly empty keyword is left out. The one blank is kept and, after the indent of
        // three, gives a line of four blanks.
        record.Register = {QStringLiteral("Alpha"), QString(), QStringLiteral("Beta"),
                           QStringLiteral(" ")};
        QTest::newRow("keywords: empty line left out, blank line kept")
            << record << keywords << scientists
            << QStringList{QStringLiteral("   Alpha"), QStringLiteral("   Beta"),
                           QStringLiteral("    "), none};

        // The rows above hold copies of the record, so it can be reused. It is reset first to keep
        // the keywords out of the next case.
        record = ProjectRecord();
        // setCell takes the column first, then the row. The line has eight blanks: three of
        // indent, one after each of the four cells, and the one in the cell itself.
        record.wissenschaftler.setCell(1, 2, QStringLiteral(" "));
        QTest::newRow("scientist: a cell holding one blank is printed")
            << record << scientists << publications
            << QStringList{QStringLiteral("        "), none};

        record = ProjectRecord();
        // The last row filled below is number 5, counted from 0. Row 2 ends in two blanks, one
        // after "Muster" and one after the empty fourth cell; row 5 starts with five, the indent
        // of three and one for each of two empty cells.
        record.wissenschaftler.setRowCount(6);
        record.wissenschaftler.setCell(0, 2, QStringLiteral("Dr."));
        record.wissenschaftler.setCell(1, 2, QStringLiteral("Erika"));
        record.wissenschaftler.setCell(2, 2, QStringLiteral("Muster"));
        record.wissenschaftler.setCell(2, 5, QStringLiteral("Schmidt"));
        record.wissenschaftler.setCell(3, 5, QStringLiteral("M.A."));
        QTest::newRow("scientists: empty rows left out, a blank after every cell")
            << record << scientists << publications
            << QStringList{QStringLiteral("   Dr. Erika Muster  "),
                           QStringLiteral("     Schmidt M.A. "), none};

        record = ProjectRecord();
        // Four rows give three pairs of lines, since row 0 is not printed. Column 0 is the first
        // line of a pair and column 1 the second, so the cell in column 1 of row 3 ends the third
        // pair.
        record.veroeffentlichungen.setRowCount(4);
        record.veroeffentlichungen.setCell(0, 1, QStringLiteral("Muster, E."));
        record.veroeffentlichungen.setCell(1, 1, QStringLiteral("Licht, Berlin, 2004"));
        record.veroeffentlichungen.setCell(1, 3, QStringLiteral("Nur Titel"));
        QTest::newRow("publications: every row, empty ones too")
            << record << publications << end
            << QStringList{QStringLiteral("  Muster, E."),
                           QStringLiteral("      Licht, Berlin, 2004"),
                           QStringLiteral("  "),
                           QStringLiteral("      "),
                           QStringLiteral("  "),
                           QStringLiteral("      Nur Titel"),
                           none};
    }
    void sections()
    {
        QFETCH(ProjectRecord, record);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, expected);
        QCOMPARE(between(lines(record), from, to), expected);
    }

    void reportEndsWithItsLastLine()
    {
        const QStringList all = lines(withDescription(QStringLiteral("abc")));
        // An empty paragraph after the closing line would show up here as a further, empty last
        // line.
        QCOMPARE(all.last(), QStringLiteral("Ende der Projektangaben."));
    }

    // The description shows as in the window, Greek as Greek and raised or lowered text
    // included, at the report's 11 points like everything else.
    void descriptionKeepsItsFormattingAt11Points()
    {
        ProjectRecord record;
        record.rtftext = formattedDescription();
        record.Name = QStringLiteral("Kristalle");
        const auto report = luve::buildReport(record, kDate, kGerman);

        QCOMPARE(report->defaultFont().pointSizeF(), 11.0);
        // In the plain lines raised and lowered characters stand like the others, so H₂O reads
        // "H2O" and 10³ reads "103".
        QCOMPARE(between(luve::reportLines(record, kDate, kGerman),
                         QStringLiteral("Angaben zum Projekt: "),
                         QStringLiteral("Sachregister-Einträge zum Projekt:")),
                 (QStringList{QStringLiteral("Die Wirkung von α-Strahlung auf H2O bei 103"),
                              QString()}));

        // The raw text has one character for each position in the document, paragraph ends
        // included, so an index found in it can be used as a cursor position below.
        const QString text = report->toRawText();
        // Starts at the description because short runs also occur before it: the "2" and the "3"
        // are both in the header's date, 13.12.04.
        qsizetype searchFrom = text.indexOf(QStringLiteral("Die Wirkung"));
        QVERIFY(searchFrom >= 0);
        for (const luve::Run &run : record.rtftext.runs()) {
            QString shown;
            // The run holds the stored character; the document holds the one shown, such as α for
            // an "a" in the Symbol face.
            for (QChar c : run.text)
                shown += luve::displayChar(c, run.attrs);
            // Takes off the final CR, which is a paragraph end in the document, and the outer
            // blanks, so that the search lands on a visible character of the run.
            shown = shown.trimmed();
            if (shown.isEmpty())
                continue;
            const qsizetype at = text.indexOf(shown, searchFrom);
            QVERIFY2(at >= 0, qPrintable(shown));
            // The runs are looked for in order, each behind the one before, so a run can't match
            // text that belongs to an earlier one.
            searchFrom = at + shown.size();

            QTextCursor cursor(report.get());
            // A cursor reports the format of the character before it, so it has to stand one
            // behind the run's first character.
            cursor.setPosition(int(at) + 1);
            const QTextCharFormat format = cursor.charFormat();
            // The character format may hold only what differs from the document's font; resolve
            // fills in the rest, without which the size could be a default of Qt's.
            const QFont font = format.font().resolve(report->defaultFont());
            QVERIFY2(font.pointSizeF() == 11.0, qPrintable(shown));
            QCOMPARE(font.bold(), run.attrs.bold);
            QCOMPARE(font.italic(), run.attrs.italic);
        }

        // The lines after the description are plain again.
        const QTextCharFormat after =
            report->findBlock(int(text.indexOf(QStringLiteral("Sachregister"))))
                .begin()
                .fragment()
                .charFormat();
        // The description ended in a bold raised character, so alignment, weight and size are each
        // checked on the first piece of the next heading.
        QCOMPARE(after.verticalAlignment(), QTextCharFormat::AlignNormal);
        QVERIFY(!after.font().resolve(report->defaultFont()).bold());
        QCOMPARE(after.font().resolve(report->defaultFont()).pointSizeF(), 11.0);
    }

    // Raised and lowered as a reader sees them: the glyphs of the PDF stand higher or lower than
    // the letters beside them.
    void raisedAndLoweredOnThePage()
    {
        ProjectRecord record;
        record.rtftext = formattedDescription();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("hoch.pdf"));
        QVERIFY(luve::writeReportPdf(*luve::buildReport(record, kDate, kGerman), path).ok());
        const std::optional<QList<luvetest::PdfWord>> words = luvetest::pdfWords(path);
        QVERIFY2(words, "pdftotext (poppler-utils) could not read the PDF");
        // Matches whole words only, so the digits in the header's date aren't taken for the "2" or
        // the "3". A word that isn't found gives a null rectangle, which the loop below reports.
        auto box = [&](const QString &text) {
            for (const luvetest::PdfWord &word : *words) {
                if (word.text == text)
                    return word.box;
            }
            return QRectF();
        };
        const QRectF h = box(QStringLiteral("H"));
        const QRectF two = box(QStringLiteral("2"));
        const QRectF o = box(QStringLiteral("O"));
        const QRectF ten = box(QStringLiteral("10"));
        const QRectF three = box(QStringLiteral("3"));
        for (const QRectF &found : {h, two, o, ten, three})
            QVERIFY2(!found.isNull(), "H, 2, O, 10 and 3 must be words of their own");
        // Both are smaller than the text around them. A smaller glyph on the same line would
        // have its box's foot above the letters' foot and its middle below theirs: the
        // subscript's foot is lower than theirs, the superscript's middle higher.
        QVERIFY2(two.bottom() > h.bottom() + 0.1 && two.bottom() > o.bottom() + 0.1,
                 qPrintable(QStringLiteral("H %1, 2 %2").arg(h.bottom()).arg(two.bottom())));
        // On the page y grows downwards, so a smaller value is higher up, and a larger bottom in
        // the check above is lower down.
        QVERIFY2(three.center().y() < ten.center().y() - 0.5,
                 qPrintable(
                     QStringLiteral("10 %1, 3 %2").arg(ten.center().y()).arg(three.center().y())));
        QVERIFY(two.height() < h.height() && three.height() < ten.height());
        // The lowered 2 stands between H and O without overlapping them; half a unit is allowed
        // for rounding and tight spacing.
        QVERIFY(two.left() >= h.right() - 0.5 && o.left() >= two.right() - 0.5);
    }

    // A search of the PDF finds the words as they were typed: no ligature stands for "ff".
    void textLayerHoldsNoLigatures()
    {
        // The words cover ff, ffi and fl, in the name as well as in the description.
        // "Veröffentlichungen" is not set here: it comes from the report's own heading.
        ProjectRecord record;
        record.Name = QStringLiteral("Wasserstoff und Schiffbau");
        record.rtftext =
            Description::plain(QStringLiteral("Treffen, offizielle Auflage, fließt\r"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("suche.pdf"));
        QVERIFY(luve::writeReportPdf(*luve::buildReport(record, kDate, kGerman), path).ok());
        const std::optional<QString> text = luvetest::pdfText(path);
        QVERIFY(text);
        QVERIFY2(!luvetest::hasLigature(*text), qPrintable(*text));
        for (const char *word : {"Wasserstoff", "Schiffbau", "Treffen", "offizielle", "Auflage",
                                 "fließt", "Veröffentlichungen"})
            QVERIFY2(text->contains(QString::fromUtf8(word)), word);
    }

    // Line for line the report, Greek letters as Unicode letters included.
    void pdfHoldsTheReportsText()
    {
        ProjectRecord record;
        record.fbnr = QStringLiteral("07");
        record.Name = QStringLiteral("Größe der Kristalle");
        Description d;
        d.append(u"Winkel ", attrs(false, false));
        d.append(u"a", attrs(false, false, {}, luve::kSymbolFace));
        d.append(u" und ", attrs(false, false));
        d.append(u"W", attrs(true, false, {}, luve::kSymbolFace));
        d.append(u".\r", attrs(false, false));
        record.rtftext = d;
        record.Register = {QStringLiteral("Kristalloptik")};
        record.wissenschaftler.setCell(2, 1, QStringLiteral("Mustermann"));
        record.veroeffentlichungen.setCell(1, 1, QStringLiteral("Licht, Berlin, 2004"));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bericht.pdf"));
        const luve::Result<void> written =
            luve::writeReportPdf(*luve::buildReport(record, kDate, kGerman), path);
        // The error is asked for only when there is one, as the macro may work out its message on
        // success too.
        QVERIFY2(written.ok(), written ? "" : qPrintable(written.error()));

        const std::optional<QString> text = luvetest::pdfText(path);
        QVERIFY2(text, "pdftotext (poppler-utils) could not read the PDF");
        QVERIFY(text->contains(QStringLiteral("Winkel α und Ω.")));
        // Empty lines and outer blanks are dropped on both sides, because extracted text doesn't
        // keep the spacing of the page. The lines here are short enough not to wrap, so each stays
        // one line in the PDF.
        QCOMPARE(luvetest::nonEmptyTrimmed(luvetest::trimmedLines(*text)),
                 luvetest::nonEmptyTrimmed(lines(record)));
    }

    // A long report flows over several pages and loses no line at a page break.
    void longReportFlowsOverPages()
    {
        ProjectRecord record;
        // The numbers run from 001 to 200, so every keyword is different and a line lost, doubled
        // or moved at a page break shows in the comparison.
        for (int i = 1; i <= 200; ++i)
            record.Register.append(QStringLiteral("Stichwort %1").arg(i, 3, 10, QLatin1Char('0')));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lang.pdf"));
        QVERIFY(luve::writeReportPdf(*luve::buildReport(record, kDate, kGerman), path).ok());
        const std::optional<QString> text = luvetest::pdfText(path);
        QVERIFY(text);
        // pdftotext puts a form feed after each page, so three of them mean at least three pages.
        QVERIFY2(text->count(u'\f') >= 3, qPrintable(QString::number(text->count(u'\f'))));
        QCOMPARE(luvetest::nonEmptyTrimmed(luvetest::trimmedLines(*text)),
                 luvetest::nonEmptyTrimmed(lines(record)));
    }

    void pdfThatCannotBeWrittenNamesThePath()
    {
        QTemporaryDir dir;
        // The folder "fehlt" is never created, so the file can't be opened for writing.
        const QString path = dir.filePath(QStringLiteral("fehlt/bericht.pdf"));
        const luve::Result<void> written =
            luve::writeReportPdf(*luve::buildReport({}, kDate, kGerman), path);
        QVERIFY(!written.ok());
        QVERIFY2(written.error().contains(path), qPrintable(written.error()));
        QVERIFY(!QFile::exists(path));
    }
};

// Fonts and text documents need a GUI application object, which this macro creates before the
// tests run.
QTEST_MAIN(ReportTest)
#include "tst_report.moc"
