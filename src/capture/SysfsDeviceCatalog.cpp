/*
 * Finds capture devices by reading the video4linux class folder in sysfs and opens a chosen one as
 * a CV4l2Source. Enumerate filters and sorts the nodes, then fills one record per camera, using
 * DisplayName to build an id from the USB ids and serial found further up the device tree.
 * Attributes are read afresh on each call, so the list reflects the tree at that moment. Open
 * takes the device path and friendly name from such a record.
 */
#include "capture/SysfsDeviceCatalog.h"

#include "capture/V4l2Source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The first line of a sysfs attribute; false when it cannot be read.
bool ReadAttribute(const QString& path, QString& value) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // An attribute that is merely empty counts as read and gives an empty value; an empty result
    // fails only when the file also reports an error.
    const QByteArray bytes = file.read(4096);
    if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
        return false;
    value = QString::fromUtf8(bytes).section(u'\n', 0, 0).trimmed();
    return true;
}

// Skips the five letters of "video", so "video10" gives 10. Enumerate passes only names that match
// its pattern, which leaves nothing but digits after them.
int NodeNumber(const QString& node) {
    return node.mid(5).toInt();
}

// Serials go into the instance id only when they cannot break it apart or reach another path.
bool IsPlainSerial(const QString& serial) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]{1,64}$"));
    return plain.match(serial).hasMatch();
}

bool IsHexId(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{4}$"));
    return hex.match(text).hasMatch();
}

} // namespace

CSysfsDeviceCatalog::CSysfsDeviceCatalog(QString root, QString devices)
    : sysfsRoot(std::move(root)), deviceFolder(std::move(devices)) {}

QString CSysfsDeviceCatalog::DisplayName(const QString& node) const {
    const QString fallback = QStringLiteral("v4l2:") + node;
    // The node's device link leads to the USB interface; the USB device is the nearest folder
    // above it that carries the vendor and product ids.
    QString folder = QFileInfo(sysfsRoot + QStringLiteral("/class/video4linux/") + node +
                               QStringLiteral("/device"))
                         .canonicalFilePath();
    // The root must be canonical too, since the folder has its links resolved and a root reached
    // through a link would never match as a prefix.
    const QString top = QFileInfo(sysfsRoot).canonicalFilePath();
    // The climb looks at four folders at most and stops at the sysfs root. A node without a device
    // link gives an empty path and goes straight to the fallback.
    for (int depth = 0; depth < 4 && !folder.isEmpty() && folder.startsWith(top) && folder != top;
         ++depth) {
        QString vendor;
        QString product;
        if (ReadAttribute(folder + QStringLiteral("/idVendor"), vendor) &&
            ReadAttribute(folder + QStringLiteral("/idProduct"), product)) {
            if (!IsHexId(vendor) || !IsHexId(product))
                return fallback;
            QString serial;
            const QString port = QFileInfo(folder).fileName();
            // Without a usable serial the USB device's folder name, such as "1-4", takes its
            // place, which still tells apart two identical cameras on different ports.
            if (!ReadAttribute(folder + QStringLiteral("/serial"), serial) ||
                !IsPlainSerial(serial))
                serial = port;
            // The folder name has to pass the same test before it may enter the id.
            if (!IsPlainSerial(serial))
                return fallback;
            // Vendor 1234, product 5678 and port 1-4 on video0 give
            // "usb#vid_1234&pid_5678#1-4#{video0}". The node at the end keeps ids distinct even
            // when serials repeat.
            return QStringLiteral("usb#vid_%1&pid_%2#%3#{%4}").arg(vendor, product, serial, node);
        }
        folder = QFileInfo(folder).path();
    }
    return fallback;
}

bool CSysfsDeviceCatalog::Enumerate(std::vector<VideoDeviceInfo>& devices) const {
    // Entries left from an earlier call must not survive, even when nothing is found now.
    devices.clear();
    const QDir classFolder(sysfsRoot + QStringLiteral("/class/video4linux"));
    static const QRegularExpression nodeName(QStringLiteral("^video[0-9]{1,6}$"));
    QStringList nodes;
    for (const QString& entry :
         classFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (nodeName.match(entry).hasMatch())
            nodes.push_back(entry);
    }
    // Sorting by number puts video2 before video10, which a text sort would reverse.
    std::sort(nodes.begin(), nodes.end(),
              [](const QString& a, const QString& b) { return NodeNumber(a) < NodeNumber(b); });
    for (const QString& node : nodes) {
        const QString folder = classFolder.filePath(node);
        QString index;
        // A node whose index cannot be read is kept; only a readable index other than 0 drops it.
        if (ReadAttribute(folder + QStringLiteral("/index"), index) && index != QLatin1String("0"))
            continue;
        VideoDeviceInfo info;
        info.node = node;
        info.devicePath = deviceFolder + u'/' + node;
        info.displayName = DisplayName(node);
        // The flag stays false for an empty name as well as for an unreadable one.
        info.hasFriendlyName = ReadAttribute(folder + QStringLiteral("/name"), info.friendlyName) &&
                               !info.friendlyName.isEmpty();
        devices.push_back(info);
    }
    return !devices.empty();
}

std::unique_ptr<CCaptureSource> CSysfsDeviceCatalog::Open(const VideoDeviceInfo& device) const {
    auto source = std::make_unique<CV4l2Source>(device.devicePath, device.friendlyName);
    // The constructor cannot report failure itself, so a node that did not open is turned into a
    // null pointer here.
    if (!source->IsOpen())
        return nullptr;
    return source;
}
