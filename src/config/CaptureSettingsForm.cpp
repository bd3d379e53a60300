#include "config/CaptureSettingsForm.h"

#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "config/LiveOutlineSetting.h"
#include "config/PhotoNaming.h"
#include "document/PictureTypes.h"

#include <QDir>

using namespace CaptureSettingsIds;

namespace {

enum class Parse { Ok, NotANumber, OutOfRange };

// A whole number as a dialog field holds it: blanks around it, an optional sign (only '+'
// when negative numbers are not allowed), decimal digits and nothing else. A number too large
// for 64 bits is still a number, just out of any range.
Parse ParseField(const QString& text, bool allowNegative, int min, int max, int* value) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        negative = t[i] == u'-';
        if (negative && !allowNegative)
            return Parse::NotANumber;
        ++i;
    }
    if (i == t.size())
        return Parse::NotANumber;
    long long acc = 0;
    bool huge = false;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return Parse::NotANumber;
        if (!huge) {
            acc = acc * 10 + (t[i].unicode() - u'0');
            huge = acc > (1LL << 40);
        }
    }
    if (negative)
        acc = -acc;
    if (huge || acc < min || acc > max)
        return Parse::OutOfRange;
    *value = static_cast<int>(acc);
    return Parse::Ok;
}

std::optional<CaptureSettingsFailure> CheckField(int controlId, const QString& text, bool allowNegative,
                                                 int min, int max) {
    int value = 0;
    switch (ParseField(text, allowNegative, min, max, &value)) {
    case Parse::Ok:
        return std::nullopt;
    case Parse::NotANumber:
        return CaptureSettingsFailure{controlId, allowNegative ? kNotAnInteger : kNotUnsigned, {}};
    case Parse::OutOfRange:
        return CaptureSettingsFailure{controlId, kOutOfRange, {QString::number(min), QString::number(max)}};
    }
    return std::nullopt;
}

int FieldValue(const QString& text) { return CConfigFile::ParseInt(text.trimmed()); }

// A ";" would start the comment at the next load and cut the value there; a line break would
// end the line and could start another key.
bool StorableText(const QString& text) {
    return !text.contains(u';') && !text.contains(u'\r') && !text.contains(u'\n');
}

int FormatType(const QString& format) { return typeFromExtension(u'.' + format); }

} // namespace

QString CaptureSettingsFailure::Message(const QString& messageTemplate) const {
    QString text = messageTemplate;
    // Highest number first so "%1" never eats the start of "%10".
    for (qsizetype i = arguments.size(); i >= 1; --i)
        text.replace(QStringLiteral("%%1").arg(i), arguments[i - 1]);
    return text;
}

void CCaptureSettingsForm::Open(const CConfigFile& config, const QString& languageCode, bool presetRegionDefined,
                                const QString& documentsFolder) {
    fields = {};
    pageItems = CaptureSettings::DisplayPages(config, languageCode);
    directionItems = CaptureSettings::DisplayDirections(config, languageCode);

    fields.fileName = config.GetString(CaptureKeys::kSection, CaptureKeys::kFileName);

    const QString page =
        CaptureSettings::EffectivePageName(config.GetString(CaptureKeys::kSection, CaptureKeys::kSizePicture), presetRegionDefined);
    const QStringList canonical = CaptureSettings::CanonicalPages(config);
    qsizetype position = -1;
    for (qsizetype i = 0; i < canonical.size() && position < 0; ++i)
        if (canonical[i].compare(page, Qt::CaseInsensitive) == 0)
            position = i;
    if (position >= 0 && position < pageItems.size())
        fields.pageSelection = static_cast<int>(position);

    fields.pictureFormat = config.GetString(CaptureKeys::kSection, CaptureKeys::kPictureFormat);
    const int direction = config.GetInt(CaptureKeys::kSection, CaptureKeys::kImageDirection);
    if (direction >= 0 && direction < directionItems.size())
        fields.directionSelection = direction;
    fields.lookSelection = CaptureSettings::ReadPageLook(config);

    QString folder = CPhotoNaming::ResolveSaveFolder(config.GetString(CaptureKeys::kSection, CaptureKeys::kSavePath), documentsFolder);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    fields.savePath = folder;
    loadedSaveFolder = folder;

    thumbnailsAtOpening = config.GetInt(CaptureKeys::kSection, CaptureKeys::kThumbnailNum);
    fields.thumbnailNum = QString::number(thumbnailsAtOpening);
    fields.increment = QString::number(config.GetInt(CaptureKeys::kSection, CaptureKeys::kIncrement));
    fields.interval = QString::number(config.GetInt(CaptureKeys::kSection, CaptureKeys::kInterval));

    fields.numbered = config.GetInt(CaptureKeys::kSection, CaptureKeys::kNomenclature) != 0;
    fields.liveOutline = LiveOutlineSetting::Shown(config);

    // Without a preset region its choice cannot be offered; a list box that loses its
    // selected item is left without a selection.
    presetRemoved = false;
    if (!presetRegionDefined && kPresetItem < pageItems.size()) {
        pageItems.removeAt(kPresetItem);
        presetRemoved = true;
        if (fields.pageSelection == kPresetItem)
            fields.pageSelection = -1;
        else if (fields.pageSelection > kPresetItem)
            --fields.pageSelection;
    }
}

