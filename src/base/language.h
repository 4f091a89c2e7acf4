#pragma once

#include <QLocale>

namespace luve {

// The languages the program speaks. Dates and numbers follow the language, never the machine's
// locale: a report office's server often runs with C or POSIX, and the report must still read
// "17.12.2026".
enum class Language { German, English };

// The language of the interface and of everything written for a reader (the report, the book,
// the site). The project file's header is not among them: it is always German.
Language interfaceLanguage();

// Dates and numbers as written in language.
QLocale localeFor(Language language);

} // namespace luve
