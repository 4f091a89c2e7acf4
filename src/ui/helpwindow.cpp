// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/helpwindow.h"

#include "ui/dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace luve {

namespace {

// Finds the installed manual and shows it in a single reusable window. showManual drives it: the
// interface language is reduced to a manual language, the start page is searched for on disk, and
// only when it exists is a window made or reused. The window wraps a text browser whose signals
// keep the title and the history buttons current, while the actions steer the browser. The start
// page is kept in the window, both for Startseite and for telling whether a later call wants
// another manual.
const QString kManualFolder = QStringLiteral("lumaverbund/handbuch");
const QString kStartPage = QStringLiteral("index.html");

} // namespace

// Decides by the first two letters and the character after them: "en-GB" has a hyphen there and
// gives "en", while "enm" has an m and gives "de". Empty text and "C" fail the first test and give
// "de" too.
QString manualLanguage(QStringView uiLanguage)
{
    // "en", "en-GB", "en_US.UTF-8"; not "eo", nor "enm" (Middle English).
    if (!uiLanguage.startsWith(u"en", Qt::CaseInsensitive))
        return QStringLiteral("de");
    // Must come before the look at index 2, which two-letter text does not have.
    if (uiLanguage.size() == 2)
        return QStringLiteral("en");
    const QChar next = uiLanguage.at(2);
    return next == u'-' || next == u'_' || next == u'.' || next == u'@' ? QStringLiteral("en")
                                                                        : QStringLiteral("de");
}

// The first folder that holds the page wins, so a manual lying beside the program goes before one
// in the system's data folders. The folders tried are collected only for the error.
Result<QString> manualStartPage(const QString &programFolder, const QString &language)
{
    const QString relative = kManualFolder + u'/' + language + u'/' + kStartPage;
    QStringList dataFolders{programFolder + QStringLiteral("/../share"),
                            programFolder + QStringLiteral("/../../share")};
    dataFolders += QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    QStringList looked;
    for (const QString &folder : std::as_const(dataFolders)) {
        // Resolves the ".." in the text of the path, so both the page returned and the folders
        // shown to the user are plain paths.
        const QString page = QDir::cleanPath(folder + u'/' + relative);
        if (QFileInfo(page).isFile())
            return page;
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(folder));
        // The folder beside the program is often a system data folder as well: from /usr/bin both
        // give /usr/share, which the message should name once.
        if (!looked.contains(shown))
            looked.append(shown);
    }
    // Both values go in through one arg() call, so a "%2" inside a path is not taken for a
    // placeholder.
    return Error{QCoreApplication::translate(
                     "HelpWindow", "Das Handbuch ist nicht installiert: „%1“ fehlt in %2.")
                     .arg(QDir::toNativeSeparators(relative), looked.join(QStringLiteral(", ")))};
}

