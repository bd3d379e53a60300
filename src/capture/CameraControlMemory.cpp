#include "capture/CameraControlMemory.h"

void CCameraControlMemory::Remember(const QString& camera,
                                    const std::vector<VideoControl>& controls) {
    std::vector<std::pair<std::uint32_t, int>> chosen;
    chosen.reserve(controls.size());
    for (const VideoControl& control : controls)
        chosen.emplace_back(control.id, control.value);
    values.insert(camera, std::move(chosen));
}

void CCameraControlMemory::ApplyTo(const QString& camera, CCaptureSource& source) const {
    const auto found = values.constFind(camera);
    if (found == values.constEnd())
        return;
    // In the device's own order, so that a switch such as automatic exposure is set before the
    // value it governs; a control the device refuses now is left as it is.
    const std::vector<VideoControl> current = source.Controls();
    for (const VideoControl& control : current) {
        for (const auto& [id, value] : *found) {
            if (id == control.id && value != control.value)
                source.SetControl(id, value);
        }
    }
}
