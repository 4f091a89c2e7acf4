// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/greektable.h"

#include "markup/description.h"
#include "markup/entities.h"
#include "render/descriptionformat.h"
#include "ui/descriptionedit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace luve {

namespace {

// Offers the Greek letters as a table in a popup menu and writes the chosen one into the
// description. A letter travels as its Latin key: a click on a button and a typed key both end in
// letterChosen, and only insertGreekLetter turns the key into the Greek character. The same entity
// lookup gives the table its order, its captions and the inserted text, so the three agree.
// makeGreekTableButton ties button, menu, table and description together.
constexpr int kColumns = 13;

// A key without a Greek counterpart stands for itself, so the result is one character in either
// case.
QString greekFor(QChar key)
{
    return QString(entities::unicodeGreekFor(key).value_or(key));
}

} // namespace

// Small letters and capitals are sorted apart and then joined, so the capitals begin at index 26.
QString GreekTable::keysInTableOrder()
{
    QString small;
    QString capitals;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        small.append(QChar(c));
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        capitals.append(QChar(c));
    // Unicode lists the Greek letters in alphabetical order, the variant forms after them.
    const auto byGreek = [](QChar a, QChar b) {
        // Compares the Greek code points, not the keys: q (θ, U+03B8) comes before c (χ, U+03C7).
        // A key without a counterpart compares by its Latin code and so lands ahead of the Greek
        // ones.
        return entities::unicodeGreekFor(a).value_or(a) < entities::unicodeGreekFor(b).value_or(b);
    };
    std::sort(small.begin(), small.end(), byGreek);
    std::sort(capitals.begin(), capitals.end(), byGreek);
    return small + capitals;
}

GreekTable::GreekTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("griechischeTabelle"));
    // The table itself must be able to hold the focus, since its keyPressEvent reads the typed
    // letters.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Griechische Buchstaben"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    auto *caption = new QLabel(tr("Unter jedem Buchstaben steht die Taste, die ihn bei "
                                  "„Griechische Zeichen“ ergibt."),
                               this);
    caption->setTextFormat(Qt::PlainText);
    layout->addWidget(caption);

    auto *grid = new QGridLayout;
    grid->setSpacing(2);
    layout->addLayout(grid);
    const QString keys = keysInTableOrder();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar key = keys.at(i);
        const QString greek = greekFor(key);
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("griechisch_") + key);
        button->setText(greek + QLatin1Char('\n') + key);
        button->setToolTip(tr("%1 – Taste %2").arg(greek, key));
        button->setAccessibleName(tr("%1, Taste %2").arg(greek, key));
        // A button that took the focus on a click would draw the keys away from the table.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setFixedSize(30, 36);
        // The key is captured by value because the loop's variable is gone when the click comes.
        connect(button, &QToolButton::clicked, this, [this, key] { emit letterChosen(key); });
        // The 52 keys fill four rows of 13: index 25 ends row 1, and index 26, the first capital,
        // starts row 2.
        grid->addWidget(button, int(i / kColumns), int(i % kColumns));
    }
}

void GreekTable::keyPressEvent(QKeyEvent *event)
{
    // The event's text, unlike its key code, tells small letters from capitals. Shift is therefore
    // not among the modifiers refused below, while Ctrl, Alt and Meta combinations remain free for
    // shortcuts.
    const QString text = event->text();
    if (text.size() == 1 && entities::isSymbolLetter(text.front()) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        emit letterChosen(text.front());
        event->accept();
        return;
    }
    // Other keys, Escape among them, go on to the default handling and from there to the menu.
    QWidget::keyPressEvent(event);
}

void insertGreekLetter(DescriptionEdit *edit, QChar symbolLetter)
{
    if (!entities::isSymbolLetter(symbolLetter))
        return;
    QTextCursor cursor = edit->textCursor();
    // Removing the selection and inserting the letter form one undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    // Read after the removal, so it is the format in force where the letter will stand.
    QTextCharFormat before = cursor.charFormat();
    // Next to an inline object the format carries that object's type, which must not pass to
    // ordinary text.
    before.clearProperty(QTextFormat::ObjectType);
    QTextCharFormat symbol = before;
    setFormatFace(symbol, kSymbolFace);
    cursor.insertText(greekFor(symbolLetter), symbol);
    cursor.endEditBlock();
    // textCursor() gave a copy, so the moved cursor has to be handed back. That makes the Symbol
    // format current again, which is why the earlier format is restored after it and not before.
    edit->setTextCursor(cursor);
    edit->setCurrentCharFormat(before);
}

QToolButton *makeGreekTableButton(QWidget *parent, DescriptionEdit *edit)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("griechischTabelle"));
    button->setText(QStringLiteral("αβ"));
    button->setToolTip(GreekTable::tr("Tabelle der griechischen Buchstaben"));
    button->setAccessibleName(GreekTable::tr("Tabelle der griechischen Buchstaben"));
    // Like the other mouse buttons above the description, it leaves the caret where it is.
    button->setFocusPolicy(Qt::NoFocus);

    // The menu belongs to the button and the table to the menu, so all of them go when the button
    // does.
    auto *menu = new QMenu(button);
    menu->setObjectName(QStringLiteral("griechischeTabelleMenue"));
    menu->setTitle(GreekTable::tr("Griechische Buchstaben"));
    auto *table = new GreekTable(menu);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(table);
    menu->addAction(action);
    // Opened by hand rather than as the button's menu, which would draw an arrow over the
    // narrow button's text.
    QObject::connect(button, &QToolButton::clicked, menu, [button, menu] {
        // popup() returns at once, unlike exec(), and wants screen coordinates: here the button's
        // lower left corner.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    // The table takes the keys as soon as it is open.
    QObject::connect(menu, &QMenu::aboutToShow, table,
                     [menu, action] { menu->setActiveAction(action); });
    // With the description as context, the connection ends when the description is destroyed.
    QObject::connect(table, &GreekTable::letterChosen, edit, [menu, edit](QChar key) {
        // Closed first, because an open popup keeps the keyboard to itself and the description
        // could not take it back.
        menu->close();
        insertGreekLetter(edit, key);
        edit->setFocus(Qt::OtherFocusReason);
    });
    return button;
}

} // namespace luve
