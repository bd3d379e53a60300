#pragma once

#include <QString>

// The ids a video device is matched and switched by, taken from its display name
// (usb#vid_xxxx&pid_yyyy#<serial or port>#{...}): the instance id usb\vid_xxxx&pid_yyyy\<serial
// or port> names one device, the hardware id usb\vid_xxxx&pid_yyyy its kind.
struct DeviceIds {
    QString instanceId;
    QString hardwareId;

    static DeviceIds FromDisplayName(const QString& displayName);
};
