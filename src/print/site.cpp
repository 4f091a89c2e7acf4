// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/site.h"

#include "base/outputfile.h"
#include "base/webaddress.h"
#include "base/xmltext.h"
#include "print/htmltext.h"
#include "print/logo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

namespace luve {

namespace {

// Writes a compilation as a static web site: contents, departments, entries, two indexes, a style
// sheet, images and, where Pagefind is found, a search. writeSite checks and locks the target,
// stages a new folder, settles the page names and shared HTML in one Site, then writes the pages
// and swaps the folder in. The page builders return a whole page as text through page(), which
// adds the head, banner and footer. They rely on Site being filled first, since its names and ids
// are what the links between pages are made of.
const QString kIndexPage = QStringLiteral("index.html");
const QString kPersonsPage = QStringLiteral("personen.html");
const QString kKeywordsPage = QStringLiteral("stichworte.html");
const QString kSearchPage = QStringLiteral("suche.html");
const QString kSearchScript = QStringLiteral("suche.js");
const QString kStyleSheet = QStringLiteral("stil.css");
// The folder Pagefind puts its index into, inside the site. The search page spells the same name
// in its links, and checkSiteFolder lets a folder of this name pass, so the three must agree.
const QString kSearchFolder = QStringLiteral("pagefind");
// The university's logo keeps its kind: "logo.png" or "logo.svg"; so does the favicon.
const QString kLogoName = QStringLiteral("logo");
const QString kFaviconName = QStringLiteral("favicon");
// The favicon made from a PNG logo: the logo fitted into a square of this many pixels.
constexpr int kFaviconPixels = 64;
// The files the last compile wrote into the folder, one name a line: it marks the folder as
// one this program wrote, which a later compile may replace whole.
const QString kManifest = QStringLiteral(".lumaverbund-site");

// Pagefind indexes a thousand pages in a few seconds; this is for a machine that has stalled.
constexpr int kPagefindTimeoutMs = 10 * 60 * 1000;

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Everything the site writes has a name of this form: no separator, no "..", nothing hidden.
bool isOwnName(const QString &name)
{
    // The pattern is anchored at both ends and allows lower case only: "fachbereich-05.html"
    // matches, ".versteckt.html", "a/b.html" and "Index.html" don't. A new kind of file needs its
    // suffix here, or the next compile refuses the folder this one wrote.
    static const QRegularExpression own(QStringLiteral("^[a-z0-9][a-z0-9-]*\\.(html|css|js|png|svg)$"));
    return own.match(name).hasMatch();
}

// Read with fromLatin1, so it has to stay plain ASCII; the arrow in the breadcrumb is a CSS escape
// for that reason, and the raw string passes its backslash on. The charset rule counts only at the
// very start of the file, so nothing may go before it. The banner's padding follows main: in a
// window 80em wide, (80 - 48) / 2 gives 16em, the same as main's margin of 15em and its padding of
// 1em.
const char *const kStyle = R"(@charset "utf-8";
:root {
  color-scheme: light;
  --text: #1a1a1a;
  --leise: #474747;
  --grund: #ffffff;
  --link: #0b4f9c;
  --besucht: #5b2a86;
  --linie: #767676;
  --fokus: #b34700;
}
body { margin: 0; font-family: "DejaVu Serif", Georgia, serif; line-height: 1.5;
       color: var(--text); background: var(--grund); }
a { color: var(--link); text-underline-offset: 0.15em; }
a:visited { color: var(--besucht); }
:focus-visible { outline: 3px solid var(--fokus); outline-offset: 2px; }
.sprung { position: absolute; left: 0.5em; top: -4em; z-index: 10; padding: 0.4em 0.8em;
          background: var(--grund); border: 2px solid var(--fokus); }
.sprung:focus { top: 0.5em; }
/* Banner and footer line up with the text of main, whose text is 48em wide. */
.kopf { display: flex; flex-wrap: wrap; align-items: baseline; gap: 0.4em 2em;
        padding: 0.7em max(1em, calc((100% - 48em) / 2)); border-bottom: 1px solid var(--linie);
        font-family: "DejaVu Sans", Arial, sans-serif; }
.kopf .bericht { margin: 0; font-weight: bold; }
/* The university on a line of its own above the report's title and the navigation. */
.kopf .hochschule { flex-basis: 100%; display: flex; flex-wrap: wrap; align-items: center;
                    gap: 0.4em 0.8em; margin: 0 0 0.3em; font-size: 1.2em; font-weight: bold; }
.kopf .hochschule img { display: block; height: 3em; width: auto; max-width: 100%; }
.kopf ul, .buchstaben ul, .pfad ol { list-style: none; margin: 0; padding: 0; display: flex;
                                     flex-wrap: wrap; gap: 0.3em 1.2em; }
.kopf a[aria-current="page"] { color: var(--text); font-weight: bold; text-decoration: none; }
main { max-width: 48em; margin: 0 auto; padding: 1em 1em 3em; }
h1 { font-size: 1.9em; line-height: 1.2; margin: 0.6em 0 0.4em; }
h2 { font-size: 1.4em; line-height: 1.25; margin: 1.6em 0 0.4em; }
h3 { font-size: 1.15em; margin: 1.3em 0 0.3em; }
h4 { font-size: 1em; margin: 1em 0 0.2em; }
.untertitel { font-size: 1.2em; margin: 0 0 0.3em; }
.stand, .anzahl { color: var(--leise); }
.pfad { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 0.95em; margin-top: 0.5em; }
.pfad li + li::before { content: "\203A"; padding-right: 0.6em; color: var(--leise); }
.pfad ol { gap: 0.3em 0.6em; }
ol.eintraege { padding-left: 0; list-style: none; }
ol.eintraege li { margin: 0.25em 0; }
.buchstaben { margin: 1em 0; font-family: "DejaVu Sans", Arial, sans-serif; }
.buchstaben ul { gap: 0.2em 0.4em; }
.buchstaben a { display: inline-block; min-width: 1.6em; padding: 0.1em 0.2em; text-align: center; }
dl.register dt { font-weight: bold; margin-top: 0.5em; }
dl.register dd { margin-left: 1.5em; }
.suchfeld { margin: 1.5em 0; font-family: "DejaVu Sans", Arial, sans-serif; }
.suchfeld label { display: block; font-weight: bold; margin-bottom: 0.3em; }
.suchfeld input { font: inherit; padding: 0.35em 0.5em; border: 1px solid var(--linie);
                  width: min(24em, 60vw); }
.suchfeld button { font: inherit; padding: 0.35em 0.9em; color: #ffffff;
                   background: var(--link); border: 1px solid var(--link); }
.blaettern { display: flex; flex-wrap: wrap; justify-content: space-between; gap: 1em;
             margin-top: 2.5em; padding-top: 0.8em; border-top: 1px solid var(--linie);
             font-family: "DejaVu Sans", Arial, sans-serif; }
.fuss { padding: 0.8em max(1em, calc((100% - 48em) / 2)); border-top: 1px solid var(--linie);
        color: var(--leise); font-family: "DejaVu Sans", Arial, sans-serif; }
.fuss p { margin: 0; font-size: 0.9em; }
.fuss p + p, .fuss nav { margin-top: 0.4em; }
.fuss ul { list-style: none; margin: 0; padding: 0; display: flex; flex-wrap: wrap;
           gap: 0.3em 1.5em; font-size: 0.9em; }
/* Pagefind's own colours sit on its element; the box and the checkboxes get borders that show. */
#suche .pagefind-ui {
  --pagefind-ui-primary: #0b4f9c;
  --pagefind-ui-text: #1a1a1a;
  --pagefind-ui-background: #ffffff;
  --pagefind-ui-border: #767676;
  --pagefind-ui-tag: #f0f0f0;
  --pagefind-ui-font: "DejaVu Sans", Arial, sans-serif;
}
#suche label.suchbegriff { display: block; font-weight: bold; margin-bottom: 0.4em;
                           font-family: "DejaVu Sans", Arial, sans-serif; }