void CCaptureSettingsForm::FolderChosen(const QString& folder) {
    if (folder.isEmpty())
        return;
    fields.savePath = folder;
    loadedSaveFolder = folder;
}

int CCaptureSettingsForm::FormatItemFor(const QStringList& items, const QString& format) {
    const qsizetype same = items.indexOf(format);
    if (same >= 0)
        return static_cast<int>(same);
    const int type = FormatType(format);
    if (type == kTypeNone)
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (FormatType(items[i]) == type)
            return static_cast<int>(i);
    return -1;
}

QString CCaptureSettingsForm::ChosenFormat(const QStringList& items, int selected, const QString& current) {
    if (selected < 0 || selected >= items.size() || selected == FormatItemFor(items, current))
        return current;
    return items[selected];
}

std::optional<CaptureSettingsFailure> CCaptureSettingsForm::Validate() const {
    // The format list always transfers; the name and the folder must fit in the file.
    if (!StorableText(fields.fileName))
        return CaptureSettingsFailure{kFileName, kTextCannotBeStored, {}};
    // The name is put after the save folder: a "/" would send every photograph into a folder
    // that does not exist, and each one would fail.
    if (fields.fileName.contains(u'/'))
        return CaptureSettingsFailure{kFileName, kNameHasSeparator, {}};
    if (!StorableText(fields.savePath))
        return CaptureSettingsFailure{kSavePath, kTextCannotBeStored, {}};
    if (auto failure = CheckField(kIncrement, fields.increment, true, CaptureSettings::kIncrementMin,
                                  CaptureSettings::kIncrementMax))
        return failure;
    if (auto failure = CheckField(kThumbnails, fields.thumbnailNum, false, CaptureSettings::kThumbnailMin,
                                  CaptureSettings::kThumbnailMax))
        return failure;
    return CheckField(kInterval, fields.interval, false, CaptureSettings::kIntervalMin,
                      CaptureSettings::kIntervalMax);
}

CCaptureSettingsForm::StoreResult CCaptureSettingsForm::Store(CConfigFile& config,
                                                              CTimedCaptureControl* timedCapture) const {
    StoreResult result;
    result.failure = Validate();
    if (result.failure)
        return result;

    // A new name starts its own numbering.
    if (fields.fileName != config.GetString(CaptureKeys::kSection, CaptureKeys::kFileName))
        config.SetInt(CaptureKeys::kSection, CaptureKeys::kInitialValue, 0);
    config.SetString(CaptureKeys::kSection, CaptureKeys::kFileName, fields.fileName);

    const QStringList canonical = CaptureSettings::CanonicalPages(config);
    // Only a hand-edited list has items after the preset choice; they keep their own names.
    const int page = fields.pageSelection + (presetRemoved && fields.pageSelection >= kPresetItem ? 1 : 0);
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, page >= 0 && page < canonical.size() ? canonical[page] : QString());

    config.SetString(CaptureKeys::kSection, CaptureKeys::kPictureFormat, fields.pictureFormat);
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kImageDirection, fields.directionSelection);
    // A list without a selection keeps what was stored.
    if (fields.lookSelection >= 0 && fields.lookSelection < CaptureSettings::kLookCount)
        config.SetInt(CaptureKeys::kSection, CaptureKeys::kPageLook, fields.lookSelection);
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSavePath, fields.savePath);
    const int thumbnails = FieldValue(fields.thumbnailNum);
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kThumbnailNum, thumbnails);
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kIncrement, FieldValue(fields.increment));
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kInterval, FieldValue(fields.interval));
    // Stored before the restart below: restarting takes a photograph at once, and that one
    // must already be named by the scheme the user has just chosen.
    config.SetInt(CaptureKeys::kSection, CaptureKeys::kNomenclature, fields.numbered ? 1 : 0);
    LiveOutlineSetting::Store(config, fields.liveOutline);

    if (timedCapture && timedCapture->IsTimedCaptureOn()) {
        timedCapture->StopTimedCapture();
        timedCapture->StartTimedCapture();
    }
    result.thumbnailsChanged = thumbnails != thumbnailsAtOpening;
    return result;
}
