// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gridpages.h"

#include "document/projectrecord.h"
#include "ui/celltooltip.h"
#include "ui/pagelayout.h"
#include "ui/referenceimport.h"
#include "ui/stringgrid.h"
#include "ui/textmarks.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace luve {

namespace {

// The row commands in a row above the grid, then the page's own buttons; the grid takes the
// rest of the page and grows with the window.
GridPage buildGridPage(QWidget *page, StringGrid *grid, const QString &addName,
                       const QString &insertName, const QString &deleteName,
                       const std::function<QList<QPushButton *>()> &makeMore = {})
{
    QPushButton *add = makeButton(
        page, addName, QCoreApplication::translate("luve::GridPages", "&Hinzufügen"), true);
    QPushButton *insert = makeButton(
        page, insertName, QCoreApplication::translate("luve::GridPages", "&Einfügen"), true);
    QPushButton *remove = makeButton(
        page, deleteName, QCoreApplication::translate("luve::GridPages", "&Löschen"), true);
    // Made after the row commands, so that Tab reaches them after Löschen.
    const QList<QPushButton *> more = makeMore ? makeMore() : QList<QPushButton *>();
    auto *buttons = new QHBoxLayout;
    QWidget *previous = grid;
    for (QPushButton *button : QList<QPushButton *>{add, insert, remove} + more) {
        buttons->addWidget(button);
        QWidget::setTabOrder(previous, button);
        previous = button;
    }
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);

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
    return buildGridPage(page, grid, QStringLiteral("Hinzufuegen"), QStringLiteral("Einfuegen"),
                         QStringLiteral("Loeschen"));
}

GridPage buildPublicationPage(QWidget *page)
{
    auto *grid = new StringGrid(kPublicationColumns, page);
    grid->setObjectName(QStringLiteral("veroeffentlichungen"));
    grid->setColumnWidths({108, 416});
    grid->setAlwaysShowEditor(true);
    // The titles are prose and spell-checked; the authors are names.
    grid->setItemDelegate(new CellMarksDelegate(RecordField::veroeffentlichungen, {1}, grid));
    // References from a reference manager's file, a DOI or a person's ORCID record.
    // Each Alt letter once on the page and the menu bar: D is Datei's and O Format's, so DOI
    // takes the I and Importieren the P.
    QPushButton *import = nullptr;
    QPushButton *doi = nullptr;
    QPushButton *orcid = nullptr;
    GridPage built = buildGridPage(
        page, grid, QStringLiteral("hinzuver"), QStringLiteral("einfuever"),
        QStringLiteral("loeschver"), [&]() -> QList<QPushButton *> {
            import =
                makeButton(page, QStringLiteral("importver"),
                           QCoreApplication::translate("luve::GridPages", "Im&portieren..."), true);
            doi = makeButton(page, QStringLiteral("doiver"),
                             QCoreApplication::translate("luve::GridPages", "DO&I..."), true);
            orcid = makeButton(page, QStringLiteral("orcidver"),
                               QCoreApplication::translate("luve::GridPages", "O&RCID..."), true);
            return {import, doi, orcid};
        });
    built.importer = new ReferenceImporter(grid);
    QObject::connect(import, &QPushButton::clicked, built.importer, &ReferenceImporter::chooseFile);
    QObject::connect(doi, &QPushButton::clicked, built.importer, &ReferenceImporter::askForDoi);
    QObject::connect(orcid, &QPushButton::clicked, built.importer, &ReferenceImporter::askForOrcid);
    return built;
}

} // namespace luve