#suche .pagefind-ui__result-link { color: var(--link); }
#suche mark { color: var(--text); background: #ffe066; }
/* The magnifier is a pseudo element over the whole form, results included, under which no
   checker can tell the colour of the text; the label says what the box is for. */
#suche .pagefind-ui__form::before { display: none; }
#suche .pagefind-ui__search-input { padding-left: 0.7em; }
@media print {
  .sprung, .kopf nav, .fuss nav, .suchfeld, .blaettern, .buchstaben, .pfad { display: none; }
  body { font-size: 11pt; color: #000000; }
  a, a:visited { color: #000000; text-decoration: none; }
  .kopf { border: 0; padding: 0; }
  .fuss { padding: 0.5em 0 0; }
  main { max-width: none; padding: 0; }
  h1, h2, h3, h4 { break-after: avoid; }
  li, dd, dt { break-inside: avoid; }
}
)";

// The form on the contents page sends its field "q" to the search page, where this script reads it
// from the address. It waits for DOMContentLoaded, by which time the deferred Pagefind script has
// run and PagefindUI exists. The label needs Pagefind's input, so it goes in after the box is
// built. Like the style sheet, it is read as Latin-1 and must stay ASCII.
const char *const kSearchScriptText =
    R"(// Starts Pagefind's search box and runs the query the form of the contents page passed.
window.addEventListener("DOMContentLoaded", function () {
  var ui = new PagefindUI({ element: "#suche", showSubResults: true, showImages: false });
  // The search box gets a label that shows, not only one read out.
  var input = document.querySelector("#suche .pagefind-ui__search-input");
  if (input) {
    input.id = "suchbegriff";
    var label = document.createElement("label");
    label.className = "suchbegriff";
    label.htmlFor = "suchbegriff";
    label.textContent = "Suchbegriff";
    input.form.parentNode.insertBefore(label, input.form);
  }
  var query = new URLSearchParams(window.location.search).get("q");
  if (query) {
    ui.triggerSearch(query);
  }
});
)";

// Escapes the text itself, so callers pass it plain; escaped text would show its entities. The
// page goes into the attribute as it is and must be a file name of the site, with or without a "#"
// and an id.
QString link(const QString &page, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(page, htmlEscaped(text));
}

// Everything the pages of one site share.
struct Site
{
    // Both are references, so the compilation and the options must outlive the Site.
    const Compilation &compilation;
    const CompileOptions &options;
    QStringList entryPages{};      // file names, by entry
    QStringList departmentPages{}; // file names, by department
    // True when a Pagefind program was found. It decides on the search form, the navigation item,
    // the search page and the run of Pagefind, so it is set before the first page is built.
    bool search = false;
    // The lines' ids on the index pages, by line, and by the lines' keys.
    QStringList personIds{};
    QStringList keywordIds{};
    // The keys are those of the index lines. An entry page forms the same key from a person's name
    // and finds the id of the line to link to.
    QHash<QString, QString> personIdByKey{};
    QHash<QString, QString> keywordIdByKey{};
    // What every page shows of the university, as HTML: the favicon's <link> in the head, the
    // name and logo above the banner, the links and the line in the footer.
    QString icon{};
    // The three HTML pieces go into page() unescaped; whoever fills them escapes the text in them.
    // Each may be empty and then leaves no trace in the page.
    QString university{};
    QString footer{};
};

// Ids for the lines of an index by their place in it ("p-12"): no text of a file goes into an
// attribute. byKey gains each line's id under the line's key.
QStringList lineIds(const QList<IndexLine> &lines, const QString &prefix,
                    QHash<QString, QString> &byKey)
{
    // The ids follow the order of the lines, so ids.at(l) belongs to lines.at(l), which the index
    // page relies on.
    QStringList ids;
    for (const IndexLine &line : lines) {
        // The size before the append is the line's place counted from 0, so the first line gets
        // "p-1" and the twelfth "p-12".
        ids.append(prefix + QString::number(ids.size() + 1));
        // Should two lines share a key, the later id replaces the earlier one in the hash; both
        // lines still have their own id in the list.
        byKey.insert(line.key, ids.last());
    }
    return ids;
}

