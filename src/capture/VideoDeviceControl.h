#pragma once

#include <QStringList>

// What the application object needs of the capture device manager: the cameras to keep
// (all other video devices are switched off) and switching them back on at the end.
class CVideoDeviceControl {
public:
    virtual ~CVideoDeviceControl() = default;
    virtual void SelectCameraDevices(const QStringList& cameraIds) = 0;
    virtual void RestoreDevices() = 0;
};
