// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QWidget;

namespace luve {

class DescriptionEdit;

// The page "Projektbeschreibung": the project's name, its formatted description with the
// formatting buttons, the funding body and the subject index keywords.
struct DescriptionPage
{
    QLineEdit *Name;
    DescriptionEdit *rtftext;
    QComboBox *drittmittel;
    QPlainTextEdit *Register;
};

// formatMenu receives an item for each formatting button, with the button's key.
DescriptionPage buildDescriptionPage(QWidget *page, QMenu *formatMenu);

} // namespace luve
