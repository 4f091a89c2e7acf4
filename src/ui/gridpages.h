#pragma once

class QPushButton;
class QWidget;

namespace luve {

class StringGrid;

// The pages "Beteiligte Wissenschaftler" and "Veröffentlichungen": a grid and its row
// commands Hinzufügen, Einfügen and Löschen, each working on the grid's selection.
struct GridPage
{
    StringGrid *grid;
    QPushButton *add;
    QPushButton *insert;
    QPushButton *remove;
};

GridPage buildScientistPage(QWidget *page);
GridPage buildPublicationPage(QWidget *page);

} // namespace luve
