// SPDX-License-Identifier: GPL-3.0-or-later
// Every page of the manual, as the help window and a web browser read it: well-formed, in its
// language, headings in order, pictures described, and every link within the manual leading
// to a page (and an anchor) that exists. German and English have the same pages and anchors.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kManual = QStringLiteral(LUVE_MANUAL_DIR);
const QStringList kLanguages{u"de"_s, u"en"_s};

struct Link
{
    QString element;
    QString target;
    qint64 line;
};

struct Page
{
    QString error; // empty: well-formed
    QString language;
    QString title;
    QList<int> headings; // levels, in order
    QSet<QString> ids;
    QList<Link> links;
    QStringList imagesWithoutText;
    QStringList styleSheetsWithoutType;
};

Page readPage(const QString &path)
{
    Page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"html")
            page.language = attributes.value(u"lang"_s).toString();
        if (name.size() == 2 && name.front() == u'h' && name.back() >= u'1' && name.back() <= u'6')
            page.headings.append(name.back().digitValue());
        if (attributes.hasAttribute(u"id"_s)) {
            const QString id = attributes.value(u"id"_s).toString();
            if (page.ids.contains(id))
                page.error += u"id \"%1\" twice; "_s.arg(id);
            page.ids.insert(id);
        }
        for (const char *attribute : {"href", "src"}) {
            if (attributes.hasAttribute(QLatin1StringView(attribute)))
                page.links.append({name, attributes.value(QLatin1StringView(attribute)).toString(),
                                   xml.lineNumber()});
        }
        if (name == u"img" && attributes.value(u"alt"_s).trimmed().isEmpty())
            page.imagesWithoutText.append(attributes.value(u"src"_s).toString());
        if (name == u"link" && attributes.value(u"rel"_s) == u"stylesheet" &&
            attributes.value(u"type"_s) != u"text/css")
            page.styleSheetsWithoutType.append(attributes.value(u"href"_s).toString());
        if (name == u"title")
            page.title = xml.readElementText().simplified();
    }
    if (xml.hasError())
        page.error += u"line %1: %2"_s.arg(xml.lineNumber()).arg(xml.errorString());
    return page;
}

QStringList pagesOf(const QString &language)
{
    return QDir(kManual + u'/' + language).entryList({u"*.html"_s}, QDir::Files, QDir::Name);
}

} // namespace

class TestManualPages : public QObject
{
    Q_OBJECT

private slots:
    void samePagesInEveryLanguage()
    {
        const QStringList german = pagesOf(u"de"_s);
        QVERIFY(german.contains(u"index.html"_s));
        QVERIFY(german.size() >= 8);
        for (const QString &language : kLanguages)
            QCOMPARE(pagesOf(language), german);
    }

    void page_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("file");
        for (const QString &language : kLanguages) {
            for (const QString &file : pagesOf(language)) {
                const QString row = language + u'/' + file;
                QTest::newRow(qPrintable(row)) << language << file;
            }
        }
    }

    void page()
    {
        QFETCH(QString, language);
        QFETCH(QString, file);
        const QString path = kManual + u'/' + language + u'/' + file;
        const Page page = readPage(path);
        QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
        QCOMPARE(page.language, language);
        QVERIFY(!page.title.isEmpty());
        QVERIFY2(page.imagesWithoutText.isEmpty(), qPrintable(page.imagesWithoutText.join(u", ")));
        // The help window loads a style sheet only when its type is given.
        QVERIFY2(page.styleSheetsWithoutType.isEmpty(),
                 qPrintable(page.styleSheetsWithoutType.join(u", ")));

        // One h1, first; no level skipped on the way down.
        QVERIFY(!page.headings.isEmpty());
        QCOMPARE(page.headings.first(), 1);
        QCOMPARE(page.headings.count(1), 1);
        for (qsizetype i = 1; i < page.headings.size(); ++i)
            QVERIFY2(page.headings.at(i) <= page.headings.at(i - 1) + 1,
                     qPrintable(
                         u"h%1 after h%2"_s.arg(page.headings.at(i)).arg(page.headings.at(i - 1))));

        // Every link within the manual leads to a file of the manual, and its anchor is there.
        const QString root = QFileInfo(kManual).canonicalFilePath();
        for (const Link &link : page.links) {
            const QString where = u"line %1: %2 "_s.arg(link.line).arg(link.target);
            const QUrl url(link.target);
            QVERIFY2(url.isValid(), qPrintable(where + u"is no address"_s));
            if (!url.scheme().isEmpty()) {
                // Only the web leaves the manual, and never for what a page shows itself.
                QVERIFY2(url.scheme() == u"https" || url.scheme() == u"mailto",
                         qPrintable(where + u"leaves the manual"_s));
                QVERIFY2(link.element == u"a", qPrintable(where + u"loads from the web"_s));
                continue;
            }
            const QString target =
                url.path().isEmpty()
                    ? path
                    : QDir::cleanPath(QFileInfo(path).absolutePath() + u'/' + url.path());
            const QFileInfo info(target);
            QVERIFY2(info.isFile(), qPrintable(where + u"leads nowhere"_s));
            QVERIFY2(info.canonicalFilePath().startsWith(root + u'/'),
                     qPrintable(where + u"leads out of the manual"_s));
            if (url.hasFragment()) {
                const Page linked = target == path ? page : readPage(target);
                QVERIFY2(linked.ids.contains(url.fragment()),
                         qPrintable(where + u"names no anchor there"_s));
            }
        }

        // The other languages' page has the same anchors, so a link into it can't break.
        for (const QString &other : kLanguages) {
            if (other == language)
                continue;
            const Page translated = readPage(kManual + u'/' + other + u'/' + file);
            QStringList theirs = translated.ids.values();
            QStringList ours = page.ids.values();
            theirs.sort();
            ours.sort();
            QCOMPARE(theirs, ours);
        }
    }
};

QTEST_GUILESS_MAIN(TestManualPages)
#include "tst_manualpages.moc"
