// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/result.h"

#include <QMainWindow>
#include <QString>
#include <QUrl>

class QAction;
class QTextBrowser;

namespace luve {

// The manual's language for an interface in uiLanguage ("de", "en-GB", "en_US", "C"...):
// English for English, German for every other language.
QString manualLanguage(QStringView uiLanguage);

// The start page of the manual in language ("de" or "en"), looked for from programFolder, the
// folder of the running program: installed, in ../share/lumaverbund/handbuch/ (/usr/bin gives
// /usr/share/...); in the build tree, which keeps it in share/lumaverbund/handbuch/ of the
// build folder, two levels above the programs; then in the system's data folders
// (XDG_DATA_DIRS). The error names where it was looked for.
Result<QString> manualStartPage(const QString &programFolder, const QString &language);

// The program's own help window: the manual's pages in a browser with Zurück, Vor and
// Startseite. Links between the pages stay in the window; a link to the web opens in the
// desktop's browser.
class HelpWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HelpWindow(const QUrl &startPage, QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }
    QUrl startPage() const { return m_startPage; }
    // Shows startPage, and keeps it as the page Startseite goes to.
    void setStartPage(const QUrl &startPage);

private:
    void updateTitle();

    QTextBrowser *m_browser = nullptr;
    QUrl m_startPage;
};

// Shows the manual's start page for an interface in uiLanguage in the help window that owner
// keeps (made at the first call, brought to the front after). A manual that is not there is
// told in a box and nothing else happens; returns the window, or null then.
HelpWindow *showManual(QWidget *owner, const QString &uiLanguage);

} // namespace luve
