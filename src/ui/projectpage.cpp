// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/projectpage.h"

#include "ui/pagelayout.h"
#include "ui/textmarks.h"
#include "ui/windowsettings.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <memory>
#include <utility>

namespace luve {

namespace {

constexpr int kCodeLimit = 2;
constexpr QSize kGroupBoxDesignSize(730, 249);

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
    auto *pageAnchors = new Anchors(page, kPageDesignSize);
    auto *group = new QGroupBox(QStringLiteral("Projektkennung"), page);
    group->setObjectName(QStringLiteral("GroupBox1"));
    pageAnchors->place(group, {8, 8, 730, 249}, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge);

    auto *inGroup = new Anchors(group, kGroupBoxDesignSize);
    const auto label = [&](const char *name, const QString &text, const QRect &rect) {
        QLabel *l = makeLabel(group, name, text);
        inGroup->place(l, labelRect(l, rect));
        return l;
    };
    label("Label5", QStringLiteral("Die folgenden Angaben entnehmen Sie bitte der WWW-Seite:"),
          {16, 32, 293, 13});
    QLabel *address = label("Label6", windowSettings().universityLink, {16, 48, 365, 13});
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const auto code = [&](const char *labelName, const QString &caption, const QRect &labelRect,
                          const char *name, int top) {
        auto *edit = new QLineEdit(group);
        edit->setObjectName(QLatin1StringView(name));
        edit->setMaxLength(kNoLimit);
        limitTyping(edit, kCodeLimit);
        label(labelName, caption, labelRect)->setBuddy(edit);
        inGroup->place(edit, {208, top, 41, 21});
        return edit;
    };
    ProjectPage fields;
    fields.fbnr =
        code("Label1", QStringLiteral("Fachbereichsnummer:"), {16, 84, 104, 13}, "fbnr", 80);
    fields.instkenn = code("Label2", QStringLiteral("Institutskennbuchstaben:"), {16, 119, 119, 13},
                           "instkenn", 115);
    fields.abkenn = code("Label3", QStringLiteral("Arbeitsbereichkennbuchstaben:"),
                         {16, 153, 150, 13}, "abkenn", 149);
    fields.laufnr = code("Label4", QStringLiteral("Laufende Projektnummer:"), {16, 188, 121, 13},
                         "laufnr", 184);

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
