// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace luve {

// Fixes the interface language to German and derives from a Language value the locale and, for
// Qt's own texts, the qtbase translation that matches it.
Language interfaceLanguage()
{
    return Language::German;
}

QLocale localeFor(Language language)
{
    switch (language) {
    case Language::English:
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case Language::German:
        break;
    }
    return QLocale(QLocale::German, QLocale::Germany);
}

void installQtTranslation(QCoreApplication &app, Language language)
{
    if (language == Language::English)
        return; // Qt's own language
    // The application owns the translator as its parent; one that finds no translation to load is
    // deleted at once.
    auto *translator = new QTranslator(&app);
    if (translator->load(localeFor(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace luve
