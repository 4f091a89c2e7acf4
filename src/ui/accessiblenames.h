// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace luve {

// Every control that a label names gets the label's text as its accessible name, so that a
// screen reader says what the user reads beside it.
void nameControlsByTheirLabels(QWidget *root);

} // namespace luve
