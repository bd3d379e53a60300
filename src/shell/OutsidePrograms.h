#pragma once

#include <QString>
#include <QStringList>

class CConfigFile;

// Where the programs outside Tessel are found: the camera recorder launcher of the language
// in use, the desktop's image editor and the maker's support page.
namespace OutsidePrograms {

// Image editors tried in this order; the first one found on the search path edits pictures.
const QStringList& ImageEditors();

// The first of `names` that is an executable file in a folder of `searchPath` (folders
// separated by ':', an empty entry is the current folder, as the shell reads PATH); empty
// when none is.
QString FindOnPath(const QStringList& names, const QString& searchPath);

// The recorder launcher of the language row `languageIndex`, under the program folder (which
// ends with '/'); empty for an index outside the table.
QString RecorderLauncher(const QString& programFolder, int languageIndex);

// The launchers answer this argument by exiting with 0 when they find a recorder to start.
QString RecorderCheckArgument();

// The maker's support page: NORMAL/supportPage when it is an http or https location,
// otherwise the built-in one. Any other scheme could make the desktop run a local file.
QString SupportPageLocation(const CConfigFile& config);
// An http or https location with a host: the only targets handed to the desktop as web pages.
bool IsWebLocation(const QString& target);
QString DefaultSupportPage();

} // namespace OutsidePrograms
