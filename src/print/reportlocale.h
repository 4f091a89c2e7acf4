// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace luve {

// Dates, month names, numbers and the order of the indexes in every report: the single
// report, the book and the site. They follow the interface's language, not the machine's
// locale, so a server running with C or POSIX still writes German.
QLocale reportLocale();
// "15. Dezember 2026".
QString reportDate(const QDate &date);

} // namespace luve
