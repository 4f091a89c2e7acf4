// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace luve {

// A BibTeX value as a reader sees it: accents ({\"u}, \ss, {\c s}) as their letters, "--" and
// "---" as dashes, math such as $_2$ and $^2$ as plain digits, formatting commands and
// braces gone, blanks collapsed.
QString plainFromTex(QStringView tex);

} // namespace luve
