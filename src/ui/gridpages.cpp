// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gridpages.h"

#include "document/projectrecord.h"
#include "ui/celltooltip.h"
#include "ui/pagelayout.h"
#include "ui/referenceimport.h"
#include "ui/stringgrid.h"
#include "ui/textmarks.h"

#include <QPushButton>

namespace luve {

namespace {

GridPage buildGridPage(QWidget *page, StringGrid *grid, const QRect &gridRect,
                       const QString &addName, const QString &insertName, const QString &deleteName)
{
    auto *anchors = new Anchors(page, kPageDesignSize);
    anchors->place(grid, gridRect, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
    QPushButton *add = makeButton(page, addName, QStringLiteral("&Hinzufügen"), true);
    QPushButton *insert = makeButton(page, insertName, QStringLiteral("&Einfügen"), true);
    QPushButton *remove = makeButton(page, deleteName, QStringLiteral("&Löschen"), true);
    anchors->place(add, {8, 8, 75, 25});
    anchors->place(insert, {88, 8, 75, 25});
    anchors->place(remove, {168, 8, 75, 25});
    QWidget::setTabOrder(grid, add);
    QWidget::setTabOrder(add, insert);
    QWidget::setTabOrder(insert, remove);
    QObject::connect(add, &QPushButton::clicked, grid, &StringGrid::addRow);
    QObject::connect(insert, &QPushButton::clicked, grid, &StringGrid::insertRowAtSelection);
    QObject::connect(remove, &QPushButton::clicked, grid, &StringGrid::deleteRowAtSelection);
    new CellToolTip(grid);
    return {grid, add, insert, remove, nullptr};
}

} // namespace

GridPage buildScientistPage(QWidget *page)
{
    auto *grid = new StringGrid(kScientistColumns, page);
    grid->setObjectName(QStringLiteral("wissenschaftler"));
    grid->setColumnWidths({74, 136, 171, 132});
    // Every column is a name: marked, but not spell-checked.
    grid->setItemDelegate(new CellMarksDelegate(RecordField::wissenschaftler, {}, grid));
    return buildGridPage(page, grid, {8, 40, 731, 418}, QStringLiteral("Hinzufuegen"),
                         QStringLiteral("Einfuegen"), QStringLiteral("Loeschen"));
}

GridPage buildPublicationPage(QWidget *page)
{
    auto *grid = new StringGrid(kPublicationColumns, page);
    grid->setObjectName(QStringLiteral("veroeffentlichungen"));
    grid->setColumnWidths({108, 416});
    grid->setAlwaysShowEditor(true);
    // The titles are prose and spell-checked; the authors are names.
    grid->setItemDelegate(new CellMarksDelegate(RecordField::veroeffentlichungen, {1}, grid));
    GridPage built = buildGridPage(page, grid, {8, 40, 732, 426}, QStringLiteral("hinzuver"),
                                   QStringLiteral("einfuever"), QStringLiteral("loeschver"));
    // References from a reference manager's file, a DOI or a person's ORCID record.
    auto *anchors = new Anchors(page, kPageDesignSize);
    // Each Alt letter once on the page and the menu bar: D is Datei's and O Format's, so DOI
    // takes the I and Importieren the P.
    QPushButton *import =
        makeButton(page, QStringLiteral("importver"), QStringLiteral("Im&portieren..."), true);
    QPushButton *doi = makeButton(page, QStringLiteral("doiver"), QStringLiteral("DO&I..."), true);
    QPushButton *orcid =
        makeButton(page, QStringLiteral("orcidver"), QObject::tr("O&RCID..."), true);
    anchors->place(import, {248, 8, 95, 25});
    anchors->place(doi, {348, 8, 75, 25});
    anchors->place(orcid, {428, 8, 85, 25});
    QWidget::setTabOrder(built.remove, import);
    QWidget::setTabOrder(import, doi);
    QWidget::setTabOrder(doi, orcid);
    built.importer = new ReferenceImporter(grid);
    QObject::connect(import, &QPushButton::clicked, built.importer, &ReferenceImporter::chooseFile);
    QObject::connect(doi, &QPushButton::clicked, built.importer, &ReferenceImporter::askForDoi);
    QObject::connect(orcid, &QPushButton::clicked, built.importer, &ReferenceImporter::askForOrcid);
    return built;
}

} // namespace luve
