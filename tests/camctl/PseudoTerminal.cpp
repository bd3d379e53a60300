/*
 * Opens a pseudo-terminal pair and keeps both descriptors until destruction or hangup.
 * Construction stops at the first call that fails, so callers check IsValid before using the
 * object. Line settings go through the slave descriptor, while Read drains from the master what
 * the program under test sent.
 */
#include "PseudoTerminal.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return;
    char name[128] = {};
    if (::ptsname_r(master, name, sizeof name) != 0)
        return;
    slavePath = QString::fromLocal8Bit(name);
    // Staying open keeps the master from reporting a hangup once the port under test closes its
    // own descriptor.
    slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

PseudoTerminal::~PseudoTerminal() {
    if (slave >= 0)
        ::close(slave);
    if (master >= 0)
        ::close(master);
}

QByteArray PseudoTerminal::Read(int expected) {
    using Clock = std::chrono::steady_clock;
    QByteArray bytes;
    if (master < 0)
        return bytes;
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    for (;;) {
        const bool haveAll = bytes.size() >= expected;
        // Before the expected count is reached, the rest of the two seconds is allowed; afterwards
        // each round gets a fresh 50 ms, so Read(0) on a quiet line returns after about 50 ms.
        const int wait =
            haveAll ? 50
                    : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           deadline - Clock::now())
                                           .count());
        if (wait <= 0)
            break;
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, wait) <= 0 || (p.revents & POLLIN) == 0)
            break;
        char buffer[256];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<int>(n));
    }
    return bytes;
}

termios PseudoTerminal::Settings() const {
    termios tio{};
    ::tcgetattr(slave, &tio);
    return tio;
}

void PseudoTerminal::SetSettings(const termios& tio) {
    ::tcsetattr(slave, TCSANOW, &tio);
}

void PseudoTerminal::StopTakingBytes() {
    termios raw = Settings();
    cfmakeraw(&raw);
    SetSettings(raw);
    // Output suspended, as by a device that sent XOFF: the line takes no byte from then on,
    // at once and with nothing drained in the background that could free room again later.
    ::tcflow(slave, TCOOFF);
}

void PseudoTerminal::Hangup() {
    if (master >= 0)
        ::close(master);
    // Keeps the destructor from closing the same number twice, and makes Read return nothing.
    master = -1;
}

void DeviceFolder::Link(const QString& name, const QString& target) {
    const QString link = dir.filePath(name);
    // QFile::link does not replace an existing name.
    QFile::remove(link);
    QFile::link(target, link);
}

void DeviceFolder::Touch(const QString& name) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
}
