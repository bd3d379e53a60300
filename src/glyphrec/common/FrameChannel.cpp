/*
 * Exchanges framed messages over a socket. A frame is an 8-byte header, holding the type and then
 * the payload length as little-endian 32-bit numbers, followed by the payload. Sending and
 * receiving go through loops that never block in the socket call itself but wait in `poll` up to
 * an absolute deadline, which header and payload share. A call that fails midway may leave part of
 * a frame transferred, so the stream is then no longer at a frame boundary.
 */
#include "FrameChannel.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

namespace glyphrec {

namespace {

// Shifting makes the byte order independent of the host: 0x0102 is written as 02 01 00 00.
void PutU32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[i]) << (8 * i);
    return value;
}

} // namespace

// Waits until the socket is worth trying again. A deadline of `max()` means no limit.
CFrameChannel::Status CFrameChannel::WaitFor(short events, Clock::time_point deadline)
{
    for (;;) {
        int timeoutMs = -1;
        if (deadline != Clock::time_point::max()) {
            // The remainder is cut to whole milliseconds, so less than one millisecond left
            // already counts as a timeout.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - Clock::now()).count();
            if (left <= 0)
                return Status::Timeout;
            // A longer wait is capped and simply continues in the next round.
            timeoutMs = left > INT_MAX ? INT_MAX : static_cast<int>(left);
        }
        pollfd pfd{socketFd, events, 0};
        const int rc = ::poll(&pfd, 1, timeoutMs);
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return Status::Failed;
        }
        if (rc == 0)
            continue; // the deadline check above decides
        // A hang-up still lets us read what the peer wrote before it went away.
        if (pfd.revents & (events | POLLHUP | POLLERR))
            return Status::Ok;
        return Status::Failed;
    }
}

// Tries to send first and waits only when the socket is full, so the deadline is consulted only
// then.
CFrameChannel::Status CFrameChannel::WriteAll(const uint8_t* data, size_t size,
                                              Clock::time_point deadline)
{
    while (size > 0) {
        // Without MSG_NOSIGNAL a vanished peer would raise SIGPIPE instead of giving EPIPE.
        const ssize_t n = ::send(socketFd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const Status waited = WaitFor(POLLOUT, deadline);
            if (waited != Status::Ok)
                return waited;
            continue;
        }
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET))
            return Status::Closed;
        return Status::Failed;
    }
    return Status::Ok;
}

CFrameChannel::Status CFrameChannel::ReadAll(uint8_t* data, size_t size,
                                             Clock::time_point deadline)
{
    while (size > 0) {
        const ssize_t n = ::recv(socketFd, data, size, MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        // Also reported when the peer closes partway through. A zero-sized read never gets here,
        // so an empty payload is not mistaken for a close.
        if (n == 0)
            return Status::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            const Status waited = WaitFor(POLLIN, deadline);
            if (waited != Status::Ok)
                return waited;
            continue;
        }
        if (errno == ECONNRESET)
            return Status::Closed;
        return Status::Failed;
    }
    return Status::Ok;
}

CFrameChannel::Status CFrameChannel::Send(uint32_t type, const std::vector<uint8_t>& payload,
                                          Clock::time_point deadline)
{
    // Checked before the first byte goes out, so a refused payload leaves the stream intact.
    if (payload.size() > maxPayload)
        return Status::TooLarge;
    uint8_t header[8];
    PutU32(header, type);
    PutU32(header + 4, static_cast<uint32_t>(payload.size()));
    const Status status = WriteAll(header, sizeof header, deadline);
    if (status != Status::Ok)
        return status;
    return WriteAll(payload.data(), payload.size(), deadline);
}

CFrameChannel::Status CFrameChannel::Receive(uint32_t& type, std::vector<uint8_t>& payload,
                                             Clock::time_point deadline)
{
    uint8_t header[8];
    Status status = ReadAll(header, sizeof header, deadline);
    if (status != Status::Ok)
        return status;
    type = GetU32(header);
    const uint32_t size = GetU32(header + 4);
    // Checked before the buffer grows to the announced size. The payload then stays unread in the
    // socket, while `type` is already set.
    if (size > maxPayload)
        return Status::TooLarge;
    payload.resize(size);
    return ReadAll(payload.data(), size, deadline);
}

} // namespace glyphrec
