/*
 * Builds the path of the next photograph from the capture settings and gets its folder ready.
 * NextPhotoName reads the settings, takes a serial from the running number or the clock, resolves
 * and creates the save folder, then joins the parts. In numbered mode each call changes and saves
 * the shared configuration, so asking for a name uses one up. Folder and save failures are
 * reported in the returned PhotoName and do not stop the path from being built.
 */
#include "config/PhotoNaming.h"

#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

#include <cstdint>
#include <utility>

CPhotoNaming::CPhotoNaming(CConfigFile& config, QString configPath, QString documentsFolder, Clock clock)
    : config(config), configPath(std::move(configPath)), documentsFolder(std::move(documentsFolder)),
      clock(std::move(clock)) {}

PhotoName CPhotoNaming::NextPhotoName() {
    const CaptureSettings settings = CaptureSettings::Read(config);
    PhotoName name;
    if (settings.IsNumbered()) {
        name.serial = NumberSerial(settings.initialValue);
        // With initial value 7 and increment 2 this photograph gets 7 and the configuration then
        // holds 9.
        config.SetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue,
                      AdvanceCounter(settings.initialValue, settings.increment));
        name.counterSaved = config.Save(configPath);
    } else {
        name.serial = DateTimeSerial(clock());
    }
    name.folder = ResolveSaveFolder(settings.savePath, documentsFolder);
    // Empty only with no documents folder and no save path: there is nothing to create.
    if (!name.folder.isEmpty()) {
        name.folderError = CreateFolder(name.folder);
        name.folderReady = name.folderError == 0;
    }
    name.path = BuildPath(name.folder, settings.fileName, name.serial, settings.pictureFormat);
    return name;
}

QString CPhotoNaming::ResolveSaveFolder(const QString& savePath, const QString& documentsFolder) {
    // "scans" goes under the documents folder, while "/data/scans" and even the relative "a/b" are
    // used as they stand.
    if (savePath.contains(u'/'))
        return savePath;
    return documentsFolder + savePath;
}

QString CPhotoNaming::DateTimeSerial(const QDateTime& localTime) {
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    // Built from the fields rather than a locale-aware format so the text never varies.
    return QStringLiteral("%1_%2_%3_%4_%5_%6")
        .arg(d.year(), 4, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(t.hour(), 2, 10, QChar(u'0'))
        .arg(t.minute(), 2, 10, QChar(u'0'))
        .arg(t.second(), 2, 10, QChar(u'0'));
}

QString CPhotoNaming::NumberSerial(int value) { return QString::number(value); }

int CPhotoNaming::AdvanceCounter(int initialValue, int increment) {
    // Unsigned addition wraps where signed addition would be undefined: 2147483647 plus 1 gives
    // -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(initialValue) + static_cast<uint32_t>(increment));
}

QString CPhotoNaming::BuildPath(const QString& folder, const QString& fileName, const QString& serial,
                                const QString& pictureFormat) {
    return folder + u'/' + fileName + u'_' + serial + u'.' + pictureFormat;
}

bool CPhotoNaming::WouldReplaceFile(const QString& path) {
    const QFileInfo info(path);
    // A folder of that name is not counted as a file to replace.
    return info.exists() && !info.isDir();
}

int CPhotoNaming::CreateFolder(const QString& folder) {
    // Cleaning turns "/a//b/" into "/a/b", so the loop below meets no empty parts.
    const QString clean = QDir::cleanPath(folder);
    struct stat info {};
    if (::stat(QFile::encodeName(clean).constData(), &info) == 0)
        return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
    // From the top down; a part that is already there is passed over.
    for (qsizetype at = clean.indexOf(u'/', 1); ; at = clean.indexOf(u'/', at + 1)) {
        // For "/a/b" the parts are "/a", then the whole path once no further slash is found.
        const QString part = at < 0 ? clean : clean.left(at);
        const QByteArray native = QFile::encodeName(part);
        if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST) {
            // Some file systems answer for a folder that is there with their own refusal.
            const int error = errno;
            if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
                return error;
        }
        if (at < 0)
            break;
    }
    // EEXIST is also the answer when a plain file has the name, so the end result is checked once
    // more.
    if (::stat(QFile::encodeName(clean).constData(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}
