// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace luve {

// The program's title: the window's caption, the caption of its message boxes, the name of
// the printed report's job and the first word of the report.
inline const QString kTitle = QStringLiteral("Lumaverbund");

// The window's caption while path is the current file.
inline QString captionFor(const QString &path)
{
    return kTitle + QStringLiteral(" - ") + path;
}

} // namespace luve
