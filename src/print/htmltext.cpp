// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/htmltext.h"

#include "document/checks.h"
#include "document/doi.h"
#include "markup/entities.h"
#include "print/compilation.h"

#include <QStringList>

namespace luve {

namespace {

// Builds the HTML body of one report entry, to stand below a heading the caller writes.
// entryBodyHtml takes the record in a fixed order and collects each list apart, so that a list's
// heading appears just when a row was kept. Text from the record passes through htmlEscaped on its
// way out, directly or by way of linked, doiLinkedHtml and descriptionHtml, while tags are
// literals. No state is kept between calls. entryStyle selects class names written here, so the
// two must change together.
QString heading(int level, const QString &text)
{
    // Both values go in with one arg call, which fills the places in a single pass; with chained
    // calls a "%2" inside the text would itself be replaced.
    return QStringLiteral("<h%1 class=\"teil\">%2</h%1>\n")
        .arg(QString::number(level), htmlEscaped(text));
}

// The text escaped, a link around it where there is an address.
QString linked(const QString &address, const QString &text)
{
    if (address.isEmpty())
        return htmlEscaped(text);
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(htmlEscaped(address), htmlEscaped(text));
}

} // namespace

QString doiLinkedHtml(QStringView text)
{
    QString html;
    for (;;) {
        const DoiInText doi = findDoi(text);
        if (doi.doi.isEmpty())
            break;
        // The offsets count from the start of the remaining view, not of the whole text. The link
        // shows the characters as written, while its address comes from doi.doi.
        html += htmlEscaped(text.first(doi.start)) +
                linked(doiAddress(doi.doi), text.sliced(doi.start, doi.length).toString());
        // Moves past the match: with start 4 and length 10 the next search begins at character 14.
        // The loop ends because each match shortens the view.
        text = text.sliced(doi.start + doi.length);
    }
    return html + htmlEscaped(text);
}

// Looks at each source character once, so the ampersand of an inserted "&lt;" stays as it is.
// Escaping a text twice would show: "<" would end as "&amp;lt;".
QString htmlEscaped(QStringView text)
{
    QString out;
    // An eighth more than the text leaves room for some entities: 80 characters reserve 90. A
    // longer result merely reallocates.
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += isUndisplayable(c) ? QChar(QChar::ReplacementCharacter) : c;
            break;
        }
    }
    return out;
}

// Keeps one paragraph open throughout: a break closes it and opens the next, and the end closes or
// removes the last. "a", CR LF, CR LF, "b" first gives three paragraphs, the middle one empty, and
// the cleanup leaves two. An empty description gives an empty string.
QString descriptionHtml(const Description &description)
{
    QString html = QStringLiteral("<p>");
    auto closeParagraph = [&] { html += QStringLiteral("</p>\n<p>"); };
    for (const Run &run : description.runs()) {
        QString open;
        QString close;
        // The run's colour carries its raised or lowered position; the colour itself is not
        // written out.
        const ScriptLevel level = scriptLevel(run.attrs.color);
        if (run.attrs.bold) {
            open += QStringLiteral("<b>");
            // Closing tags are prepended so that they nest: bold and italic give "<b><i>" before
            // the text and "</i></b>" after it.
            close.prepend(QStringLiteral("</b>"));
        }
        if (run.attrs.italic) {
            open += QStringLiteral("<i>");
            close.prepend(QStringLiteral("</i>"));
        }
        if (level == ScriptLevel::Superscript) {
            open += QStringLiteral("<sup>");
            close.prepend(QStringLiteral("</sup>"));
        } else if (level == ScriptLevel::Subscript) {
            open += QStringLiteral("<sub>");
            close.prepend(QStringLiteral("</sub>"));
        }
        // Paragraph breaks split a run; each piece gets its own tags.
        const QStringView text(run.text);
        qsizetype start = 0;
        auto flush = [&](qsizetype end) {
            // An empty stretch writes no tags either. A blank line inside a bold run thus stays a
            // bare "<p></p>", which the cleanup at the end can match.
            if (end <= start)
                return;
            QString piece;
            for (QChar c : text.sliced(start, end - start)) {
                // Letters are exchanged before escaping; one without a Greek counterpart stays as
                // it is.
                if (run.attrs.isGreek()) {
                    if (const std::optional<QChar> greek = entities::unicodeGreekFor(c)) {
                        piece += *greek;
                        continue;
                    }
                }
                piece += c;
            }
            html += open + htmlEscaped(piece) + close;
        };
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'\r' || text[i] == u'\n') {
                flush(i);
                // CR LF counts as one break. If the pair is divided between two runs it counts as
                // two, and the empty paragraph between them is removed below.
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                closeParagraph();
                start = i + 1;
            }
        }
        flush(text.size());
    }
    // A final break, or no text at all, leaves a "<p>" open, whose three characters are cut off.
    // Text can't be mistaken for it, since its "<" is escaped.
    if (html.endsWith(QStringLiteral("<p>")))
        html.chop(3);
    else
        html += QStringLiteral("</p>\n");
    // Empty paragraphs of blank lines carry nothing on a web page.
    html.replace(QStringLiteral("<p></p>\n"), QString());
    return html;
}

