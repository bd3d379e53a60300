/*
 * Checks the serial port against a pseudo-terminal: the tests preset and read back termios values,
 * send bytes through the port and collect them on the master side. The line settings are tried
 * first on a bare struct and then through Open on a terminal. Time-outs are measured once with the
 * real clock and once with a stepping clock, whose number of readings shows how often a write
 * looked at the time. Each test that uses a terminal first asserts that it is valid, because
 * opening the pair can fail.
 */
#include "SerialPort.h"
#include "LineSettings.h"
#include "PseudoTerminal.h"
#include "SteppingClock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// True when all of `bits` are set; a plain `flags & bits` would already be true with one of them
// left.
bool Has(tcflag_t flags, tcflag_t bits) {
    return (flags & bits) == bits;
}

} // namespace

TEST(LineSettings, SetsNineSixHundredEightNoneOneAndKeepsFlowControl) {
    termios tio{};
    // Speed, size, parity and stop bits start at other values than the expected ones, so a field
    // left untouched shows up below.
    tio.c_cflag = CS7 | PARENB | PARODD | CSTOPB | CRTSCTS | CLOCAL | CREAD;
    tio.c_iflag = IXON | IXOFF | ICRNL | INLCR;
    tio.c_oflag = OPOST | ONLCR;
    tio.c_lflag = ECHO | ICANON | ISIG;
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 5;
    cfsetispeed(&tio, B38400);
    cfsetospeed(&tio, B38400);

    ApplyLineSettings(tio);

    EXPECT_EQ(cfgetispeed(&tio), speed_t(B9600));
    EXPECT_EQ(cfgetospeed(&tio), speed_t(B9600));
    // CS8 is a value of the CSIZE field rather than a flag, so the whole field is compared.
    EXPECT_EQ(tio.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(tio.c_cflag & PARENB);
    EXPECT_FALSE(tio.c_cflag & CSTOPB);
    // The port owner's flow control and modem handling survive.
    EXPECT_TRUE(Has(tio.c_cflag, CRTSCTS | CLOCAL | CREAD));
    EXPECT_TRUE(Has(tio.c_iflag, IXON | IXOFF));
    // Nothing rewrites or echoes bytes, and reads never wait.
    EXPECT_FALSE(tio.c_oflag & OPOST);
    EXPECT_FALSE(tio.c_iflag & (ICRNL | INLCR));
    EXPECT_FALSE(tio.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST(SerialPort, OpenLeavesNineSixHundredEightNOneOnTheTerminal) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    termios before = pty.Settings();
    cfsetispeed(&before, B38400);
    cfsetospeed(&before, B38400);
    before.c_cflag |= CSTOPB | CRTSCTS;
    before.c_iflag |= IXON;
    before.c_oflag |= OPOST | ONLCR;
    pty.SetSettings(before);
    // Read back because tcsetattr reports success if it could apply any of the changes; the
    // asserts below make sure the terminal really differs from the expected result before Open.
    const termios preset = pty.Settings();
    ASSERT_EQ(cfgetospeed(&preset), speed_t(B38400));
    ASSERT_TRUE(preset.c_cflag & CSTOPB);

    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    EXPECT_TRUE(port.IsOpen());

    const termios after = pty.Settings();
    EXPECT_EQ(cfgetispeed(&after), speed_t(B9600));
    EXPECT_EQ(cfgetospeed(&after), speed_t(B9600));
    EXPECT_EQ(after.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_FALSE(after.c_cflag & PARENB);
    EXPECT_FALSE(after.c_cflag & CSTOPB);
    EXPECT_TRUE(after.c_cflag & CRTSCTS);
    EXPECT_TRUE(after.c_iflag & IXON);
    EXPECT_FALSE(after.c_oflag & OPOST);
}

TEST(SerialPort, EveryByteReachesTheLineUnchanged) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    // Line feed, carriage return and the interrupt character would be rewritten or eaten by
    // a terminal left in cooked mode.
    const QByteArray bytes("\x0A\x0D\x03\x7F\x1A\x36", 6);
    for (const char b : bytes)
        EXPECT_EQ(port.WriteByte(static_cast<std::uint8_t>(b), 5000ms),
                  CSerialPort::WriteResult::Written);
    // The arrays are compared as a whole, so order and count matter too; Read lingers after the
    // sixth byte to catch a doubled one.
    EXPECT_EQ(pty.Read(bytes.size()), bytes);
}

TEST(SerialPort, RefusesWhatIsNotAnExistingFreeTerminal) {
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("ttyS4"));
    CSerialPort port;
    EXPECT_FALSE(port.Open(missing));
    EXPECT_FALSE(QFile::exists(missing)) << "opening must not create the device";
    EXPECT_FALSE(port.Open(QString()));

    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    QFile file(plainFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(port.Open(plainFile));
    EXPECT_FALSE(port.IsOpen());

    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort first;
    CSerialPort second;
    ASSERT_TRUE(first.Open(pty.SlavePath()));
    EXPECT_FALSE(second.Open(pty.SlavePath())) << "the port is not shared";
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    EXPECT_TRUE(second.Open(pty.SlavePath())) << "closing releases the port";
}

TEST(SerialPort, ClosedPortWritesNothing) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port;
    EXPECT_EQ(port.WriteByte(0x01, 5000ms), CSerialPort::WriteResult::NotOpen);
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    port.Close();
    EXPECT_EQ(port.WriteByte(0x01, 5000ms), CSerialPort::WriteResult::NotOpen);
    // Read(0) still listens for 50 ms, so a byte written despite the NotOpen result would be seen.
    EXPECT_TRUE(pty.Read(0).isEmpty());
}

TEST(SerialPort, WriteToADeviceThatNeverReadsGivesUpAfterTheTimeout) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    pty.StopTakingBytes();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.WriteByte(0x07, 300ms), CSerialPort::WriteResult::TimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms)
        << "the write must wait for the device before giving up";
    EXPECT_TRUE(port.IsOpen());
}

