// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class QInputMethodEvent;
class QKeyEvent;

namespace luve {

// What the description makes of typed text before its text control sees it. The replacement
// goes to the control instead of the original event, so typing and undo work as for any text.
// Each returns nothing when the event can go as it is.

// The description knows one kind of line break: Shift+Enter makes the same one as Enter. A
// letter typed while the Symbol face is in force (greek) shows as Greek at once.
std::unique_ptr<QKeyEvent> rewrittenKeyPress(const QKeyEvent &event, bool greek);
// The text an input method commits, shown as Greek in the Symbol face.
std::unique_ptr<QInputMethodEvent> rewrittenInput(const QInputMethodEvent &event, bool greek);

} // namespace luve
