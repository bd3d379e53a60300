// A V4L2 capture device in user space, for tests and demonstrations without a camera. Loaded
// with LD_PRELOAD, it takes over the calls on one device node: TESSEL_FAKE_V4L2 names a folder
// that holds dev/video0 (a link to /dev/null, so the node is a character device to stat),
// `profile` (the formats, sizes and frame intervals it offers, in its order; its controls;
// corrupt frames; an unplug after some frames) and frames/<FOURCC>-<W>x<H> (the picture of
// each format as the device sends it). Every other path and descriptor goes to the C library
// untouched.
//
// The device's descriptor is a real eventfd, so anything that polls it (GStreamer's v4l2src)
// works through the kernel: the fake's camera thread counts each finished buffer into it and
// DQBUF takes one count back. Buffers live in one memfd that mmap hands out in slices, so the
// caller's munmap needs no help. Settings (format, frame interval, controls) belong to the
// device, shared by all its open descriptors, as with a driver; they start afresh from the
// profile when the first descriptor is opened.
//
// Built without the sanitizers' instrumentation: it runs inside programs that are built with
// them and inside helper programs (GStreamer's plugin scanner) that are not.
#undef _FORTIFY_SOURCE
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include <linux/videodev2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using CloseFn = int (*)(int);
using DupFn = int (*)(int);
using IoctlFn = int (*)(int, unsigned long, ...);
using MmapFn = void* (*)(void*, size_t, int, int, int, off_t);
using PollFn = int (*)(struct pollfd*, nfds_t, int);
using PpollFn = int (*)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);

// Finds the definition that follows this library in the dynamic linker's search order, normally
// the C library's. A plain call from in here would land in the replacements at the end of this
// file.
template <typename Fn> Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The functions being replaced, looked up once and used both to pass foreign calls on and for the
// fake's own descriptors and mappings.
struct Real {
    OpenFn open = Next<OpenFn>("open");
    OpenFn open64 = Next<OpenFn>("open64");
    OpenAtFn openat = Next<OpenAtFn>("openat");
    OpenAtFn openat64 = Next<OpenAtFn>("openat64");
    CloseFn close = Next<CloseFn>("close");
    DupFn dup = Next<DupFn>("dup");
    IoctlFn ioctl = Next<IoctlFn>("ioctl");
    MmapFn mmap = Next<MmapFn>("mmap");
    MmapFn mmap64 = Next<MmapFn>("mmap64");
    PollFn poll = Next<PollFn>("poll");
    PpollFn ppoll = Next<PpollFn>("ppoll");
};

// Resolved on first use rather than at load time, because another library's constructor may open
// or close something before static objects of this library exist. C++ makes the initialisation of
// a local static thread-safe.
const Real& RealCalls() {
    static const Real real;
    return real;
}

// The time one frame takes, as V4L2 states it, and not a rate: 1/15 means 15 frames a second.
// Seconds() divides by the denominator, so ParseInterval and S_PARM let no zero through.
struct Interval {
    std::uint32_t numerator = 1;
    std::uint32_t denominator = 15;
    double Seconds() const { return double(numerator) / double(denominator); }
};

// One offered pair of pixel format and size. ReadProfile keeps an entry only with at least one
// interval, or two when it is continuous. The default-made Format that stands in for an empty
// profile has none.
struct Format {
    std::uint32_t fourcc = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool continuous = false;           // intervals: a range from intervals[0] to intervals[1]
    std::vector<Interval> intervals;   // discrete ones, or the range's ends
};

// A setting that is stored and reported but does not change the picture. The menu maps an item's
// index to its label and may have gaps, so an index between minimum and maximum need not exist.
struct Control {
    std::uint32_t id = 0;
    std::uint32_t type = V4L2_CTRL_TYPE_INTEGER;
    std::string name;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    std::int32_t defaultValue = 0;
    std::int32_t value = 0;
    std::map<std::uint32_t, std::string> menu;
};

// What the profile file says, with these values where a statement is absent. Zero in corruptEvery
// or unplugAfter turns that behaviour off.
struct Profile {
    std::string card = "Fake document camera";
    std::vector<Format> formats;
    std::size_t defaultFormat = 0;
    int corruptEvery = 0; // every n-th frame arrives cut short
    int unplugAfter = 0;  // the device goes away after this many frames
    std::vector<Control> controls;
};

// The first character goes into the lowest byte. Shorter codes are filled up with spaces, so "Y16"
// is read as "Y16 ", and characters after the fourth are dropped.
std::uint32_t FourccFrom(const std::string& text) {
    std::string padded = text;
    padded.resize(4, ' ');
    return v4l2_fourcc(padded[0], padded[1], padded[2], padded[3]);
}

// The reverse of FourccFrom, with the filling spaces removed again. AllocateBuffers builds the
// frame's file name from it, so the result has to match the names the frames were written under.
std::string FourccText(std::uint32_t fourcc) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += char((fourcc >> (8 * i)) & 0xff);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Turns "1/15" into {1, 15}. Zero in either part is refused, since it would mean a division by
// zero or a frame that takes no time; interval is left as it was then.
bool ParseInterval(const std::string& text, Interval& interval) {
    unsigned numerator = 0;
    unsigned denominator = 0;
    if (std::sscanf(text.c_str(), "%u/%u", &numerator, &denominator) != 2 || numerator == 0 ||
        denominator == 0)
        return false;
    interval = {numerator, denominator};
    return true;
}

// Splits at spaces and tabs but keeps a quoted part together without its quotes: card "Document
// Camera" gives two words. Quotes have no escape, and one that is not closed runs to the end of
// the line.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        // Only blanks were left at the end of the line, so there is no further word to start.
        if (at >= line.size())
            break;
        if (line[at] == '"') {
            const std::size_t end = line.find('"', at + 1);
            words.push_back(line.substr(at + 1, end == std::string::npos ? end : end - at - 1));
            at = end == std::string::npos ? line.size() : end + 1;
            continue;
        }
        std::size_t end = at;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The profile file, one statement a line:
