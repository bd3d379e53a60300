/*
 * Picks the document camera out of the catalog's devices by hardware id and switches the others
 * off through an external tool. Select notes the devices it managed to switch off, and Restore
 * works from that note, so it has an effect only after Select. Both go through SetDeviceEnabled,
 * which asks for the tool's path afresh at each run.
 */
#include "capture/VideoDeviceManager.h"

#include "capture/DeviceInstanceId.h"
#include "capture/VideoDeviceCatalog.h"
#include "shell/ProcessRunner.h"

#include <QDir>

CVideoDeviceManager::CVideoDeviceManager(const CVideoDeviceCatalog& devices,
                                         std::function<QString()> tool)
    : catalog(devices), deviceTool(std::move(tool)) {}

bool CVideoDeviceManager::Select(const QStringList& pidVid) {
    std::vector<VideoDeviceInfo> devices;
    if (!catalog.Enumerate(devices))
        return false;
    for (const VideoDeviceInfo& device : devices) {
        const DeviceIds ids = DeviceIds::FromDisplayName(device.displayName);
        int match = -1;
        for (int i = 0; i < pidVid.size(); ++i) {
            // Letter case is ignored, and the first matching entry decides, so a duplicate further
            // down the list changes nothing.
            if (ids.hardwareId.compare(pidVid[i], Qt::CaseInsensitive) == 0) {
                match = i;
                break;
            }
        }
        if (match >= 0) {
            // The model is the one-based position in pidVid: a match at index 2 gives 3, which
            // keeps 0 for no match yet.
            cameraModel = match + 1; // several matches: the last one listed wins
        } else if (SetDeviceEnabled(ids.instanceId, false)) {
            // Recorded only after the tool succeeded, so Restore leaves alone a device that could
            // not be switched off here.
            disabledDevices.push_back(ids.instanceId);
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
    for (const QString& id : disabledDevices) {
        // A failure is remembered but does not end the loop; the remaining devices still get their
        // turn.
        if (!SetDeviceEnabled(id, true))
            all = false;
    }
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
