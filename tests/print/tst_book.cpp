// The PDF book as the report office prints it: long names wrap within the page, and nothing
// is cut.

#include "pdftext.h"

#include "print/compile.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace luve;
using namespace luvetest;
using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString &name)
{
    return QStringLiteral(LUVE_FIXTURES "/print/") + name;
}

// The entries with long names: an entry name that wraps, one of a single word longer than the
// line, a long Fachbereich and Institut name from the names table, and a web address in the
// description.
QStringList longNameFiles()
{
    return {fixture(u"lang/Lu09abcd01.txt"_s), fixture(u"lang/Lu09abcd02.txt"_s),
            fixture(u"lang/Lu09efgh03.txt"_s)};
}

CompileOptions longNameOptions()
{
    CompileOptions options;
    options.title = u"Forschungsbericht der Hochschule für angewandte Wissenschaften über die "
                    "Jahre 2025 und 2026"_s;
    Result<UnitNames> names = UnitNames::read(fixture(u"lang-namen.csv"_s));
    if (!names)
        qFatal("%s", qPrintable(names.error()));
    options.names = names.value();
    options.date = QDate(2026, 12, 17);
    return options;
}

QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(u"\\s+"_s);
    return text.remove(blanks);
}

} // namespace

class BookTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_pdf = m_dir.filePath(u"buch.pdf"_s);
        CompileOutcome outcome;
        const Result<void> compiled =
            compileReport(longNameFiles(), m_pdf, CompileFormat::Pdf, outcome, longNameOptions());
        QVERIFY2(compiled, compiled ? "" : qPrintable(compiled.error()));
    }

    // Every word stands within the page's text area: between the left and right margins, and
    // between the running head and the page number.
    void everyWordInsideTheTextArea()
    {
        const std::optional<QList<PdfWord>> words = pdfWords(m_pdf);
        QVERIFY(words);
        QVERIFY(!words->isEmpty());
        // A4 with margins of 25 mm left and 20 mm right; the head's line sits 16 mm from the top,
        // the page number 12 mm from the foot.
        const QRectF area(QPointF(70.87 - 0.5, 34), QPointF(595.276 - 56.69 + 0.5, 841.89 - 25));
        for (const PdfWord &word : *words) {
            QVERIFY2(area.contains(word.box),
                     qPrintable(u"Seite %1: „%2“ steht bei x %3–%4, y %5–%6"_s.arg(word.page)
                                    .arg(word.text)
                                    .arg(word.box.left())
                                    .arg(word.box.right())
                                    .arg(word.box.top())
                                    .arg(word.box.bottom())));
        }
    }

    // The long names are printed whole, wrapped over lines as they need: in the body and in the
    // contents, each at least twice.
    void longNamesPrintedWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("Eintrag") << u"09 ab cd 01 – Spektroskopische Untersuchung der "
                                    "Akkretionsscheiben in jungen Doppelsternsystemen – "
                                    "Teilprojekt Hochauflösende Interferometrie"_s;
        QTest::newRow("ein langes Wort")
            << u"Grundstücksverkehrsgenehmigungszuständigkeitsübertragungsverordnungsfolgen"
               "abschätzungsberichterstattungspflicht"_s;
        QTest::newRow("Fachbereich")
            << u"Fachbereich 09 – Geowissenschaften und Geographie mit Meteorologie und "
               "Ozeanographie sowie Geophysik und Planetologie"_s;
        QTest::newRow("Institut") << u"Institut für Geologie und Paläontologie und Mineralogie "
                                     "und Kristallographie und Angewandte Geochemie der "
                                     "Lagerstätten"_s;
    }
    void longNamesPrintedWhole()
    {
        QFETCH(QString, name);
        const std::optional<QString> text = pdfText(m_pdf);
        QVERIFY(text);
        QVERIFY2(withoutBlanks(*text).count(withoutBlanks(name)) >= 2, qPrintable(*text));
    }

    // The running head shortens a long title and a long Fachbereich with "…" to share its line.
    void runningHeadShortened()
    {
        const std::optional<QString> text =
            pdfText(m_pdf, {u"-layout"_s, u"-f"_s, u"3"_s, u"-l"_s, u"3"_s});
        QVERIFY(text);
        const QString head = text->section(u'\n', 0, 0).trimmed();
        static const QRegularExpression shortened(
            u"^Forschungsbericht der Hochschule .+…\\s{2,}Fachbereich 09 – Geowissenschaften .+…$"_s);
        QVERIFY2(shortened.match(head).hasMatch(), qPrintable(head));
    }

private:
    QTemporaryDir m_dir;
    QString m_pdf;
};

QTEST_MAIN(BookTest)
#include "tst_book.moc"
