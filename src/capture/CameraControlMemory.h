#pragma once

#include "capture/CaptureSource.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The values the user gave a camera's own controls (brightness, contrast, ...) in this run,
// per camera. Each entry into live mode opens the camera anew, and some devices (the
// simulated one among them) come up with their defaults: the live view gives them back what
// the user chose. Nothing is stored beyond the run.
class CCameraControlMemory {
public:
    // `camera`: the device's display name, which tells cameras apart.
    void Remember(const QString& camera, const std::vector<VideoControl>& controls);
    // Sets every remembered control the device still has and that now holds another value.
    void ApplyTo(const QString& camera, CCaptureSource& source) const;
    bool Knows(const QString& camera) const { return values.contains(camera); }

private:
    QHash<QString, std::vector<std::pair<std::uint32_t, int>>> values;
};
