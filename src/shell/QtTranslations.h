#pragma once

#include <QString>
#include <QStringList>

class QTranslator;

// Qt's own texts (its file and folder dialogs, standard buttons, key names such as "Ctrl" in
// the menus) come from Qt's translation files, not from the language modules; these pick the
// file for the interface language.
namespace QtTranslations {

// Locale names of Qt's translation files for a row of the language table, best first; empty
// for English, which is Qt's own.
QStringList LocaleNames(int languageIndex);

// Loads "qtbase_<name>.qm" for the language from `folder` (empty: Qt's installed
// translations) with the first name that has a file. False when none has.
bool Load(QTranslator& translator, int languageIndex, const QString& folder = QString());

} // namespace QtTranslations
