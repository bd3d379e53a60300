#pragma once

#include "capture/VideoDeviceCatalog.h"

// The system's V4L2 capture devices, listed from sysfs (class/video4linux) in the order of
// their node numbers. Only a device's first node (index 0) is a camera: a UVC camera adds a
// metadata node with index 1. Roots are injectable so tests run on a fake tree.
class CSysfsDeviceCatalog : public CVideoDeviceCatalog {
public:
    explicit CSysfsDeviceCatalog(QString sysfsRoot = QStringLiteral("/sys"),
                                 QString deviceFolder = QStringLiteral("/dev"));

    bool Enumerate(std::vector<VideoDeviceInfo>& devices) const override;
    std::unique_ptr<CCaptureSource> Open(const VideoDeviceInfo& device) const override;

    // The display name of the node `node` from its sysfs folder.
    QString DisplayName(const QString& node) const;

private:
    QString sysfsRoot;
    QString deviceFolder;
};
