// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A publication as a reference manager or a DOI describes it, reduced to what one row of the
// publications grid shows.

#include <QList>
#include <QString>
#include <QStringList>

namespace luve {

// The kinds the row patterns tell apart; every reader maps its own types onto these.
enum class ReferenceKind { Article, Book, Chapter, ConferencePaper, Thesis, Report, Other };

struct PersonName
{
    QString family;  // with its particle: "van der Berg"
    QString given;   // as written; the row shows initials
    QString suffix;  // "Jr."
    QString literal; // a body such as "Deutsche Forschungsgemeinschaft", shown as it stands
};

struct Reference
{
    ReferenceKind kind = ReferenceKind::Other;
    QList<PersonName> authors;
    bool moreAuthors = false; // "and others"
    QList<PersonName> editors;
    bool moreEditors = false;
    QString title;     // with its subtitle: "Titel: Untertitel"
    QString container; // journal, book or proceedings, with its subtitle
    QString volume;
    QString issue;
    QString pages; // "12–19", with an en dash
    QString year;
    QString publisher; // also how a @misc says it was published ("Vortrag, DPG-Tagung")
    QString place;
    QString edition;      // as the source gives it ("2", "2nd", "second"); shown as "2. Aufl."
    QString series;       // the series a book appeared in
    QString seriesNumber; // its number there
    QString school;       // the university of a thesis, the institution of a report
    QString thesisKind;   // "Dissertation", "Masterarbeit"
    QString reportKind;   // "Forschungsbericht"
    QString number;       // a report's number
    QString doi;          // as normalizedDoi gives it, or the source's text where that is none
};

// The two cells of a row of the publications grid: authors, and "Titel, Erscheinungsort, Jahr".
QStringList referenceRow(const Reference &reference);

// "Müller, H.-P.; van der Berg, J. u. a."; editors with "(Hrsg.)" where there are no authors.
QString authorsCell(const Reference &reference);

// The patterns of the second cell, one line per kind, as the README shows them.
QStringList rowPatternTable();

// Years are the four digits a date starts with, whatever the source wrote around them.
QString yearOf(QStringView date);

// A page range with the en dash the row shows: "12--19", "12-19" → "12–19".
QString pageRange(const QString &pages);

// A title and its subtitle as one: "Titel: Untertitel", or "Wozu? Untertitel" where the title
// ends with a mark of its own.
QString withSubtitle(const QString &title, const QString &subtitle);

// An edition as the row shows it: "2", "2.", "2nd" and "second" are "2. Aufl."; any other
// text ("2., überarb. Aufl.") stands as given.
QString editionText(const QString &edition);

} // namespace luve
