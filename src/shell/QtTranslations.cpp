/*
 * Chooses and loads Qt's own translation for an interface language: Load walks the names from
 * LocaleNames in order and stops at the first that loads.
 */
#include "shell/QtTranslations.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {

QStringList LocaleNames(int languageIndex) {
    switch (languageIndex) {
    case 2: return {QStringLiteral("zh_CN")};
    case 3: return {QStringLiteral("zh_TW")};
    // The module speaks European Portuguese; Qt may only have the Brazilian texts, which
    // still read far better than English.
    case 4: return {QStringLiteral("pt_PT"), QStringLiteral("pt"), QStringLiteral("pt_BR")};
    case 5: return {QStringLiteral("ja")};
    case 6: return {QStringLiteral("fr")};
    case 7: return {QStringLiteral("de")};
    case 8: return {QStringLiteral("ko")};
    case 9: return {QStringLiteral("es")};
    case 10: return {QStringLiteral("eu")};
    case 11: return {QStringLiteral("ca")};
    case 12: return {QStringLiteral("pl")};
    // Any other index gives an empty list, so Load returns false without trying a file.
    default: return {};
    }
}

bool Load(QTranslator& translator, int languageIndex, const QString& folder) {
    const QString directory = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // For index 4 the tries are qtbase_pt_PT, then qtbase_pt, then qtbase_pt_BR.
    for (const QString& name : LocaleNames(languageIndex)) {
        if (translator.load(QStringLiteral("qtbase_") + name, directory))
            return true;
    }
    return false;
}

} // namespace QtTranslations
