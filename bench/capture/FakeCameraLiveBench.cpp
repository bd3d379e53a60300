// fake_camera_live_bench [seconds] [rounds]
// The live path a real camera takes, through the fake V4L2 camera at 2592 x 1944 MJPG and 15
// frames a second, side by side in one run, each figure the median of `rounds` (default 3)
// runs of `seconds` (default 10) taken in turn:
// - "gst-launch-1.0 v4l2src ! jpegdec ! fakesink" on the same fake, as a child process, and
//   the same with "videoconvert ! video/x-raw,format=BGR" before the sink;
// - Tessel's capture graph alone (sysfs catalog, CV4l2Source, v4l2src, jpegdec, frame
//   callback) in this process;
// - Tessel's live view: the graph plus the view's refresh (every 100 ms once the last picture
//   is drawn, the visible part stretched for an 800 x 600 pane and drawn), without and with
//   the page outline, and with automatic capture on (its looks at the reduced frame on their
//   own thread, as the view runs them); the refresh rate each reached;
// - the time from a frame to its outline.
// CPU time per second of the process (getrusage); the load average before and after, since the
// machine's other work shows in every figure. It also counts the C++ allocations made on the
// streaming thread once the first frame is in (the frame callback must make none).
// Prints figures, asserts none. It restarts itself with the fake preloaded.

#include "BenchCpu.h"
#include "FakeCameraRoot.h"

#include "capture/AutoCaptureRunner.h"
#include "capture/CaptureGraph.h"
#include "capture/LiveFrame.h"
#include "capture/LiveFrameScaler.h"
#include "capture/LiveOutlineTracker.h"
#include "capture/LiveZoom.h"
#include "capture/PageGeometry.h"
#include "capture/SysfsDeviceCatalog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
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
#include <vector>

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

bool WaitForFrames(const CCaptureGraph& graph, std::uint64_t count) {
    QElapsedTimer wait;
    wait.start();
    while (graph.Callback().FrameCount() < count && wait.elapsed() < 30000)
        RunFor(0.02);
    return graph.Callback().FrameCount() >= count;
}

enum class Mode { Graph, Live, Outline, AutoCapture };

struct Figures {
    double cpu = -1;          // CPU seconds per second
    double framesPerSecond = 0;
    double refreshPerSecond = 0;
    int searches = 0;         // page searches started
    int looks = 0;            // automatic capture's looks
};

Figures TesselRun(const QString& folder, const QString& profile, double seconds, Mode mode) {
    Figures figures;
    CSysfsDeviceCatalog catalog(folder + QStringLiteral("/sys"), folder + QStringLiteral("/dev"));
    CCaptureGraph graph(catalog, profile);
    if (!graph.OpenCamera(nullptr))
        return figures;
    graph.SetPageSize(1, PageSize{210, 297});
    if (!graph.StartPreview() || graph.VideoWidth() != 2592 || !WaitForFrames(graph, 2))
        return figures;
    counting = true; // from the second frame on

    // The view's refresh as CVideoView runs it: a single-shot timer started again once the
    // picture is drawn; the paint stretches the visible part and offers the outline a frame.
    const QSize client(800, 600);
    QImage pane(client, QImage::Format_RGB32);
    CLiveFrameScaler scaler;
    CLiveOutlineTracker outline;
    outline.SetEnabled(mode == Mode::Outline);
    QElapsedTimer clock;
    clock.start();
    int paints = 0;
    QTimer refresh;
    refresh.setSingleShot(true);
    refresh.setInterval(100);
    QObject::connect(&refresh, &QTimer::timeout, [&] {
        const QSize frameSize(graph.Callback().Width(), graph.Callback().Height());
        const QSize drawn = LiveZoom::DrawnSize(frameSize, client, 1.0f);
        const qint64 now = clock.elapsed();
        const bool offer = outline.WantsFrame(now);
        QPainter painter(&pane);
        graph.Callback().ReadLatestFrame([&](const CLiveFrame& frame) {
            painter.drawImage(LiveZoom::DrawnOrigin(drawn, client), scaler.Scale(frame, drawn, QPoint(0, 0), client));
            if (offer && outline.OfferFrame(frame, now))
                ++figures.searches;
        });
        ++paints;
        refresh.start();
    });
    CAutoCaptureRunner autoCapture(CAutoCaptureRunner::Hooks{
        [&] {
            WatchedFrame frame;
            graph.Callback().ReadLatestFrame([&](const CLiveFrame& latest) {
                frame = WatchedFrame::Reduce(latest, CAutoCaptureRunner::kWatchWidth);
            });
            ++figures.looks;
            return frame;
        },
        [] { return true; },
        [] { return AutoCaptureSettings(); },
        {}});
    if (mode != Mode::Graph)
        refresh.start();
    autoCapture.SetOn(mode == Mode::AutoCapture);

    RunFor(1.0); // settles
    paints = 0;
    figures.searches = 0;
    figures.looks = 0;
    const std::uint64_t before = graph.Callback().FrameCount();
    const double cpuStart = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds);
    const double elapsed = double(wall.elapsed()) / 1000.0;
    figures.cpu = (ProcessCpuSeconds() - cpuStart) / elapsed;
    figures.framesPerSecond = double(graph.Callback().FrameCount() - before) / elapsed;
    figures.refreshPerSecond = double(paints) / elapsed;
    counting = false;
    refresh.stop();
    autoCapture.SetOn(false);
    autoCapture.Wait();
    outline.Wait();
    graph.CloseCamera();
    return figures;
}

