// SPDX-License-Identifier: GPL-3.0-or-later
#include "print/reportlocale.h"

#include "base/language.h"

namespace luve {

// Takes the report's locale from the interface language and formats dates with that language's
// month names.
QLocale reportLocale()
{
    return localeFor(interfaceLanguage());
}

QString reportDate(const QDate &date)
{
    return reportLocale().toString(date, QStringLiteral("d. MMMM yyyy"));
}

} // namespace luve