// The university's name and logo above the banner; empty when the office names neither.
QString universityHtml(const QString &name, const std::optional<Logo> &logo)
{
    // simplified() trims the name and turns line breaks and runs of blanks into single spaces, so
    // a name of blanks only counts as none.
    const QString shownName = name.simplified();
    if (shownName.isEmpty() && !logo)
        return QString();
    QString html = QStringLiteral("<p class=\"hochschule\">");
    if (logo) {
        // Beside the name the logo says nothing more; alone it stands for the university.
        const QString alt =
            shownName.isEmpty() ? QStringLiteral("Logo der Hochschule") : QString();
        // With the size known, the browser can reserve the logo's space before the image has
        // loaded. The style sheet sets the shown height; the attributes then give the proportions.
        // Without a valid size they are left out.
        const QString size = logo->size.isValid()
                                 ? QStringLiteral(" width=\"%1\" height=\"%2\"")
                                       .arg(QString::number(logo->size.width()),
                                            QString::number(logo->size.height()))
                                 : QString();
        // The name is built from the same constant and suffix as the file writeSite puts into the
        // folder; change both together.
        html += QStringLiteral("<img src=\"%1.%2\" alt=\"%3\"%4/>")
                    .arg(kLogoName, logo->suffix(), alt, size);
    }
    if (!shownName.isEmpty())
        html += QStringLiteral("<span>%1</span>").arg(htmlEscaped(shownName));
    return html + QStringLiteral("</p>\n");
}

// The footer's line and links below the report's line. An address that is no http(s) address
// is left out, and said.
QString footerHtml(const OfficeSettings &office, QStringList &notices)
{
    QString html;
    // A line of blanks only leaves out the paragraph rather than writing an empty one.
    if (const QString line = office.footer.simplified(); !line.isEmpty())
        html += QStringLiteral("<p>%1</p>\n").arg(htmlEscaped(line));
    QString links;
    const std::pair<QString, QString> named[] = {
        {QStringLiteral("Impressum"), office.imprintUrl},
        {QStringLiteral("Datenschutz"), office.privacyUrl},
        {QStringLiteral("Barrierefreiheit"), office.accessibilityUrl}};
    // The order here is the order in the footer. The captions are fixed HTML and go in unescaped,
    // while the addresses come from the settings and are escaped below.
    for (const auto &[caption, given] : named) {
        // An address left blank is a choice, not a mistake, so it is skipped without a notice.
        if (given.trimmed().isEmpty())
            continue;
        const QString address = webAddress(given);
        // webAddress gave nothing usable for a text that isn't blank: the user gets a notice with
        // the address as typed, and the remaining links are still written.
        if (address.isEmpty()) {
            notices.append(QStringLiteral("„%1“ ist keine http- oder https-Adresse; die "
                                          "Web-Seiten verweisen nicht auf „%2“.")
                               .arg(given.simplified(), caption));
            continue;
        }
        links += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                     .arg(htmlEscaped(address), caption);
    }
    // The list is wrapped only when it has a link, so the footer never holds an empty navigation
    // that a screen reader would announce.
    if (!links.isEmpty()) {
        html += QStringLiteral("<nav aria-label=\"Rechtliches\">\n<ul>\n%1</ul>\n</nav>\n")
                    .arg(links);
    }
    return html;
}

// The favicon of a PNG logo: the logo fitted into a small square, the rest transparent.
QByteArray faviconOf(const Logo &logo)
{
    QImage image;
    // Only for PNG logos: the format is given outright, and writeSite hands an SVG on unchanged
    // instead of calling this.
    image.loadFromData(logo.bytes, "png");
    QImage icon(kFaviconPixels, kFaviconPixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels; without the fill the edges beside a logo that isn't
    // square would show whatever was in memory.
    icon.fill(Qt::transparent);
    // The longer side becomes 64 pixels and the other follows. A logo of 200 by 100 becomes 64 by
    // 32 and is drawn at x = (64 - 64) / 2 = 0 and y = (64 - 32) / 2 = 16.
    const QImage fitted = image.scaled(kFaviconPixels, kFaviconPixels, Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation);
    QPainter painter(&icon);
    painter.drawImage((kFaviconPixels - fitted.width()) / 2,
                      (kFaviconPixels - fitted.height()) / 2, fitted);
    // The painter lets go of the image before it is saved.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, "png");
    return png;
}

// One page: the head, the skip link, the banner with the report's title and the way to the
// contents, the indexes and the search, then main and the footer. title and body are HTML.
QString page(const Site &site, const QString &self, const QString &title, const QString &body,
             const QString &head = QString(), const QString &mainAttributes = QString())
{
    // The options hold plain text, so the title is escaped once here for the three places it
    // appears in: the page's title, the banner and the footer.
    const QString reportTitle = htmlEscaped(site.options.title);
    const QString pageTitle =
        self == kIndexPage ? reportTitle : title + QStringLiteral(" – ") + reportTitle;
    // self is the file name of the page being built. The item that points to it gets aria-current,
    // which the style sheet also uses to mark it. On department and entry pages no item matches,
    // and all stay plain links.
    QString navigation;
    auto item = [&](const QString &target, const QString &text) {
        navigation += target == self
                          ? QStringLiteral("<li><a href=\"%1\" aria-current=\"page\">%2</a></li>\n")
                                .arg(target, text)
                          : QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(target, text);
    };
    item(kIndexPage, kContentsTitle);
    item(kPersonsPage, kPersonIndexTitle);
    item(kKeywordsPage, kKeywordIndexTitle);
    if (site.search)
        item(kSearchPage, QStringLiteral("Suche"));

    // All values go into one call of arg(), which replaces the markers in a single pass. In a
    // chain of calls, a "%1" in an entry's text would be taken for a marker and filled with a
    // later value. The %4 and %9 are empty on most pages: extra lines for the head, and attributes
    // for main with their leading space.
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\"/>\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
               "<title>%1</title>\n%2<link rel=\"stylesheet\" href=\"%3\"/>\n%4</head>\n"
               "<body>\n<a class=\"sprung\" href=\"#inhalt\">Zum Inhalt springen</a>\n"
               "<header class=\"kopf\">\n%5<p class=\"bericht\"><a href=\"%6\">%7</a></p>\n"
               "<nav aria-label=\"Bericht\">\n<ul>\n%8</ul>\n</nav>\n</header>\n"
               "<main id=\"inhalt\"%9>\n%10</main>\n"
               "<footer class=\"fuss\">\n<p>%7 · Stand: %11</p>\n%12</footer>\n</body>\n</html>\n")
        .arg(pageTitle, site.icon, kStyleSheet, head, site.university, kIndexPage, reportTitle,
             navigation, mainAttributes, body, htmlEscaped(reportDate(site.options.date)),
             site.footer);
}

