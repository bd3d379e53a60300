#pragma once

#include <QString>
#include <QStringList>

class CConfigFile;

// Names of the capture group's section and keys, as the configuration file spells them.
namespace CaptureKeys {
inline const QString kSection = QStringLiteral("TAKE_PHOTOS_SET");
inline const QString kPageSizeSection = QStringLiteral("PAGE_SIZE");
inline const QString kFileName = QStringLiteral("fileName");
inline const QString kNomenclature = QStringLiteral("nomenclature");
inline const QString kInitialValue = QStringLiteral("initialValue");
inline const QString kIncrement = QStringLiteral("increment");
inline const QString kPictureFormat = QStringLiteral("pictureFormat");
inline const QString kSizePicture = QStringLiteral("sizePicture");
inline const QString kImageDirection = QStringLiteral("imageDirection");
inline const QString kSavePath = QStringLiteral("savePath");
inline const QString kThumbnailNum = QStringLiteral("thumbnailNum");
inline const QString kInterval = QStringLiteral("interval");
inline const QString kScanTempImg = QStringLiteral("scanTempImg");
inline const QString kCanonicalPages = QStringLiteral("enPage");
inline const QString kPageLook = QStringLiteral("pageLook");
} // namespace CaptureKeys

// A page's size in millimetres, in the order PAGE_SIZE stores it.
struct PageSize {
    int vertical = 0;   // extent along the picture's vertical axis (item 0)
    int horizontal = 0; // extent along the horizontal axis (item 1)

    // A 0 means "no page crop, no marker". A negative size from a hand-edited file is treated
    // the same, so no crop rectangle is ever built with a negative extent.
    bool HasDimensions() const { return vertical > 0 && horizontal > 0; }
};

// The capture and naming settings of TAKE_PHOTOS_SET. Nothing is cached: every capture and
// every opening of the settings dialog reads them afresh from the store.
struct CaptureSettings {
    enum Nomenclature { kDateTime = 0, kRunningNumber = 1 };
    enum Direction { kNoTurn = 0, kClockwise = 1, kCounterClockwise = 2 };
    // How a photograph's page comes out: as seen, as a document (light evened, white paper),
    // or in black and white (evened, then thresholded).
    enum PageLook { kLookOriginal = 0, kLookDocument = 1, kLookBlackAndWhite = 2 };
    static constexpr int kLookCount = 3;

    // Ranges the settings dialog enforces; a hand-edited file may hold anything else.
    static constexpr int kIncrementMin = 1;
    static constexpr int kIncrementMax = 65535;
    static constexpr int kThumbnailMin = 1;
    static constexpr int kThumbnailMax = 6;
    static constexpr int kIntervalMin = 3;
    static constexpr int kIntervalMax = 10;

    // Canonical page names the program relies on, and the preset choice's fixed position.
    static inline const QString kWholePicture = QStringLiteral("All");
    static inline const QString kPresetRegion = QStringLiteral("Preinstall");
    static constexpr int kPresetItemIndex = 11;

    QString fileName;
    int nomenclature = 0;
    int initialValue = 0;
    int increment = 0;
    QString pictureFormat;
    QString sizePicture;
    int imageDirection = 0;
    QString savePath;
    int thumbnailNum = 0;
    int interval = 0;
    QString scanTempImg;
    int pageLook = kLookDocument;

    // Missing keys read as the store gives them: empty text or 0.
    static CaptureSettings Read(const CConfigFile& config);

    // The stored look; a missing key or a value of no look reads as the document look, so
    // files written before the setting existed get even, white pages.
    static int ReadPageLook(const CConfigFile& config);

    // Any non-zero value counts as the running number, as the settings dialog shows it.
    bool IsNumbered() const { return nomenclature != 0; }

    // The timer period of timed capture. Seconds below 1 would fire the timer back to back and
    // bury the user in photographs, so they count as 1; large values stop at the longest
    // period a timer accepts instead of overflowing.
    static int TimedCaptureMilliseconds(int intervalSeconds);

    // "Preinstall" means the whole picture while no preset region exists in this run.
    static QString EffectivePageName(const QString& sizePicture, bool presetRegionDefined);

    static QStringList CanonicalPages(const CConfigFile& config);
    // The lists shown to the user in the running language: languageCode + "Page" / "ImgDir".
    // The code is matched as written, then in lower case (the shipped keys are "enPage", ...),
    // then the English list stands in, so the lists are never empty for a code written "EN".
    static QStringList DisplayPages(const CConfigFile& config, const QString& languageCode);
    static QStringList DisplayDirections(const CConfigFile& config, const QString& languageCode);

    // PAGE_SIZE entry of a canonical page name; missing entries and items read 0.
    static PageSize PageDimensions(const CConfigFile& config, const QString& pageName);
};
