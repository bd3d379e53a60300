#include "capture/VideoDeviceManager.h"

#include "capture/DeviceInstanceId.h"
#include "capture/DeviceSwitchRecord.h"
#include "capture/VideoDeviceCatalog.h"
#include "base/ProcessRunner.h"

#include <QDir>

#include <algorithm>

namespace {
bool IsListedCamera(const QString& hardwareId, const QStringList& pidVid) {
    for (const QString& camera : pidVid) {
        if (hardwareId.compare(camera, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
} // namespace

CVideoDeviceManager::CVideoDeviceManager(const CVideoDeviceCatalog& devices, std::function<QString()> tool,
                                         std::function<QString()> record)
    : catalog(devices), deviceTool(std::move(tool)), switchRecord(std::move(record)) {}

CDeviceSwitchRecord CVideoDeviceManager::Record() const {
    return CDeviceSwitchRecord(switchRecord ? switchRecord() : QString());
}

void CVideoDeviceManager::TakeOverLeftSwitchedOff(const QStringList& pidVid) {
    CDeviceSwitchRecord record = Record();
    QStringList switchedOn;
    for (const QString& id : record.Read()) {
        if (disabledDevices.contains(id))
            continue; // this run's own (a restart selects again)
        // A device switched off is gone from the device list, so its hardware id is read from
        // its instance id, which begins with it.
        const QString hardwareId = id.left(std::max<qsizetype>(0, id.lastIndexOf(u'\\')));
        if (IsListedCamera(hardwareId, pidVid)) {
            if (SetDeviceEnabled(id, true))
                switchedOn.append(id);
        } else {
            disabledDevices.push_back(id);
        }
    }
    if (!switchedOn.isEmpty())
        record.Remove(switchedOn);
}

bool CVideoDeviceManager::Select(const QStringList& pidVid) {
    TakeOverLeftSwitchedOff(pidVid);
    std::vector<VideoDeviceInfo> devices;
    if (!catalog.Enumerate(devices))
        return false;
    for (const VideoDeviceInfo& device : devices) {
        const DeviceIds ids = DeviceIds::FromDisplayName(device.displayName);
        int match = -1;
        for (int i = 0; i < pidVid.size(); ++i) {
            if (ids.hardwareId.compare(pidVid[i], Qt::CaseInsensitive) == 0) {
                match = i;
                break;
            }
        }
        if (match >= 0) {
            cameraModel = match + 1; // several matches: the last one listed wins
        } else if (SetDeviceEnabled(ids.instanceId, false)) {
            if (!disabledDevices.contains(ids.instanceId))
                disabledDevices.push_back(ids.instanceId);
            Record().Add(ids.instanceId);
        }
    }
    return true;
}

bool CVideoDeviceManager::SetDeviceEnabled(const QString& instanceId, bool enable) {
    const QString program = deviceTool ? deviceTool() : QString();
    if (program.isEmpty())
        return false;
    // An argument list, not a command line: the id reaches the tool as one argument whatever
    // characters it holds.
    const QStringList arguments{enable ? QStringLiteral("-enable") : QStringLiteral("-disable"),
                                instanceId};
    const CProcessRunner::Result result = CProcessRunner::Start(program, arguments, true, true);
    return result.started && result.exitCode == 0;
}

bool CVideoDeviceManager::Restore() {
    bool all = true;
    QStringList switchedOn;
    for (const QString& id : disabledDevices) {
        if (SetDeviceEnabled(id, true))
            switchedOn.append(id);
        else
            all = false;
    }
    if (!switchedOn.isEmpty())
        Record().Remove(switchedOn);
    return all;
}

QString CVideoDeviceManager::DeviceToolPath(const QString& programFolder, const QString& devcon) {
    const QString value = devcon.trimmed();
    if (value.isEmpty() || QDir::isAbsolutePath(value) || value.startsWith(u'~'))
        return {};
    // Backslashes become slashes only for this check, so "a\..\b" is refused too, while whole
    // steps are compared and "a..b" passes.
    const QStringList steps = QString(value).replace(u'\\', u'/').split(u'/');
    if (steps.contains(QStringLiteral("..")))
        return {};
    QString folder = programFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + value;
}
