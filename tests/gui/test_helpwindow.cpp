// SPDX-License-Identifier: GPL-3.0-or-later
// The manual in the program's help window: where it is found, which language opens, how the
// window is driven by keys, and that the keys page names every shortcut of the menus.
#include "test_window_helpers.h"

#include "ui/helpwindow.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QXmlStreamReader>

#include <memory>

using namespace luve;
using namespace Qt::StringLiterals;

namespace {

const QString kBuildManual = QStringLiteral(LUVE_BINARY_DIR "/share/lumaverbund/handbuch");
const QString kSourceManual = QStringLiteral(LUVE_SOURCE_DIR "/handbuch");

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

QString canonical(const QUrl &url)
{
    return canonical(url.toLocalFile());
}

// A page's text as a reader sees it, with runs of white space as one blank.
QString pageText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    QString text;
    static const QStringList blocks{u"p"_s,  u"li"_s, u"td"_s,  u"th"_s, u"h1"_s,
                                    u"h2"_s, u"h3"_s, u"pre"_s, u"dt"_s, u"dd"_s};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters)
            text += xml.text();
        // A table's cells are apart, as on the screen; "Strg" and "N" in a key are not.
        else if (token == QXmlStreamReader::EndElement && blocks.contains(xml.name()))
            text += u' ';
    }
    if (xml.hasError())
        return u"(unreadable: "_s + xml.errorString() + u')';
    return text.simplified();
}

// A shortcut as the manual of a language writes it.
QString keyAsWritten(const QKeySequence &key, const QString &language)
{
    QString text = key.toString(QKeySequence::PortableText);
    if (language == u"de") {
        static const std::pair<const char *, const char *> german[] = {
            {"Ctrl", "Strg"}, {"Shift", "Umschalt"}, {"Del", "Entf"},
            {"Ins", "Einfg"}, {"Home", "Pos1"},      {"End", "Ende"},
        };
        QStringList parts = text.split(u'+');
        for (QString &part : parts) {
            for (const auto &[portable, written] : german) {
                if (part == QLatin1StringView(portable))
                    part = QString::fromUtf8(written);
            }
        }
        text = parts.join(u'+');
    }
    return text;
}

// Keys some platform binds to one of Qt's standard commands: the desktop's own keys, which
// the manual names as such rather than one by one.
QList<QKeySequence> platformKeys()
{
    QList<QKeySequence> keys;
    const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int i = 0; i < standard.keyCount(); ++i)
        keys += QKeySequence::keyBindings(QKeySequence::StandardKey(standard.value(i)));
    return keys;
}

void collectActions(const QList<QAction *> &actions, QList<QAction *> &into)
{
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu())
            collectActions(menu->actions(), into);
        else if (!action->isSeparator())
            into.append(action);
    }
}

// Receives the web addresses the window hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class TestHelpWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TForm1> w;

    HelpWindow *helpWindow() const { return w->findChild<HelpWindow *>(); }

