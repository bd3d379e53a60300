/*
 * Reads, stores and applies the switch for starting live; only the trimmed text "1" is on, so "01"
 * is off.
 */
#include "config/LiveStartSetting.h"

#include "config/ConfigFile.h"

namespace LiveStartSetting {

bool On(const CConfigFile& config) {
    return config.GetString(kSection, kKey).trimmed() == QLatin1String("1");
}

void Store(CConfigFile& config, bool on) { config.SetInt(kSection, kKey, on ? 1 : 0); }

bool StartsInLive(bool on, bool cameraPresent, bool pictureGiven) { return on && cameraPresent && !pictureGiven; }

} // namespace LiveStartSetting
