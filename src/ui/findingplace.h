// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QTabWidget;
class QWidget;

namespace luve {

struct CheckPlace;

// Shows the page of pages that holds control, gives control the focus and puts its caret or
// current cell where place points.
void showPlace(QTabWidget *pages, QWidget *control, const CheckPlace &place);

} // namespace luve
