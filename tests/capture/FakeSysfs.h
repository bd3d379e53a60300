#pragma once

#include <QString>
#include <QTemporaryDir>

// A sysfs tree in a temporary folder with USB video devices as the kernel lays them out:
// devices/.../<port>/{idVendor,idProduct,serial,authorized}, its interface <port>:1.0, the
// class/video4linux/videoN folder with its name, index and device link, and the
// bus/usb/devices/<port> link.
class CFakeSysfs {
public:
    CFakeSysfs();
    bool IsValid() const { return dir.isValid(); }
    QString Root() const { return dir.path(); }

    // A USB camera on `port` ("1-2") with a capture node (index 0) and, with `metadata`, a
    // second node (index 1) numbered node + 1. An empty serial leaves the file out.
    void AddUsbCamera(int node, const QString& port, const QString& vendor, const QString& product,
                      const QString& serial = {}, bool metadata = false,
                      const QString& name = QStringLiteral("USB Camera"));
    // A video node that belongs to no USB device (a PCI grabber, a loopback device).
    void AddOtherDevice(int node, const QString& name);
    QString Authorized(const QString& port) const;
    QString NodeFolder(int node) const;
    QString UsbFolder(const QString& port) const;

private:
    void WriteFile(const QString& path, const QString& text) const;
    QTemporaryDir dir;
};

// A stand-in device tool that logs every call ("-disable <id>") and fails for the ids listed
// in its fail file.
class CStandInTool {
public:
    CStandInTool();
    QString Path() const { return dir.path() + QStringLiteral("/tool.sh"); }
    QStringList Calls() const;
    void FailFor(const QString& instanceId) const;

private:
    QTemporaryDir dir;
};
