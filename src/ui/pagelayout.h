// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace luve {

// Values have no length limit of their own; QLineEdit's default would cut a long one.
inline constexpr int kNoLimit = std::numeric_limits<int>::max();

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text);

// A button meant for the mouse and its Alt letter only takes no focus at all: Tab skips it,
// and clicking it leaves the focus (and the description's caret) where it was.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption,
                        bool takesFocus);

} // namespace luve
