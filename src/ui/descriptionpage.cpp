// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/descriptionpage.h"

#include "markup/description.h"
#include "ui/descriptionedit.h"
#include "ui/formatstate.h"
#include "ui/greektable.h"
#include "ui/pagelayout.h"
#include "ui/textmarks.h"
#include "ui/windowsettings.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <iterator>
#include <tuple>

namespace luve {

namespace {

// Filled and framed through the palette: a style sheet would bring the style sheet machinery
// into the window's construction for two small squares.
QFrame *legendSquare(QWidget *parent, const char *name, const QColor &fill)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(QLatin1StringView(name));
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setLineWidth(1);
    QPalette palette = shape->palette();
    palette.setColor(QPalette::Window, fill);
    palette.setColor(QPalette::WindowText, Qt::black);
    shape->setPalette(palette);
    shape->setAutoFillBackground(true);
    return shape;
}

} // namespace

DescriptionPage buildDescriptionPage(QWidget *page, QMenu *formatMenu)
{
    DescriptionPage fields;
    auto *anchors = new Anchors(page, kPageDesignSize);
    const Qt::Edges leftTopRight = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge;
    const Qt::Edges allEdges = leftTopRight | Qt::BottomEdge;
    const Qt::Edges leftBottom = Qt::LeftEdge | Qt::BottomEdge;
    const Qt::Edges leftRightBottom = Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;

    const auto label = [&](const char *name, const QString &text, const QRect &rect,
                           Qt::Edges edges, QWidget *buddy) {
        QLabel *l = makeLabel(page, name, text);
        l->setBuddy(buddy);
        anchors->place(l, labelRect(l, rect), edges);
    };

    auto *name = new QLineEdit(page);
    name->setObjectName(QStringLiteral("Name"));
    name->setMaxLength(kNoLimit);
    anchors->place(name, {8, 24, 729, 21}, leftTopRight);
    label("Label8", QStringLiteral("Projektname:"), {8, 8, 62, 13}, Qt::LeftEdge | Qt::TopEdge,
          name);
    fields.Name = name;

    // Bold and italic as in every word processor; superscript and subscript as in German ones.
    // None is an Alt key, so they clash with no caption's letter.
    const auto isBold = [](const CharAttrs &a) { return a.bold; };
    const auto isItalic = [](const CharAttrs &a) { return a.italic; };
    const auto isUp = [](const CharAttrs &a) {
        return scriptLevel(a.color) == ScriptLevel::Superscript;
    };
    const auto isDown = [](const CharAttrs &a) {
        return scriptLevel(a.color) == ScriptLevel::Subscript;
    };
    const auto isGreek = [](const CharAttrs &a) { return a.isGreek(); };
    struct FormatButton
    {
        const char *name;
        QString caption;
        QRect rect;
        bool takesFocus;
        void (DescriptionEdit::*command)();
        QKeySequence shortcut;
        std::function<bool(const CharAttrs &)> isOn; // empty: no format that is on or off
    };
    const FormatButton buttons[] = {
        {"Fett",
         QStringLiteral("&Fett"),
         {147, 84, 41, 21},
         false,
         &DescriptionEdit::toggleBold,
         QKeySequence::Bold,
         isBold},
        {"Kursiv",
         QStringLiteral("&Kursiv"),
         {226, 84, 55, 21},
         false,
         &DescriptionEdit::toggleItalic,
         QKeySequence::Italic,
         isItalic},
        {"hoch",
         QStringLiteral("&Hoch"),
         {530, 56, 49, 21},
         true,
         &DescriptionEdit::toggleSuperscript,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         isUp},
        {"tief",
         QStringLiteral("&Tief"),
         {530, 84, 49, 21},
         true,
         &DescriptionEdit::toggleSubscript,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
         isDown},
        {"griechisch",
         QStringLiteral("&Griechische Zeichen"),
         {147, 56, 134, 21},
         true,
         &DescriptionEdit::toggleGreek,
         {},
         isGreek},
        {"Normal",
         QStringLiteral("&Normal"),
         {314, 84, 59, 21},
         false,
         &DescriptionEdit::makeNormal,
         {},
         {}},
        {"absatz",
         QStringLiteral("&Absatz einfügen"),
         {388, 84, 111, 21},
         true,
         &DescriptionEdit::insertParagraphMark,
         {},
         {}},
        {"paste",
         QStringLiteral("aus Zwischenablage &einfügen"),
         {314, 56, 185, 21},
         false,
         &DescriptionEdit::pasteFromClipboard,
         {},
         {}},
    };
    QHash<QLatin1StringView, QPushButton *> made;
    // Each button has its item in the Format menu; the ones for a format that is on or off
    // are checkable and show it for the text at the cursor. Each command works on the
    // description's selection and hands it the focus.
    QList<std::tuple<QPushButton *, QAction *, std::function<bool(const CharAttrs &)>>> states;
    QList<std::tuple<QPushButton *, QAction *, void (DescriptionEdit::*)()>> commands;
    for (const FormatButton &button : buttons) {
        const QLatin1StringView buttonName(button.name);
        QPushButton *b = makeButton(page, buttonName, button.caption, button.takesFocus);
        anchors->place(b, button.rect);
        made.insert(buttonName, b);
        QAction *action = formatMenu->addAction(button.caption);
        action->setObjectName(QLatin1StringView(button.name) + QLatin1Char('1'));
        action->setShortcut(button.shortcut);
        commands.append({b, action, button.command});
        QString tip = QString(button.caption).remove(QLatin1Char('&'));
        if (!button.shortcut.isEmpty())
            tip += QStringLiteral(" (%1)").arg(button.shortcut.toString(QKeySequence::NativeText));
        b->setToolTip(tip);
        if (button.isOn)
            states.append({b, action, button.isOn});
    }

    auto *legend = new QGroupBox(QStringLiteral("Ausrichtung in Zeile"), page);
    legend->setObjectName(QStringLiteral("GroupBox2"));
    anchors->place(legend, {596, 48, 144, 57});
    legendSquare(legend, "Shape2", QColor(255, 0, 0))->setGeometry(8, 18, 9, 9);
    QLabel *up = makeLabel(legend, "StaticText2", QStringLiteral("hochgestellt"));
    up->setGeometry(labelRect(up, {24, 16, 61, 17}));
    legendSquare(legend, "Shape1", QColor(0, 128, 0))->setGeometry(8, 36, 9, 9);
    QLabel *down = makeLabel(legend, "StaticText1", QStringLiteral("tiefgestellt"));
    down->setGeometry(labelRect(down, {24, 34, 51, 17}));

    auto *description = new DescriptionEdit(page);
    description->setObjectName(QStringLiteral("rtftext"));
    anchors->place(description, {8, 112, 732, 194}, allEdges);
    fields.rtftext = description;
    for (const auto &[b, action, command] : std::as_const(commands)) {
        QObject::connect(b, &QPushButton::clicked, description, command);
        QObject::connect(action, &QAction::triggered, description, command);
    }
    label("Label9", QStringLiteral("Projektbeschreibung:"), {8, 96, 100, 13},
          Qt::LeftEdge | Qt::TopEdge, description);
    auto *formatState = new FormatState(description);
    for (const auto &[b, action, isOn] : std::as_const(states))
        formatState->bind(isOn, b, action);
    anchors->place(makeGreekTableButton(page, description), {284, 56, 27, 21});

    auto *funding = new QComboBox(page);
    funding->setObjectName(QStringLiteral("drittmittel"));
    funding->setEditable(true);
    funding->addItems(windowSettings().fundingBodies);
    funding->setMaxVisibleItems(8);
    funding->setInsertPolicy(QComboBox::NoInsert);
    // What the user types is the value; completing it to a list item would change it.
    funding->setCompleter(nullptr);
    funding->setCurrentIndex(-1);
    funding->setEditText(QString());
    funding->lineEdit()->setMaxLength(kNoLimit);
    anchors->place(funding, {8, 336, 732, 21}, leftRightBottom);
    label("Label7", QStringLiteral("Drittmittelgeber (Angabe freigestellt):"), {8, 320, 169, 13},
          leftBottom, funding);
    fields.drittmittel = funding;

    auto *keywords = new QPlainTextEdit(page);
    keywords->setObjectName(QStringLiteral("Register"));
    keywords->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    keywords->setTabChangesFocus(true);
    keywords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keywords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    anchors->place(keywords, {8, 384, 732, 74}, leftRightBottom);
    label("Label10", QStringLiteral("Sachregister-Einträge: (ein Stichwort pro Zeile)"),
          {8, 369, 218, 13}, leftBottom, keywords);
    fields.Register = keywords;

    QWidget *order[] = {name,
                        funding,
                        description,
                        keywords,
                        made.value(QLatin1StringView("absatz")),
                        made.value(QLatin1StringView("griechisch")),
                        made.value(QLatin1StringView("hoch")),
                        made.value(QLatin1StringView("tief"))};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);

    // Marked while typing: characters the file can't hold everywhere, spelling where there
    // is prose.
    installLineEditMarks(name, RecordField::Name, true);
    installLineEditMarks(funding->lineEdit(), RecordField::drittmittel, false);
    installTextEditMarks(description, TextKind::Description, true);
    installTextEditMarks(keywords, RecordField::Register, true);
    return fields;
}

} // namespace luve
