#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class CConfigFile;

// The file name a new photograph gets, with what went into it.
struct PhotoName {
    QString folder;        // the save folder after the documents-folder rule
    QString serial;        // running number or date and time
    QString path;          // folder + "/" + fileName + "_" + serial + "." + pictureFormat
    bool folderReady = false; // the folder exists (it was there or has just been created)
    int folderError = 0;      // when not ready: the system's error of the creation that failed
    bool counterSaved = false; // numbered only: the advanced counter reached the disk
};

// The one place that names photographs. A numbered capture uses up its number at once: the
// counter is advanced and the configuration saved before the frame is taken, so a capture
// that fails or is refused later never hands the same number out twice. Two photographs that
// still end up with the same name (date and time within one second) are for the caller to
// ask about; nothing here overwrites or checks files.
class CPhotoNaming {
public:
    using Clock = std::function<QDateTime()>;

    // documentsFolder ends with '/' or is empty (see DocumentsFolder); configPath is where
    // the advanced counter is saved.
    CPhotoNaming(CConfigFile& config, QString configPath, QString documentsFolder,
                 Clock clock = &QDateTime::currentDateTime);

    // Reads the settings, advances and saves the counter when numbered, creates the folder.
    PhotoName NextPhotoName();

    // A save folder without any '/' is a folder under the documents folder.
    static QString ResolveSaveFolder(const QString& savePath, const QString& documentsFolder);
    static QString DateTimeSerial(const QDateTime& localTime); // "%Y_%m_%d_%H_%M_%S"
    static QString NumberSerial(int value);                    // "%d"
    // The counter after a numbered photograph; wraps around like 32-bit arithmetic instead
    // of overflowing when a hand-edited file holds a number near the limit.
    static int AdvanceCounter(int initialValue, int increment);
    static QString BuildPath(const QString& folder, const QString& fileName, const QString& serial,
                             const QString& pictureFormat);
    // True when a photograph stored at the path would replace an existing file, which calls
    // for the overwrite question rather than a silent replacement.
    static bool WouldReplaceFile(const QString& path);
    // Creates `folder` and its missing parents; 0, or the error number of the first creation
    // that failed (so a parent that takes no new folders reads "permission denied", not as
    // the missing folder a later write would then complain about).
    static int CreateFolder(const QString& folder);

private:
    CConfigFile& config;
    QString configPath;
    QString documentsFolder;
    Clock clock;
};
