/*
 * Presents a device list with one fixed entry and opens it as a CSimulatedCamera, passing on the
 * preferred size given at construction.
 */
#include "capture/SimulatedDeviceCatalog.h"

#include "capture/SimulatedCamera.h"

CSimulatedDeviceCatalog::CSimulatedDeviceCatalog(int width, int height)
    : preferredWidth(width), preferredHeight(height) {}

bool CSimulatedDeviceCatalog::Enumerate(std::vector<VideoDeviceInfo>& devices) const {
    VideoDeviceInfo info;
    info.node = QStringLiteral("simulated");
    info.displayName = kDisplayName;
    info.friendlyName = QStringLiteral("Simulated document camera");
    info.hasFriendlyName = true;
    // Replaces whatever the caller's list held.
    devices = {info};
    return true;
}

std::unique_ptr<CCaptureSource> CSimulatedDeviceCatalog::Open(const VideoDeviceInfo&) const {
    // Every call builds a separate camera, whichever device is passed.
    return std::make_unique<CSimulatedCamera>(preferredWidth, preferredHeight);
}