// The connections are made before the first page is loaded at the end, so that load already
// reaches the title and the history buttons.
HelpWindow::HelpWindow(const QUrl &startPage, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Handbuch"));

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HandbuchSeite"));
    m_browser->setAccessibleName(tr("Handbuchseite"));
    // Links between the pages stay here; a web address goes to the desktop's browser.
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);

    QToolBar *bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("HandbuchLeiste"));
    bar->setMovable(false);
    bar->setFloatable(false);
    // Otherwise the context menu could hide the bar, and this window has no menu to bring it back.
    bar->toggleViewAction()->setEnabled(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each command has its keys in the whole window, also while the page has the focus.
    const auto command = [this](const char *name, const QString &text,
                                const QList<QKeySequence> &keys) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1StringView(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // A platform may define no keys for a standard command, and constFirst() needs a list that
        // isn't empty.
        if (!keys.isEmpty())
            action->setToolTip(text + QStringLiteral(" (") +
                               keys.constFirst().toString(QKeySequence::NativeText) +
                               QLatin1Char(')'));
        // A shortcut works only for an action that belongs to a widget. This also serves
        // Schließen, which is not put on the bar and is reached by its keys alone.
        addAction(action);
        return action;
    };
    QAction *back =
        command("HandbuchZurueck", tr("Zurück"), QKeySequence::keyBindings(QKeySequence::Back));
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    QAction *forward =
        command("HandbuchVor", tr("Vor"), QKeySequence::keyBindings(QKeySequence::Forward));
    forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    QAction *home =
        command("HandbuchStartseite", tr("Startseite"), {QKeySequence(Qt::ALT | Qt::Key_Home)});
    home->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    QAction *larger =
        command("HandbuchGroesser", tr("Größer"), QKeySequence::keyBindings(QKeySequence::ZoomIn));
    QAction *smaller =
        command("HandbuchKleiner", tr("Kleiner"), QKeySequence::keyBindings(QKeySequence::ZoomOut));
    // A main window, unlike a dialog, does not close on Escape by itself. As the first key, Escape
    // is also the one the tooltip names.
    QAction *closing = command("HandbuchSchliessen", tr("Schließen"),
                               QList<QKeySequence>{QKeySequence(Qt::Key_Escape)} +
                                   QKeySequence::keyBindings(QKeySequence::Close));
    bar->addActions({back, forward, home});
    bar->addSeparator();
    bar->addActions({larger, smaller});
    // Qt's own button for the commands a narrow bar has no room for shows only "»".
    if (auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(tr("Weitere Befehle"));

    // There is no history yet; from here on the browser's signals switch the two.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Reads the member when triggered, so a start page set later is honoured.
    connect(home, &QAction::triggered, this, [this] { m_browser->setSource(m_startPage); });
    connect(larger, &QAction::triggered, this, [this] { m_browser->zoomIn(2); });
    connect(smaller, &QAction::triggered, this, [this] { m_browser->zoomOut(2); });
    // Closing only hides the window, which stays its owner's child, so showManual can find it
    // again.
    connect(closing, &QAction::triggered, this, &QWidget::close);
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::updateTitle);

    // About 90 characters wide and 40 lines high in the user's font, and wide enough for the
    // pictures of the window, within the screen.
    const QFontMetrics metrics = m_browser->fontMetrics();
    // At an average character width of 8 pixels, 90 characters make 720, so 840 applies; at 10
    // they make 900 and win.
    QSize size(std::max(metrics.averageCharWidth() * 90, 840), metrics.lineSpacing() * 40);
    // Width and height are each cut to nine tenths of the screen's free area; without a screen the
    // size stays as computed.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    resize(size);

    setStartPage(startPage);
    m_browser->setFocus();
}

void HelpWindow::setStartPage(const QUrl &startPage)
{
    m_startPage = startPage;
    m_browser->setSource(startPage);
    // Cleared after the load, so that Zurück cannot lead to pages read before the new start page.
    m_browser->clearHistory();
    updateTitle();
}

// Takes the title the page itself declares and falls back to a general one when there is none.
void HelpWindow::updateTitle()
{
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? tr("Handbuch – Lumaverbund") : title);
}

// The page is looked for at each call, so a manual installed while the program runs is found the
// next time.
HelpWindow *showManual(QWidget *owner, const QString &uiLanguage)
{
    const Result<QString> page =
        manualStartPage(QCoreApplication::applicationDirPath(), manualLanguage(uiLanguage));
    if (!page) {
        dialogs::showError(owner, page.error());
        return nullptr;
    }
    const QUrl start = QUrl::fromLocalFile(page.value());
    // The owner's list of children serves as the store: no pointer is kept that could outlive the
    // window. Only direct children count. A window that is visible with the same start page keeps
    // the page being read; one that was closed, or whose manual language has changed, starts
    // afresh.
    auto *window = owner->findChild<HelpWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new HelpWindow(start, owner);
    } else if (!window->isVisible() || window->startPage() != start) {
        // A help window that was closed opens again where a new one would.
        window->setStartPage(start);
    }
    // show() alone would leave an already visible window behind the others; raise() restacks it
    // and activateWindow() asks for the keyboard.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace luve
