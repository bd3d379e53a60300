/*
 * Translates between the port names a user picks and device paths. PortNames builds the list and
 * DevicePath maps one name back, both using the same adapter pattern so that every listed adapter
 * can be resolved. Neither checks that a device can be opened.
 */
#include "PortCatalog.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kComPorts = 9;

// A leading zero is refused, so "COM0" and "COM01" do not match.
const QRegularExpression& ComName() {
    static const QRegularExpression re(QStringLiteral("^COM([1-9][0-9]*)$"));
    return re;
}

const QRegularExpression& AdapterName() {
    static const QRegularExpression re(QStringLiteral("^tty(USB|ACM)([0-9]+)$"));
    return re;
}

} // namespace

CPortCatalog::CPortCatalog(QString deviceFolder) : deviceFolder(std::move(deviceFolder)) {}

QStringList CPortCatalog::PortNames() const {
    QStringList names;
    for (int n = 1; n <= kComPorts; ++n)
        names << QStringLiteral("COM%1").arg(n);

    const QDir dir(deviceFolder);
    // Device nodes are listed only with QDir::System; QDir::Files admits ordinary files as well.
    // The wildcards are loose and would let "ttyUSBx" through, hence the stricter pattern below.
    QStringList adapters = dir.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                         QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    adapters.erase(
        std::remove_if(adapters.begin(), adapters.end(),
                       [](const QString& name) { return !AdapterName().match(name).hasMatch(); }),
        adapters.end());
    // ttyUSB2 before ttyUSB10, whatever the locale's collation can do.
    std::sort(adapters.begin(), adapters.end(), [](const QString& a, const QString& b) {
        // Kind first, then the number as a number: ttyACM0, ttyUSB2, ttyUSB10.
        const auto key = [](const QString& name) {
            const auto match = AdapterName().match(name);
            return std::pair(match.captured(1), match.captured(2).toULongLong());
        };
        return key(a) < key(b);
    });
    return names + adapters;
}

QString CPortCatalog::DevicePath(const QString& portName) const {
    if (const auto com = ComName().match(portName); com.hasMatch()) {
        bool ok = false;
        // "COM3" gives ttyS2. Digits too large for an int clear `ok` and yield an empty path.
        // Numbers above the nine listed still resolve.
        const int n = com.captured(1).toInt(&ok);
        if (!ok || n < 1)
            return {};
        return QDir(deviceFolder).filePath(QStringLiteral("ttyS%1").arg(n - 1));
    }
    if (AdapterName().match(portName).hasMatch())
        return QDir(deviceFolder).filePath(portName);
    return {};
}
