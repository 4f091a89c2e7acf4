#include "references/gridimport.h"

#include "document/checks.h"
#include "document/grid.h"

#include <QSet>

namespace luve {

namespace {

QString rowKey(const QString &authors, const QString &title)
{
    return normalizedText(authors) + QChar(0x1f) + normalizedText(title);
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
    for (int row = 1; row < publications.rowCount(); ++row) {
        if (!publications.isRowEmpty(row))
            present.insert(rowKey(publications.cell(0, row), publications.cell(1, row)));
    }
    PublicationImport import;
    for (const Reference &reference : references) {
        QStringList row = referenceRow(reference);
        const QString key = rowKey(row.at(0), row.at(1));
        if (row.at(0).isEmpty() && reference.title.trimmed().isEmpty()) {
            ++import.empty;
            continue;
        }
        if (present.contains(key)) {
            ++import.skipped;
            continue;
        }
        present.insert(key);
        import.rows.append(std::move(row));
    }
    return import;
}

} // namespace luve
