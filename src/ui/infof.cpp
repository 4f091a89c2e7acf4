#include "ui/infof.h"

#include <QLabel>
#include <QPushButton>

namespace luve {

namespace {

// The dialog is laid out in pixels; a text never gets less room than it needs.
QLabel *staticText(QWidget *parent, const char *name, const QString &text, const QRect &rect,
                   bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    const QSize hint = label->sizeHint();
    label->setGeometry(rect.x(), rect.y(), qMax(rect.width(), hint.width()),
                       qMax(rect.height(), hint.height()));
    return label;
}

} // namespace

Tinfo::Tinfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("info"));
    setWindowTitle(QStringLiteral("Informationen"));
    setModal(false);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);
    setFixedSize(536, 239);
    move(257, 232);

    staticText(this, "StaticText1",
               QStringLiteral("Wenn Sie Fragen zum technischen Ablauf, bzw. Programm"),
               {16, 24, 281, 17});
    staticText(this, "StaticText2", QStringLiteral("haben, wenden Sie sich bitte an:"),
               {16, 40, 159, 17});
    staticText(this, "StaticText3",
               QStringLiteral("Frau Dr. M. Brenner, Tel.: 83-2417, EMail: brenner@uni-talbrunn.de"),
               {88, 64, 372, 17}, true);
    staticText(this, "StaticText7",
               QStringLiteral("Herr K. Albers, Tel.: 83-4711, EMail: albers@uni-talbrunn.de"),
               {88, 80, 383, 17}, true);
    staticText(this, "StaticText6", QStringLiteral("(Fragen zum Ablauf oder Inhalt)"),
               {88, 96, 151, 17});
    staticText(this, "StaticText4",
               QStringLiteral("Herr T. Lindner, Tel.: 83-3090, EMail: lindner@uni-talbrunn.de"),
               {88, 120, 388, 17}, true);
    staticText(this, "StaticText5", QStringLiteral("(technische Fragen)"), {88, 136, 98, 17});

    auto *button = new QPushButton(QStringLiteral("&Schließen"), this);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(456, 208, 75, 25);
    button->setAutoDefault(false);
    button->setDefault(true);
    button->setFocus();
    connect(button, &QPushButton::clicked, this, &Tinfo::Button1Click);
}

void Tinfo::Button1Click()
{
    close();
}

} // namespace luve
