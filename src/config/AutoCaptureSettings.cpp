/*
 * Moves the automatic capture settings between the configuration store and a plain struct,
 * bringing numbers into range on the way in and on the way out.
 */
#include "config/AutoCaptureSettings.h"

#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"

#include <algorithm>

namespace {

int ReadNumber(const CConfigFile& config, const QString& key, int fallback, int low, int high) {
    bool ok = false;
    // Parsed from the text because GetInt gives 0 for a missing key, which would clamp to the
    // minimum instead of the default. For the still time, "90" gives 200, while "abc" or a number
    // too large for int gives 800.
    const int value = config.GetString(CaptureKeys::kSection, key).trimmed().toInt(&ok);
    return ok ? std::clamp(value, low, high) : fallback;
}

} // namespace

AutoCaptureSettings AutoCaptureSettings::Read(const CConfigFile& config) {
    AutoCaptureSettings s;
    s.stillMilliseconds = ReadNumber(config, kStillTimeKey, kStillDefault, kStillMin, kStillMax);
    s.sensitivity = ReadNumber(config, kSensitivityKey, kSensitivityDefault, kSensitivityMin, kSensitivityMax);
    // Clamping makes 5 count as on and -1 as off.
    s.sound = ReadNumber(config, kSoundKey, 1, 0, 1) != 0;
    s.bookSpread = ReadNumber(config, kBookSpreadKey, kSpreadWhole, kSpreadWhole, kSpreadRightToLeft);
    return s;
}

void AutoCaptureSettings::Write(CConfigFile& config) const {
    config.SetInt(CaptureKeys::kSection, kStillTimeKey, std::clamp(stillMilliseconds, kStillMin, kStillMax));
    config.SetInt(CaptureKeys::kSection, kSensitivityKey,
                  std::clamp(sensitivity, kSensitivityMin, kSensitivityMax));
    config.SetInt(CaptureKeys::kSection, kSoundKey, sound ? 1 : 0);
    config.SetInt(CaptureKeys::kSection, kBookSpreadKey, std::clamp(bookSpread, kSpreadWhole, kSpreadRightToLeft));
}
