/*
 * Reads the capture settings and the dialog's lists from the store. Read validates only the page
 * look, so users of the other fields must cope with odd values. The static helpers take some of
 * that over, limiting the timer period and falling back to the whole picture or the English lists.
 */
#include "config/CaptureSettings.h"

#include "config/ConfigFile.h"

#include <algorithm>
#include <limits>

using namespace CaptureKeys;

CaptureSettings CaptureSettings::Read(const CConfigFile& config) {
    CaptureSettings s;
    s.fileName = config.GetString(kSection, kFileName);
    s.nomenclature = config.GetInt(kSection, kNomenclature);
    s.initialValue = config.GetInt(kSection, kInitialValue);
    s.increment = config.GetInt(kSection, kIncrement);
    s.pictureFormat = config.GetString(kSection, kPictureFormat);
    s.sizePicture = config.GetString(kSection, kSizePicture);
    s.imageDirection = config.GetInt(kSection, kImageDirection);
    s.savePath = config.GetString(kSection, kSavePath);
    s.thumbnailNum = config.GetInt(kSection, kThumbnailNum);
    s.interval = config.GetInt(kSection, kInterval);
    s.scanTempImg = config.GetString(kSection, kScanTempImg);
    s.pageLook = ReadPageLook(config);
    return s;
}

// Goes through the text because GetInt would turn a missing key into 0, which is a valid look.
// Values out of range are not clamped: "7" reads as 1, not as 2.
int CaptureSettings::ReadPageLook(const CConfigFile& config) {
    bool ok = false;
    const int look = config.GetString(kSection, kPageLook).trimmed().toInt(&ok);
    return ok && look >= 0 && look < kLookCount ? look : kLookDocument;
}

int CaptureSettings::TimedCaptureMilliseconds(int intervalSeconds) {
    // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, beyond int, and are cut
    // to 2,147,483,647.
    const long long ms = static_cast<long long>(std::max(intervalSeconds, 1)) * 1000;
    return static_cast<int>(std::min<long long>(ms, std::numeric_limits<int>::max()));
}

QString CaptureSettings::EffectivePageName(const QString& sizePicture, bool presetRegionDefined) {
    if (sizePicture == kPresetRegion && !presetRegionDefined)
        return kWholePicture;
    return sizePicture;
}

namespace {

QStringList ItemsOf(const CConfigFile& config, const QString& key) {
    ConfigEntry entry;
    return config.GetEntry(kSection, key, entry) ? entry.items : QStringList();
}

QStringList LanguageItemsOf(const CConfigFile& config, const QString& languageCode, const QString& suffix) {
    for (const QString& code : {languageCode, languageCode.toLower(), QStringLiteral("en")}) {
        // A key whose value holds no items counts as missing. "DE" tries "DEPage", "dePage" and
        // then "enPage".
        const QStringList items = ItemsOf(config, code + suffix);
        if (!items.isEmpty())
            return items;
    }
    return {};
}

} // namespace

QStringList CaptureSettings::CanonicalPages(const CConfigFile& config) {
    return ItemsOf(config, kCanonicalPages);
}

// Positions must match CanonicalPages, since the settings form stores the canonical name found at
// the selected index.
QStringList CaptureSettings::DisplayPages(const CConfigFile& config, const QString& languageCode) {
    return LanguageItemsOf(config, languageCode, QStringLiteral("Page"));
}

QStringList CaptureSettings::DisplayDirections(const CConfigFile& config, const QString& languageCode) {
    return LanguageItemsOf(config, languageCode, QStringLiteral("ImgDir"));
}

PageSize CaptureSettings::PageDimensions(const CConfigFile& config, const QString& pageName) {
    ConfigEntry entry;
    if (!config.GetEntry(kPageSizeSection, pageName, entry))
        return {};
    // An absent item reads 0, so "297" alone gives 297 by 0 and HasDimensions is false.
    return {entry.GetItemInt(0), entry.GetItemInt(1)};
}
