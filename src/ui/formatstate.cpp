// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formatstate.h"

#include "ui/descriptionedit.h"

#include <QAbstractButton>
#include <QAction>

namespace luve {

FormatState::FormatState(DescriptionEdit *edit) : QObject(edit), m_edit(edit)
{
    // Formats changed over a selection arrive as a change of the text; a format set at the
    // caret, as a change of the current format.
    connect(edit, &QTextEdit::cursorPositionChanged, this, &FormatState::refresh);
    connect(edit, &QTextEdit::selectionChanged, this, &FormatState::refresh);
    connect(edit, &QTextEdit::currentCharFormatChanged, this, &FormatState::refresh);
    connect(edit, &QTextEdit::textChanged, this, &FormatState::refresh);
}

void FormatState::bind(const std::function<bool(const CharAttrs &)> &isOn, QAbstractButton *button,
                       QAction *action)
{
    if (button) {
        button->setCheckable(true);
        // A checkable button flips itself on a click before the command runs; the command
        // decides, so the state is read back from the description afterwards.
        connect(button, &QAbstractButton::clicked, this, &FormatState::refresh);
    }
    if (action) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &FormatState::refresh);
    }
    m_bindings.append({isOn, button, action});
    refresh();
}

void FormatState::refresh()
{
    const CharAttrs attrs = m_edit->currentAttrs();
    for (const Binding &binding : std::as_const(m_bindings)) {
        const bool on = binding.isOn(attrs);
        // setChecked emits toggled() only, which runs no command.
        if (binding.button)
            binding.button->setChecked(on);
        if (binding.action)
            binding.action->setChecked(on);
    }
}

} // namespace luve
