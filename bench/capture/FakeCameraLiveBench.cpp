// fake_camera_live_bench [seconds]
// The live path a real camera takes, through the fake V4L2 camera at 2592 x 1944 MJPG and 15
// frames a second: Tessel's capture graph (sysfs catalog, CV4l2Source, v4l2src, jpegdec,
// conversion, frame callback with marker and copy) in this process, then
// "gst-launch-1.0 v4l2src ! jpegdec ! fakesink" on the same fake as a child process; the CPU
// time per second of each, side by side. It also counts the C++ allocations made on the
// streaming thread once the first frame is in (the frame callback must make none).
// Prints figures, asserts none. It restarts itself with the fake preloaded.

#include "FakeCameraRoot.h"

#include "capture/CaptureGraph.h"
#include "capture/PageGeometry.h"
#include "capture/SysfsDeviceCatalog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <ctime>
#include <new>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::atomic<bool> counting{false};
std::atomic<long> streamingAllocations{0};

// GStreamer names each streaming thread after the pad it runs: v4l2src's ("source:src") carries
// every frame from the device through the decoder and the conversion to the frame callback.
bool OnStreamingThread() {
    char name[16] = {};
    return pthread_getname_np(pthread_self(), name, sizeof name) == 0 &&
           std::strcmp(name, "source:src") == 0;
}

void* Allocate(std::size_t size) {
    if (counting.load(std::memory_order_relaxed) && OnStreamingThread())
        streamingAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double CpuPerSecond(double seconds) {
    const double cpuStart = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64(seconds * 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return (ProcessCpuSeconds() - cpuStart) / (double(wall.elapsed()) / 1000.0);
}

double TesselRun(const QString& folder, const QString& profile, double seconds, std::uint64_t& frames) {
    CSysfsDeviceCatalog catalog(folder + QStringLiteral("/sys"), folder + QStringLiteral("/dev"));
    CCaptureGraph graph(catalog, profile);
    if (!graph.OpenCamera(nullptr))
        return -1;
    graph.SetPageSize(1, PageSize{210, 297});
    if (!graph.StartPreview() || graph.VideoWidth() != 2592)
        return -1;
    QElapsedTimer warmUp;
    warmUp.start();
    while (graph.Callback().FrameCount() < 2 && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    counting = true; // from the second frame on
    CpuPerSecond(1.0);
    const std::uint64_t before = graph.Callback().FrameCount();
    const double cpu = CpuPerSecond(seconds);
    frames = graph.Callback().FrameCount() - before;
    counting = false;
    graph.CloseCamera();
    return cpu;
}

// The reference: gst-launch-1.0 for `seconds`, its CPU time per wall second.
double ReferenceRun(const QString& folder, double seconds) {
    const QByteArray device = "device=" + (folder + QStringLiteral("/dev/video0")).toLocal8Bit();
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        execlp("gst-launch-1.0", "gst-launch-1.0", "-q", "v4l2src", device.constData(), "!",
               "image/jpeg,width=2592,height=1944,framerate=15/1", "!", "jpegdec", "!", "fakesink",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0)
        return -1;
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64((seconds + 1.0) * 1000))
        usleep(50000);
    kill(child, SIGINT);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double elapsed = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    return cpu / elapsed; // start-up included, as a user's gst-launch has it
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("TESSEL_FAKE_V4L2")) {
        // Once more, with the fake camera in a folder of its own.
        char folder[] = "/tmp/tessel-fake-bench.XXXXXX";
        if (!mkdtemp(folder))
            return 1;
        setenv("TESSEL_FAKE_V4L2", folder, 1);
        setenv("LD_PRELOAD", TESSEL_FAKEV4L2_LIBRARY, 1);
        unsetenv("GST_V4L2_USE_LIBV4L2");
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string options = std::string("verify_asan_link_order=0:detect_leaks=0") +
                                    (asan ? std::string(":") + asan : std::string());
        setenv("ASAN_OPTIONS", options.c_str(), 1);
        execv("/proc/self/exe", argv);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 12.0;
    if (seconds < 5.0)
        seconds = 5.0;
    const QString folder = qEnvironmentVariable("TESSEL_FAKE_V4L2");
    QString error;
    if (!FakeCameraRoot::Prepare(folder, QStringLiteral("document"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("vanto.ini"));
    QSettings(profile, QSettings::IniFormat).setValue(QStringLiteral("vanto/FrameRate"), QStringLiteral("666667"));

    std::uint64_t frames = 0;
    const double tessel = TesselRun(folder, profile, seconds, frames);
    const double reference = ReferenceRun(folder, seconds);
    std::printf("run length                         %.1f s each, fake camera, 2592 x 1944 MJPG at 15 fps\n", seconds);
    std::printf("Tessel's live path                 %.3f CPU s per s (%.1f frames a second)\n", tessel,
                double(frames) / seconds);
    std::printf("gst-launch v4l2src ! jpegdec       %.3f CPU s per s\n", reference);
    std::printf("ratio Tessel / gst-launch          %.2f (goal: 1.3 or less)\n",
                reference > 0 ? tessel / reference : 0.0);
    std::printf("C++ allocations on the streaming thread after the first frame: %ld (goal: 0)\n",
                streamingAllocations.load());
    QDir(folder).removeRecursively();
    return tessel < 0 || reference < 0 ? 1 : 0;
}
