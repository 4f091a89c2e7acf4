// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>
#include <QWidget>

class QToolButton;

namespace luve {

class DescriptionEdit;

// The Greek letters of the description, each shown with the Latin key that gives it in the
// face "Symbol" (q gives θ, c gives χ: not to be guessed). A click on a letter, or its key
// typed while the table has the focus, chooses it.
class GreekTable : public QWidget
{
    Q_OBJECT

public:
    explicit GreekTable(QWidget *parent = nullptr);

    // The Latin keys in the table's order: small letters, then capitals, each in the order of
    // the Greek alphabet.
    static QString keysInTableOrder();

signals:
    void letterChosen(QChar symbolLetter);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Puts the Greek letter for symbolLetter at the description's cursor, in place of the
// selection, with the attributes in force there and the face "Symbol". What is typed next
// keeps the face it had before.
void insertGreekLetter(DescriptionEdit *edit, QChar symbolLetter);

// The small button beside "Griechische Zeichen" that opens the table below it; a chosen
// letter goes into the description, which gets the focus back.
QToolButton *makeGreekTableButton(QWidget *parent, DescriptionEdit *edit);

} // namespace luve
