// SPDX-License-Identifier: GPL-3.0-or-later
// RIS. Debian's bibutils reads it too, but only into its own MODS-shaped field lists with
// their own tag names and messages on stderr; mapping those back is more code than reading
// the lines, which are "TAG  - value".

#include "references/readers.h"

#include <QHash>

#include <optional>

namespace luve {

namespace {

// The lookup ignores case and surrounding blanks, so "jour " finds JOUR. That works only while the
// table's keys are upper case. A type not in the table becomes Other, so an unknown or empty type
// never rejects an entry.
ReferenceKind risKind(QStringView type)
{
    static const QHash<QString, ReferenceKind> kinds = {
        {QStringLiteral("JOUR"), ReferenceKind::Article},
        {QStringLiteral("JFULL"), ReferenceKind::Article},
        {QStringLiteral("EJOUR"), ReferenceKind::Article},
        {QStringLiteral("MGZN"), ReferenceKind::Article},
        {QStringLiteral("NEWS"), ReferenceKind::Article},
        {QStringLiteral("BOOK"), ReferenceKind::Book},
        {QStringLiteral("EBOOK"), ReferenceKind::Book},
        {QStringLiteral("EDBOOK"), ReferenceKind::Book},
        {QStringLiteral("CHAP"), ReferenceKind::Chapter},
        {QStringLiteral("ECHAP"), ReferenceKind::Chapter},
        {QStringLiteral("CONF"), ReferenceKind::ConferencePaper},
        {QStringLiteral("CPAPER"), ReferenceKind::ConferencePaper},
        {QStringLiteral("THES"), ReferenceKind::Thesis},
        {QStringLiteral("RPRT"), ReferenceKind::Report},
    };
    return kinds.value(type.trimmed().toString().toUpper(), ReferenceKind::Other);
}

// "Müller, Hans" or "Müller, H., Jr."; a name without a comma is a body's or stands as given.
PersonName risName(const QString &value)
{
    // The commas decide the shape: "Müller, H., Jr." fills family, given and suffix, while a value
    // without one goes whole into literal. An empty value also splits into one part and gives a
    // name with an empty literal.
    PersonName name;
    const QStringList parts = value.split(u',');
    if (parts.size() == 1) {
        name.literal = value.simplified();
        return name;
    }
    name.family = parts.at(0).simplified();
    name.given = parts.at(1).simplified();
    // Whatever follows the second comma is joined with blanks, so nothing of the name is lost: "A,
    // B, C, D" gets the suffix "C D".
    if (parts.size() >= 3)
        name.suffix = parts.mid(2).join(u' ').simplified();
    return name;
}

// A tag line: two letters or a letter and a digit, two blanks, a dash. Managers differ in the
// blanks; the dash decides.
bool tagLine(QStringView line, QStringView *tag, QStringView *value)
{
    // Five characters is the length of a bare "ER  -", the tag line without a value.
    if (line.size() < 5 || !line.at(0).isUpper() || !(line.at(1).isUpper() || line.at(1).isDigit()))
        return false;
    qsizetype i = 2;
    while (i < line.size() && line.at(i) == u' ')
        ++i;
    // At least one blank must separate tag and dash. In "DNA - repair" the third character is a
    // letter, so i stays 2 and the line counts as text.
    if (i == 2 || i >= line.size() || line.at(i) != u'-')
        return false;
    *tag = line.first(2);
    *value = line.mid(i + 1).trimmed();
    return true;
}

} // namespace

// Reads line by line: TY opens an entry, the other tags fill either it or the scratch strings
// below, and finish turns both into one Reference. Values whose place depends on the kind or on
// other tags wait in the scratch strings, because RIS tags may come in any order.
Result<QList<Reference>> readRis(QStringView text)
{
    QList<Reference> references;
    std::optional<Reference> current;
    QString startPage, endPage, journalFull, journalAbbrev, secondaryTitle, bookTitle, journal;
    QString typeOfWork, volume, issue, miscNumber;
    int lineNumber = 0;
    QString *continued = nullptr; // a wrapped value goes on in lines without a tag
    // Needs an open entry, since it dereferences current; both ER and a following TY, as well as
    // the end of the text, lead here. The scratch strings serve every entry in turn, so a new one
    // must also be cleared here, or its value would leak into the next entry.
    auto finish = [&]() {
        Reference r = std::move(*current);
        // The order is the preference: the first name that isn't blank wins, with the abbreviated
        // journal title last.
        for (const QString *c :
             {&secondaryTitle, &bookTitle, &journalFull, &journal, &journalAbbrev}) {
            if (r.container.isEmpty())
                r.container = c->simplified();
        }
        r.volume = volume;
        r.issue = issue;
        if (r.kind == ReferenceKind::Report) {
            // Managers put a report's number in VL, IS or M1; its kind is the type of work.
            for (const QString *n : {&volume, &issue, &miscNumber}) {
                if (r.number.isEmpty())
                    r.number = n->simplified();
            }
            // One of these may just have become the report's number, so neither may stay behind as
            // volume or issue.
            r.volume.clear();
            r.issue.clear();
            r.reportKind = typeOfWork.simplified();
        }
        // Two different pages make a range, "12" and "19" giving "12–19"; equal pages or a single
        // one stand alone. A whole range written in SP, such as "12-19", gets its dash from
        // pageRange.
        r.pages = startPage.isEmpty() || endPage.isEmpty() || startPage == endPage
                      ? (startPage.isEmpty() ? endPage : startPage)
                      : startPage + QStringLiteral("–") + endPage;
        r.pages = pageRange(r.pages);
        // RIS has the one tag PB for both roles, so for these kinds its value moves to school.
        if (r.kind == ReferenceKind::Thesis || r.kind == ReferenceKind::Report) {
            r.school = r.publisher;
            r.publisher.clear();
        }
        if (r.kind == ReferenceKind::Thesis && typeOfWork.contains(u"master", Qt::CaseInsensitive))
            r.thesisKind = QStringLiteral("Masterarbeit");
        r.year = r.year.isEmpty() ? QString() : yearOf(r.year);
        references.append(std::move(r));
        // With no entry open, lines between ER and the next TY are skipped.
        current.reset();
        startPage.clear();
        endPage.clear();
        journalFull.clear();
        journalAbbrev.clear();
        secondaryTitle.clear();
        bookTitle.clear();
        journal.clear();
        typeOfWork.clear();
        volume.clear();
        issue.clear();
        miscNumber.clear();
        // The pointer may aim into the entry just moved away, so it must not outlive it.
        continued = nullptr;
    };
    qsizetype pos = 0;
    // A last line without a newline is still read: end becomes the text's size, and pos then
    // passes it and ends the loop.
    while (pos <= text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        if (end < 0)
            end = text.size();
        QStringView line = text.mid(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A byte order mark would otherwise be the line's first character and hide the first TY
        // from tagLine.
        if (lineNumber == 1 && line.startsWith(QChar(0xFEFF)))
            line = line.mid(1);
        QStringView tag, value;
        if (!tagLine(line, &tag, &value)) {
            // "TI  - A long" followed by "title" becomes "A long title". Blank lines are skipped
            // without ending the value.
            if (continued && !line.trimmed().isEmpty())
                *continued += u' ' + line.trimmed().toString();
            continue;
        }
        if (tag == u"TY") {
            // A manager that forgets "ER" still starts each entry with "TY".
            if (current)
                finish();
            current = Reference();
            current->kind = risKind(value);
            continue;
        }
        if (!current) {
            // Lines outside an entry: some managers put a header before the first one.
            continue;
        }
        if (tag == u"ER") {
            finish();
            continue;
        }
        Reference &r = *current;
        const QString v = value.toString();
        // Every tag ends the value before it, even a tag not handled below. Wrapped lines of an
        // ignored tag, a repeated field or a name are therefore dropped rather than added to the
        // wrong field.
        continued = nullptr;
        // The first value that isn't empty wins, so with PY and DA both present the earlier line
        // gives the year.
        auto keepFirst = [&](QString &field) {
            if (field.isEmpty()) {
                field = v;
                continued = &field;
            }
        };
        // Names repeat, one per line, so they are appended in file order instead of going through
        // keepFirst.
        if (tag == u"AU" || tag == u"A1")
            r.authors.append(risName(v));
        else if (tag == u"A2" || tag == u"ED")
            r.editors.append(risName(v));
        else if (tag == u"TI" || tag == u"T1")
            keepFirst(r.title);
        else if (tag == u"T2")
            keepFirst(secondaryTitle);
        else if (tag == u"JF")
            keepFirst(journalFull);
        else if (tag == u"JO")
            keepFirst(journal);
        else if (tag == u"JA")
            keepFirst(journalAbbrev);
        else if (tag == u"BT")
            keepFirst(bookTitle);
        else if (tag == u"T3")
            keepFirst(r.series);
        else if (tag == u"ET")
            keepFirst(r.edition);
        else if (tag == u"M3")
            keepFirst(typeOfWork);
        else if (tag == u"M1")
            keepFirst(miscNumber);
        else if (tag == u"VL")
            keepFirst(volume);
        else if (tag == u"IS")
            keepFirst(issue);
        else if (tag == u"SP")
            keepFirst(startPage);
        else if (tag == u"EP")
            keepFirst(endPage);
        else if (tag == u"PY" || tag == u"Y1" || tag == u"DA")
            keepFirst(r.year);
        else if (tag == u"PB")
            keepFirst(r.publisher);
        else if (tag == u"CY")
            keepFirst(r.place);
        else if (tag == u"DO")
            keepFirst(r.doi);
        else if (tag == u"UR" && r.doi.isEmpty())
            r.doi = normalizedDoi(v);
    }
    if (current)
        finish();
    // Each TY yields a reference, even one without further tags, so an empty list means that no TY
    // line was found.
    if (references.isEmpty())
        return Error{QStringLiteral("Die RIS-Daten enthalten keinen Eintrag (keine Zeile „TY  - "
                                    "…“).")};
    // This waits until all lines are read because wrapped lines may still extend a title or DOI.
    // Text that normalizedDoi returns nothing for is kept as it was.
    for (Reference &r : references) {
        r.title = r.title.simplified();
        const QString doi = normalizedDoi(r.doi);
        if (!doi.isEmpty())
            r.doi = doi;
    }
    return references;
}

} // namespace luve
