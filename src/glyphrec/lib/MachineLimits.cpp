/*
 * Works out how many helper processes may run at the same time. ReadMachineLimits starts from the
 * given core count and the memory the kernel reports as available, then lowers both by the control
 * group limits that apply to this process. A file that is missing or cannot be parsed sets no
 * limit. The parsing functions take text rather than paths, and only ReadMachineLimits and its
 * helpers read files. HelpersAtOnce then turns the limits into a number of at least 1.
 */
#include "MachineLimits.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <vector>

namespace glyphrec {

namespace {

// Limits this large mean "no limit": cgroup v1 writes the largest page-aligned 64-bit value.
constexpr std::uint64_t kUnlimited = std::uint64_t(1) << 62;

// Accepts digits with white space around them, such as the newline that ends kernel files;
// anything else, including "max" and "-1", gives no value.
std::optional<std::uint64_t> ParseUnsigned(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    // The largest 64-bit value has 20 digits, so longer text is refused outright.
    if (begin == end || end - begin > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return std::nullopt;
        const std::uint64_t digit = std::uint64_t(text[i] - '0');
        // Checked before multiplying, because unsigned arithmetic would wrap silently. After
        // 1844674407370955161 a final 5 still fits, and a 6 is refused.
        if (value > (UINT64_MAX - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

bool ReadFile(const std::string& path, std::string& text)
{
    std::ifstream file(path);
    if (!file)
        return false;
    std::ostringstream content;
    content << file.rdbuf();
    text = content.str();
    return !file.bad();
}

// The folders of a control group from its own up to the hierarchy's root: a limit set on any
// of them holds for this process. In a container the hierarchy is often mounted at the
// group itself, so the path from /proc/self/cgroup may not exist below the mount: the mount
// point then stands for the group.
std::vector<std::string> GroupFolders(const std::string& mount, std::string path)
{
    // For mount "/sys/fs/cgroup" and path "/a/b" this yields the folders ending in /a/b and /a,
    // then the mount itself. The path must be empty or begin with '/', because each round cuts it
    // at its last '/'.
    std::vector<std::string> folders;
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    for (;;) {
        folders.push_back(mount + path);
        if (path.empty())
            break;
        path = path.substr(0, path.rfind('/'));
    }
    return folders;
}

// Can only lower the available memory, so the order in which the folders are visited does not
// matter. Both files have to be readable for the limit to count.
void NarrowMemory(MachineLimits& limits, const std::string& limitPath, const std::string& usagePath)
{
    std::string limit, usage;
    if (!ReadFile(limitPath, limit) || !ReadFile(usagePath, usage))
        return;
    if (const auto room = CgroupMemoryRoom(limit, usage))
        limits.availableBytes = std::min(limits.availableBytes, *room);
}

void NarrowCores(MachineLimits& limits, const std::optional<int>& cores)
{
    if (cores)
        limits.cores = std::max(1, std::min(limits.cores, *cores));
}

} // namespace

std::optional<std::uint64_t> MemAvailableBytes(const std::string& meminfo)
{
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("MemAvailable:", 0) != 0)
            continue;
        // 13 is the length of "MemAvailable:". A line "MemAvailable: 2048000 kB" gives 2048000 *
        // 1024 = 2097152000 bytes.
        std::istringstream fields(line.substr(13));
        std::string number, unit;
        fields >> number >> unit;
        const auto kilobytes = ParseUnsigned(number);
        if (!kilobytes || (!unit.empty() && unit != "kB") || *kilobytes > UINT64_MAX / 1024)
            return std::nullopt;
        return *kilobytes * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> CgroupMemoryRoom(const std::string& limitText, const std::string& usageText)
{
    const auto limit = ParseUnsigned(limitText);
    if (!limit || *limit >= kUnlimited)
        return std::nullopt; // "max", or the number that means it
    // Usage that does not parse counts as 0, leaving the whole limit as room. Usage at or above
    // the limit gives 0, where a plain subtraction would wrap to a huge number.
    const auto usage = ParseUnsigned(usageText).value_or(0);
    return usage >= *limit ? 0 : *limit - usage;
}

std::optional<int> CgroupCpuCores(const std::string& cpuMax)
{
    std::istringstream fields(cpuMax);
    std::string quota, period;
    fields >> quota >> period;
    if (quota == "max")
        return std::nullopt;
    return CgroupCpuCores(quota, period);
}

std::optional<int> CgroupCpuCores(const std::string& quotaText, const std::string& periodText)
{
    const auto quota = ParseUnsigned(quotaText); // "-1" does not parse: no limit
    const auto period = ParseUnsigned(periodText);
    if (!quota || !period || *quota == 0 || *period == 0)
        return std::nullopt;
    // Rounds up, so a part of a core counts as a whole one: a quota of 150000 in a period of
    // 100000 gives 2, and 50000 gives 1. The cap on the next line keeps the result within int.
    const std::uint64_t cores = (*quota + *period - 1) / *period;
    return int(std::min<std::uint64_t>(cores, 1u << 20));
}

MachineLimits ReadMachineLimits(const std::string& rootArg, int affinityCores)
{
    // Everything is read below this folder, and the '/' is added because the paths are simply
    // appended to it.
    const std::string root = rootArg.empty() || rootArg.back() == '/' ? rootArg : rootArg + "/";
    MachineLimits limits;
    limits.cores = std::max(1, affinityCores);
    std::string text;
    if (ReadFile(root + "proc/meminfo", text))
        if (const auto available = MemAvailableBytes(text))
            limits.availableBytes = *available;
    if (!ReadFile(root + "proc/self/cgroup", text))
        return limits;
    const std::string mount = root + "sys/fs/cgroup";
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // "hierarchy:controllers:path"; cgroup v2 is "0::path".
        const size_t first = line.find(':');
        // Only the first two colons separate fields, so a path may contain more. "4:memory:/a"
        // gives controllers "memory" and path "/a".
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string path = line.substr(second + 1);
        if (controllers.empty()) {
            for (const std::string& folder : GroupFolders(mount, path)) {
                NarrowMemory(limits, folder + "/memory.max", folder + "/memory.current");
                // Reusing text is fine here, since lines holds its own copy of the cgroup list.
                if (ReadFile(folder + "/cpu.max", text))
                    NarrowCores(limits, CgroupCpuCores(text));
            }
            continue;
        }
        std::istringstream names(controllers);
        std::string name;
        // One cgroup v1 line can name several controllers, as in "cpu,cpuacct". Whole names are
        // compared, so "cpuacct" and "cpuset" are passed over.
        while (std::getline(names, name, ',')) {
            if (name == "memory") {
                for (const std::string& folder : GroupFolders(mount + "/memory", path))
                    NarrowMemory(limits, folder + "/memory.limit_in_bytes", folder + "/memory.usage_in_bytes");
            } else if (name == "cpu") {
                for (const std::string& folder : GroupFolders(mount + "/cpu", path)) {
                    std::string quota, period;
                    if (ReadFile(folder + "/cpu.cfs_quota_us", quota) && ReadFile(folder + "/cpu.cfs_period_us", period))
                        NarrowCores(limits, CgroupCpuCores(quota, period));
                }
            }
        }
    }
    return limits;
}

// Counts the cores this process is allowed to run on, which may be fewer than the machine has; if
// the kernel does not say, 1 is assumed.
int AffinityCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

// With 8 cores, 300 MB available and 60 MB per helper, 5 fit. A configured 3 lowers that to 3, but
// a configured 10 leaves it at 5. One helper is allowed even when memory for none is left, and
// bytesPerHelper 0 skips the memory limit and the division.
int HelpersAtOnce(int configured, const MachineLimits& limits, std::uint64_t bytesPerHelper, int ceiling)
{
    std::uint64_t fit = std::uint64_t(std::max(1, limits.cores));
    if (bytesPerHelper > 0)
        fit = std::min(fit, limits.availableBytes / bytesPerHelper);
    int helpers = int(std::clamp<std::uint64_t>(fit, 1, std::uint64_t(std::max(1, ceiling))));
    if (configured > 0)
        helpers = std::min(helpers, configured);
    return helpers;
}

} // namespace glyphrec
