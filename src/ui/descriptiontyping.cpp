// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/descriptiontyping.h"

#include "render/descriptionformat.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace luve {

// Builds substitute events for typed and input-method text, or returns null when the original can
// be delivered unchanged. The incoming event is only read; the caller owns the new one.
std::unique_ptr<QKeyEvent> rewrittenKeyPress(const QKeyEvent &event, bool greek)
{
    const bool shiftEnter = (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
                            event.modifiers().testFlag(Qt::ShiftModifier);
    // Keys without text, such as the arrows, have nothing to convert, so the Symbol face alone
    // doesn't call for a replacement.
    greek = greek && !event.text().isEmpty();
    if (!shiftEnter && !greek)
        return nullptr;
    const Qt::KeyboardModifiers modifiers =
        shiftEnter ? event.modifiers() & ~Qt::ShiftModifier : event.modifiers();
    return std::make_unique<QKeyEvent>(event.type(), event.key(), modifiers,
                                       greek ? toGreekDisplay(event.text()) : event.text(),
                                       event.isAutoRepeat(), ushort(event.count()));
}

std::unique_ptr<QInputMethodEvent> rewrittenInput(const QInputMethodEvent &event, bool greek)
{
    if (event.commitString().isEmpty() || !greek)
        return nullptr;
    auto replacement =
        std::make_unique<QInputMethodEvent>(event.preeditString(), event.attributes());
    // The replacement range is carried over, or the commit would no longer overwrite the
    // characters the input method meant.
    replacement->setCommitString(toGreekDisplay(event.commitString()), event.replacementStart(),
                                 event.replacementLength());
    return replacement;
}

} // namespace luve