// The entries of a department as lists, under the Institut's heading where the table names
// one.
QString departmentEntries(const Site &site, const DepartmentGroup &department, int level)
{
    // The position i in this list is also the position in site.entryPages, across all departments,
    // so both can be read with the same index.
    const std::vector<EntrySummary> &entries = site.compilation.entries();
    QString html;
    for (const InstituteGroup &institute : department.institutes) {
        // Entries without an Institut form a group with an empty name; they get their list but no
        // heading.
        if (!institute.name.isEmpty()) {
            html += QStringLiteral("<h%1>%2</h%1>\n")
                        .arg(QString::number(level), htmlEscaped(institute.name));
        }
        html += QStringLiteral("<ol class=\"eintraege\">\n");
        // first and end are positions in the whole compilation, not in the department, and end is
        // one past the last entry.
        for (int i = institute.first; i < institute.end; ++i) {
            html += QStringLiteral("<li>%1</li>\n")
                        .arg(link(site.entryPages.at(i), entries[size_t(i)].heading()));
        }
        html += QStringLiteral("</ol>\n");
    }
    return html;
}

// The contents page: title, subtitle if there is one, date and count, the search form, then every
// department with its entries and the links to the two indexes. It passes page() an empty title,
// because the contents page shows the report's title alone.
QString indexPage(const Site &site)
{
    const int count = int(site.compilation.entries().size());
    QString body = QStringLiteral("<h1>%1</h1>\n").arg(htmlEscaped(site.options.title));
    if (!site.options.subtitle.isEmpty()) {
        body += QStringLiteral("<p class=\"untertitel\">%1</p>\n")
                    .arg(htmlEscaped(site.options.subtitle));
    }
    body += QStringLiteral("<p class=\"stand\">%1 · %2</p>\n")
                .arg(htmlEscaped(reportDate(site.options.date)), entriesText(count));
    // Without Pagefind there is no search page for the form to lead to, so the form is left out.
    // The field's name "q" is the one the search script asks for.
    if (site.search) {
        body += QStringLiteral("<form class=\"suchfeld\" role=\"search\" action=\"%1\" "
                               "method=\"get\">\n<label for=\"q\">Im Bericht suchen</label>\n"
                               "<input type=\"search\" id=\"q\" name=\"q\"/>\n"
                               "<button type=\"submit\">Suchen</button>\n</form>\n")
                    .arg(kSearchPage);
    }
    body += QStringLiteral("<h2>%1</h2>\n").arg(kContentsTitle);
    const QList<DepartmentGroup> &departments = site.compilation.departments();
    for (int d = 0; d < departments.size(); ++d) {
        const DepartmentGroup &department = departments.at(d);
        body += QStringLiteral("<h3>%1</h3>\n")
                    .arg(link(site.departmentPages.at(d), department.heading()));
        // Level 4 puts the Institut headings below the department's h3. The department's own page
        // passes 2, as its heading is the h1, so no level is skipped.
        body += departmentEntries(site, department, 4);
    }
    body +=
        QStringLiteral("<h2>Verzeichnisse</h2>\n<ul>\n<li>%1</li>\n<li>%2</li>\n</ul>\n")
            .arg(link(kPersonsPage, kPersonIndexTitle), link(kKeywordsPage, kKeywordIndexTitle));
    return page(site, kIndexPage, QString(), body);
}

// Shows one department's entries under its own heading. d is a position in
// compilation.departments() and in site.departmentPages alike. The heading is escaped before use,
// because page() takes its title as HTML.
QString departmentPage(const Site &site, int d)
{
    const DepartmentGroup &department = site.compilation.departments().at(d);
    const QString heading = htmlEscaped(department.heading());
    const QString body = QStringLiteral("<h1>%1</h1>\n<p class=\"anzahl\">%2</p>\n")
                             .arg(heading, entriesText(department.end - department.first)) +
                         departmentEntries(site, department, 2);
    return page(site, site.departmentPages.at(d), heading, body);
}

