#pragma once

// A publication as a reference manager or a DOI describes it, reduced to what one row of the
// publications grid shows.

#include <QList>
#include <QString>
#include <QStringList>

namespace luve {

// The kinds the row patterns tell apart; every reader maps its own types onto these.
enum class ReferenceKind { Article, Book, Chapter, ConferencePaper, Thesis, Other };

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
    QString title;
    QString container; // journal, book or proceedings
    QString volume;
    QString issue;
    QString pages; // "12–19", with an en dash
    QString year;
    QString publisher;
    QString place;
    QString school;     // the university of a thesis
    QString thesisKind; // "Dissertation", "Masterarbeit"
    QString doi;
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

} // namespace luve