//   card "<name>"
//   format <FOURCC> <W>x<H> discrete <n/d>...      format <FOURCC> <W>x<H> continuous <min> <max>
//   default <index of the format entry>
//   corrupt-every <n>          unplug-after <n>
//   control <id> integer|boolean|menu "<name>" <min> <max> <step> <default>
//   menu <control id> <index> "<name>"
Profile ReadProfile(const std::string& path) {
    // Statements that are unknown or have too few words are skipped without a message, and a file
    // that cannot be opened gives a profile without formats.
    Profile profile;
    FILE* file = std::fopen(path.c_str(), "re");
    if (!file)
        return profile;
    // Lines have to stay under 511 characters: fgets hands over a longer one in pieces, and each
    // piece would be read as a statement of its own.
    char line[512];
    while (std::fgets(line, sizeof line, file)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const std::vector<std::string> words = Words(text);
        if (words.empty() || words[0][0] == '#')
            continue;
        const std::string& key = words[0];
        if (key == "card" && words.size() >= 2) {
            profile.card = words[1];
        } else if (key == "format" && words.size() >= 4) {
            Format format;
            format.fourcc = FourccFrom(words[1]);
            unsigned width = 0;
            unsigned height = 0;
            if (std::sscanf(words[2].c_str(), "%ux%u", &width, &height) != 2)
                continue;
            format.width = width;
            format.height = height;
            format.continuous = words[3] == "continuous";
            // Interval words start at the fifth word; those that do not parse are left out and the
            // rest are kept.
            for (std::size_t i = 4; i < words.size(); ++i) {
                Interval interval;
                if (ParseInterval(words[i], interval))
                    format.intervals.push_back(interval);
            }
            // NearestInterval and ENUM_FRAMEINTERVALS read intervals[1] of a continuous entry
            // without checking, so one with a single end must not get in.
            if (format.intervals.empty() || (format.continuous && format.intervals.size() < 2))
                continue;
            profile.formats.push_back(format);
        } else if (key == "default" && words.size() >= 2) {
            // The index counts accepted format entries from 0. A negative number turns into a huge
            // unsigned one, which the range check at the end of this function sets to 0.
            profile.defaultFormat = std::size_t(std::atoi(words[1].c_str()));
        } else if (key == "corrupt-every" && words.size() >= 2) {
            profile.corruptEvery = std::atoi(words[1].c_str());
        } else if (key == "unplug-after" && words.size() >= 2) {
            profile.unplugAfter = std::atoi(words[1].c_str());
        } else if (key == "control" && words.size() >= 8) {
            Control control;
            // Base 0 lets strtoul take both 0x00980900 and decimal ids.
            control.id = std::uint32_t(std::strtoul(words[1].c_str(), nullptr, 0));
            control.type = words[2] == "boolean" ? V4L2_CTRL_TYPE_BOOLEAN
                           : words[2] == "menu"  ? V4L2_CTRL_TYPE_MENU
                                                 : V4L2_CTRL_TYPE_INTEGER;
            control.name = words[3];
            control.minimum = std::atoi(words[4].c_str());
            control.maximum = std::atoi(words[5].c_str());
            control.step = std::max(1, std::atoi(words[6].c_str()));
            control.defaultValue = control.value = std::atoi(words[7].c_str());
            profile.controls.push_back(control);
        } else if (key == "menu" && words.size() >= 4) {
            // A menu item is attached to a control that has already been read, so its line has to
            // follow the control's line; otherwise the item is dropped.
            const std::uint32_t id = std::uint32_t(std::strtoul(words[1].c_str(), nullptr, 0));
            for (Control& control : profile.controls)
                if (control.id == id)
                    control.menu[std::uint32_t(std::atoi(words[2].c_str()))] = words[3];
        }
    }
    std::fclose(file);
    // QueriedControl finds the next control by taking the first larger id, which is right only in
    // ascending order.
    std::sort(profile.controls.begin(), profile.controls.end(),
              [](const Control& a, const Control& b) { return a.id < b.id; });
    if (profile.defaultFormat >= profile.formats.size())
        profile.defaultFormat = 0;
    return profile;
}

// An unreadable file and an empty one both give no bytes, which STREAMON later reports as EIO.
std::vector<std::uint8_t> ReadWhole(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return bytes;
    std::uint8_t chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return bytes;
}

// State of one buffer in its round trip: QBUF sets queued, FillBuffer swaps queued for done, DQBUF
// clears done. With neither flag set the buffer is the caller's, and the two are not set together.
struct Buffer {
    std::uint32_t bytesUsed = 0;
    std::uint32_t sequence = 0;
    timeval timestamp{};
    bool queued = false;
    bool done = false;
};

// The one fake device and its open descriptors.
class Device {
public:
    static Device& Instance() {
        // A plain static object would be destroyed at exit, and destroying its std::thread while
        // the camera still runs would terminate the process.
        static Device* device = new Device; // lives until the process ends, like the driver
        return *device;
    }

    // Compares the spelling only: the path must be the folder from the environment followed by
    // /dev/video0, so another way of writing the same file goes to the C library. No lock is
    // needed, as nodePath is set in the constructor and not changed later.
    bool IsDevicePath(const char* path) const {
        return !nodePath.empty() && path && nodePath == path;
    }
    // Takes the lock, and the replaced close, dup, ioctl and mmap ask here first. Code that holds
    // the lock must therefore use RealCalls(), or it would wait for a mutex its own thread owns.
    bool Owns(int fd) {
        std::lock_guard<std::mutex> guard(lock);
        return fds.count(fd) != 0;
    }

    int Open(int flags) {
        std::lock_guard<std::mutex> guard(lock);
        // The first descriptor after all were closed starts the device afresh: the profile is read
        // again, and a camera that was unplugged is back with its frame count at zero. Further
        // opens see the settings as they are.
        if (fds.empty()) {
            profile = ReadProfile(root + "/profile");
            current = profile.formats.empty() ? Format{} : profile.formats[profile.defaultFormat];
            interval = current.intervals.empty() ? Interval{} : current.intervals.front();
            unplugged = false;
            framesSent = 0;
        }
        if (unplugged) {
            errno = ENODEV;
            return -1;
        }
        // Semaphore mode makes each read take one count, matching one finished buffer. The eventfd
        // itself is non-blocking whatever the caller asked for, because StopStreaming reads it
        // until it is empty; the caller's own choice is kept in fds for DQBUF.
        const int fd = eventfd(0, EFD_SEMAPHORE | EFD_CLOEXEC | EFD_NONBLOCK);
        if (fd < 0)
            return -1;
        fds[fd] = {nextFile++, (flags & O_NONBLOCK) != 0};
        Log("open -> %d", fd);
        return fd;
    }

