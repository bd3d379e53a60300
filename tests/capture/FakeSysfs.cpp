#include "FakeSysfs.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

CFakeSysfs::CFakeSysfs() {
    QDir root(dir.path());
    root.mkpath(QStringLiteral("class/video4linux"));
    root.mkpath(QStringLiteral("bus/usb/devices"));
    root.mkpath(QStringLiteral("devices/pci0000:00/usb1"));
}

// Ends the text with a newline, as sysfs attributes do; Authorized trims it off again.
void CFakeSysfs::WriteFile(const QString& path, const QString& text) const {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8() + "\n");
}

QString CFakeSysfs::UsbFolder(const QString& port) const {
    return dir.path() + QStringLiteral("/devices/pci0000:00/usb1/") + port;
}

QString CFakeSysfs::NodeFolder(int node) const {
    return dir.path() + QStringLiteral("/class/video4linux/video%1").arg(node);
}

QString CFakeSysfs::Authorized(const QString& port) const {
    QFile file(UsbFolder(port) + QStringLiteral("/authorized"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

void CFakeSysfs::AddUsbCamera(int node, const QString& port, const QString& vendor,
                              const QString& product, const QString& serial, bool metadata,
                              const QString& name) {
    const QString usb = UsbFolder(port);
    // For port 1-2 this is .../1-2/1-2:1.0. The nodes link to this interface folder, so the
    // vendor, product and serial files lie one level above the link's target. Creating it also
    // creates the USB folder that the files below need.
    const QString interface = usb + u'/' + port + QStringLiteral(":1.0");
    QDir().mkpath(interface);
    WriteFile(usb + QStringLiteral("/idVendor"), vendor);
    WriteFile(usb + QStringLiteral("/idProduct"), product);
    WriteFile(usb + QStringLiteral("/authorized"), QStringLiteral("1"));
    if (!serial.isEmpty())
        WriteFile(usb + QStringLiteral("/serial"), serial);
    QFile::link(usb, dir.path() + QStringLiteral("/bus/usb/devices/") + port);
    QFile::link(interface,
                dir.path() + QStringLiteral("/bus/usb/devices/") + port + QStringLiteral(":1.0"));
    // With node 2 and metadata set, this makes video2 with index 0 and video3 with index 1, both
    // linked to the same interface.
    for (int index = 0; index < (metadata ? 2 : 1); ++index) {
        const QString folder = NodeFolder(node + index);
        QDir().mkpath(folder);
        WriteFile(folder + QStringLiteral("/name"), name);
        WriteFile(folder + QStringLiteral("/index"), QString::number(index));
        QFile::link(interface, folder + QStringLiteral("/device"));
    }
}

void CFakeSysfs::AddOtherDevice(int node, const QString& name) {
    // No idVendor or idProduct file exists here or above, so the node cannot be given a USB name.
    const QString device = dir.path() + QStringLiteral("/devices/platform/grabber.%1").arg(node);
    QDir().mkpath(device);
    const QString folder = NodeFolder(node);
    QDir().mkpath(folder);
    WriteFile(folder + QStringLiteral("/name"), name);
    WriteFile(folder + QStringLiteral("/index"), QStringLiteral("0"));
    QFile::link(device, folder + QStringLiteral("/device"));
}

CStandInTool::CStandInTool() {
    QFile script(Path());
    if (script.open(QIODevice::WriteOnly)) {
        QTextStream out(&script);
        // The call is logged before the failure check, so failing calls are logged too. The grep
        // options compare whole lines as plain text, which keeps the backslashes in an id literal
        // and stops one id from matching a longer one.
        out << "#!/bin/sh\n"
            << "printf '%s %s\\n' \"$1\" \"$2\" >> '" << dir.path() << "/calls.log'\n"
            << "if [ -f '" << dir.path() << "/fail' ] && grep -qxF -- \"$2\" '" << dir.path()
            << "/fail'; then exit 3; fi\n"
            << "exit 0\n";
    }
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList CStandInTool::Calls() const {
    QFile log(dir.path() + QStringLiteral("/calls.log"));
    // The log first appears with the first call, so a missing file means no calls.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Appends, so ids named earlier go on failing.
void CStandInTool::FailFor(const QString& instanceId) const {
    QFile fail(dir.path() + QStringLiteral("/fail"));
    if (fail.open(QIODevice::Append))
        fail.write(instanceId.toUtf8() + "\n");
}
