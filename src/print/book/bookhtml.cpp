// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/book/bookhtml.h"

#include "base/outputfile.h"
#include "base/xmltext.h"
#include "print/htmltext.h"

#include <QIODevice>

namespace luve {

namespace {

// Writes a whole compilation as one HTML page: the title, a contents list, the entries under their
// groups, and the two indexes. The contents and the main part walk the same groups with the same
// loop indices, and links and targets take their ids from the same small functions, which is what
// makes them meet. Headings come from the summaries held in memory, while a full record is fetched
// only when its article is due. The text goes out piece by piece, and commit() at the end decides
// whether it all succeeded.
const char *const kStyle = R"(
body { font-family: "DejaVu Serif", Georgia, serif; max-width: 48em; margin: 2em auto;
       padding: 0 1em; line-height: 1.45; color: #111; background: #fff; }
header.titel { text-align: center; margin: 4em 0; }
h1 { font-size: 2.2em; }
h2.fachbereich { border-bottom: 2px solid #444; margin-top: 2.5em; }
article { margin-top: 2em; }
article h3, article h4 { margin-bottom: 0.2em; }
article h4.teil, article h5.teil { font-size: 1em; margin: 0.8em 0 0.2em; }
nav ol, nav ul { padding-left: 1.5em; }
a { color: #0645ad; }
@media print { a { color: inherit; text-decoration: none; } h2.fachbereich { break-before: page; }
  article h3, article h4 { break-after: avoid; } }
)";

QString entryId(int index)
{
    // Indices count from 0 and ids from 1, so entry 0 becomes "eintrag-1".
    return QStringLiteral("eintrag-%1").arg(index + 1);
}

QString departmentId(int index)
{
    return QStringLiteral("fachbereich-%1").arg(index + 1);
}

QString instituteId(int department, int institute)
{
    // Institutes are counted anew in each department, so the id needs both numbers: the first
    // institute of the second department is "institut-2-1".
    return QStringLiteral("institut-%1-%2").arg(QString::number(department + 1), QString::number(institute + 1));
}

QString link(const QString &id, const QString &text)
{
    // Escapes the text but not the id, so callers pass the text raw and an id that needs no
    // escaping. Both go into one arg() call, which leaves a "%1" inside the text alone; chained
    // calls would replace it.
    return QStringLiteral("<a href=\"#%1\">%2</a>").arg(id, htmlEscaped(text));
}

QString indexHtml(const QString &id, const QString &title, const QList<IndexLine> &lines,
                  const std::vector<EntrySummary> &entries)
{
    // The title goes in unescaped, unlike the headings of the lines, so it must be fit for HTML as
    // it stands.
    QString html = QStringLiteral("<section id=\"%1\">\n<h2>%2</h2>\n<dl>\n").arg(id, title);
    for (const IndexLine &line : lines) {
        QStringList refs;
        for (int i : line.entries)
            refs.append(link(entryId(i), entries[size_t(i)].label()));
        html += QStringLiteral("<dt>%1</dt><dd>%2</dd>\n")
                    .arg(htmlEscaped(line.heading), refs.join(QStringLiteral(", ")));
    }
    html += QStringLiteral("</dl>\n</section>\n");
    return html;
}

} // namespace

Result<void> writeBookHtml(const Compilation &compilation, const QString &out,
                           const CompileOptions &options)
{
    const std::vector<EntrySummary> &entries = compilation.entries();
    OutputFile file(out, QStringLiteral("Die HTML-Datei"));
    if (Result<void> opened = file.open(); !opened)
        return opened;
    // A failed write is kept by the device and reported by commit().
    QIODevice &device = file.device();
    auto write = [&device](const QString &text) { device.write(xmlSafeText(text).toUtf8()); };

    write(
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                       "<title>%1</title>\n<style>")
            .arg(htmlEscaped(options.title)));
    // The style sheet is written without escaping, since a browser reads no entities inside a
    // style element. It also stays out of arg(), so a percent sign followed by a digit in it would
    // do no harm.
    write(QString::fromLatin1(kStyle) + entryStyle());
    write(QStringLiteral("</style>\n</head>\n<body>\n<header class=\"titel\">\n<h1>%1</h1>\n")
              .arg(htmlEscaped(options.title)));
    if (!options.subtitle.isEmpty())
        write(
            QStringLiteral("<p class=\"untertitel\">%1</p>\n").arg(htmlEscaped(options.subtitle)));
    write(QStringLiteral("<p>%1</p>\n<p>%2</p>\n</header>\n")
              .arg(htmlEscaped(reportDate(options.date)), entriesText(int(entries.size()))));

    // The contents: each Fachbereich with its entries, those of a named Institut below it.
    write(QStringLiteral("<nav aria-labelledby=\"inhalt\">\n<h2 id=\"inhalt\">%1</h2>\n<ul>\n")
              .arg(kContentsTitle));
    const QList<DepartmentGroup> &departments = compilation.departments();
    for (int d = 0; d < departments.size(); ++d) {
        const DepartmentGroup &department = departments.at(d);
        write(QStringLiteral("<li>%1\n<ol>\n").arg(link(departmentId(d), department.heading())));
        for (int n = 0; n < department.institutes.size(); ++n) {
            const InstituteGroup &institute = department.institutes.at(n);
            const bool named = !institute.name.isEmpty();
            if (named) {
                write(
                    QStringLiteral("<li>%1\n<ol>\n").arg(link(instituteId(d, n), institute.name)));
            }
            // The range leaves out end. Entries of an unnamed institute go straight into the
            // department's list: with an unnamed group 0 to 2 and a named one 2 to 5, the list
            // shows two entries, then one item holding three.
            for (int i = institute.first; i < institute.end; ++i)
                write(QStringLiteral("<li>%1</li>\n")
                          .arg(link(entryId(i), entries[size_t(i)].heading())));
            if (named)
                write(QStringLiteral("</ol>\n</li>\n"));
        }
        write(QStringLiteral("</ol>\n</li>\n"));
    }
    // Both ids are repeated in the indexHtml calls at the end and have to be changed together with
    // them.
    write(QStringLiteral("<li>%1</li>\n<li>%2</li>\n</ul>\n</nav>\n<main>\n")
              .arg(link(QStringLiteral("personen"), kPersonIndexTitle),
                   link(QStringLiteral("stichworte"), kKeywordIndexTitle)));

    for (int d = 0; d < departments.size(); ++d) {
        const DepartmentGroup &department = departments.at(d);
        write(QStringLiteral("<section aria-labelledby=\"%1\">\n<h2 class=\"fachbereich\" "
                             "id=\"%1\">%2</h2>\n")
                  .arg(departmentId(d), htmlEscaped(department.heading())));
        for (int n = 0; n < department.institutes.size(); ++n) {
            const InstituteGroup &institute = department.institutes.at(n);
            const bool named = !institute.name.isEmpty();
            if (named)
                write(QStringLiteral("<h3 class=\"institut\" id=\"%1\">%2</h3>\n")
                          .arg(instituteId(d, n), htmlEscaped(institute.name)));
            // A named institute takes h3, so its entries move down to h4; otherwise they follow
            // the department's h2 directly as h3. The headings inside the entry get level + 1, so
            // no level is skipped.
            const int level = named ? 4 : 3;
            for (int i = institute.first; i < institute.end; ++i) {
                Result<ProjectRecord> record = compilation.record(i);
                // A record that can't be had ends the export here, before commit() is reached. It
                // is checked before its article is opened.
                if (!record)
                    return Error{record.error()};
                write(QStringLiteral("<article id=\"%1\">\n<h%2>%3</h%2>\n")
                          .arg(entryId(i), QString::number(level),
                               htmlEscaped(entries[size_t(i)].heading())));
                // This is markup already, so it must not be escaped again.
                write(entryBodyHtml(record.value(), level + 1));
                write(QStringLiteral("</article>\n"));
                // The callback is optional. i counts through the whole compilation and not within
                // the group, so i + 1 can be set against the total.
                if (options.progress)
                    options.progress(i + 1, int(entries.size()));
            }
        }
        write(QStringLiteral("</section>\n"));
    }
    write(QStringLiteral("</main>\n"));
    write(indexHtml(QStringLiteral("personen"), kPersonIndexTitle, compilation.persons(), entries));
    write(indexHtml(QStringLiteral("stichworte"), kKeywordIndexTitle, compilation.keywords(),
                    entries));
    write(QStringLiteral("</body>\n</html>\n"));

    // Must stay the last step, as the results of the single writes are not looked at above.
    return file.commit();
}

} // namespace luve