    // The copy gets the same open file number, so it may use the buffers of the original, and the
    // kernel lets both share one eventfd counter.
    int Dup(int fd) {
        std::lock_guard<std::mutex> guard(lock);
        const int copy = RealCalls().dup(fd);
        if (copy >= 0)
            fds[copy] = fds[fd];
        return copy;
    }

    int Close(int fd) {
        std::unique_lock<std::mutex> guard(lock);
        const int file = fds[fd].file;
        // Forgotten before the real close: once the kernel has freed the number, another thread
        // may be given it for an unrelated file, which Owns would then claim as the camera's.
        fds.erase(fd);
        if (owner == file) {
            // The buffers go with the last descriptor of the open file that holds them.
            ownerFd = -1;
            // Example: open file 1 holds the buffers through descriptors 5 and 6. Closing 5 moves
            // ownerFd to 6 and the stream goes on; closing 6 as well leaves -1 and the buffers are
            // freed.
            for (const auto& [other, info] : fds)
                if (info.file == file)
                    ownerFd = other;
            if (ownerFd < 0)
                FreeBuffers(guard);
        }
        guard.unlock();
        return RealCalls().close(fd);
    }

    // The caller's descriptor is an eventfd, which cannot be mapped, so the mapping is made from
    // memfd. The offset is the one FillV4l2Buffer reported for a buffer, and the range has to end
    // within the last buffer.
    void* Map(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
        std::lock_guard<std::mutex> guard(lock);
        if (unplugged || memfd < 0 || offset < 0 ||
            std::size_t(offset) + length > bufferStride * buffers.size()) {
            errno = unplugged ? ENODEV : EINVAL;
            return MAP_FAILED;
        }
        (void)fd;
        return RealCalls().mmap(address, length, protection, flags, memfd, offset);
    }

    // Runs after the kernel's poll has returned and adds the error bits to the fake's own entries
    // only; entries for other descriptors keep what the kernel wrote.
    void MarkUnpluggedRevents(struct pollfd* fdsToPoll, nfds_t count) {
        std::lock_guard<std::mutex> guard(lock);
        if (!unplugged)
            return;
        for (nfds_t i = 0; i < count; ++i)
            if (fds.count(fdsToPoll[i].fd) != 0)
                fdsToPoll[i].revents |= POLLERR | POLLHUP;
    }

    int Ioctl(int fd, unsigned long request, void* argument);

private:
    // Without the folder variable nodePath stays empty, IsDevicePath then matches no path, and
    // every call passes through to the C library.
    Device() {
        const char* folder = std::getenv("TESSEL_FAKE_V4L2");
        if (folder && *folder) {
            root = folder;
            nodePath = root + "/dev/video0";
        }
        logging = std::getenv("TESSEL_FAKE_V4L2_LOG") != nullptr;
        const char* libv4l2 = std::getenv("GST_V4L2_USE_LIBV4L2");
        // GStreamer takes libv4l2 whenever the variable exists, even empty.
        if (libv4l2)
            std::fprintf(stderr, "fake V4L2 camera: GST_V4L2_USE_LIBV4L2 is set; GStreamer "
                                 "then bypasses the C library and never reaches this camera\n");
    }

    void Log(const char* format, ...) const {
        if (!logging)
            return;
        va_list arguments;
        va_start(arguments, format);
        std::fputs("fake V4L2: ", stderr);
        std::vfprintf(stderr, format, arguments);
        std::fputc('\n', stderr);
        va_end(arguments);
    }

    // Compressed formats have no fixed line length, for which V4L2 uses 0. YUYV takes two bytes a
    // pixel: 1280 for a width of 640.
    static std::uint32_t BytesPerLine(const Format& format) {
        return format.fourcc == V4L2_PIX_FMT_YUYV ? format.width * 2 : 0;
    }
    // Exact for YUYV. For a compressed format it is an estimate of one byte a pixel, and
    // AllocateBuffers makes the buffers larger when the frame file needs more.
    static std::uint32_t SizeImage(const Format& format) {
        return format.fourcc == V4L2_PIX_FMT_YUYV ? format.width * format.height * 2
                                                  : format.width * format.height;
    }
    void FillPix(v4l2_pix_format& pix, const Format& format) const {
        pix.width = format.width;
        pix.height = format.height;
        pix.pixelformat = format.fourcc;
        pix.field = V4L2_FIELD_NONE;
        pix.bytesperline = BytesPerLine(format);
        pix.sizeimage = SizeImage(format);
        pix.colorspace = format.fourcc == V4L2_PIX_FMT_YUYV ? V4L2_COLORSPACE_SRGB
                                                            : V4L2_COLORSPACE_JPEG;
    }

    // The entry a driver would settle on for a wish: the size nearest to it among the
    // entries of the wished pixel format (or of the default format's, when it has none).
    Format Nearest(const v4l2_pix_format& wish) const {
        std::uint32_t fourcc = wish.pixelformat;
        const bool known = std::any_of(profile.formats.begin(), profile.formats.end(),
                                       [&](const Format& f) { return f.fourcc == fourcc; });
        // A pixel format that is not offered does not fail the request; it is replaced by that of
        // the format now set.
        if (!known)
            fourcc = current.fourcc;
        const Format* best = nullptr;
        long long bestDistance = 0;
        for (const Format& format : profile.formats) {
            if (format.fourcc != fourcc)
                continue;
            // Sum of the differences in width and height. Wishing for MJPG 1920x1080 among
            // 2592x1944, 2048x1536 and 1280x960 gives 1536, 584 and 760, so 2048x1536 wins. On a
            // tie the entry listed first stays.
            const long long distance =
                std::llabs((long long)format.width - (long long)wish.width) +
                std::llabs((long long)format.height - (long long)wish.height);
            if (!best || distance < bestDistance) {
                best = &format;
                bestDistance = distance;
            }
        }
        return best ? *best : current;
    }

