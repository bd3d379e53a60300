#pragma once

#include <QString>

#include <memory>
#include <vector>

class CCaptureSource;

// One video capture device as the device list shows it.
struct VideoDeviceInfo {
    QString node;         // "video0"
    QString devicePath;   // "/dev/video0"
    QString displayName;  // usb#vid_xxxx&pid_yyyy#<serial or port>#{node}, or v4l2:<node>
    QString friendlyName; // the driver's name of the device
    bool hasFriendlyName = false;
};

// Where the video capture devices come from: the system's (sysfs and V4L2) or the simulated
// document camera. Both the device manager and the capture graph ask the same catalog.
class CVideoDeviceCatalog {
public:
    virtual ~CVideoDeviceCatalog() = default;
    // The capture devices in a stable order; false when there is none at all.
    virtual bool Enumerate(std::vector<VideoDeviceInfo>& devices) const = 0;
    // Opens a device for capture; null when it cannot be opened.
    virtual std::unique_ptr<CCaptureSource> Open(const VideoDeviceInfo& device) const = 0;
};
