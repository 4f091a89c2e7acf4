// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessiblenames.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace luve {

namespace {

// The text as read: a label with a buddy shows & as the mark of its Alt letter, && as &.
QString withoutMnemonic(const QString &text)
{
    QString read;
    read.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        read.append(text.at(i));
    }
    return read;
}

} // namespace

void nameControlsByTheirLabels(QWidget *root)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        QWidget *control = label->buddy();
        if (!control || !control->accessibleName().isEmpty())
            continue;
        const QString name = withoutMnemonic(label->text());
        control->setAccessibleName(name);
        // A reader walks into an editable combo box's text and its list of choices too; both
        // are the field the label names.
        if (auto *combo = qobject_cast<QComboBox *>(control)) {
            if (QLineEdit *edit = combo->lineEdit(); edit && edit->accessibleName().isEmpty())
                edit->setAccessibleName(name);
            if (combo->view()->accessibleName().isEmpty())
                combo->view()->setAccessibleName(name);
        }
    }
}

} // namespace luve
