#include "ui/accessiblenames.h"

#include <QLabel>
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
        control->setAccessibleName(withoutMnemonic(label->text()));
    }
}

} // namespace luve
