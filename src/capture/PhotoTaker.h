#pragma once

#include "capture/LiveOrientation.h"
#include "config/PhotoNaming.h"
#include "document/picture/PictureBuffer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CConfigFile;
class CFileOperations;
class CMessageBoxHost;
class COrdaneDoc;
class IPhotoFrameSource;

// What taking photographs uses from around the live view.
struct PhotoTakerContext {
    CConfigFile* config = nullptr;
    QString configPath;      // where a numbered capture saves the advanced counter
    QString documentsFolder; // ends with '/' or is empty
    QString programFolder;   // ends with '/'; the temporary bitmap's folder is under it
    // Ends with '/'; when set, the temporary bitmap's folder is under it instead: the user's
    // data folder of an installed copy, whose program folder is not writable.
    QString dataFolder;
    CMessageBoxHost* messageBoxes = nullptr; // null: questions answer Yes, nothing is shown
    std::function<QString(int id)> loadString;
    CPhotoNaming::Clock clock = &QDateTime::currentDateTime;
    const CFileOperations* fileOperations = nullptr; // how photographs reach the disk; null: the system's
};

// Takes one photograph: names it (a numbered capture uses up its number first), lists it in
// the document, asks before replacing a file, writes the frame to the temporary bitmap and
// reads it back, cuts it to the page, straightens and trims it, turns it, cuts it to the
// preset region, stamps the resolution, writes it and hands it to the thumbnail strip.
// Runs on the user-interface thread; blocks it for the whole capture.
class CPhotoTaker {
public:
    static constexpr int kStringReplaceQuestion = 61831;
    static constexpr int kStringWillReplace = 61830;
    static constexpr int kStringFrameNotSaved = 61806;

    enum class Outcome {
        Stored,          // on disk and in the strip
        Kept,            // noSave: processed into LastStill only
        Refused,         // the user kept the existing file
        FrameNotSaved,   // the frame could not be written or read back
        NotAPictureType, // pictureFormat names no picture type
        WriteFailed,     // the photograph could not be written; the user was told
    };

    explicit CPhotoTaker(PhotoTakerContext context);

    Outcome TakePhoto(COrdaneDoc& document, IPhotoFrameSource& frames, int cameraModel,
                      bool presetRegionDefined, bool noSave);

    // The last processed photograph; null before the first.
    const CPictureBuffer* LastStill() const { return lastStill.get(); }
    // The path the last capture was named.
    const QString& LastPath() const { return lastPath; }

    // Dots per inch stamped on a photograph taken at this frame width.
    static int ResolutionForWidth(int videoWidth);

    // How the live picture is turned and mirrored: each photograph follows it.
    void SetOrientation(const LiveOrientation& turn) { orientation = turn; }
    const LiveOrientation& Orientation() const { return orientation; }
    // The temporary bitmap a frame passes through (its folder made when missing).
    QString TemporaryBitmapPath() const;

private:
    QString String(int id) const;
    int Ask(const QString& text, unsigned type);
    // 0, or the system's error number.
    int WritePhotograph(const QString& path, const std::vector<std::uint8_t>& bytes) const;

    PhotoTakerContext context;
    std::unique_ptr<CPictureBuffer> lastStill;
    QString lastPath;
    LiveOrientation orientation;
};
