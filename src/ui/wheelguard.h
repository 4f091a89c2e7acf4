// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;
class QWidget;

namespace luve {

// A combo box the mouse passes over must not change its value: one notch of the wheel would
// replace what was typed with a list entry, unnoticed. Guarded, a combo box takes the wheel
// only while it has the keyboard focus (a click or Tab gives it that, the wheel no longer
// does); otherwise the wheel goes on to what lies under it, which scrolls.
void guardWheel(QComboBox *combo);

// Guards every combo box inside root, as built so far.
void guardWheelIn(QWidget *root);

} // namespace luve
