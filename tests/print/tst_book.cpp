// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF book as the report office prints it: long names wrap within the page, and nothing
// is cut.

#include "pdftext.h"

#include "print/compile.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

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

// A link annotation: the page it stands on, its area (in points, y from the top of the page
// down, as pdftotext gives words) and the page it leads to, each counted from 1.
struct PdfLink
{
    int page = 0;
    QRectF area;
    int target = 0;
};

QList<PdfLink> linksOf(const QString &path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    auto pageOf = [&pages](QPDFObjectHandle page) {
        for (size_t p = 0; p < pages.size(); ++p) {
            if (pages[p].getObjectHandle().getObjGen() == page.getObjGen())
                return int(p) + 1;
        }
        return 0;
    };
    QList<PdfLink> links;
    for (size_t p = 0; p < pages.size(); ++p) {
        QPDFPageObjectHelper page = pages[p];
        const double height = page.getMediaBox().getArrayItem(3).getNumericValue();
        for (QPDFAnnotationObjectHelper &annotation : page.getAnnotations("/Link")) {
            const QPDFObjectHandle::Rectangle r = annotation.getRect();
            QPDFObjectHandle destination = annotation.getObjectHandle().getKey("/Dest");
            links.append({int(p) + 1,
                          QRectF(QPointF(r.llx, height - r.ury), QPointF(r.urx, height - r.lly)),
                          destination.isArray() ? pageOf(destination.getArrayItem(0)) : 0});
        }
    }
    return links;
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
        CompileOptions options = longNameOptions();
        options.office.universityName = u"Hochschule Lumaverbund für Wissenschaft"_s;
        options.office.logoPath = fixture(u"logo.svg"_s);
        const Result<void> compiled =
            compileReport(longNameFiles(), m_pdf, CompileFormat::Pdf, outcome, options);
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

    // Every line of the contents and every reference of the indexes leads to the page it names:
    // the page number at its end is the page the link goes to, and that page shows what the
    // line names.
    void contentsAndIndexesLinkToTheirPages()
    {
        const std::optional<QList<PdfWord>> words = pdfWords(m_pdf);
        QVERIFY(words);
        const QList<PdfLink> links = linksOf(m_pdf);
        // The contents' 7 lines on page 2, the indexes' 3 persons and 4 keywords after them.
        QCOMPARE(links.size(), 7 + 3 + 4);
        static const QRegularExpression numbered(u"^(.*?)\\s*\\(?(?:S\\. )?(\\d+)\\)?$"_s);
        int onContents = 0;
        for (const PdfLink &link : links) {
            QStringList inside;
            for (const PdfWord &word : *words) {
                if (word.page == link.page && link.area.contains(word.box.center()))
                    inside.append(word.text);
            }
            const QString text = inside.join(u' ').replace(QChar::Nbsp, u' ');
            const QRegularExpressionMatch match = numbered.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            QCOMPARE(link.target, match.captured(2).toInt());
            const QString named = match.captured(1).section(u' ', 0, 2);
            const std::optional<QString> target =
                pdfText(m_pdf, {u"-f"_s, QString::number(link.target), u"-l"_s,
                                QString::number(link.target)});
            QVERIFY(target);
            QVERIFY2(QString(*target).replace(QChar::Nbsp, u' ').simplified().contains(named),
                     qPrintable(u"„%1“ führt auf Seite %2"_s.arg(text).arg(link.target)));
            onContents += link.page == 2;
        }
        QCOMPARE(onContents, 7);
    }

    // The university's name and logo stand at the top of the title page, the logo as PNG or SVG.
    void titlePageCarriesTheUniversity_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::newRow("PNG") << fixture(u"logo.png"_s);
        QTest::newRow("SVG") << fixture(u"logo.svg"_s);
    }
    void titlePageCarriesTheUniversity()
    {
        QFETCH(QString, logo);
        const QString pdf = m_dir.filePath(u"titel.pdf"_s);
        CompileOptions options;
        options.office.universityName = u"Hochschule Lumaverbund"_s;
        options.office.logoPath = logo;
        CompileOutcome outcome;
        const Result<void> compiled =
            compileReport(longNameFiles(), pdf, CompileFormat::Pdf, outcome, options);
        QVERIFY2(compiled, compiled ? "" : qPrintable(compiled.error()));

        const std::optional<QString> text = pdfText(pdf, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s});
        QVERIFY(text);
        QVERIFY2(text->simplified().startsWith(u"Hochschule Lumaverbund Forschungsbericht"_s),
                 qPrintable(*text));
        // The page at 36 dots per inch: the logo fills the room above the name, centred.
        QProcess render;
        render.start(u"pdftoppm"_s, {u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, u"-r"_s, u"36"_s, u"-png"_s,
                                     u"-singlefile"_s, pdf, m_dir.filePath(u"titel"_s)});
        QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
        const QImage page(m_dir.filePath(u"titel.png"_s));
        QVERIFY(!page.isNull());
        const qreal scale = 36.0 / 72;
        const QColor middle = page.pixelColor(int(304.7 * scale), int(110 * scale));
        QVERIFY2(middle.red() > 180 && middle.green() < 60 && middle.blue() < 60,
                 qPrintable(middle.name()));
        const QColor beside = page.pixelColor(int(120 * scale), int(110 * scale));
        QCOMPARE(beside, QColor(Qt::white));
    }

    // A logo that can't be read fails the book, naming the file, and writes nothing.
    void unreadableLogoRefused()
    {
        const QString pdf = m_dir.filePath(u"kaputt.pdf"_s);
        CompileOptions options;
        options.office.logoPath = fixture(u"kaputt.png"_s);
        CompileOutcome outcome;
        const Result<void> compiled =
            compileReport(longNameFiles(), pdf, CompileFormat::Pdf, outcome, options);
        QVERIFY(!compiled);
        QVERIFY2(compiled.error().contains(u"kaputt.png"_s), qPrintable(compiled.error()));
        QVERIFY(!QFile::exists(pdf));
    }

    // The single HTML page's contents list each named Institut under its Fachbereich, with its
    // entries below it and a link to its heading; entries of an Institut the table doesn't
    // name stand under the Fachbereich.
    void htmlContentsListTheInstitutes()
    {
        const QString html = m_dir.filePath(u"buch.html"_s);
        CompileOutcome outcome;
        const Result<void> compiled =
            compileReport(longNameFiles(), html, CompileFormat::Html, outcome, longNameOptions());
        QVERIFY2(compiled, compiled ? "" : qPrintable(compiled.error()));
        QFile file(html);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        const QString nav = page.section(u"<nav"_s, 1).section(u"</nav>"_s, 0, 0);
        static const QRegularExpression tags(u"<[^>]*>"_s);
        QStringList items;
        for (QString item : nav.split(u"<li>"_s).mid(1)) {
            const bool closes = item.contains(u"</ol>"_s);
            item = item.remove(tags).simplified();
            items.append(item.section(u' ', 0, 3) + (closes ? u" |"_s : QString()));
        }
        const QStringList expected = {
            u"Fachbereich 09 – Geowissenschaften"_s,
            u"Institut für Geologie und"_s,
            u"09 ab cd 01"_s,
            u"09 ab cd 02 |"_s,
            u"09 ef gh 03 |"_s,
            u"Personenverzeichnis"_s,
            u"Stichwortverzeichnis"_s,
        };
        QCOMPARE(items, expected);
        QVERIFY(nav.contains(u"href=\"#institut-1-1\""_s));
        QVERIFY(
            page.contains(u"<h3 class=\"institut\" id=\"institut-1-1\">Institut für Geologie"_s));
    }

    // The same entries give the same file, byte for byte, from one run of the program to the
    // next: no date of the moment, no ID from chance, the fonts always in one order.
    void sameEntriesSameBytes()
    {
        QByteArray books[2];
        for (QByteArray &book : books) {
            const QString pdf = m_dir.filePath(u"wieder.pdf"_s);
            QFile::remove(pdf);
            QProcess cli;
            cli.start(QStringLiteral(LUVE_CLI), {u"compile"_s, fixture(u"lang"_s), u"-o"_s, pdf,
                                                 u"--names"_s, fixture(u"lang-namen.csv"_s)});
            QVERIFY(cli.waitForFinished(120000));
            QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
            QFile file(pdf);
            QVERIFY(file.open(QIODevice::ReadOnly));
            book = file.readAll();
        }
        QVERIFY(!books[0].isEmpty());
        QVERIFY(books[0] == books[1]);
    }

private:
    QTemporaryDir m_dir;
    QString m_pdf;
};

QTEST_MAIN(BookTest)
#include "tst_book.moc"
