// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLineEdit;
class QWidget;

namespace luve {

// The page "Projekt": the four codes that identify the project.
struct ProjectPage
{
    QLineEdit *fbnr;
    QLineEdit *instkenn;
    QLineEdit *abkenn;
    QLineEdit *laufnr;
};

ProjectPage buildProjectPage(QWidget *page);

} // namespace luve
