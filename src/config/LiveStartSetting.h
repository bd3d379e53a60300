#pragma once

#include <QString>

class CConfigFile;

// Whether Tessel starts in live mode (NORMAL, "startInLive": 1 on, anything else or missing
// off, which keeps the start in picture mode).
namespace LiveStartSetting {
inline const QString kSection = QStringLiteral("NORMAL");
inline const QString kKey = QStringLiteral("startInLive");

bool On(const CConfigFile& config);
void Store(CConfigFile& config, bool on);
// Live mode at start: asked for, a camera is there, and no picture was given to open.
bool StartsInLive(bool on, bool cameraPresent, bool pictureGiven);
} // namespace LiveStartSetting
