/*
 * Carries signal numbers from the handler through a pipe to Received. The constructor fills the
 * pipe slot before it installs the handlers, and the destructor restores the old handlers and
 * clears the slot before it closes the pipe, so the handler has a place to write while it is
 * installed.
 */
#include "shell/TerminationSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// The order matches `previous`: index i saves and restores the action of kSignals[i].
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
static_assert(std::size(kSignals) == 3, "one saved action per signal");

// The one piece of process-wide state a signal handler cannot do without: where it writes.
std::atomic<int> handlerPipe{-1};

void OnSignal(int signalNumber) {
    // write may change errno, and the interrupted code may be about to read its own value.
    const int saved = errno;
    const int fd = handlerPipe.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        // A full pipe means enough requests are already waiting; nothing else can be done here.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

CTerminationSignals::CTerminationSignals(QObject* parent) : QObject(parent) {
    if (handlerPipe.load() >= 0)
        return; // another watcher has the handlers
    int fds[2];
    // Non-blocking, so a full pipe cannot hang the handler; close-on-exec, so started programs do
    // not inherit the ends.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = fds[0];
    writeEnd = fds[1];
    handlerPipe.store(writeEnd);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
    notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &CTerminationSignals::OnReadable);
    watching = true;
}

CTerminationSignals::~CTerminationSignals() {
    if (!watching)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    handlerPipe.store(-1);
    delete notifier;
    ::close(readEnd);
    ::close(writeEnd);
}

void CTerminationSignals::OnReadable() {
    unsigned char numbers[16];
    // Takes up to 16 numbers a call. With 20 waiting, the other 4 keep the pipe readable and the
    // notifier fires again; a failed read gives -1 and emits nothing.
    const ssize_t count = ::read(readEnd, numbers, sizeof numbers);
    for (ssize_t i = 0; i < count; ++i)
        emit Received(numbers[i]);
}