// Builds the page of entry i: breadcrumb, heading, the record's body and the links to its
// neighbours. i must be valid for both entries() and site.entryPages. The breadcrumb's ignore
// attribute is left empty on purpose: Pagefind then skips the text but still reads the filter
// inside, which the value "all" would drop as well.
QString entryPage(const Site &site, int i, const ProjectRecord &record)
{
    const std::vector<EntrySummary> &entries = site.compilation.entries();
    const QList<DepartmentGroup> &departments = site.compilation.departments();
    const DepartmentGroup &department = site.compilation.departmentOf(i);
    // The distance between two pointers gives the department's position. This holds only while
    // departmentOf returns a reference into the very list departments() returns; with a copy the
    // result would be meaningless.
    const int d = int(&department - departments.constData());
    const QString heading = htmlEscaped(entries[size_t(i)].heading());

    // The way back, kept out of the search index; the Fachbereich is the search's filter.
    QString body =
        QStringLiteral("<nav class=\"pfad\" aria-label=\"Einordnung\" data-pagefind-ignore=\"\">\n"
                       "<ol>\n<li><a href=\"%1\">%2</a></li>\n<li><a href=\"%3\"><span "
                       "data-pagefind-filter=\"Fachbereich\">%4</span></a></li>\n")
            .arg(kIndexPage, kContentsTitle, site.departmentPages.at(d),
                 htmlEscaped(department.heading()));
    // Adds the Institut whose range holds i, as plain text, since an Institut has no page of its
    // own. An entry without one ends its breadcrumb at the department.
    for (const InstituteGroup &institute : department.institutes) {
        if (!institute.name.isEmpty() && i >= institute.first && i < institute.end)
            body += QStringLiteral("<li>%1</li>\n").arg(htmlEscaped(institute.name));
    }
    body += QStringLiteral("</ol>\n</nav>\n<h1>%1</h1>\n").arg(heading);
    // The entry's body is written elsewhere and knows nothing of the site's pages; it asks these
    // two functions for the address of a keyword or a person. Both hold a reference to site and
    // are used only during the call of entryBodyHtml.
    EntryLinks links;
    links.keyword = [&site](const QString &keyword) {
        // The key must be formed as the index formed it, hence the shared function. A keyword
        // whose line has the id "s-7" leads to "stichworte.html#s-7"; one without a line gives an
        // empty address.
        const QString id = site.keywordIdByKey.value(keywordIndexKey(keyword));
        return id.isEmpty() ? QString() : kKeywordsPage + u'#' + id;
    };
    links.person = [&site](const QString &surname, const QString &first) {
        const QString id = site.personIdByKey.value(personIndexKey(surname, first));
        return id.isEmpty() ? QString() : kPersonsPage + u'#' + id;
    };
    // The 2 is the heading level below the page's h1.
    body += entryBodyHtml(record, 2, links);

    QString turn;
    // The neighbours are those of the whole report, so the links run on from one department into
    // the next. The first entry has no link back and the last none forward; a report with a single
    // entry gets no such navigation.
    if (i > 0) {
        turn += QStringLiteral("<a href=\"%1\" rel=\"prev\">← %2</a>\n")
                    .arg(site.entryPages.at(i - 1), htmlEscaped(entries[size_t(i - 1)].label()));
    }
    if (i + 1 < int(entries.size())) {
        turn += QStringLiteral("<a href=\"%1\" rel=\"next\">%2 →</a>\n")
                    .arg(site.entryPages.at(i + 1), htmlEscaped(entries[size_t(i + 1)].label()));
    }
    if (!turn.isEmpty()) {
        // Kept out of the search index, or a search for an entry would also find the pages before
        // and after it by the label in their links.
        body += QStringLiteral("<nav class=\"blaettern\" aria-label=\"Blättern\" "
                               "data-pagefind-ignore=\"\">\n%1</nav>\n")
                    .arg(turn);
    }
    // Once a page carries this attribute, Pagefind indexes only pages that have it. That keeps the
    // contents, department and index pages, which repeat the entries' headings, out of the
    // results.
    return page(site, site.entryPages.at(i), heading, body, QString(),
                QStringLiteral(" data-pagefind-body=\"\""));
}

// The letter an index line stands under: A to Z, umlauts under their vowel, anything else
// under "Andere".
QString indexLetter(const QString &heading)
{
    // The decomposition splits a letter from its accent: "Ä" becomes "A" and a combining mark, so
    // "Ärzte" comes under A.
    const QString decomposed = heading.normalized(QString::NormalizationForm_KD);
    for (QChar c : decomposed) {
        // Quotation marks, brackets and blanks before the first letter or digit don't count:
        // "(Neue) Medien" comes under N.
        if (!c.isLetterOrNumber())
            continue;
        const QChar upper = c.toUpper();
        // The first letter or digit decides. "3D-Druck" gives an empty string, and so do Greek or
        // Cyrillic headings; the caller collects these under "Andere". So does a heading with no
        // letter or digit at all.
        return upper >= u'A' && upper <= u'Z' ? QString(upper) : QString();
    }
    return QString();
}

// Builds the page of persons or of keywords; self tells which. ids must come from lineIds for the
// same lines, as each is read by the line's position. The title goes in unescaped and has to be
// valid HTML.
QString indexPage(const Site &site, const QString &self, const QString &title,
                  const QList<IndexLine> &lines, const QStringList &ids)
{
    const std::vector<EntrySummary> &entries = site.compilation.entries();
    // The lines grouped by letter, in the index's own (German) order; "Andere" at the end.
    QList<std::pair<QString, QString>> groups; // letter, the <dt>/<dd> of its lines
    // Collected apart from the groups and appended after the sort, because "Andere" sorted as a
    // name would land between A and B.
    QString others;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const IndexLine &line = lines.at(l);
        QStringList refs;
        // Each line links to all its entries, shown by their short labels and separated by commas.
        for (int i : line.entries)
            refs.append(link(site.entryPages.at(i), entries[size_t(i)].label()));
        const QString item = QStringLiteral("<dt id=\"%1\">%2</dt>\n<dd>%3</dd>\n")
                                 .arg(ids.at(l), htmlEscaped(line.heading),
                                      refs.join(QStringLiteral(", ")));
        const QString letter = indexLetter(line.heading);
        if (letter.isEmpty()) {
            others += item;
            continue;
        }
        // Looks through all groups, not only the last one: two lines with the same letter needn't
        // follow each other in the index's order. A second group for a letter would give two
        // sections the same id.
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&letter](const auto &g) { return g.first == letter; });
        if (group == groups.end())
            groups.append({letter, item});
        else
            group->second += item;
    }
    // Puts the letters from A to Z. Within a group the lines keep the order in which they came.
    std::sort(groups.begin(), groups.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    if (!others.isEmpty())
        groups.append({QStringLiteral("Andere"), others});

    QString body = QStringLiteral("<h1>%1</h1>\n").arg(title);
    if (lines.isEmpty())
        body += QStringLiteral("<p>Keine Einträge.</p>\n");
    // With one group there is nothing to jump to, so the row of letters is left out.
    if (groups.size() > 1) {
        body += QStringLiteral("<nav class=\"buchstaben\" aria-label=\"Buchstaben\">\n<ul>\n");
        for (const auto &[letter, items] : std::as_const(groups)) {
            body += QStringLiteral("<li><a href=\"#%1\">%2</a></li>\n")
                        .arg(QStringLiteral("b-") + letter.toLower(), letter);
        }
        body += QStringLiteral("</ul>\n</nav>\n");
    }
    for (const auto &[letter, items] : std::as_const(groups)) {
        // Must match the link above: "b-a" for A, "b-andere" for the rest. The prefix keeps these
        // apart from the lines' ids, which begin with "p-" or "s-".
        const QString id = QStringLiteral("b-") + letter.toLower();
        body += QStringLiteral("<section aria-labelledby=\"%1\">\n<h2 id=\"%1\">%2</h2>\n"
                               "<dl class=\"register\">\n%3</dl>\n</section>\n")
                    .arg(id, letter, items);
    }
    return page(site, self, title, body);
}