TEST(SerialPort, WriteToADeviceThatNeverReadsEndsOnceItsClockPassesTheTimeout) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    pty.StopTakingBytes();
    // With steps of 300 ms the readings are 0 and 300, and reaching the deadline exactly counts as
    // past it. With 299 they are 0, 299 and 598, as 1 ms is still left at the second; with 150
    // they are 0, 150 and 300.
    struct Case {
        std::chrono::milliseconds step;
        int readings; // the deadline, then one after each wait until it has passed
    };
    // The time-out is 300 ms: at once past it, or after one wait for the last millisecond.
    for (const Case& c : {Case{300ms, 2}, Case{299ms, 3}, Case{150ms, 3}}) {
        SCOPED_TRACE(c.step.count());
        SteppingClock clock(c.step);
        // The function refers to this round's clock object, so each round must install its own
        // before writing.
        port.SetClock(clock.Function());
        EXPECT_EQ(port.WriteByte(0x07, 300ms), CSerialPort::WriteResult::TimedOut);
        EXPECT_EQ(clock.Readings(), c.readings);
    }
    EXPECT_TRUE(port.IsOpen());
}

TEST(SerialPort, VanishedDeviceFailsAtOnceAndCountsAsClosed) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsValid());
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.SlavePath()));
    pty.Hangup();

    // After the hangup IsOpen is false although the handle is still held; Close is what releases
    // it.
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.HoldsHandle());
    SteppingClock clock(1000ms);
    port.SetClock(clock.Function());
    EXPECT_EQ(port.WriteByte(0x01, 5000ms), CSerialPort::WriteResult::NotOpen);
    // Working out a deadline would already take one reading, so zero means the write ended before
    // that.
    EXPECT_EQ(clock.Readings(), 0) << "no waiting for a device that has gone";
    port.Close();
    EXPECT_FALSE(port.HoldsHandle());
}
