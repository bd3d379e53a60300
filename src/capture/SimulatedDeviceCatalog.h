#pragma once

#include "capture/SimulatedCamera.h"
#include "capture/VideoDeviceCatalog.h"

// The device list when the simulated document camera is chosen: that camera alone, with the
// USB ids of the first camera of the shipped list, so the camera model and page marker work
// as with the real one. Real devices are neither listed nor switched. Every opening starts a
// camera as the setup says (its desk or the pictures it plays).
class CSimulatedDeviceCatalog : public CVideoDeviceCatalog {
public:
    static inline const QString kDisplayName =
        QStringLiteral("usb#vid_1778&pid_0206#simulated#{simulated}");

    CSimulatedDeviceCatalog(int preferredWidth, int preferredHeight);
    explicit CSimulatedDeviceCatalog(SimulatedCameraSetup setup);

    bool Enumerate(std::vector<VideoDeviceInfo>& devices) const override;
    std::unique_ptr<CCaptureSource> Open(const VideoDeviceInfo& device) const override;

private:
    SimulatedCameraSetup setup;
};