// An empty element that Pagefind's box is put into, with a hint for browsers without JavaScript.
// Deferred scripts run in the order they stand in, so Pagefind's comes before the site's own,
// which uses it. Both Pagefind files exist only after runPagefind.
QString searchPage(const Site &site)
{
    const QString head =
        QStringLiteral("<link rel=\"stylesheet\" href=\"pagefind/pagefind-ui.css\"/>\n"
                       "<script src=\"pagefind/pagefind-ui.js\" defer=\"defer\"></script>\n"
                       "<script src=\"%1\" defer=\"defer\"></script>\n")
            .arg(kSearchScript);
    const QString body =
        QStringLiteral(
            "<h1>Suche</h1>\n<div id=\"suche\"></div>\n<noscript><p>Die Suche braucht JavaScript. "
            "Alle Einträge finden Sie über das <a href=\"%1\">Inhaltsverzeichnis</a>.</p>"
            "</noscript>\n")
            .arg(kIndexPage);
    return page(site, kSearchPage, QStringLiteral("Suche"), body, head);
}

// Writes one file of the site into the staging folder. Its sync waits for the folder's:
// one sync for a thousand pages.
Result<void> writeSiteFile(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    // Any name written here has to pass the check the next compile makes of the folder; the
    // manifest is the one exception, as its name begins with a dot.
    Q_ASSERT(isOwnName(name) || name == kManifest);
    OutputFile file(folder.filePath(name), QStringLiteral("Die Seite"), Durability::Deferred);
    if (Result<void> opened = file.open(); !opened)
        return opened;
    if (Result<void> written = file.write(bytes); !written)
        return written;
    return file.commit();
}

// Whether the folder may be replaced by the site: new, empty, or written by an earlier compile
// and holding nothing but what a compile writes. Any other folder holds someone's files, which
// the swap would delete; a link in it would lead out of it. out is the folder as the user
// named it.
Result<void> checkSiteFolder(const QString &out)
{
    // Without the closing "/", which would make a file look like nothing at all.
    const QFileInfo info(QDir::cleanPath(out));
    // Asked before exists(), which follows a link and would call a dangling one new.
    if (info.isSymLink()) {
        return Error{QStringLiteral("„%1“ ist eine Verknüpfung. Lumaverbund schreibt die "
                                    "Web-Seiten nur in einen echten Ordner.")
                         .arg(nativePath(out))};
    }
    if (!info.exists())
        return {};
    if (!info.isDir()) {
        return Error{QStringLiteral("„%1“ ist eine Datei, kein Ordner für die Web-Seiten.")
                         .arg(nativePath(out))};
    }
    const QDir folder(info.absoluteFilePath());
    // Hidden and system entries are asked for too: they are files someone could lose, and on Unix
    // a dangling link is listed only with the System flag.
    QStringList names =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The program's own lock file and temporary files don't count. In a new folder the lock file
    // is there by the second check, with no manifest beside it, and without this step every first
    // compile would be refused.
    names.removeIf([](const QString &name) {
        return name == OutputFolder::lockName() || isTemporaryName(name);
    });
    if (names.isEmpty())
        return {};
    // Files but no manifest: the folder isn't one a compile wrote, whatever its files are called.
    if (!QFileInfo(folder.filePath(kManifest)).isFile()) {
        return Error{QStringLiteral("Der Ordner „%1“ enthält schon Dateien, die nicht von "
                                    "Lumaverbund stammen. Bitte geben Sie einen neuen oder "
                                    "leeren Ordner an.")
                         .arg(nativePath(out))};
    }
    for (const QString &name : std::as_const(names)) {
        const QFileInfo entry(folder.filePath(name));
        // Gone since the listing: before the lock, another run may have swapped its site in
        // meanwhile, and the name was one of the site it replaced. Under the lock nothing
        // changes.
        if (!entry.exists() && !entry.isSymLink())
            continue;
        // Comes before the test for the program's own files, since isFile() and isDir() follow
        // links and would accept one with a fitting name.
        if (entry.isSymLink()) {
            return Error{QStringLiteral("Im Ordner „%1“ ist „%2“ eine Verknüpfung. Lumaverbund "
                                        "folgt in seinem Ordner keiner Verknüpfung; bitte "
                                        "entfernen Sie sie.")
                             .arg(nativePath(out), name)};
        }
        // The kind has to fit as well as the name: a folder called "index.html" or a file called
        // "pagefind" is refused. What lies inside the search folder isn't looked at.
        const bool own = name == kManifest || (name == kSearchFolder && entry.isDir()) ||
                         (isOwnName(name) && entry.isFile());
        if (!own) {
            return Error{QStringLiteral("Der Ordner „%1“ enthält „%2“, das nicht von "
                                        "Lumaverbund stammt. Die Web-Seiten ersetzen den Ordner "
                                        "ganz; bitte legen Sie „%2“ an einen anderen Ort.")
                             .arg(nativePath(out), name)};
        }
    }
    return {};
}

