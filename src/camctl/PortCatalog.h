#pragma once

#include <QString>
#include <QStringList>

// The names offered in the port list and the device each one stands for. "COMn" is the
// n-th on-board serial port (ttyS(n-1)); USB serial adapters present are listed by their
// device name (ttyUSB0, ttyACM0), since most cameras are plugged into one of those today.
// Tests point the catalog at a folder of their own instead of /dev.
class CPortCatalog {
public:
    explicit CPortCatalog(QString deviceFolder = QStringLiteral("/dev"));

    // "COM1" to "COM9", then the USB serial adapters found, in natural order.
    QStringList PortNames() const;
    // The device path of a listed name; empty for a name this catalog does not know.
    QString DevicePath(const QString& portName) const;

    const QString& DeviceFolder() const { return deviceFolder; }

private:
    QString deviceFolder;
};
