// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace luve {

// What no written document may hold: the characters XML 1.0 forbids (C0 controls other than
// tab, line feed and carriage return; lone surrogates; U+FFFE and U+FFFF) and Unicode's other
// noncharacters (U+FDD0 to U+FDEF, the last two of every plane). A spreadsheet, a web page or
// a PDF holding one is broken or shows garbage, so the writers drop them.

// Where the first such character at or after from starts, or -1.
qsizetype firstXmlForbidden(QStringView text, qsizetype from = 0);

// The text without them.
QString xmlSafeText(QStringView text);

} // namespace luve