    // Compares durations, not rates. A wish of 1/8 among 1/15, 1/10 and 1/5 is 0.058, 0.025 and
    // 0.075 seconds away and becomes 1/10. In a continuous range from 1/30 to 1/2, a wish of 1/60
    // becomes 1/30 and one within the range is taken as it is.
    Interval NearestInterval(const Format& format, Interval wish) const {
        if (format.intervals.empty())
            return wish;
        if (format.continuous) {
            const double low = format.intervals[0].Seconds();
            const double high = format.intervals[1].Seconds();
            if (wish.Seconds() < low)
                return format.intervals[0];
            if (wish.Seconds() > high)
                return format.intervals[1];
            return wish;
        }
        Interval best = format.intervals.front();
        for (const Interval& offered : format.intervals)
            if (std::abs(offered.Seconds() - wish.Seconds()) <
                std::abs(best.Seconds() - wish.Seconds()))
                best = offered;
        return best;
    }

    const Control* FindControl(std::uint32_t id) const {
        for (const Control& control : profile.controls)
            if (control.id == id)
                return &control;
        return nullptr;
    }

    // The control a QUERYCTRL or QUERY_EXT_CTRL asks about: the one of that id, or with
    // V4L2_CTRL_FLAG_NEXT_CTRL the first after it (the controls are sorted by id).
    const Control* QueriedControl(std::uint32_t queryId) const {
        // A caller lists all controls by passing the last id back with the flag set: 0 leads to
        // the first, 0x00980901 might lead to 0x0098090c, and nullptr after the last one becomes
        // EINVAL, which ends the listing.
        const bool nextOne = (queryId & V4L2_CTRL_FLAG_NEXT_CTRL) != 0;
        const std::uint32_t id = queryId & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
        if (!nextOne)
            return FindControl(id);
        for (const Control& control : profile.controls)
            if (control.id > id)
                return &control;
        return nullptr;
    }

    // What both query forms share; the caller adds what only the extended one has.
    template <typename Query>
    static void DescribeControl(const Control& control, Query& query) {
        // This also clears the id the caller asked with, so the control has to be looked up
        // before. The two query structs differ in the types of name and step, hence the casts
        // below.
        query = {};
        query.id = control.id;
        query.type = control.type;
        std::snprintf(reinterpret_cast<char*>(query.name), sizeof query.name, "%s", control.name.c_str());
        query.minimum = control.minimum;
        query.maximum = control.maximum;
        query.step = decltype(query.step)(control.step);
        query.default_value = control.defaultValue;
    }

    // Leaves the device without buffers or owner, so any open file can request new ones. It does
    // nothing harmful when there are none. The guard must hold the lock; it is released for a
    // while if the camera thread has to be joined.
    void FreeBuffers(std::unique_lock<std::mutex>& guard) {
        // The camera thread writes through mapping, so it has to be gone before the memory is
        // unmapped.
        StopStreaming(guard);
        if (memfd >= 0)
            RealCalls().close(memfd);
        // The length comes from the buffer count, so buffers may be cleared only after this.
        // Slices the caller has mapped keep their memory until it unmaps them, even with memfd
        // closed.
        if (mapping && mapping != MAP_FAILED)
            munmap(mapping, bufferStride * buffers.size());
        memfd = -1;
        mapping = nullptr;
        buffers.clear();
        owner = -1;
        ownerFd = -1;
    }

    bool AllocateBuffers(std::uint32_t count, int fd) {
        // The picture is loaded here for the current format, and S_FMT refuses another format
        // while buffers exist, so frame and format stay in step.
        frame = ReadWhole(root + "/frames/" + FourccText(current.fourcc) + "-" +
                          std::to_string(current.width) + "x" + std::to_string(current.height));
        const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
        const std::size_t size = std::max<std::size_t>(SizeImage(current), frame.size());
        // Rounded up to whole pages, because mmap only accepts page-aligned offsets and each
        // buffer starts at a multiple of the stride. With 4096-byte pages, 5038848 bytes for MJPG
        // 2592x1944 become 1231 pages or 5042176 bytes.
        bufferStride = (size + page - 1) / page * page;
        memfd = memfd_create("fake-v4l2-buffers", MFD_CLOEXEC);
        if (memfd < 0 || ftruncate(memfd, off_t(bufferStride * count)) != 0) {
            if (memfd >= 0)
                RealCalls().close(memfd);
            memfd = -1;
            return false;
        }
        // The fake's own view of all buffers at once. Being shared, what FillBuffer writes through
        // it shows up in the slices the caller mapped from the same memfd.
        mapping = RealCalls().mmap(nullptr, bufferStride * count, PROT_READ | PROT_WRITE,
                                   MAP_SHARED, memfd, 0);
        if (mapping == MAP_FAILED) {
            RealCalls().close(memfd);
            memfd = -1;
            mapping = nullptr;
            return false;
        }
        buffers.assign(count, Buffer{});
        owner = fds[fd].file;
        ownerFd = fd;
        return true;
    }

    void StopStreaming(std::unique_lock<std::mutex>& guard) {
        if (!streaming)
            return;
        // Set under the lock and then signalled, so both the camera thread and a caller waiting in
        // DQBUF see the end of the stream.
        streaming = false;
        wake.notify_all();
        // Moved out while the lock is held, which leaves cameraThread empty for the next STREAMON;
        // assigning to a std::thread that is still joinable would terminate the process.
        std::thread camera = std::move(cameraThread);
        // The camera thread needs the lock to wake up and leave its loop, so joining it with the
        // lock held would hang.
        guard.unlock();
        if (camera.joinable())
            camera.join();
        guard.lock();
        doneOrder.clear();
        // All buffers return to the caller, filled or not, and have to be queued again before the
        // next stream.
        for (Buffer& buffer : buffers)
            buffer.queued = buffer.done = false;
        // What was counted into the descriptors for buffers no one took is taken back.
        for (const auto& [fd, info] : fds) {
            (void)info;
            eventfd_t value = 0;
            // Each read takes one count, and the non-blocking descriptor makes the read fail at
            // zero, which ends the loop. Leftover counts would make the next stream look ready
            // before its first frame.
            while (eventfd_read(fd, &value) == 0) {
            }
        }
    }

