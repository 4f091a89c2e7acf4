// SPDX-License-Identifier: GPL-3.0-or-later
#include "references/gridimport.h"

#include "document/checks.h"
#include "document/grid.h"
#include "references/readers.h"

#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace luve {

namespace {

QString rowKey(const QString &authors, const QString &title)
{
    return normalizedText(authors) + QChar(0x1f) + normalizedText(title);
}

// The texts a row's second cell may begin with as its title, normalised: the cell up to each
// punctuation mark that ends a piece of the pattern (". ", ", ", ": ", " ("), and the whole.
QStringList titleCandidates(const QString &cell)
{
    QStringList candidates;
    const auto add = [&candidates](const QString &text) {
        const QString normalized = normalizedText(text);
        if (!normalized.isEmpty() && !candidates.contains(normalized))
            candidates.append(normalized);
    };
    // No title runs longer; a cell that holds a pasted page costs no more than a row.
    constexpr qsizetype kLongestTitle = 500;
    for (qsizetype i = 1; i < qMin(cell.size(), kLongestTitle); ++i) {
        const QChar c = cell.at(i);
        const bool endsPiece =
            QStringView(u".,:;").contains(c) && (i + 1 == cell.size() || cell.at(i + 1).isSpace());
        if (endsPiece || (c == u'(' && cell.at(i - 1).isSpace()))
            add(cell.left(i));
    }
    add(cell);
    return candidates;
}

// What the import knows of a row: its DOI and its words, to compare with references.
struct Known
{
    QString doi;       // normalised, empty without one
    QStringList words; // the second cell's, normalised
};

// The same work as a row whose title matched: the same DOI; or, where only one of them has a
// DOI or neither, the same year. Two DOIs that differ tell two works apart whatever their
// titles ("Editorial").
bool sameWork(const Known &row, const QString &doi, const QString &year)
{
    if (!doi.isEmpty() && !row.doi.isEmpty())
        return doi == row.doi;
    return !year.isEmpty() && row.words.contains(year);
}

} // namespace

QString PublicationImport::summary() const
{
    const int added = int(rows.size());
    QString text = added == 1 ? QStringLiteral("1 Veröffentlichung übernommen")
                              : QStringLiteral("%1 Veröffentlichungen übernommen").arg(added);
    if (skipped == 1)
        text += QStringLiteral(", 1 schon vorhandene übersprungen");
    else if (skipped > 1)
        text += QStringLiteral(", %1 schon vorhandene übersprungen").arg(skipped);
    if (empty == 1)
        text += QStringLiteral(", 1 Angabe ohne Autor und Titel übersprungen");
    else if (empty > 1)
        text += QStringLiteral(", %1 Angaben ohne Autor und Titel übersprungen").arg(empty);
    return text + u'.';
}

PublicationImport planPublicationImport(const Grid &publications,
                                        const QList<Reference> &references)
{
    QSet<QString> present;
    QSet<QString> dois;
    QList<Known> known;
    QMultiHash<QString, qsizetype> byTitle; // a title a row may begin with, and the row
    const auto remember = [&](const QString &cell, const QString &doi) {
        for (const QString &title : titleCandidates(cell))
            byTitle.insert(title, known.size());
        known.append({doi, normalizedText(cell).split(u' ')});
        if (!doi.isEmpty())
            dois.insert(doi);
    };
    for (int row = 1; row < publications.rowCount(); ++row) {
        if (publications.isRowEmpty(row))
            continue;
        const QString cell = publications.cell(1, row);
        present.insert(rowKey(publications.cell(0, row), cell));
        remember(cell, findDoi(cell).doi);
    }
    PublicationImport import;
    for (const Reference &reference : references) {
        QStringList row = referenceRow(reference);
        const QString key = rowKey(row.at(0), row.at(1));
        if (row.at(0).isEmpty() && reference.title.trimmed().isEmpty()) {
            ++import.empty;
            continue;
        }
        const QString doi = normalizedDoi(reference.doi);
        const QString year = yearOf(reference.year);
        bool seen = present.contains(key) || (!doi.isEmpty() && dois.contains(doi));
        const QString title = normalizedText(reference.title);
        if (!seen && !title.isEmpty()) {
            const QList<qsizetype> rows = byTitle.values(title);
            seen = std::any_of(rows.begin(), rows.end(), [&](qsizetype index) {
                return sameWork(known.at(index), doi, year);
            });
        }
        if (seen) {
            ++import.skipped;
            continue;
        }
        present.insert(key);
        remember(row.at(1), doi);
        import.rows.append(std::move(row));
    }
    return import;
}

} // namespace luve
