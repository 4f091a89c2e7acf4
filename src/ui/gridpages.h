// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;
class QWidget;

namespace luve {

class ReferenceImporter;
class StringGrid;

// The pages "Beteiligte Wissenschaftler" and "Veröffentlichungen": a grid and its row
// commands Hinzufügen, Einfügen and Löschen, each working on the grid's selection; the
// publications also Importieren..., DOI... and ORCID....
struct GridPage
{
    StringGrid *grid;
    QPushButton *add;
    QPushButton *insert;
    QPushButton *remove;
    ReferenceImporter *importer = nullptr; // the publications page's Importieren, DOI, ORCID
};

GridPage buildScientistPage(QWidget *page);
GridPage buildPublicationPage(QWidget *page);

} // namespace luve
