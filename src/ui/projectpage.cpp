// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/projectpage.h"

#include "ui/pagelayout.h"
#include "ui/textmarks.h"
#include "ui/windowsettings.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace luve {

namespace {

constexpr int kCodeLimit = 2;

// Wide enough for a code and a little more, in the edit's own font: a code of two characters
// is the rule, a longer one from a file scrolls.
class CodeEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    QSize sizeHint() const override
    {
        const QSize hint = QLineEdit::sizeHint();
        const int text = fontMetrics().horizontalAdvance(QStringLiteral("WWW"));
        // The frame and margins around the text, as the style draws them.
        const int chrome = QLineEdit::minimumSizeHint().width() - fontMetrics().maxWidth();
        return {text + chrome, hint.height()};
    }
};

// A code field takes at most two characters from the user, but shows whatever the program
// puts into it (a longer code from a file). QLineEdit's own maximum length would cut setText
// too, so the limit looks at user edits only: of what was typed or pasted, no more goes in
// than fits, as a limited edit control does.
void limitTyping(QLineEdit *edit, int limit)
{
    struct Texts
    {
        QString current;
        QString previous;
    };
    auto texts = std::make_shared<Texts>();
    QObject::connect(edit, &QLineEdit::textChanged, edit, [texts](const QString &text) {
        texts->previous = texts->current;
        texts->current = text;
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, texts, limit](const QString &text) {
        if (text.size() <= limit)
            return;
        // textEdited and textChanged come in an order Qt doesn't promise.
        const QString before = texts->current == text ? texts->previous : texts->current;
        qsizetype prefix = 0;
        while (prefix < before.size() && prefix < text.size() && before[prefix] == text[prefix])
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < before.size() - prefix && suffix < text.size() - prefix &&
               before[before.size() - 1 - suffix] == text[text.size() - 1 - suffix])
            ++suffix;
        const qsizetype removed = before.size() - prefix - suffix;
        const QString inserted = text.mid(prefix, text.size() - prefix - suffix);
        const qsizetype room = qMax<qsizetype>(0, limit - (before.size() - removed));
        const QString kept = inserted.left(room);
        const QString result = before.left(prefix) + kept + before.mid(prefix + removed);
        if (result == text)
            return;
        edit->setText(result);
        edit->setCursorPosition(int(prefix + kept.size()));
    });
}

} // namespace

ProjectPage buildProjectPage(QWidget *page)
{
    auto *group =
        new QGroupBox(QCoreApplication::translate("luve::ProjectPage", "Projektkennung"), page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch(1);

    auto *inGroup = new QVBoxLayout(group);
    const auto label = [&](const char *name, const QString &text) {
        return makeLabel(group, name, text);
    };
    inGroup->addWidget(
        label("Label5",
              QCoreApplication::translate(
                  "luve::ProjectPage", "Die folgenden Angaben entnehmen Sie bitte der WWW-Seite:")),
        0, Qt::AlignLeft);
    QLabel *address = label("Label6", windowSettings().universityLink);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inGroup->addWidget(address, 0, Qt::AlignLeft);

    // The codes stand in a column of their own, a line apart.
    auto *codes = new QFormLayout;
    codes->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    codes->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    codes->setVerticalSpacing(group->fontMetrics().height());
    inGroup->addSpacing(group->fontMetrics().height());
    inGroup->addLayout(codes);

    const auto code = [&](const char *labelName, const QString &caption, const char *name) {
        auto *edit = new CodeEdit(group);
        edit->setObjectName(QLatin1StringView(name));
        edit->setMaxLength(kNoLimit);
        limitTyping(edit, kCodeLimit);
        QLabel *l = label(labelName, caption);
        l->setBuddy(edit);
        codes->addRow(l, edit);
        return edit;
    };
    ProjectPage fields;
    fields.fbnr = code(
        "Label1", QCoreApplication::translate("luve::ProjectPage", "Fachbereichsnummer:"), "fbnr");
    fields.instkenn =
        code("Label2", QCoreApplication::translate("luve::ProjectPage", "Institutskennbuchstaben:"),
             "instkenn");
    fields.abkenn = code(
        "Label3", QCoreApplication::translate("luve::ProjectPage", "Arbeitsbereichkennbuchstaben:"),
        "abkenn");
    fields.laufnr =
        code("Label4", QCoreApplication::translate("luve::ProjectPage", "Laufende Projektnummer:"),
             "laufnr");

    QWidget::setTabOrder(fields.fbnr, fields.instkenn);
    QWidget::setTabOrder(fields.instkenn, fields.abkenn);
    QWidget::setTabOrder(fields.abkenn, fields.laufnr);
    // Characters the file can't hold are marked while typing; codes are no prose to spell.
    for (const auto &[code, field] : {std::pair{fields.fbnr, RecordField::fbnr},
                                      std::pair{fields.instkenn, RecordField::instkenn},
                                      std::pair{fields.abkenn, RecordField::abkenn},
                                      std::pair{fields.laufnr, RecordField::laufnr}})
        installLineEditMarks(code, field, false);
    return fields;
}

} // namespace luve
