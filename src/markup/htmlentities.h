// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace luve::htmlentities {

// The character one of the usual HTML entity names stands for ("rarr" gives U+2192), for
// telling what a writer meant by an entity the description's markup does not know. The names
// are compared with case, as HTML does ("Auml" is not "auml"); 0 for a name not in the list.
char32_t characterFor(QStringView name);

// A German name for a character that shows as a blank or as nothing at all ("ein geschütztes
// Leerzeichen"); empty for a character that shows itself.
QString invisibleName(char32_t c);

} // namespace luve::htmlentities