QString entryBodyHtml(const ProjectRecord &r, int headingLevel, const EntryLinks &links)
{
    QString html = QStringLiteral("<p class=\"angaben\">");
    QStringList fields;
    for (const auto &[label, value] : entryFields(r)) {
        fields.append(QStringLiteral("<span class=\"feld\">%1:</span> %2")
                          .arg(htmlEscaped(label), htmlEscaped(value)));
    }
    html += fields.join(QStringLiteral(" · ")) + QStringLiteral("</p>\n");
    html += QStringLiteral("<div class=\"beschreibung\">\n") +
            descriptionHtml(publishedDescription(r.rtftext)) + QStringLiteral("</div>\n");

    QString keywords;
    for (const QString &keyword : r.Register) {
        if (keyword.trimmed().isEmpty())
            continue;
        // The same simplified text is shown and handed to links.keyword: "  Gas   phase " becomes
        // "Gas phase" for both.
        const QString text = keyword.simplified();
        keywords += QStringLiteral("<li>%1</li>\n")
                        .arg(linked(links.keyword ? links.keyword(text) : QString(), text));
    }
    if (!keywords.isEmpty()) {
        html += heading(headingLevel, kKeywordsTitle) +
                QStringLiteral("<ul class=\"stichworte\">\n") + keywords +
                QStringLiteral("</ul>\n");
    }

    QString scientists;
    // Row 0 is passed over, here and in the publications; a grid with just that row gives neither
    // list nor heading.
    for (int row = 1; row < r.wissenschaftler.rowCount(); ++row) {
        const QString line = scientistLine(r.wissenschaftler, row);
        if (line.isEmpty())
            continue;
        // The surname is in column 2 and the first name in column 1, so the cells are passed in
        // reverse. Calling an empty std::function would throw, hence the test.
        const QString address =
            links.person ? links.person(r.wissenschaftler.cell(2, row), r.wissenschaftler.cell(1, row))
                         : QString();
        scientists += QStringLiteral("<li>%1</li>\n").arg(linked(address, line));
    }
    if (!scientists.isEmpty()) {
        html += heading(headingLevel, kScientistsTitle) + QStringLiteral("<ul>\n") + scientists +
                QStringLiteral("</ul>\n");
    }

    QString publications;
    for (int row = 1; row < r.veroeffentlichungen.rowCount(); ++row) {
        const auto [authors, title] = publication(r.veroeffentlichungen, row);
        if (authors.isEmpty() && title.isEmpty())
            continue;
        // The colon stands just between two non-empty parts: "Meyer" and "Gas" show as "Meyer:
        // Gas", a lone title as "Gas".
        const QString separator =
            authors.isEmpty() || title.isEmpty() ? QString() : QStringLiteral(": ");
        publications += QStringLiteral("<li><span class=\"autoren\">%1</span>%2%3</li>\n")
                            .arg(doiLinkedHtml(authors), separator, doiLinkedHtml(title));
    }
    if (!publications.isEmpty()) {
        html += heading(headingLevel, kPublicationsTitle) +
                QStringLiteral("<ul class=\"publikationen\">\n") + publications +
                QStringLiteral("</ul>\n");
    }
    return html;
}

QString entryStyle()
{
    // The dot belongs to a keyword that follows another, so three keywords get two dots. In
    // publications the negative indent cancels the padding for the first line, and further lines
    // hang by 2em.
    return QStringLiteral(R"(
.angaben { font-size: 0.95em; margin: 0.3em 0 0.8em; }
.angaben .feld { font-weight: bold; }
.beschreibung p { margin: 0 0 0.6em; }
ul.stichworte, ul.publikationen { list-style: none; padding-left: 0; }
ul.stichworte li { display: inline; }
ul.stichworte li + li::before { content: " · "; }
ul.publikationen li { padding-left: 2em; text-indent: -2em; margin-bottom: 0.25em; }
.autoren { font-style: italic; }
)");
}

} // namespace luve