// Runs Pagefind over the pages already in the folder and waits for it. It must come after the last
// page is written, because a page added later would be missing from the search.
Result<void> runPagefind(const QString &program, const QDir &folder)
{
    QProcess pagefind;
    pagefind.setProgram(program);
    // Only the pages of this folder, not what lies in folders below it.
    pagefind.setArguments({QStringLiteral("--site"), folder.absolutePath(),
                           QStringLiteral("--glob"), QStringLiteral("*.html"),
                           QStringLiteral("--quiet")});
    // With no input to read from, the program can't stall on a question.
    pagefind.setStandardInputFile(QProcess::nullDevice());
    pagefind.start();
    if (!pagefind.waitForStarted()) {
        return Error{QStringLiteral("Pagefind („%1“) ließ sich nicht starten: %2")
                         .arg(nativePath(program), QStringLiteral("das Programm fehlt oder lässt "
                                                                  "sich nicht ausführen"))};
    }
    if (!pagefind.waitForFinished(kPagefindTimeoutMs)) {
        pagefind.kill();
        // Waits until the killed process is really gone, so that it no longer writes into the
        // folder when the caller gives up on it.
        pagefind.waitForFinished();
        return Error{QStringLiteral("Pagefind hat den Suchindex nach zehn Minuten nicht fertig "
                                    "gestellt und wurde beendet.")};
    }
    // A crash is asked about as well as the exit code, which means nothing after one.
    if (pagefind.exitStatus() != QProcess::NormalExit || pagefind.exitCode() != 0) {
        // Error output first, then the normal output. The message takes only the last 2000
        // characters, so a long log doesn't flood it.
        const QString said = QString::fromLocal8Bit(pagefind.readAllStandardError() +
                                                    pagefind.readAllStandardOutput())
                                 .trimmed();
        return Error{QStringLiteral("Pagefind konnte den Suchindex nicht anlegen (Exit-Status "
                                    "%1): %2")
                         .arg(QString::number(pagefind.exitCode()), said.right(2000))};
    }
    return {};
}

} // namespace

// Reduces a text to a to z and 0 to 9, as file names need it. The decomposition comes first, so
// that "Ü" leaves a "u" when its mark is dropped; "ß" doesn't decompose and is spelled out. "BÜ-7"
// gives "bu7" and "Maß 2" gives "mass2". A text with none of these characters gives an empty
// string, which callers must handle.
QString pageNamePart(const QString &text)
{
    QString name;
    for (QChar c : text.normalized(QString::NormalizationForm_KD).toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
        else if (c == u'ß')
            name += QStringLiteral("ss");
    }
    return name;
}

// Gives each entry a page name without suffix, in the order of the entries, made from its codes
// joined by hyphens, or "eintrag" if they leave nothing. taken holds the names already in use and
// gains the new ones, so no two pages share a name. With the bases "a", "a", "a-2" the first pass
// gives away "a" and "a-2"; the second finds "a-2" in use and names the middle entry "a-3".
QStringList entryPageNames(const std::vector<EntrySummary> &entries, QSet<QString> &taken)
{
    QStringList bases;
    for (const EntrySummary &e : entries) {
        QStringList parts;
        for (const QString &code : e.codes) {
            const QString part = pageNamePart(code);
            if (!part.isEmpty())
                parts.append(part);
        }
        bases.append(parts.isEmpty() ? QStringLiteral("eintrag") : parts.join(u'-'));
    }
    // The first entry of a name keeps it, before any later one is told apart by a number.
    QStringList names(bases.size());
    for (qsizetype i = 0; i < bases.size(); ++i) {
        if (!taken.contains(bases.at(i))) {
            names[i] = bases.at(i);
            taken.insert(bases.at(i));
        }
    }
    for (qsizetype i = 0; i < bases.size(); ++i) {
        for (int n = 2; names.at(i).isEmpty(); ++n) {
            const QString candidate = bases.at(i) + u'-' + QString::number(n);
            if (!taken.contains(candidate)) {
                names[i] = candidate;
                taken.insert(candidate);
            }
        }
    }
    return names;
}

// Looks in three places and takes the first hit: the environment variable, the packages in the
// source tree if the build names one, then the search path. The variable is taken as it stands,
// without a look at the file; set but empty, it turns the search off. An empty result means that
// there is no Pagefind.
QString pagefindProgram()
{
    if (qEnvironmentVariableIsSet("LUMAVERBUND_PAGEFIND"))
        return qEnvironmentVariable("LUMAVERBUND_PAGEFIND");
#ifdef LUVE_SOURCE_DIR
    // The binary of the platform's package runs without node.
    const QDir modules(QStringLiteral(LUVE_SOURCE_DIR "/node_modules"));
    const QDir platforms(modules.filePath(QStringLiteral("@pagefind")));
    // A missing folder gives an empty list, so a tree without the packages goes straight on to the
    // next place.
    for (const QString &platform : platforms.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const char *name : {"pagefind_extended", "pagefind"}) {
            const QFileInfo binary(
                platforms.filePath(platform + QStringLiteral("/bin/") + QLatin1StringView(name)));
            if (binary.isFile() && binary.isExecutable())
                return binary.absoluteFilePath();
        }
    }
    const QFileInfo wrapper(modules.filePath(QStringLiteral(".bin/pagefind")));
    if (wrapper.isExecutable())
        return wrapper.absoluteFilePath();
#endif
    return QStandardPaths::findExecutable(QStringLiteral("pagefind"));
}

