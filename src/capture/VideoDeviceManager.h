#pragma once

#include "capture/DeviceSwitchRecord.h"
#include "capture/VideoDeviceControl.h"

#include <QString>
#include <QStringList>

#include <functional>

class CVideoDeviceCatalog;

// Decides which attached video device is the document camera: the device whose hardware id
// is in the camera list gives the camera model, every other video capture device is switched
// off through the device tool for the run and switched on again at exit.
class CVideoDeviceManager : public CVideoDeviceControl {
public:
    // `deviceTool` gives the device tool's path when it is needed (empty: no usable tool);
    // `switchRecord` the file that lists the devices switched off and not yet on again (empty
    // or null: nothing is recorded, and a run that ends without its exit step leaves them off).
    CVideoDeviceManager(const CVideoDeviceCatalog& catalog, std::function<QString()> deviceTool,
                        std::function<QString()> switchRecord = nullptr);

    void SelectCameraDevices(const QStringList& pidVid) override { Select(pidVid); }
    void RestoreDevices() override { Restore(); }

    // True when the devices could be listed. Devices that an earlier run switched off and
    // never switched on again are dealt with first: one that the camera list now names is
    // switched on, any other is taken over as switched off by this run (it would be switched
    // off again at once), so the exit step switches it on.
    bool Select(const QStringList& pidVid);
    // Runs the device tool once; true on exit code 0.
    bool SetDeviceEnabled(const QString& instanceId, bool enable);
    // True only when every device switched off is on again. The list is kept; the record keeps
    // only the devices that could not be switched on, for the next start to try again.
    bool Restore();

    int CameraModel() const { return cameraModel; }
    const QStringList& DisabledDevices() const { return disabledDevices; }

    // The tool's path: program folder + `devcon`. The value is outside input, so it must stay
    // inside the program folder: empty for an empty value, an absolute path or a ".." step.
    static QString DeviceToolPath(const QString& programFolder, const QString& devcon);

private:
    CDeviceSwitchRecord Record() const;
    void TakeOverLeftSwitchedOff(const QStringList& pidVid);

    const CVideoDeviceCatalog& catalog;
    std::function<QString()> deviceTool;
    std::function<QString()> switchRecord;
    QStringList disabledDevices;
    int cameraModel = 0;
};