// From the moment a frame is handed to the outline until its outline is back on this thread.
std::vector<double> FrameToOutline(const QString& folder, const QString& profile, int runs) {
    std::vector<double> times;
    CSysfsDeviceCatalog catalog(folder + QStringLiteral("/sys"), folder + QStringLiteral("/dev"));
    CCaptureGraph graph(catalog, profile);
    if (!graph.OpenCamera(nullptr) || !graph.StartPreview() || !WaitForFrames(graph, 2))
        return times;
    CLiveOutlineTracker tracker;
    tracker.SetSearchUnchanged(true);
    for (int i = 0; i < runs; ++i) {
        const qint64 at = (i + 1) * qint64(20000); // never held back by the spacing
        const auto start = std::chrono::steady_clock::now();
        bool started = false;
        graph.Callback().ReadLatestFrame([&](const CLiveFrame& frame) { started = tracker.OfferFrame(frame, at); });
        if (!started)
            continue;
        while (tracker.Busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    graph.CloseCamera();
    return times;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void PrintLoad(const char* when) {
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %-6s               %.2f %.2f %.2f\n", when, load[0], load[1], load[2]);
}

// The reference: gst-launch-1.0 for `seconds`, its CPU time per wall second.
// `convert`: with "videoconvert ! video/x-raw,format=BGR" before the sink, the conversion of
// every whole frame the live path once made.
double ReferenceRun(const QString& folder, double seconds, bool convert = false) {
    const QByteArray device = "device=" + (folder + QStringLiteral("/dev/video0")).toLocal8Bit();
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t child = fork();
    if (child == 0) {
        if (convert)
            execlp("gst-launch-1.0", "gst-launch-1.0", "-q", "v4l2src", device.constData(), "!",
                   "image/jpeg,width=2592,height=1944,framerate=15/1", "!", "jpegdec", "!", "videoconvert", "!",
                   "video/x-raw,format=BGR", "!", "fakesink", static_cast<char*>(nullptr));
        else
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
    double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 10.0;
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

    const int rounds = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 3;

    PrintLoad("before");
    std::vector<double> reference, converted;
    std::vector<Figures> runs[4];
    for (int round = 0; round < rounds; ++round) {
        reference.push_back(ReferenceRun(folder, seconds));
        converted.push_back(ReferenceRun(folder, seconds, true));
        for (Mode mode : {Mode::Graph, Mode::Live, Mode::Outline, Mode::AutoCapture})
            runs[int(mode)].push_back(TesselRun(folder, profile, seconds, mode));
    }
    const std::vector<double> outlineTimes = FrameToOutline(folder, profile, 40);
    PrintLoad("after");
    const auto median = [&](Mode mode, auto field) {
        std::vector<double> values;
        for (const Figures& figures : runs[int(mode)])
            values.push_back(double(figures.*field));
        return Median(values);
    };
    const double gst = Median(reference);
    const double graphCpu = median(Mode::Graph, &Figures::cpu);
    const double liveCpu = median(Mode::Live, &Figures::cpu);
    const double outlineCpu = median(Mode::Outline, &Figures::cpu);
    const double autoCpu = median(Mode::AutoCapture, &Figures::cpu);
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    const auto extra = [&](double with) { return liveCpu > 0 ? 100.0 * (with / liveCpu - 1.0) : 0.0; };
    std::printf("run length                         %.1f s each, %d rounds, medians; fake camera, 2592 x 1944 MJPG at 15 fps\n",
                seconds, rounds);
    std::printf("gst-launch v4l2src ! jpegdec       %.3f CPU s per s\n", gst);
    std::printf("gst-launch ... ! videoconvert ! BGR %.3f CPU s per s (each whole frame converted, as the live path once did)\n",
                Median(converted));
    std::printf("Tessel's capture graph alone       %.3f CPU s per s (%.1f frames a second), %.2f x gst-launch\n", graphCpu,
                median(Mode::Graph, &Figures::framesPerSecond), ratio(graphCpu, gst));
    std::printf("Tessel's live view                 %.3f CPU s per s (%.1f frames, %.1f refreshes a second), %.2f x gst-launch (goal: 1.3 or less)\n",
                liveCpu, median(Mode::Live, &Figures::framesPerSecond), median(Mode::Live, &Figures::refreshPerSecond),
                ratio(liveCpu, gst));
    std::printf("live view with the page outline    %.3f CPU s per s, %+.1f %% (goal: 5 %% or less); %.1f refreshes a second, %.0f searches\n",
                outlineCpu, extra(outlineCpu), median(Mode::Outline, &Figures::refreshPerSecond),
                median(Mode::Outline, &Figures::searches));
    std::printf("frame to outline                   %.1f ms median, %.1f ms worst of %zu (goal: under 30 ms)\n",
                Median(outlineTimes), outlineTimes.empty() ? -1.0 : *std::max_element(outlineTimes.begin(), outlineTimes.end()),
                outlineTimes.size());
    std::printf("live view with automatic capture   %.3f CPU s per s, %+.1f %% (goal: 10 %% or less); %.1f refreshes a second (without: %.1f), %.0f looks\n",
                autoCpu, extra(autoCpu), median(Mode::AutoCapture, &Figures::refreshPerSecond),
                median(Mode::Live, &Figures::refreshPerSecond), median(Mode::AutoCapture, &Figures::looks));
    std::printf("C++ allocations on the streaming thread after the first frame: %ld (goal: 0)\n",
                streamingAllocations.load());
    bool failed = gst < 0;
    for (const auto& mode : runs)
        for (const Figures& figures : mode)
            failed = failed || figures.cpu < 0;
    QDir(folder).removeRecursively();
    return failed ? 1 : 0;
}
