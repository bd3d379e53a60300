#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class CConfigFile;

// Control, template and string numbers of the capture and naming settings dialog.
namespace CaptureSettingsIds {
constexpr int kTemplate = 133;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kFileName = 1001;
constexpr int kOpenFolder = 1002;
constexpr int kBrowseFolder = 1003;
constexpr int kDateTime = 1004;
constexpr int kNumbered = 1005;
constexpr int kIncrement = 1007;
constexpr int kThumbnails = 1008;
constexpr int kNoAction = 1011;
constexpr int kPageSize = 1013;
constexpr int kDirection = 1014;
constexpr int kSavePath = 1015;
constexpr int kFormat = 1017;
constexpr int kIncrementSpin = 1042;
constexpr int kInterval = 1078;
constexpr int kPageLook = 1019;
constexpr int kPageLookLabel = 1212;
constexpr int kLiveOutline = 1294; // check box: the found page's outline in the live picture

constexpr int kBrowseTitle = 61447;
constexpr int kNotAnInteger = 61712;
constexpr int kOutOfRange = 61714;    // "%1" and "%2" are the bounds
constexpr int kNotUnsigned = 61719;
constexpr int kTextCannotBeStored = 61730; // ";" or a line break in the name or the folder
constexpr int kNameHasSeparator = 62352;   // "/" in the photographs' file name
constexpr int kPageLookText = 62920;       // the look list's label
constexpr int kFirstPageLook = 62921;      // the look names, in the order of their values
constexpr int kLiveOutlineText = 62940;    // the text of the outline check box
} // namespace CaptureSettingsIds

// Timed capture as the settings dialog needs it: a running capture is restarted so that a
// new interval takes effect at once.
class CTimedCaptureControl {
public:
    virtual ~CTimedCaptureControl() = default;
    virtual bool IsTimedCaptureOn() const = 0;
    virtual void StopTimedCapture() = 0;
    virtual void StartTimedCapture() = 0;
};

// What the dialog's controls hold: texts as typed, list selections as indexes (-1 = none).
struct CaptureSettingsFields {
    QString fileName;
    QString savePath;
    QString pictureFormat;
    int pageSelection = -1;
    int directionSelection = -1;
    int lookSelection = -1;
    QString increment;
    QString thumbnailNum;
    QString interval;
    bool numbered = false;
    bool liveOutline = true;
};

// The first field that fails validation: where the focus goes and what the user is told.
struct CaptureSettingsFailure {
    int controlId = 0;
    int messageId = 0;
    QStringList arguments; // replace "%1", "%2", ... in the message

    QString Message(const QString& messageTemplate) const;
};

// The settings dialog without its widgets: the values shown at opening, the validation of
// OK and the storing steps. The widget moves values between this and its controls.
class CCaptureSettingsForm {
public:
    // Fills the lists and fields from the store. A save folder without '/' is shown inside
    // the documents folder, which is created with every missing level.
    void Open(const CConfigFile& config, const QString& languageCode, bool presetRegionDefined,
              const QString& documentsFolder);

    CaptureSettingsFields& Fields() { return fields; }
    const CaptureSettingsFields& Fields() const { return fields; }
    const QStringList& PageItems() const { return pageItems; }
    const QStringList& DirectionItems() const { return directionItems; }
    int ThumbnailsAtOpening() const { return thumbnailsAtOpening; }
    // The folder the open-folder button shows: as loaded at opening or by the last browse,
    // not as typed since.
    const QString& LoadedSaveFolder() const { return loadedSaveFolder; }

    // A folder picked with the browse button; an empty choice (cancelled) changes nothing.
    void FolderChosen(const QString& folder);

    // Checks the fields in the order the dialog transfers them; none on success.
    std::optional<CaptureSettingsFailure> Validate() const;

    // The format list's items come with the dialog template. The item that stands for a
    // stored format: the one with the same text, else the first of the same picture type
    // (first three letters, ignoring case: "JPG" and "jpeg" are "jpg"); -1 when none.
    static int FormatItemFor(const QStringList& items, const QString& format);
    // The format OK stores when item `selected` is chosen while the field holds `current`:
    // an item that still stands for the current format keeps it as written ("jpeg" stays
    // "jpeg"), another item replaces it, and no selection keeps it.
    static QString ChosenFormat(const QStringList& items, int selected, const QString& current);

    struct StoreResult {
        std::optional<CaptureSettingsFailure> failure; // set: nothing was stored
        bool thumbnailsChanged = false;                 // the count differs from the one at opening
    };
    // Validates, then writes the fields into the store (in memory only); a running timed
    // capture is restarted with the new settings.
    StoreResult Store(CConfigFile& config, CTimedCaptureControl* timedCapture) const;

    static constexpr int kPresetItem = 11;

private:
    CaptureSettingsFields fields;
    QStringList pageItems;
    QStringList directionItems;
    int thumbnailsAtOpening = 0;
    QString loadedSaveFolder;
    bool presetRemoved = false;
};