private slots:
    void init()
    {
        dialogs::resetRecord();
        dialogs::setCaptureMessages(true);
        w = std::make_unique<TForm1>();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup() { w.reset(); }

    void languageFollowsTheInterface_data()
    {
        QTest::addColumn<QString>("ui");
        QTest::addColumn<QString>("manual");
        QTest::newRow("de") << u"de"_s << u"de"_s;
        QTest::newRow("de-DE") << u"de-DE"_s << u"de"_s;
        QTest::newRow("en") << u"en"_s << u"en"_s;
        QTest::newRow("en-GB") << u"en-GB"_s << u"en"_s;
        QTest::newRow("en_US.UTF-8") << u"en_US.UTF-8"_s << u"en"_s;
        QTest::newRow("EN-us") << u"EN-us"_s << u"en"_s;
        QTest::newRow("fr-FR") << u"fr-FR"_s << u"de"_s;
        QTest::newRow("C") << u"C"_s << u"de"_s;
        QTest::newRow("POSIX") << u"POSIX"_s << u"de"_s;
        QTest::newRow("empty") << QString() << u"de"_s;
        QTest::newRow("eo (not English)") << u"eo"_s << u"de"_s;
        QTest::newRow("enm (Middle English)") << u"enm"_s << u"de"_s;
    }

    void languageFollowsTheInterface()
    {
        QFETCH(QString, ui);
        QFETCH(QString, manual);
        QCOMPARE(manualLanguage(ui), manual);
    }

    void foundInTheBuildTree_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << u"de"_s;
        QTest::newRow("en") << u"en"_s;
    }

    void foundInTheBuildTree()
    {
        QFETCH(QString, language);
        // The window's own folder in the build tree, and this test's.
        for (const QString &programFolder :
             {QStringLiteral(LUVE_BINARY_DIR "/src/app"), QCoreApplication::applicationDirPath()}) {
            const Result<QString> page = manualStartPage(programFolder, language);
            QVERIFY2(page, qPrintable(page.ok() ? QString() : page.error()));
            QCOMPARE(canonical(page.value()),
                     canonical(kBuildManual + u'/' + language + u"/index.html"_s));
        }
    }

    void foundWhereInstalled()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(QDir(prefix.path()).mkpath(u"bin"_s));
        QVERIFY(QDir(prefix.path()).mkpath(u"share/lumaverbund/handbuch/en"_s));
        QFile page(prefix.filePath(u"share/lumaverbund/handbuch/en/index.html"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.close();
        const Result<QString> found = manualStartPage(prefix.filePath(u"bin"_s), u"en"_s);
        QVERIFY(found);
        QCOMPARE(canonical(found.value()), canonical(page.fileName()));
    }

    void missingIsNamed()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(QDir(prefix.path()).mkpath(u"a/b/bin"_s));
        // Nor in the system's data folders.
        const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_DIRS", prefix.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", prefix.path().toLocal8Bit());
        const Result<QString> found = manualStartPage(prefix.filePath(u"a/b/bin"_s), u"de"_s);
        qputenv("XDG_DATA_DIRS", dataDirs);
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(!found);
        QVERIFY2(found.error().startsWith(u"Das Handbuch ist nicht installiert"_s),
                 qPrintable(found.error()));
        QVERIFY2(found.error().contains(QDir::cleanPath(prefix.filePath(u"a/share"_s))),
                 qPrintable(found.error()));
    }

    // The menu item and F1 open the German start page: the interface is German.
    void menuItemAndF1_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("? → Handbuch") << false;
        QTest::newRow("F1") << true;
    }

    void menuItemAndF1()
    {
        QFETCH(bool, byKey);
        FIND(item, QAction, w.get(), "Handbuch1");
        QCOMPARE(item->text(), u"&Handbuch"_s);
        QVERIFY(w->findChild<QMenu *>(u"N1"_s)->actions().contains(item));
        if (byKey)
            QTest::keyClick(w.get(), Qt::Key_F1);
        else
            item->trigger();
        HelpWindow *help = helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(help->isWindow());
        QCOMPARE(canonical(help->browser()->source()),
                 canonical(kBuildManual + u"/de/index.html"_s));
        QCOMPARE(help->windowTitle(), u"Handbuch – Lumaverbund"_s);
        QVERIFY(help->browser()->toPlainText().contains(u"Schnellstart"_s));
        QVERIFY(dialogs::lastMessage().isEmpty());
        // Once more: the same window comes to the front.
        item->trigger();
        QCOMPARE(w->findChildren<HelpWindow *>().size(), 1);
    }

    void englishInterfaceGetsTheEnglishManual()
    {
        HelpWindow *help = showManual(w.get(), u"en-GB"_s);
        QVERIFY(help);
        QCOMPARE(canonical(help->browser()->source()),
                 canonical(kBuildManual + u"/en/index.html"_s));
        QCOMPARE(help->windowTitle(), u"Manual – Lumaverbund"_s);
        // Switching the interface's language, the window follows at the next call.
        QCOMPARE(showManual(w.get(), u"de"_s), help);
        QCOMPARE(canonical(help->browser()->source()),
                 canonical(kBuildManual + u"/de/index.html"_s));
    }

    // Links by Tab and Enter; Zurück, Vor and Startseite by their keys.
    void keyboardNavigation()
    {
        HelpWindow *help = showManual(w.get(), u"de"_s);
        QVERIFY(help);
        help->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(help));
        QTextBrowser *browser = help->browser();
        QTRY_COMPARE(QApplication::focusWidget(), browser);
        const QString start = canonical(browser->source());

        // The first link of the start page goes to the English one.
        QTest::keyClick(browser, Qt::Key_Tab);
        QCOMPARE(browser->textCursor().charFormat().anchorHref(), u"../en/index.html"_s);
        // Then to the quick start.
        QTest::keyClick(browser, Qt::Key_Tab);
        QCOMPARE(browser->textCursor().charFormat().anchorHref(), u"schnellstart.html"_s);
        QTest::keyClick(browser, Qt::Key_Return);
        QCOMPARE(canonical(browser->source()),
                 canonical(kBuildManual + u"/de/schnellstart.html"_s));
        QCOMPARE(help->windowTitle(), u"Schnellstart – Handbuch Lumaverbund"_s);

        FIND(back, QAction, help, "HandbuchZurueck");
        FIND(forward, QAction, help, "HandbuchVor");
        QVERIFY(back->isEnabled());
        QVERIFY(!forward->isEnabled());
        QTest::keySequence(help, back->shortcut());
        QCOMPARE(canonical(browser->source()), start);
        QVERIFY(forward->isEnabled());
        QTest::keySequence(help, forward->shortcut());
        QCOMPARE(canonical(browser->source()),
                 canonical(kBuildManual + u"/de/schnellstart.html"_s));
        QTest::keySequence(help, QKeySequence(Qt::ALT | Qt::Key_Home));
        QCOMPARE(canonical(browser->source()), start);

        // Esc closes; F1 in the main window opens it again on the start page.
        QTest::keyClick(help, Qt::Key_Escape);
        QVERIFY(!help->isVisible());
        FIND(item, QAction, w.get(), "Handbuch1");
        item->trigger();
        QVERIFY(help->isVisible());
        QCOMPARE(canonical(browser->source()), start);
        QVERIFY(!back->isEnabled());
    }

    // A link to the web goes to the desktop's browser; the page stays.
    void externalLinkOpensInTheDesktopBrowser()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(u"https"_s, &catcher, "open");
        HelpWindow *help = showManual(w.get(), u"de"_s);
        QVERIFY(help);
        QTextBrowser *browser = help->browser();
        browser->setSource(QUrl::fromLocalFile(kBuildManual + u"/de/veroeffentlichungen.html"_s));
        browser->setFocus();
        const QUrl page = browser->source();
        bool found = false;
        for (int i = 0; i < 60 && !found; ++i) {
            QTest::keyClick(browser, Qt::Key_Tab);
            found = browser->textCursor().charFormat().anchorHref().startsWith(u"https://"_s);
        }
        QVERIFY(found);
        QTest::keyClick(browser, Qt::Key_Return);
        QDesktopServices::unsetUrlHandler(u"https"_s);
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl(u"https://orcid.org/"_s)});
        QCOMPARE(browser->source(), page);
    }

    // The keys page of each language names every shortcut of the window's menus, so that a key
    // added to a menu can't be left out of the manual.
    void keysPageNamesEveryShortcut_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("de") << u"de"_s;
        QTest::newRow("en") << u"en"_s;
    }

    void keysPageNamesEveryShortcut()
    {
        QFETCH(QString, language);
        const QString text = pageText(kSourceManual + u'/' + language + u"/tasten.html"_s);
        QVERIFY2(!text.startsWith(u"(unreadable"_s), qPrintable(text));
        w->ensurePagesBuilt();
        QList<QAction *> actions;
        collectActions(w->menuBar()->actions(), actions);
        const QList<QKeySequence> platform = platformKeys();
        int checked = 0;
        for (QAction *action : std::as_const(actions)) {
            const QList<QKeySequence> keys = action->shortcuts();
            for (qsizetype i = 0; i < keys.size(); ++i) {
                // The first key is the program's own; the others only where no platform has
                // them for a standard command.
                if (i > 0 && platform.contains(keys.at(i)))
                    continue;
                const QString written = keyAsWritten(keys.at(i), language);
                const QRegularExpression mention(
                    u"(?<![\\w+])"_s + QRegularExpression::escape(written) + u"(?![\\w+])"_s);
                QVERIFY2(text.contains(mention),
                         qPrintable(u"the keys page doesn't name "_s + written + u" ("_s +
                                    QString(action->text()).remove(u'&') + u')'));
                ++checked;
            }
        }
        // Datei, Bearbeiten, Format and ? have 17 keys of their own between them.
        QVERIFY2(checked >= 17, qPrintable(QString::number(checked)));
    }
};

QTEST_MAIN(TestHelpWindow)
#include "test_helpwindow.moc"
