/*
 * Works out which program or web address to use, but starts and opens nothing itself. Callers pass
 * in the search path, program folder and configuration, and an empty string tells them that no
 * editor or launcher was found.
 */
#include "shell/OutsidePrograms.h"

#include "config/ConfigFile.h"
#include "shell/LanguageTable.h"

#include <QFileInfo>
#include <QUrl>

namespace OutsidePrograms {

const QStringList& ImageEditors() {
    // Plain painting programs first, as the one the user expects for a quick touch-up.
    static const QStringList editors = {QStringLiteral("pinta"),   QStringLiteral("kolourpaint"),
                                        QStringLiteral("drawing"), QStringLiteral("mtpaint"),
                                        QStringLiteral("gimp"),    QStringLiteral("krita")};
    return editors;
}

// Names form the outer loop, so their order outranks that of the folders: with "/a:/b", pinta in
// /b wins over gimp in /a.
QString FindOnPath(const QStringList& names, const QString& searchPath) {
    const QStringList folders = searchPath.split(u':');
    for (const QString& name : names) {
        if (name.isEmpty() || name.contains(u'/'))
            continue;
        for (const QString& folder : folders) {
            const QString candidate =
                (folder.isEmpty() ? QStringLiteral(".") : folder) + u'/' + name;
            // Folders often carry the execute bit as well, hence the test for a file.
            const QFileInfo info(candidate);
            if (info.isFile() && info.isExecutable())
                return info.absoluteFilePath();
        }
    }
    return {};
}

QString RecorderLauncher(const QString& programFolder, int languageIndex) {
    const LanguageRow* row = LanguageTable::FindByIndex(languageIndex);
    return row ? programFolder + QLatin1String(row->recorder) : QString();
}

QString RecorderCheckArgument() {
    return QStringLiteral("--check");
}

QString DefaultSupportPage() {
    return QStringLiteral("https://www.example.com/sm.jsp?ID=8");
}

QString SupportPageLocation(const CConfigFile& config) {
    // An unset or blank value has no host, so it falls back to the default page.
    const QString configured =
        config.GetString(QStringLiteral("NORMAL"), QStringLiteral("supportPage")).trimmed();
    return IsWebLocation(configured) ? configured : DefaultSupportPage();
}

bool IsWebLocation(const QString& target) {
    const QUrl url(target.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}

} // namespace OutsidePrograms