    void CameraLoop();
    void FillBuffer(std::size_t index);
    void FillV4l2Buffer(v4l2_buffer& out, std::size_t index) const {
        const Buffer& buffer = buffers[index];
        out.index = std::uint32_t(index);
        out.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        out.memory = V4L2_MEMORY_MMAP;
        // The caller gives this offset back to mmap, where Map uses it as the position in memfd:
        // with a stride of 614400, buffer 2 starts at 1228800.
        out.m.offset = std::uint32_t(index * bufferStride);
        out.length = std::uint32_t(bufferStride);
        out.bytesused = buffer.bytesUsed;
        out.field = V4L2_FIELD_NONE;
        out.sequence = buffer.sequence;
        out.timestamp = buffer.timestamp;
        out.flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC |
                    (buffer.queued ? V4L2_BUF_FLAG_QUEUED : 0) |
                    (buffer.done ? V4L2_BUF_FLAG_DONE : 0);
    }

    std::string root;
    std::string nodePath;
    bool logging = false;

    std::mutex lock;
    std::condition_variable wake;
    // Open descriptors: the open file each belongs to (a dup shares its original's, as with a
    // driver, where buffers belong to the open file) and whether it was opened non-blocking.
    struct OpenFile {
        // Numbers come from nextFile, which starts at 1, so no open file is mistaken for the -1
        // that means no owner.
        int file = 0;
        bool nonBlocking = false;
    };
    std::map<int, OpenFile> fds;
    int nextFile = 1;
    Profile profile;
    Format current;
    Interval interval;
    int owner = -1;   // the open file that holds the buffers
    int ownerFd = -1; // one of its descriptors (they share one eventfd counter)
    int memfd = -1;
    void* mapping = nullptr;
    std::size_t bufferStride = 0;
    std::vector<Buffer> buffers;
    // Indexes of filled buffers in the order they were filled, which DQBUF takes from the front.
    // For each one there is a count in the owner's eventfd.
    std::deque<std::size_t> doneOrder;
    std::vector<std::uint8_t> frame;
    bool streaming = false;
    bool unplugged = false;
    int framesSent = 0;
    std::thread cameraThread;
};

// Called by CameraLoop with the lock held. The same picture is copied every time; the sequence
// number and the timestamp are what differ between frames.
void Device::FillBuffer(std::size_t index) {
    Buffer& buffer = buffers[index];
    auto* target = static_cast<std::uint8_t*>(mapping) + index * bufferStride;
    std::size_t size = std::min(frame.size(), bufferStride);
    std::memcpy(target, frame.data(), size);
    // Counted before the check, so corrupt-every 3 hits the 3rd, 6th and 9th frame, whose sequence
    // numbers are 2, 5 and 8. YUYV frames are not cut.
    ++framesSent;
    const bool corrupt = profile.corruptEvery > 0 && current.fourcc == V4L2_PIX_FMT_MJPEG &&
                         framesSent % profile.corruptEvery == 0;
    if (corrupt) {
        // Lost packets: the frame stops short of its end, the rest of it never came.
        size = size * 3 / 5;
    }
    buffer.bytesUsed = std::uint32_t(size);
    buffer.sequence = std::uint32_t(framesSent - 1);
    timespec now{};
    // Has to be the monotonic clock, because FillV4l2Buffer flags the timestamps as such. V4L2
    // wants microseconds, hence the division below.
    clock_gettime(CLOCK_MONOTONIC, &now);
    buffer.timestamp.tv_sec = now.tv_sec;
    buffer.timestamp.tv_usec = now.tv_nsec / 1000;
    buffer.queued = false;
    buffer.done = true;
}

void Device::CameraLoop() {
    // A thread inherits its starter's name: v4l2src's streaming thread's, here. The camera's
    // own work is no part of that thread's.
    pthread_setname_np(pthread_self(), "fake-camera");
    // Held for the whole loop except while waiting, so ioctls on other threads run between two
    // frames.
    std::unique_lock<std::mutex> guard(lock);
    auto next = std::chrono::steady_clock::now();
    while (streaming) {
        // The next time is counted from the last planned one, so the time spent copying does not
        // add up to a slower rate. The interval is read anew each round, which lets S_PARM take
        // effect during a stream; 1/15 gives 66666 microseconds.
        next += std::chrono::microseconds(
            static_cast<long long>(interval.Seconds() * 1e6));
        // A timeout with the stream still on returns false and means a frame is due; true means
        // the stream was stopped during the wait.
        if (wake.wait_until(guard, next, [this] { return !streaming; }))
            break;
        const auto now = std::chrono::steady_clock::now();
        if (now - next > std::chrono::seconds(1))
            next = now; // a stalled machine: no burst of frames afterwards
        // Takes the queued buffer with the lowest index. If there is none, framesSent does not
        // advance, so a lost frame leaves no gap in the sequence numbers.
        auto queued = std::find_if(buffers.begin(), buffers.end(),
                                   [](const Buffer& b) { return b.queued; });
        if (queued == buffers.end())
            continue; // no buffer to fill: the frame is lost, as with a driver
        const std::size_t index = std::size_t(queued - buffers.begin());
        FillBuffer(index);
        doneOrder.push_back(index);
        // One count per finished buffer makes the descriptor readable for poll until DQBUF has
        // taken them all.
        if (ownerFd >= 0)
            eventfd_write(ownerFd, 1);
        // The last frame is already filled at this point, but DQBUF checks for the unplug first
        // and no longer hands it out.
        if (profile.unplugAfter > 0 && framesSent >= profile.unplugAfter) {
            unplugged = true;
            Log("unplugged after %d frames", framesSent);
            for (const auto& [fd, info] : fds) {
                (void)info;
                // Written to every open descriptor, the owner's or not, and large enough that they
                // stay readable however many pollers wake up.
                eventfd_write(fd, 1000000); // wakes every poller
            }
            wake.notify_all();
            // The thread ends but streaming stays true, so StopStreaming still joins it when the
            // last descriptor of the owning file is closed.
            break;
        }
        wake.notify_all();
    }
}