// Writes the whole site or returns the first error. Everything goes into the staging folder, and
// target.commit() at the end is the only step that puts it in place, so an early return leaves the
// earlier site as it was. Things the site can do without, such as a logo or the search, add a
// notice instead of failing.
Result<void> writeSite(const Compilation &compilation, const QString &out,
                       const CompileOptions &options, QStringList &notices)
{
    // Checked before the lock, which puts a file into the folder, and again under it.
    if (Result<void> checked = checkSiteFolder(out); !checked)
        return checked;
    OutputFolder target(out);
    if (Result<void> locked = target.lock(); !locked)
        return locked;
    if (Result<void> checked = checkSiteFolder(out); !checked)
        return checked;
    if (Result<void> staged = target.stage(); !staged)
        return staged;
    const QDir folder(target.stagingPath());
    const QString pagefind = pagefindProgram();

    // The names of the fixed pages, without suffix, are reserved before any others are given out.
    // An entry whose code gives "index" becomes "index-2" and doesn't overwrite the contents page.
    QSet<QString> taken = {QStringLiteral("index"), QStringLiteral("personen"),
                           QStringLiteral("stichworte"), QStringLiteral("suche"),
                           QStringLiteral("stil")};
    Site site{.compilation = compilation, .options = options, .search = !pagefind.isEmpty()};
    // Departments get their names before the entries, so in a clash the entry gets the number. The
    // code "05" gives "fachbereich-05.html", and a second department with the same code
    // "fachbereich-05-2.html".
    for (const DepartmentGroup &department : compilation.departments()) {
        const QString part = pageNamePart(department.code);
        QString name = QStringLiteral("fachbereich") + (part.isEmpty() ? QString() : u'-' + part);
        for (int n = 2; taken.contains(name); ++n)
            name = QStringLiteral("fachbereich-%1-%2").arg(part, QString::number(n));
        taken.insert(name);
        site.departmentPages.append(name + QStringLiteral(".html"));
    }
    for (const QString &name : entryPageNames(compilation.entries(), taken))
        site.entryPages.append(name + QStringLiteral(".html"));

    // A message names the page where the user will look for it, not in the staging folder.
    const QString staging = nativePath(target.stagingPath());
    const QString shownFolder = nativePath(target.path());
    auto writeBytes = [&](const QString &name, const QByteArray &bytes) -> Result<void> {
        Result<void> written = writeSiteFile(folder, name, bytes);
        if (!written)
            return Error{QString(written.error()).replace(staging, shownFolder)};
        return written;
    };
    // For text: drops what XML doesn't allow and encodes as UTF-8, which the pages declare. Images
    // go through writeBytes, as this step would damage them.
    auto write = [&](const QString &name, const QString &text) -> Result<void> {
        return writeBytes(name, xmlSafeText(text).toUtf8());
    };

    // The university's logo, and the favicon made of it or the program's own. A logo that
    // can't be used is left out, and said.
    std::optional<Logo> logo;
    if (!options.office.logoPath.isEmpty()) {
        Result<Logo> read = readLogo(options.office.logoPath);
        if (read)
            logo = std::move(read.value());
        else
            notices.append(read.error() + QStringLiteral(" Die Web-Seiten zeigen kein Logo."));
    }
    QList<std::pair<QString, QByteArray>> images; // name, bytes
    QString icon;
    if (logo) {
        images.append({kLogoName + u'.' + logo->suffix(), logo->bytes});
        // An SVG scales to any size itself.
        images.append({kFaviconName + u'.' + logo->suffix(),
                       logo->svg ? logo->bytes : faviconOf(*logo)});
        icon = QStringLiteral("<link rel=\"icon\" href=\"%1.%2\" type=\"%3\"/>\n")
                   .arg(kFaviconName, logo->suffix(), logo->mediaType());
    } else {
        // The program's icon is built in as a resource. If it can't be opened the build itself is
        // at fault, so this is an error and not a notice.
        QFile programIcon(QStringLiteral(":/site/lumaverbund.png"));
        if (!programIcon.open(QIODevice::ReadOnly))
            return Error{QStringLiteral("Das Programm-Symbol für die Web-Seiten fehlt.")};
        images.append({kFaviconName + QStringLiteral(".png"), programIcon.readAll()});
        icon = QStringLiteral("<link rel=\"icon\" href=\"%1.png\" type=\"image/png\"/>\n")
                   .arg(kFaviconName);
    }
    site.icon = icon;
    site.university = universityHtml(options.office.universityName, logo);
    site.footer = footerHtml(options.office, notices);
    // The ids and their hashes must be complete before the first entry page is built, or its
    // persons and keywords would find no line to link to.
    site.personIds = lineIds(compilation.persons(), QStringLiteral("p-"), site.personIdByKey);
    site.keywordIds =
        lineIds(compilation.keywords(), QStringLiteral("s-"), site.keywordIdByKey);

    // The list for the manifest. A file added to the site below belongs here too. The search
    // folder isn't listed, since Pagefind chooses its files.
    QStringList names = {kIndexPage, kPersonsPage, kKeywordsPage, kStyleSheet};
    for (const auto &[name, bytes] : std::as_const(images))
        names.append(name);
    if (site.search)
        names += {kSearchPage, kSearchScript};
    names += site.departmentPages + site.entryPages;
    if (Result<void> r = write(kManifest, names.join(u'\n') + u'\n'); !r)
        return r;

    // The entries' rules come after the site's own, so they win where both set the same property
    // with equal weight.
    const QString style = QString::fromLatin1(kStyle) + entryStyle();
    if (Result<void> r = write(kStyleSheet, style); !r)
        return r;
    for (const auto &[name, bytes] : std::as_const(images)) {
        if (Result<void> r = writeBytes(name, bytes); !r)
            return r;
    }
    if (Result<void> r = write(kIndexPage, indexPage(site)); !r)
        return r;
    for (int d = 0; d < compilation.departments().size(); ++d) {
        if (Result<void> r = write(site.departmentPages.at(d), departmentPage(site, d)); !r)
            return r;
    }
    const int count = int(compilation.entries().size());
    for (int i = 0; i < count; ++i) {
        // The full record is read for one entry at a time and dropped after its page; the other
        // pages manage with the summaries. A record that can't be read ends the compile, because a
        // page missing from the site would leave dead links.
        Result<ProjectRecord> record = compilation.record(i);
        if (!record)
            return Error{record.error()};
        if (Result<void> r = write(site.entryPages.at(i), entryPage(site, i, record.value())); !r)
            return r;
        // Reported after the page is written, so the last call has both numbers equal.
        if (options.progress)
            options.progress(i + 1, count);
    }
    if (Result<void> r = write(
            kPersonsPage, indexPage(site, kPersonsPage, kPersonIndexTitle, compilation.persons(),
                                       site.personIds));
        !r)
        return r;
    if (Result<void> r = write(kKeywordsPage, indexPage(site, kKeywordsPage, kKeywordIndexTitle,
                                                        compilation.keywords(), site.keywordIds));
        !r)
        return r;

    if (site.search) {
        if (Result<void> r = write(kSearchPage, searchPage(site)); !r)
            return r;
        if (Result<void> r = write(kSearchScript, QString::fromLatin1(kSearchScriptText)); !r)
            return r;
        // On the staging folder: the search index is part of what is swapped in.
        if (Result<void> r = runPagefind(pagefind, folder); !r)
            return r;
    } else {
        // No program at all is only worth a notice. A program that was found but fails ends the
        // compile above, since the pages already link to the search.
        notices.append(QStringLiteral("Pagefind ist nicht installiert; die Web-Seiten haben "
                                      "keine Suche. „sh tools/install-deps.sh“ installiert es."));
    }
    // Comes last, when the pages and the search index are complete.
    return target.commit();
}

} // namespace luve
