/*
 * Checks the mapping between the port names offered to the user and device paths, in both
 * directions. Name lookups are pure text work on a folder name, while the listing tests fill a
 * temporary folder with empty files that pass for devices.
 */
#include "PortCatalog.h"
#include "PseudoTerminal.h"

#include <gtest/gtest.h>

TEST(PortCatalog, ComPortsNameTheOnBoardSerialDevices) {
    const CPortCatalog catalog(QStringLiteral("/dev"));
    // COM numbers start at 1 and ttyS numbers at 0, so COM9 is ttyS8.
    EXPECT_EQ(catalog.DevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(catalog.DevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyS2"));
    EXPECT_EQ(catalog.DevicePath(QStringLiteral("COM9")), QStringLiteral("/dev/ttyS8"));
    EXPECT_EQ(catalog.DevicePath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(catalog.DevicePath(QStringLiteral("ttyACM12")), QStringLiteral("/dev/ttyACM12"));
}

TEST(PortCatalog, UnknownNamesLeadNowhere) {
    const CPortCatalog catalog(QStringLiteral("/dev"));
    // Matching is exact and case-sensitive. Even ttyS0 is refused, because on-board ports are
    // reachable only by their COM name.
    for (const char* name : {"", "COM0", "COM", "com1", "COM1x", "../etc/passwd", "ttyUSB",
                             "ttyUSB0/../sda", "ttyS0", "tty", "sda"})
        EXPECT_TRUE(catalog.DevicePath(QString::fromLatin1(name)).isEmpty()) << name;
}

TEST(PortCatalog, ListsComOneToNineThenTheAdaptersPresentInNaturalOrder) {
    DeviceFolder dev;
    for (const char* name :
         {"ttyUSB10", "ttyUSB2", "ttyACM0", "ttyS0", "ttyUSBx", "sda", "ttyACM1"})
        dev.Touch(QString::fromLatin1(name));
    const CPortCatalog catalog(dev.Path());
    // COM1 to COM9 appear although only ttyS0 exists; ttyUSBx lacks a number and drops out, and 2
    // sorts before 10.
    const QStringList expected{"COM1", "COM2", "COM3",    "COM4",    "COM5",    "COM6",    "COM7",
                               "COM8", "COM9", "ttyACM0", "ttyACM1", "ttyUSB2", "ttyUSB10"};
    EXPECT_EQ(catalog.PortNames(), expected);
}

TEST(PortCatalog, WithoutAdaptersOnlyComPortsAreOffered) {
    DeviceFolder dev;
    const QStringList names = CPortCatalog(dev.Path()).PortNames();
    ASSERT_EQ(names.size(), 9);
    EXPECT_EQ(names.front(), QStringLiteral("COM1"));
    EXPECT_EQ(names.back(), QStringLiteral("COM9"));
}
