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
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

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

// A few keywords in view at once; the description below grows instead.
class KeywordMemo : public QPlainTextEdit
{
public:
    explicit KeywordMemo(QWidget *parent) : QPlainTextEdit(parent)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        constexpr int kLines = 5;
        const int frame = 2 * frameWidth();
        const int margins = qCeil(2 * document()->documentMargin());
        return {QPlainTextEdit::sizeHint().width(),
                kLines * fontMetrics().lineSpacing() + frame + margins};
    }
};

} // namespace

DescriptionPage buildDescriptionPage(QWidget *page, QMenu *formatMenu)
{
    DescriptionPage fields;
    const auto label = [&](const char *name, const QString &text, QWidget *buddy) {
        QLabel *l = makeLabel(page, name, text);
        l->setBuddy(buddy);
        return l;
    };

    auto *name = new QLineEdit(page);
    name->setObjectName(QStringLiteral("Name"));
    name->setMaxLength(kNoLimit);
    QLabel *nameLabel =
        label("Label8", QCoreApplication::translate("luve::DescriptionPage", "Projektname:"), name);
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
        int row, column, columnSpan; // in the block of buttons above the description
        bool takesFocus;
        void (DescriptionEdit::*command)();
        QKeySequence shortcut;
        std::function<bool(const CharAttrs &)> isOn; // empty: no format that is on or off
    };
    const FormatButton buttons[] = {
        {"Fett", QCoreApplication::translate("luve::DescriptionPage", "&Fett"), 1, 0, 1, false,
         &DescriptionEdit::toggleBold, QKeySequence::Bold, isBold},
        {"Kursiv", QCoreApplication::translate("luve::DescriptionPage", "&Kursiv"), 1, 1, 2, false,
         &DescriptionEdit::toggleItalic, QKeySequence::Italic, isItalic},
        {"hoch", QCoreApplication::translate("luve::DescriptionPage", "&Hoch"), 0, 5, 1, true,
         &DescriptionEdit::toggleSuperscript, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), isUp},
        {"tief", QCoreApplication::translate("luve::DescriptionPage", "&Tief"), 1, 5, 1, true,
         &DescriptionEdit::toggleSubscript, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), isDown},
        {"griechisch",
         QCoreApplication::translate("luve::DescriptionPage", "&Griechische Zeichen"),
         0,
         0,
         2,
         true,
         &DescriptionEdit::toggleGreek,
         {},
         isGreek},
        {"Normal",
         QCoreApplication::translate("luve::DescriptionPage", "&Normal"),
         1,
         3,
         1,
         false,
         &DescriptionEdit::makeNormal,
         {},
         {}},
        {"absatz",
         QCoreApplication::translate("luve::DescriptionPage", "&Absatz einfügen"),
         1,
         4,
         1,
         true,
         &DescriptionEdit::insertParagraphMark,
         {},
         {}},
        {"paste",
         QCoreApplication::translate("luve::DescriptionPage", "aus Zwischenablage &einfügen"),
         0,
         3,
         2,
         false,
         &DescriptionEdit::pasteFromClipboard,
         {},
         {}},
    };
    auto *formatButtons = new QGridLayout;
    QHash<QLatin1StringView, QPushButton *> made;
    // Each button has its item in the Format menu; the ones for a format that is on or off
    // are checkable and show it for the text at the cursor. Each command works on the
    // description's selection and hands it the focus.
    QList<std::tuple<QPushButton *, QAction *, std::function<bool(const CharAttrs &)>>> states;
    QList<std::tuple<QPushButton *, QAction *, void (DescriptionEdit::*)()>> commands;
    for (const FormatButton &button : buttons) {
        const QLatin1StringView buttonName(button.name);
        QPushButton *b = makeButton(page, buttonName, button.caption, button.takesFocus);
        formatButtons->addWidget(b, button.row, button.column, 1, button.columnSpan);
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

    auto *legend = new QGroupBox(
        QCoreApplication::translate("luve::DescriptionPage", "Ausrichtung in Zeile"), page);
    legend->setObjectName(QStringLiteral("GroupBox2"));
    auto *legendLayout = new QGridLayout(legend);
    // The squares are about as tall as a small letter of the legend's text.
    const int square = qMax(9, qRound(legend->fontMetrics().height() * 0.7));
    const auto legendRow = [&](int row, const char *squareName, const QColor &fill,
                               const char *textName, const QString &text) {
        QFrame *shape = legendSquare(legend, squareName, fill);
        shape->setFixedSize(square, square);
        legendLayout->addWidget(shape, row, 0);
        legendLayout->addWidget(makeLabel(legend, textName, text), row, 1);
    };
    legendRow(0, "Shape2", QColor(255, 0, 0), "StaticText2",
              QCoreApplication::translate("luve::DescriptionPage", "hochgestellt"));
    legendRow(1, "Shape1", QColor(0, 128, 0), "StaticText1",
              QCoreApplication::translate("luve::DescriptionPage", "tiefgestellt"));

    auto *description = new DescriptionEdit(page);
    description->setObjectName(QStringLiteral("rtftext"));
    fields.rtftext = description;
    for (const auto &[b, action, command] : std::as_const(commands)) {
        QObject::connect(b, &QPushButton::clicked, description, command);
        QObject::connect(action, &QAction::triggered, description, command);
    }
    QLabel *descriptionLabel = label(
        "Label9", QCoreApplication::translate("luve::DescriptionPage", "Projektbeschreibung:"),
        description);
    auto *formatState = new FormatState(description);
    for (const auto &[b, action, isOn] : std::as_const(states))
        formatState->bind(isOn, b, action);
    formatButtons->addWidget(makeGreekTableButton(page, description), 0, 2);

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
    // The long names of the list must not make the page wider than the window.
    funding->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    funding->setMinimumContentsLength(20);
    QLabel *fundingLabel =
        label("Label7",
              QCoreApplication::translate("luve::DescriptionPage",
                                          "Drittmittelgeber (Angabe freigestellt):"),
              funding);
    fields.drittmittel = funding;

    auto *keywords = new KeywordMemo(page);
    keywords->setObjectName(QStringLiteral("Register"));
    keywords->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    keywords->setTabChangesFocus(true);
    keywords->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keywords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QLabel *keywordsLabel =
        label("Label10",
              QCoreApplication::translate("luve::DescriptionPage",
                                          "Sachregister-Einträge: (ein Stichwort pro Zeile)"),
              keywords);
    fields.Register = keywords;

    // The description takes what the window grows by; the funding body and the keywords keep
    // their height below it, the buttons and the legend their place above it.
    const int line = page->fontMetrics().height();
    // However small the window, a few lines of the description stay in view.
    description->setMinimumHeight(6 * description->fontMetrics().lineSpacing() +
                                  2 * description->frameWidth());
    auto *tools = new QHBoxLayout;
    tools->addLayout(formatButtons);
    tools->addSpacing(line);
    tools->addWidget(legend);
    tools->addStretch(1);
    // A label sits right above its field; a field and the next label are half a line apart.
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(2);
    layout->addWidget(nameLabel, 0, Qt::AlignLeft);
    layout->addWidget(name);
    layout->addSpacing(line / 2);
    layout->addLayout(tools);
    layout->addSpacing(line / 2);
    layout->addWidget(descriptionLabel, 0, Qt::AlignLeft);
    layout->addWidget(description, 1);
    layout->addSpacing(line / 2);
    layout->addWidget(fundingLabel, 0, Qt::AlignLeft);
    layout->addWidget(funding);
    layout->addSpacing(line / 2);
    layout->addWidget(keywordsLabel, 0, Qt::AlignLeft);
    layout->addWidget(keywords);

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
