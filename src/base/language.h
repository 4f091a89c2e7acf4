// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>

class QCoreApplication;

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

// Qt's own texts (dialog buttons, the command line parser's complaints) in language, when
// Qt's translations are installed; otherwise they stay English. The translator lives as long
// as app.
void installQtTranslation(QCoreApplication &app, Language language);

} // namespace luve