// Lets a case set errno and return the -1 of a failed call in one statement.
int Fail(int error) {
    errno = error;
    return -1;
}

int Device::Ioctl(int fd, unsigned long request, void* argument) {
    std::unique_lock<std::mutex> guard(lock);
    // After an unplug each request fails like this, STREAMOFF and REQBUFS included; the buffers
    // are then released through Close.
    if (unplugged)
        return Fail(ENODEV);
    // The replaced ioctl has already checked with Owns that fd is one of ours, so this lookup
    // finds an entry.
    const int file = fds[fd].file;
    const bool nonBlocking = fds[fd].nonBlocking;
    switch (request) {
    case VIDIOC_QUERYCAP: {
        auto* caps = static_cast<v4l2_capability*>(argument);
        *caps = {};
        std::snprintf(reinterpret_cast<char*>(caps->driver), sizeof caps->driver, "uvcvideo");
        std::snprintf(reinterpret_cast<char*>(caps->card), sizeof caps->card, "%s",
                      profile.card.c_str());
        std::snprintf(reinterpret_cast<char*>(caps->bus_info), sizeof caps->bus_info,
                      "usb-0000:00:14.0-1");
        caps->version = 0x060100;
        caps->device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
        caps->capabilities = caps->device_caps | V4L2_CAP_DEVICE_CAPS;
        return 0;
    }
    // The device has a single input, number 0. EINVAL for index 1 tells a caller that counts
    // upwards that the list is over.
    case VIDIOC_ENUMINPUT: {
        auto* input = static_cast<v4l2_input*>(argument);
        if (input->index != 0)
            return Fail(EINVAL);
        const std::uint32_t index = input->index;
        *input = {};
        input->index = index;
        std::snprintf(reinterpret_cast<char*>(input->name), sizeof input->name, "Camera 1");
        input->type = V4L2_INPUT_TYPE_CAMERA;
        return 0;
    }
    case VIDIOC_G_INPUT:
        *static_cast<int*>(argument) = 0;
        return 0;
    case VIDIOC_S_INPUT:
        return *static_cast<int*>(argument) == 0 ? 0 : Fail(EINVAL);
    case VIDIOC_ENUM_FMT: {
        auto* description = static_cast<v4l2_fmtdesc*>(argument);
        if (description->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        // Each pixel format is listed once, in the order it first appears. A profile with one YUYV
        // entry followed by three MJPG ones gives YUYV at index 0, MJPG at 1 and EINVAL at 2.
        std::vector<std::uint32_t> fourccs;
        for (const Format& format : profile.formats)
            if (std::find(fourccs.begin(), fourccs.end(), format.fourcc) == fourccs.end())
                fourccs.push_back(format.fourcc);
        if (description->index >= fourccs.size())
            return Fail(EINVAL);
        const std::uint32_t index = description->index;
        *description = {};
        description->index = index;
        description->type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        description->pixelformat = fourccs[index];
        if (fourccs[index] != V4L2_PIX_FMT_YUYV)
            description->flags = V4L2_FMT_FLAG_COMPRESSED;
        std::snprintf(reinterpret_cast<char*>(description->description),
                      sizeof description->description, "%s",
                      FourccText(fourccs[index]).c_str());
        return 0;
    }
    case VIDIOC_ENUM_FRAMESIZES: {
        auto* size = static_cast<v4l2_frmsizeenum*>(argument);
        // Counts only sizes of the asked pixel format that were not seen before, so a size listed
        // twice in the profile does not shift the indexes after it.
        std::uint32_t seen = 0;
        std::set<std::pair<std::uint32_t, std::uint32_t>> listed;
        for (const Format& format : profile.formats) {
            if (format.fourcc != size->pixel_format ||
                !listed.insert({format.width, format.height}).second)
                continue;
            if (seen++ == size->index) {
                size->type = V4L2_FRMSIZE_TYPE_DISCRETE;
                size->discrete.width = format.width;
                size->discrete.height = format.height;
                return 0;
            }
        }
        return Fail(EINVAL);
    }
    case VIDIOC_ENUM_FRAMEINTERVALS: {
        auto* offered = static_cast<v4l2_frmivalenum*>(argument);
        for (const Format& format : profile.formats) {
            if (format.fourcc != offered->pixel_format || format.width != offered->width ||
                format.height != offered->height)
                continue;
            // A continuous range is described as a whole by index 0, and any higher index ends the
            // listing. The profile's first interval is the shortest time per frame, its second the
            // longest.
            if (format.continuous) {
                if (offered->index != 0)
                    return Fail(EINVAL);
                offered->type = V4L2_FRMIVAL_TYPE_CONTINUOUS;
                offered->stepwise.min = {format.intervals[0].numerator,
                                         format.intervals[0].denominator};
                offered->stepwise.max = {format.intervals[1].numerator,
                                         format.intervals[1].denominator};
                offered->stepwise.step = {1, 1};
                return 0;
            }
            if (offered->index >= format.intervals.size())
                return Fail(EINVAL);
            offered->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            offered->discrete = {format.intervals[offered->index].numerator,
                                 format.intervals[offered->index].denominator};
            return 0;
        }
        return Fail(EINVAL);
    }
    case VIDIOC_G_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        format->fmt.pix = {};
        FillPix(format->fmt.pix, current);
        return 0;
    }
    case VIDIOC_TRY_FMT:
    case VIDIOC_S_FMT: {
        auto* format = static_cast<v4l2_format*>(argument);
        if (format->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        // TRY_FMT and S_FMT answer with the same choice, but TRY_FMT changes nothing. The wish is
        // adjusted instead of refused, so the caller has to read back what it got.
        const Format chosen = Nearest(format->fmt.pix);
        if (request == VIDIOC_S_FMT) {
            if (!buffers.empty() && owner != file)
                return Fail(EBUSY);
            // Buffers are sized and filled for one format, so it is fixed until they are freed.
            // Setting the same format again is allowed.
            if (!buffers.empty() &&
                (chosen.fourcc != current.fourcc || chosen.width != current.width ||
                 chosen.height != current.height))
                return Fail(EBUSY);
            current = chosen;
            // The old interval may not be offered by the new format: 1/30 becomes 1/15 on an entry
            // that lists 1/15, 1/10 and 1/5.
            interval = NearestInterval(current, interval);
            Log("S_FMT %s %ux%u", FourccText(current.fourcc).c_str(), current.width,
                current.height);
        }
        format->fmt.pix = {};
        FillPix(format->fmt.pix, chosen);
        return 0;
    }
    case VIDIOC_G_PARM:
    case VIDIOC_S_PARM: {
        auto* parameters = static_cast<v4l2_streamparm*>(argument);
        if (parameters->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        if (request == VIDIOC_S_PARM) {
            const v4l2_fract wish = parameters->parm.capture.timeperframe;
            // A fraction with a zero in it is no wish at all and leaves the interval alone. Either
            // way the interval in force is sent back below.
            if (wish.numerator != 0 && wish.denominator != 0)
                interval = NearestInterval(current, {wish.numerator, wish.denominator});
            Log("S_PARM %u/%u", interval.numerator, interval.denominator);
        }
        parameters->parm.capture = {};
        parameters->parm.capture.capability = V4L2_CAP_TIMEPERFRAME;
        parameters->parm.capture.timeperframe = {interval.numerator, interval.denominator};
        parameters->parm.capture.readbuffers = 0;
        return 0;
    }
    case VIDIOC_REQBUFS: {
        auto* request_ = static_cast<v4l2_requestbuffers*>(argument);
        if (request_->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || request_->memory != V4L2_MEMORY_MMAP)
            return Fail(EINVAL);
        request_->capabilities = V4L2_BUF_CAP_SUPPORTS_MMAP;
        // Buffers belong to one open file. Another open of the device is refused until the owner
        // frees them or closes its last descriptor.
        if (owner >= 0 && owner != file)
            return Fail(EBUSY);
        // A count of zero frees the buffers and also ends a running stream, while a new set during
        // a stream is refused just below.
        if (request_->count == 0) {
            FreeBuffers(guard);
            return 0;
        }
        if (streaming)
            return Fail(EBUSY);
        FreeBuffers(guard);
        // The caller may get another number than it asked for, 2 for 1 and 32 for 64, and reads
        // the real one from count.
        const std::uint32_t count = std::clamp<std::uint32_t>(request_->count, 2, 32);
        if (!AllocateBuffers(count, fd))
            return Fail(ENOMEM);
        request_->count = count;
        Log("REQBUFS %u of %zu bytes", count, bufferStride);
        return 0;
    }
    // Tells the caller the offset and length to map a buffer with; nothing changes on the device.
    case VIDIOC_QUERYBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE || buffer->index >= buffers.size())
            return Fail(EINVAL);
        FillV4l2Buffer(*buffer, buffer->index);
        return 0;
    }
    // Gives a buffer to the camera. One that is already queued, or filled but not yet taken, is
    // refused. Queueing before STREAMON is fine, as the camera thread looks for queued buffers
    // when a frame is due.
    case VIDIOC_QBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (file != owner || buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE ||
            buffer->memory != V4L2_MEMORY_MMAP || buffer->index >= buffers.size() ||
            buffers[buffer->index].queued || buffers[buffer->index].done)
            return Fail(EINVAL);
        buffers[buffer->index].queued = true;
        FillV4l2Buffer(*buffer, buffer->index);
        return 0;
    }
    case VIDIOC_DQBUF: {
        auto* buffer = static_cast<v4l2_buffer*>(argument);
        if (file != owner || buffer->type != V4L2_BUF_TYPE_VIDEO_CAPTURE)
            return Fail(EINVAL);
        if (!streaming && doneOrder.empty())
            return Fail(EINVAL);
        // Returned only when the descriptor was opened with O_NONBLOCK; a blocking one goes on to
        // wait.
        if (doneOrder.empty() && nonBlocking)
            return Fail(EAGAIN);
        // The wait gives up the lock, without which the camera thread could not fill a buffer.
        // Besides a finished buffer, the end of the stream and an unplug end it too, so both are
        // checked afterwards.
        wake.wait(guard, [this] { return !doneOrder.empty() || !streaming || unplugged; });
        if (unplugged)
            return Fail(ENODEV);
        if (doneOrder.empty())
            return Fail(EINVAL);
        const std::size_t index = doneOrder.front();
        doneOrder.pop_front();
        // Takes back the count written for this buffer, so the descriptor stops being readable
        // when no finished buffer is left.
        eventfd_t value = 0;
        eventfd_read(fd, &value);
        buffers[index].done = false;
        FillV4l2Buffer(*buffer, index);
        return 0;
    }
    case VIDIOC_STREAMON: {
        if (file != owner || buffers.empty())
            return Fail(EINVAL);
        // Starting a running stream again succeeds without effect, and no second camera thread is
        // made.
        if (streaming)
            return 0;
        if (frame.empty())
            return Fail(EIO); // nothing this fake can send in that format
        streaming = true;
        // The new thread first waits for the lock, which this call still holds, so it does not
        // touch the buffers until the ioctl is done.
        cameraThread = std::thread([this] { CameraLoop(); });
        Log("STREAMON");
        return 0;
    }
    // Stopping drops finished frames that no one took, and on a stream that is already off it
    // succeeds without doing anything.
    case VIDIOC_STREAMOFF:
        if (file != owner)
            return Fail(EINVAL);
        StopStreaming(guard);
        Log("STREAMOFF");
        return 0;
    case VIDIOC_QUERYCTRL: {
        auto* query = static_cast<v4l2_queryctrl*>(argument);
        const Control* found = QueriedControl(query->id);
        if (!found)
            return Fail(EINVAL);
        DescribeControl(*found, *query);
        return 0;
    }
    case VIDIOC_QUERY_EXT_CTRL: {
        auto* query = static_cast<v4l2_query_ext_ctrl*>(argument);
        const Control* found = QueriedControl(query->id);
        if (!found)
            return Fail(EINVAL);
        DescribeControl(*found, *query);
        // Describes each control as a single four-byte value without dimensions, the size of the
        // 32-bit numbers a Control holds.
        query->elem_size = 4;
        query->elems = 1;
        query->nr_of_dims = 0;
        return 0;
    }
    case VIDIOC_QUERYMENU: {
        auto* item = static_cast<v4l2_querymenu*>(argument);
        const Control* control = FindControl(item->id);
        // An index without a label gives EINVAL, which lets a caller try every number from minimum
        // to maximum and skip the gaps.
        if (!control || control->type != V4L2_CTRL_TYPE_MENU || !control->menu.count(item->index))
            return Fail(EINVAL);
        std::snprintf(reinterpret_cast<char*>(item->name), sizeof item->name, "%s",
                      control->menu.at(item->index).c_str());
        return 0;
    }
    case VIDIOC_G_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        const Control* found = FindControl(control->id);
        if (!found)
            return Fail(EINVAL);
        control->value = found->value;
        return 0;
    }
    case VIDIOC_S_CTRL: {
        auto* control = static_cast<v4l2_control*>(argument);
        const Control* found = FindControl(control->id);
        if (!found)
            return Fail(EINVAL);
        // Out of range is ERANGE, while a menu index that is in range but has no item is EINVAL.
        if (control->value < found->minimum || control->value > found->maximum)
            return Fail(ERANGE);
        if (found->type == V4L2_CTRL_TYPE_MENU && !found->menu.count(std::uint32_t(control->value)))
            return Fail(EINVAL);
        // FindControl is const and returns a const pointer, but the profile itself is not const,
        // so writing through the cast is allowed.
        const_cast<Control*>(found)->value = control->value;
        Log("S_CTRL 0x%x = %d", control->id, control->value);
        return 0;
    }
    default:
        Log("ioctl 0x%lx not offered", request);
        // ENOTTY is what the kernel answers for a request a driver does not know, so callers can
        // tell it from a bad argument.
        return Fail(ENOTTY);
    }
}

