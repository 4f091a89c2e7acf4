#include "base/language.h"

namespace luve {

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

} // namespace luve
