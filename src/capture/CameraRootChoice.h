#pragma once

#include <QString>
#include <QStringList>

// Whether the camera list is read from another folder than the system's: the command-line
// switch "--v4l2-root=<folder>" names a folder with a sysfs tree in <folder>/sys and device
// nodes in <folder>/dev (a fake camera's, for demonstrations and tests). Only the switch
// chooses it; no device of such a folder is ever switched off or on.
struct CameraRootChoice {
    static inline const QString kSwitch = QStringLiteral("--v4l2-root");

    QString folder; // empty: the system's /sys and /dev

    QString SysfsRoot() const { return folder + QStringLiteral("/sys"); }
    QString DeviceFolder() const { return folder + QStringLiteral("/dev"); }

    // `arguments` without the program name; the last switch wins.
    static CameraRootChoice From(const QStringList& arguments);
};
