/*
 * Keeps the live outline switch as one configuration number; blank text is tested first because it
 * would otherwise parse as 0, meaning off.
 */
#include "config/LiveOutlineSetting.h"

#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"

namespace LiveOutlineSetting {

bool Shown(const CConfigFile& config)
{
    const QString value = config.GetString(CaptureKeys::kSection, kKey).trimmed();
    return value.isEmpty() || config.GetInt(CaptureKeys::kSection, kKey) != 0;
}

void Store(CConfigFile& config, bool shown) { config.SetInt(CaptureKeys::kSection, kKey, shown ? 1 : 0); }

} // namespace LiveOutlineSetting
