/*
 * Answers device queries with one fixed entry, whatever the setup holds, and hands a copy of that
 * setup to a new camera on every opening, whichever device is asked for.
 */
#include "capture/SimulatedDeviceCatalog.h"

CSimulatedDeviceCatalog::CSimulatedDeviceCatalog(int width, int height) {
    setup.preferredWidth = width;
    setup.preferredHeight = height;
}

CSimulatedDeviceCatalog::CSimulatedDeviceCatalog(SimulatedCameraSetup cameraSetup)
    : setup(std::move(cameraSetup)) {}

bool CSimulatedDeviceCatalog::Enumerate(std::vector<VideoDeviceInfo>& devices) const {
    VideoDeviceInfo info;
    info.node = QStringLiteral("simulated");
    info.displayName = kDisplayName;
    info.friendlyName = QStringLiteral("Simulated document camera");
    info.hasFriendlyName = true;
    // Assignment replaces the caller's list, so asking again leaves one entry, not two.
    devices = {info};
    return true;
}

std::unique_ptr<CCaptureSource> CSimulatedDeviceCatalog::Open(const VideoDeviceInfo&) const {
    return std::make_unique<CSimulatedCamera>(setup);
}
