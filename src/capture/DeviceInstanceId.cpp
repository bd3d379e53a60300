/*
 * Cuts both ids out of the lowercased display name; a name without the usb# form becomes the
 * instance id whole.
 */
#include "capture/DeviceInstanceId.h"

DeviceIds DeviceIds::FromDisplayName(const QString& displayName) {
    const QString name = displayName.toLower();
    DeviceIds ids;
    ids.instanceId = name;
    const qsizetype start = name.indexOf(QLatin1String("usb#"));
    if (start >= 0) {
        const qsizetype last = name.lastIndexOf(u'#');
        // Position start + 3 is the # of "usb#" itself, so a later one must exist.
        if (last > start + 3) {
            ids.instanceId = name.mid(start, last - start);
            ids.instanceId.replace(u'#', u'\\');
        }
    }
    const qsizetype lastSlash = ids.instanceId.lastIndexOf(u'\\');
    if (lastSlash >= 0)
        ids.hardwareId = ids.instanceId.left(lastSlash);
    return ids;
}
