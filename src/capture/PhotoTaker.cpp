/*
 * Takes one photograph from a running camera and carries it through to a picture file and a
 * thumbnail. TakePhoto settles the name first, then passes the frame through a temporary bitmap
 * into lastStill, where the processing steps change it in place before it is encoded and written.
 * Each stage that fails returns its own Outcome, and what was done before it stays done. The
 * surroundings come in through the context, whose config must be set, while the message boxes,
 * string loader and thumbnail strip may be missing.
 */
#include "capture/PhotoTaker.h"

#include "capture/PhotoFrameSource.h"
#include "capture/PhotographSteps.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/PictureTypes.h"
#include "document/doc/IThumbnailStrip.h"
#include "document/doc/OrdaneDoc.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "base/PathUtils.h"
#include "base/ReplacingFile.h"
#include "base/SystemError.h"

#include <cerrno>
#include <vector>

namespace {
const QString kNormalSection = QStringLiteral("NORMAL");
const QString kTempPathKey = QStringLiteral("tempPath");
} // namespace

CPhotoTaker::CPhotoTaker(PhotoTakerContext photoContext) : context(std::move(photoContext)) {}

int CPhotoTaker::ResolutionForWidth(int videoWidth) {
    // Exact matches only: a frame 2048 wide gets 300, like any other width not named here.
    if (videoWidth == 2592)
        return 400;
    if (videoWidth == 1600)
        return 200;
    return 300;
}

QString CPhotoTaker::String(int id) const { return context.loadString ? context.loadString(id) : QString(); }

int CPhotoTaker::Ask(const QString& text, unsigned type) {
    // Without a message box host the answer is Yes, so an unattended capture goes on to replace an
    // existing file.
    return context.messageBoxes ? context.messageBoxes->DoMessageBox(text, type) : MessageBox::IdYes;
}

QString CPhotoTaker::TemporaryBitmapPath() const {
    // The configured values may still carry the separators of the file's origin.
    QString folder = (context.dataFolder.isEmpty() ? context.programFolder : context.dataFolder) +
                     context.config->GetString(kNormalSection, kTempPathKey).replace(u'\\', u'/');
    // Leaves one separator before the name is joined on: "/d/" with "tmp\" becomes "/d/tmp/", then
    // "/d/tmp". The size test keeps a bare "/" from being emptied.
    while (folder.endsWith(u'/') && folder.size() > 1)
        folder.chop(1);
    EnsureFolder(folder);
    const QString name =
        context.config->GetString(CaptureKeys::kSection, CaptureKeys::kScanTempImg).replace(u'\\', u'/');
    return folder + u'/' + name;
}

int CPhotoTaker::WritePhotograph(const QString& path, const std::vector<std::uint8_t>& bytes) const {
    // Beside the final name and renamed over it once whole: a full disk or a refused folder
    // never leaves half a photograph under its name, nor costs the one it was to replace.
    CReplacingFile file(path, context.fileOperations);
    if (file.Open() && file.Write(bytes.data(), qint64(bytes.size())) && file.Commit())
        return 0;
    // Zero means success to the caller, so a failure that carries no code is reported as EIO.
    return file.ErrorCode() ? file.ErrorCode() : EIO;
}

CPhotoTaker::Outcome CPhotoTaker::TakePhoto(COrdaneDoc& document, IPhotoFrameSource& frames, int cameraModel,
                                            bool presetRegionDefined, bool noSave) {
    CConfigFile& config = *context.config;
    const CaptureSettings settings = CaptureSettings::Read(config);

    // The name first: a numbered capture has used up its number even if it goes no further.
    CPhotoNaming naming(config, context.configPath, context.documentsFolder, context.clock);
    const PhotoName name = naming.NextPhotoName();
    // Set before anything can fail, so LastPath also names a capture that was refused or not
    // written.
    lastPath = name.path;
    const QString temporaryPath = TemporaryBitmapPath();

    // Listed before the file exists; nothing below takes the entry back.
    document.allPictures.push_back(PictureEntry::FromPath(name.path));

    if (CPhotoNaming::WouldReplaceFile(name.path)) {
        const QString question = name.path + u' ' + String(kStringReplaceQuestion);
        // After a refusal lastStill still holds the earlier photograph, as no frame has been
        // fetched yet.
        if (Ask(question, MessageBox::YesNo | MessageBox::IconQuestion) != MessageBox::IdYes)
            return Outcome::Refused;
        Ask(String(kStringWillReplace), MessageBox::Ok | MessageBox::IconInformation);
    }

    auto still = std::make_unique<CPictureBuffer>();
    const bool frameSaved = frames.SaveCurrentFrameAsBmp(temporaryPath);
    if (!frameSaved || !still->Load(temporaryPath, kTypeBmp)) {
        lastStill.reset();
        Ask(String(kStringFrameNotSaved), MessageBox::Ok);
        return Outcome::FrameNotSaved;
    }
    // From here LastStill gives this picture, even when a later stage fails.
    lastStill = std::move(still);
    CPictureBuffer& picture = *lastStill;

    const int type = typeFromExtension(QStringLiteral("x.") + settings.pictureFormat);
    if (type == kTypeNone)
        return Outcome::NotAPictureType;

    const QString pageName = CaptureSettings::EffectivePageName(settings.sizePicture, presetRegionDefined);
    const bool preset = pageName == CaptureSettings::kPresetRegion;
    // For the preset region the size remembered from an earlier capture is left alone.
    if (!preset)
        document.rememberedPageSize = CaptureSettings::PageDimensions(config, pageName);

    PhotographStepSettings steps;
    steps.cameraModel = cameraModel;
    steps.page = document.rememberedPageSize;
    steps.preset = preset;
    steps.presetRegion = document.presetRegion;
    steps.presetOrigin = document.presetOrigin;
    steps.zoom = document.zoom;
    steps.imageDirection = settings.imageDirection;
    steps.pageLook = settings.pageLook;
    steps.orientation = orientation;
    ApplyPhotographSteps(picture, steps);

    if (noSave)
        return Outcome::Kept;

    // Goes by the camera's frame width, not the cut picture's: a 2592 frame trimmed to 1700 is
    // still stamped 400.
    const int dpi = ResolutionForWidth(frames.VideoWidth());
    picture.SetResolution(dpi, dpi);
    std::vector<std::uint8_t> bytes;
    int errorCode = 0;
    if (!picture.Encode(bytes, type))
        errorCode = EIO;
    else if (!name.folderReady && name.folderError != 0)
        errorCode = name.folderError; // why the folder is missing, not that it is
    else
        errorCode = WritePhotograph(name.path, bytes);
    if (errorCode != 0) {
        // A thumbnail now would show a page that is not on disk.
        if (context.messageBoxes) {
            // ShowLastError is handed no code, so it travels in errno; a call placed in between
            // could overwrite it.
            errno = errorCode;
            ShowLastError(*context.messageBoxes, name.path);
        }
        return Outcome::WriteFailed;
    }

    if (IThumbnailStrip* strip = document.ThumbnailStrip()) {
        strip->AddPicture(name.path);
        strip->SelectItem(strip->ItemCount() - 1);
    }
    return Outcome::Stored;
}
