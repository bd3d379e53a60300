#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace glyphrec {

// Length-prefixed frames over a stream socket: a 32-bit type, a 32-bit length, the payload.
// Every wait is bounded by a deadline so a peer that hangs cannot hang us; writes never raise
// SIGPIPE and interrupted calls are resumed.
class CFrameChannel {
public:
    enum class Status { Ok, Closed, Timeout, Failed, TooLarge };
    using Clock = std::chrono::steady_clock;

    explicit CFrameChannel(int fd) : socketFd(fd) {}

    Status Send(uint32_t type, const std::vector<uint8_t>& payload, Clock::time_point deadline);
    Status Receive(uint32_t& type, std::vector<uint8_t>& payload, Clock::time_point deadline);

    static constexpr uint32_t maxPayload = 1u << 30;

private:
    Status WriteAll(const uint8_t* data, size_t size, Clock::time_point deadline);
    Status ReadAll(uint8_t* data, size_t size, Clock::time_point deadline);
    Status WaitFor(short events, Clock::time_point deadline);

    int socketFd;
};

} // namespace glyphrec
