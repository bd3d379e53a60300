/*
 * Builds a throwaway program folder by copying the language modules of the real build, and fills
 * an application environment whose paths and services all belong to that folder. Tests write the
 * configuration, start an application on the environment, and read the saved language back from
 * the file.
 */
#include "AppFixture.h"

#include <QDir>
#include <QFile>

CProgramFolder::CProgramFolder() {
    const QString built = qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/resDll";
    QDir().mkpath(dir.filePath("resDll"));
    QDir().mkpath(dir.filePath("config"));
    QDir().mkpath(dir.filePath("lock"));
    const QStringList modules = QDir(built).entryList({"*.rcc"}, QDir::Files);
    for (const QString& name : modules)
        QFile::copy(built + "/" + name, dir.filePath("resDll/" + name));
    // One module is expected per language, twelve in all. A missing build folder lists none and
    // leaves the folder invalid.
    valid = modules.size() == 12;
}

void CProgramFolder::WriteConfig(const QString& language, const QString& pidVid) const {
    CConfigFile config;
    // A null language leaves the key out, while an empty one is written as it is.
    if (!language.isNull())
        config.SetString("NORMAL", "language", language);
    if (!pidVid.isEmpty())
        config.SetString("NORMAL", "pidVid", pidVid);
    config.SetString("SKIN_PATH", "SkinPath", "skin");
    config.Save(ConfigPath());
}

QString CProgramFolder::SavedLanguage() const {
    CConfigFile config;
    if (!config.Load(ConfigPath()))
        return "<unreadable>";
    return config.GetString("NORMAL", "language");
}

AppEnvironment CProgramFolder::Environment(const QStringList& arguments) {
    AppEnvironment env;
    env.programFolder = Path();
    env.programPath = Path() + "Tessel";
    env.arguments = arguments;
    env.lockFolder = dir.filePath("lock");
    env.profilePath = dir.filePath("profile/Tessel.ini");
    env.userDataFolder = dir.filePath("user");
    env.presenter = &presenter;
    env.launcher = &launcher;
    env.document = &document;
    env.deviceManager = &devices;
    env.showMainFrame = false;
    // Does nothing, so an application that wants to exit does not end the test process.
    env.exitProcess = [](int) {};
    return env;
}
