#pragma once

#include <QString>

class CConfigFile;

// Whether the live picture shows the outline of the page it finds (TAKE_PHOTOS_SET,
// "liveOutline": 0 off, any other number on). A file written before the setting existed has
// no such key: the outline is then shown.
namespace LiveOutlineSetting {
inline const QString kKey = QStringLiteral("liveOutline");

bool Shown(const CConfigFile& config);
void Store(CConfigFile& config, bool shown);
} // namespace LiveOutlineSetting
