// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/infof.h"

#include "ui/windowsettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace luve {

namespace {

QLabel *staticText(QWidget *parent, const char *name, const QString &text, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1StringView(name));
    label->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

} // namespace

Tinfo::Tinfo(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("info"));
    setWindowTitle(tr("Informationen"));
    setModal(false);

    // The contacts stand indented below the request.
    const int line = fontMetrics().height();
    auto *texts = new QGridLayout;
    texts->setVerticalSpacing(0);
    texts->setColumnMinimumWidth(0, fontMetrics().averageCharWidth() * 12);
    texts->addWidget(staticText(this, "StaticText1",
                                tr("Wenn Sie Fragen zum technischen Ablauf, bzw. Programm")),
                     0, 0, 1, 2);
    texts->addWidget(staticText(this, "StaticText2", tr("haben, wenden Sie sich bitte an:")), 1, 0,
                     1, 2);
    texts->setRowMinimumHeight(2, line / 2);
    // The office's contacts: a line in brackets says what the lines above it are for, in the
    // normal face, and a little space follows it; the others name people, in bold. The first
    // five lines keep the names the dialog was designed with.
    static const char *const kDesignedNames[] = {"StaticText3", "StaticText7", "StaticText6",
                                                 "StaticText4", "StaticText5"};
    const QStringList &contacts = windowSettings().contacts;
    int row = 3;
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        const QString &text = contacts.at(i);
        const bool role = text.startsWith(u'(');
        const QByteArray name = i < qsizetype(std::size(kDesignedNames))
                                    ? QByteArray(kDesignedNames[i])
                                    : "Kontakt" + QByteArray::number(i + 1);
        texts->addWidget(staticText(this, name.constData(), text, !role), row++, 1);
        if (role)
            texts->setRowMinimumHeight(row++, line / 2);
    }

    auto *button = new QPushButton(tr("&Schließen"), this);
    button->setObjectName(QStringLiteral("Button1"));
    button->setAutoDefault(false);
    button->setDefault(true);
    button->setFocus();
    connect(button, &QPushButton::clicked, this, &Tinfo::Button1Click);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(line, line, line, line / 2);
    layout->addLayout(texts);
    layout->addSpacing(line * 2);
    layout->addLayout(buttons);
    // As large as its texts need, in the system's font, and no other size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    move(257, 232);
}

void Tinfo::Button1Click()
{
    close();
}

} // namespace luve