bool IsOurPath(const char* path) {
    return Device::Instance().IsDevicePath(path);
}

} // namespace

extern "C" {

// Only an exact match with the node's path reaches the fake, which uses the flags for O_NONBLOCK
// and has no use for the mode. Everything else goes on with the arguments it came with.
__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (IsOurPath(path))
        return Device::Instance().Open(flags);
    return RealCalls().open(path, flags, mode);
}

// The C library exports this name separately, and programs built for 64-bit file offsets may call
// it, so it needs its own replacement with the same check.
__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (IsOurPath(path))
        return Device::Instance().Open(flags);
    return RealCalls().open64(path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    // The folder descriptor plays no part in the match: the path is compared as it was passed, in
    // the same way as for open.
    if (IsOurPath(path))
        return Device::Instance().Open(flags);
    return RealCalls().openat(folder, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int folder, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (IsOurPath(path))
        return Device::Instance().Open(flags);
    return RealCalls().openat64(folder, path, flags, mode);
}

__attribute__((visibility("default"))) int close(int fd) {
    // Negative numbers skip the lookup and its lock; the C library then reports the error itself.
    if (fd >= 0 && Device::Instance().Owns(fd))
        return Device::Instance().Close(fd);
    return RealCalls().close(fd);
}

__attribute__((visibility("default"))) int dup(int fd) {
    if (fd >= 0 && Device::Instance().Owns(fd))
        return Device::Instance().Dup(fd);
    return RealCalls().dup(fd);
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) {
    va_list arguments;
    va_start(arguments, request);
    // The request's argument is read as a pointer without knowing the request, and handed on
    // unchanged for foreign descriptors.
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    if (fd >= 0 && Device::Instance().Owns(fd))
        return Device::Instance().Ioctl(fd, request, argument);
    return RealCalls().ioctl(fd, request, argument);
}

__attribute__((visibility("default"))) void* mmap(void* address, size_t length, int protection,
                                                  int flags, int fd, off_t offset) {
    // Anonymous mappings are passed on before the device lock is touched, so one made by a memory
    // allocator does not have to wait for it.
    if (fd >= 0 && !(flags & MAP_ANONYMOUS) && Device::Instance().Owns(fd))
        return Device::Instance().Map(address, length, protection, flags, fd, offset);
    return RealCalls().mmap(address, length, protection, flags, fd, offset);
}

__attribute__((visibility("default"))) void* mmap64(void* address, size_t length, int protection,
                                                    int flags, int fd, off_t offset) {
    if (fd >= 0 && !(flags & MAP_ANONYMOUS) && Device::Instance().Owns(fd))
        return Device::Instance().Map(address, length, protection, flags, fd, offset);
    return RealCalls().mmap64(address, length, protection, flags, fd, offset);
}

// A vanished device reports an error to its pollers, as the kernel does for an unplugged
// camera; the descriptor itself became readable when it went.
__attribute__((visibility("default"))) int poll(struct pollfd* fds, nfds_t count, int timeout) {
    // The waiting is done by the kernel without the device lock, so the camera thread can finish a
    // buffer meanwhile and wake this call through the eventfd.
    const int result = RealCalls().poll(fds, count, timeout);
    if (result >= 0)
        Device::Instance().MarkUnpluggedRevents(fds, count);
    return result;
}

__attribute__((visibility("default"))) int ppoll(struct pollfd* fds, nfds_t count,
                                                 const struct timespec* timeout,
                                                 const sigset_t* mask) {
    // Same as for poll: the kernel waits first, with the caller's signal mask, and the error bits
    // of a vanished camera are added afterwards.
    const int result = RealCalls().ppoll(fds, count, timeout, mask);
    if (result >= 0)
        Device::Instance().MarkUnpluggedRevents(fds, count);
    return result;
}

} // extern "C"
