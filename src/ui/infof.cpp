// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/infof.h"

#include "ui/windowsettings.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <iterator>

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
    move(257, 232);

    staticText(this, "StaticText1",
               QStringLiteral("Wenn Sie Fragen zum technischen Ablauf, bzw. Programm"),
               {16, 24, 281, 17});
    staticText(this, "StaticText2", QStringLiteral("haben, wenden Sie sich bitte an:"),
               {16, 40, 159, 17});
    // The office's contacts: a line in brackets says what the lines above it are for, in the
    // normal face, and a little space follows it; the others name people, in bold. The first
    // five lines keep the names the dialog was designed with.
    static const char *const kDesignedNames[] = {"StaticText3", "StaticText7", "StaticText6",
                                                 "StaticText4", "StaticText5"};
    const QStringList &contacts = windowSettings().contacts;
    int top = 64;
    int right = 0;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        const QString &line = contacts.at(i);
        const bool role = line.startsWith(u'(');
        const QByteArray name = i < qsizetype(std::size(kDesignedNames))
                                    ? QByteArray(kDesignedNames[i])
                                    : "Kontakt" + QByteArray::number(i + 1);
        QLabel *label = staticText(this, name.constData(), line, {88, top, 0, 17}, !role);
        right = std::max(right, label->geometry().right());
        top += 16 + (role ? 8 : 0);
    }
    // More or longer contacts than the design had room for widen and lengthen the dialog.
    const int width = std::max(536, right + 16);
    const int height = std::max(239, top + 8 + 25 + 6);
    setFixedSize(width, height);

    auto *button = new QPushButton(QStringLiteral("&Schließen"), this);
    button->setObjectName(QStringLiteral("Button1"));
    button->setGeometry(width - 80, height - 31, 75, 25);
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
