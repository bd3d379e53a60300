#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace glyphrec {

// What the machine lets this process use for helper processes: the processor cores it may
// run on and the memory still to be had, each narrowed by the control group it runs in.
struct MachineLimits {
    int cores = 1;
    std::uint64_t availableBytes = UINT64_MAX; // UINT64_MAX: nothing says how much
};

// MemAvailable of a /proc/meminfo text, in bytes.
std::optional<std::uint64_t> MemAvailableBytes(const std::string& meminfo);
// The room left in a control group: its limit ("max", or a number of bytes, as memory.max or
// memory.limit_in_bytes give it) less what it uses. No value when there is no limit.
std::optional<std::uint64_t> CgroupMemoryRoom(const std::string& limit, const std::string& usage);
// The cores a control group's quota allows, rounded up: cgroup v2 "cpu.max" ("quota period" or
// "max period"), or v1 quota and period in microseconds (-1 quota: no limit).
std::optional<int> CgroupCpuCores(const std::string& cpuMax);
std::optional<int> CgroupCpuCores(const std::string& quota, const std::string& period);

// Reads the limits under `root` ("/" for the running system; a test gives a folder of its
// own with proc/meminfo, proc/self/cgroup and sys/fs/cgroup/... in it). `affinityCores` is
// the number of cores the caller may be scheduled on; the control groups' quotas may lower it.
MachineLimits ReadMachineLimits(const std::string& root, int affinityCores);
// The cores the calling thread may run on (its affinity mask), at least 1.
int AffinityCores();

// How many helpers a batch runs at once: one per core, as many as the memory holds at
// `bytesPerHelper` each (at least one), never more than `ceiling`; `configured` > 0 caps it
// further, 0 leaves it automatic.
int HelpersAtOnce(int configured, const MachineLimits& limits, std::uint64_t bytesPerHelper, int ceiling);

} // namespace glyphrec
