#include "SerialPort.h"

#include "LineSettings.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

CSerialPort::~CSerialPort() {
    Close();
}

bool CSerialPort::Open(const QString& devicePath) {
    Close();
    if (devicePath.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(devicePath);
    // No O_CREAT: only an existing device opens. O_NONBLOCK keeps open() from waiting for
    // a carrier and lets writes be bounded by poll().
    const int handle = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return false;

    termios tio{};
    // Not shared: a second program (or a second camctl) must not interleave bytes.
    // flock() also holds against root, which TIOCEXCL does not.
    if (::tcgetattr(handle, &tio) != 0 || ::flock(handle, LOCK_EX | LOCK_NB) != 0 ||
        ::ioctl(handle, TIOCEXCL) != 0) {
        ::close(handle);
        return false;
    }
    ApplyLineSettings(tio);
    // A device that refuses part of the settings still gets its commands.
    (void)::tcsetattr(handle, TCSANOW, &tio);
    fd = handle;
    return true;
}

void CSerialPort::Close() {
    if (fd < 0)
        return;
    // Lift exclusive mode so the next opener is not refused while another holder remains.
    (void)::ioctl(fd, TIOCNXCL);
    ::close(fd);
    fd = -1;
}

bool CSerialPort::IsOpen() const {
    termios tio{};
    return fd >= 0 && ::tcgetattr(fd, &tio) == 0;
}

CSerialPort::WriteResult CSerialPort::WriteByte(std::uint8_t byte,
                                                std::chrono::milliseconds timeout) {
    if (!IsOpen())
        return WriteResult::NotOpen;
    const auto deadline = clock() + timeout;
    for (;;) {
        const ssize_t n = ::write(fd, &byte, 1);
        if (n == 1)
            return WriteResult::Written;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return WriteResult::Failed; // e.g. EIO once a USB adapter is pulled out
        // Rounded up, so the write never gives up before its time.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock());
        if (left.count() <= 0)
            return WriteResult::TimedOut;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno != EINTR)
            return WriteResult::Failed;
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
            return WriteResult::Failed;
    }
}
