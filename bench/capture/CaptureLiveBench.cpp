// capture_live_bench [seconds]
// Runs the simulated camera (2592 x 1944 MJPG, 15 frames a second) for `seconds` (at least 10)
// through the capture graph with its frame callback, then the same frames through
// "jpegparse ! jpegdec ! fakesink", measuring the process's CPU time per second of each run,
// and finally times the frame callback alone (marker and copy) on full-size frames.
// Live mode is then run twice on the leaning desk (lean 12 %, lamp from the left, shadow):
// the graph plus the view's refresh every 100 ms (the visible part stretched to an 800 x 600
// pane), once without and once with the page outline, CPU time from getrusage; and the time
// from a frame to its outline (grey copy, search, result back on this thread), in turn.

#include "BenchCpu.h"
#include "capture/CaptureFrame.h"
#include "capture/CaptureGraph.h"
#include "capture/CaptureView.h"
#include "capture/FrameGrabberCallback.h"
#include "capture/LiveFrame.h"
#include "capture/LiveFrameScaler.h"
#include "capture/LiveOutlineTracker.h"
#include "capture/LiveZoom.h"
#include "capture/SimulatedCameraChoice.h"
#include "pagegeometry/PageQuad.h"
#include "pagegeometry/PageSkew.h"
#include "capture/PageGeometry.h"
#include "capture/SimulatedCamera.h"
#include "capture/SimulatedDeviceCatalog.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <algorithm>
#include <vector>

namespace {

// Gives the CPU figure of the full capture graph, or -1 when the camera or the preview does not
// start; main turns a negative figure into exit code 1.
double GraphRun(double seconds, const QString& profile) {
    CSimulatedDeviceCatalog catalog(2592, 1944);
    CCaptureGraph graph(catalog, profile);
    if (!graph.OpenCamera(nullptr))
        return -1;
    graph.SetPageSize(1, PageSize{210, 297});
    if (!graph.StartPreview())
        return -1;
    QElapsedTimer warmUp; // the first frames are drawn and encoded by the camera: not counted
    warmUp.start();
    // Events are processed while waiting instead of sleeping, so work delivered through this
    // thread's event loop can go on. The wait ends after 30 s at the latest.
    while (!graph.Callback().HasFrame() && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The result is dropped on purpose: this is a settling second between the first frame and the
    // measured run. FloorRun does the same, so both figures are taken alike.
    CpuPerSecond(1.0);
    const double cpu = CpuPerSecond(seconds);
    graph.CloseCamera();
    return cpu;
}

// What NeedData needs between calls. The camera is borrowed and index counts the frames pushed so
// far; both must outlive the pipeline's playing state.
struct Feed {
    CSimulatedCamera* camera;
    guint64 index = 0;
};

// appsrc calls this whenever its queue wants more, on a thread of the pipeline and not on the one
// that runs FloorRun. Each call hands over one frame, or ends the stream when the camera has none.
void NeedData(GstAppSrc* source, guint, gpointer data) {
    auto* feed = static_cast<Feed*>(data);
    auto jpeg = feed->camera->NextJpegFrame();
    if (!jpeg) {
        gst_app_src_end_of_stream(source);
        return;
    }
    // The bytes are copied because jpeg is gone when this call returns, while the pipeline may
    // still be decoding the buffer.
    GstBuffer* buffer = gst_buffer_new_memdup(jpeg->constData(), gsize(jpeg->size()));
    // The sink shows each frame at its timestamp, so these set the pace. The step is a whole
    // number of nanoseconds, 1,000,000,000 / 15 = 66,666,666, so frame 0 is at 0 and frame 15 at
    // 999,999,990.
    GST_BUFFER_PTS(buffer) = feed->index * (GST_SECOND / 15);
    GST_BUFFER_DURATION(buffer) = GST_SECOND / 15;
    ++feed->index;
    // The push takes over the reference to the buffer, so it must not be released here.
    gst_app_src_push_buffer(source, buffer);
}

// The cheapest pipeline that still decodes every frame, as a yardstick for GraphRun. It returns -1
// when the pipeline cannot be built.
double FloorRun(double seconds) {
    CSimulatedCamera camera(2592, 1944);
    camera.TrySetFormat({QStringLiteral("MJPG"), 2592, 1944});
    camera.NextJpegFrame(); // draw the frames before measuring
    // sync=true holds the sink to the timestamps; without it frames would be decoded as fast as
    // they are fed and CPU per second would no longer stand for 15 frames a second. max-bytes=0
    // lifts the byte limit, leaving the limit of two buffers set below.
    GstElement* pipeline =
        gst_parse_launch("appsrc name=source is-live=true format=time max-bytes=0 "
                         "caps=image/jpeg,width=2592,height=1944,framerate=15/1 ! jpegparse ! "
                         "jpegdec ! fakesink sync=true",
                         nullptr);
    if (!pipeline)
        return -1;
    // This lookup returns a reference of its own, which is why source is released separately from
    // the pipeline at the end.
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    Feed feed{&camera};
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &NeedData;
    // The callback gets the address of a local variable. That holds because the pipeline is
    // brought to the NULL state, which stops its threads, before feed and camera leave scope.
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, &feed, nullptr);
    gst_app_src_set_max_buffers(GST_APP_SRC(source), 2);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    CpuPerSecond(1.0);
    const double cpu = CpuPerSecond(seconds);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(pipeline);
    return cpu;
}

// Calls OnFrame directly on this thread, with no camera, decoder or pipeline, so the mean holds
// the callback's own work and nothing else.
double CallbackMillisecondsPerFrame(int frames) {
    const int width = 2592;
    const int height = 1944;
    const std::size_t stride = std::size_t(width) * 3;
    std::vector<std::uint8_t> bytes(stride * std::size_t(height), 128);
    // Describes a bottom-up picture: data points at the last row in memory and the negative stride
    // steps back from there. With 2592 * 3 = 7776 bytes a row, the start is 7776 * 1943 =
    // 15,108,768 bytes into the vector.
    const CaptureFrame frame{bytes.data() + stride * std::size_t(height - 1),
                             -std::ptrdiff_t(stride), width, height};
    CFrameGrabberCallback callback;
    callback.SetFrameSize(width, height);
    // The same 210 x 297 page as in GraphRun, so the marker is placed for the same page shape in
    // both measurements.
    callback.SetPageRect(PageFrame(1, width, height, PageSize{210, 297}));
    callback.OnFrame(frame); // the first frame makes the buffers
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        callback.OnFrame(frame);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

// User and system CPU seconds of the whole process, all its threads.
double RusageSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Joins whole seconds and microseconds: 2 s and 500,000 us give 2.5.
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The one scene shared by LiveRun, FrameToOutline and SearchAlone, so their figures describe the
// same desk. It is built from option text through the camera's own parser.
SimulatedCameraSetup LeaningDesk() {
    const SimulatedCameraChoice choice =
        SimulatedCameraChoice::From({QStringLiteral("--simulated-camera=lean=12,lamp=left,shadow")}, {});
    return SimulatedCameraSetup::From(choice);
}

// cpuPerSecond stays at -1 when the camera or preview does not start, and main's exit code relies
// on that. searches is counted by LiveRun itself; dropped, unchanged and found are read from the
// tracker after the run.
struct LiveFigures {
    double cpuPerSecond = -1;
    int searches = 0;
    std::uint64_t dropped = 0;
    std::uint64_t unchanged = 0;
    bool found = false;
};

// Off disables the tracker, On leaves it free to pass over looks that are unchanged, and EveryLook
// makes it search those too, which gives the upper end of the cost.
enum class Outline { Off, On, EveryLook };

// Live mode as the view runs it: every 100 ms the latest frame is stretched for the pane and,
// with the outline, offered to the tracker the way the view's paint does.
// EveryLook searches each frame looked at as if the page kept moving.
LiveFigures LiveRun(double seconds, const QString& profile, Outline mode) {
    LiveFigures figures;
    CSimulatedDeviceCatalog catalog(LeaningDesk());
    CCaptureGraph graph(catalog, profile);
    if (!graph.OpenCamera(nullptr))
        return figures;
    graph.SetPageSize(1, PageSize{210, 297});
    if (!graph.StartPreview())
        return figures;
    QElapsedTimer warmUp;
    warmUp.start();
    while (!graph.Callback().HasFrame() && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    CLiveOutlineTracker tracker;
    tracker.SetEnabled(mode != Outline::Off);
    tracker.SetSearchUnchanged(mode == Outline::EveryLook);
    CLiveFrameScaler scaler;
    const QSize client(800, 600);
    QElapsedTimer clock;
    clock.start();
    // One refresh of the view. Scaling happens in every mode, so the difference between two modes
    // is the outline's cost and not the picture's.
    const auto refresh = [&] {
        const QSize frameSize(graph.Callback().Width(), graph.Callback().Height());
        // Frame and pane have the same 4:3 shape, 2592 / 1944 = 800 / 600, and the zoom factor is
        // 1.
        const QSize drawn = LiveZoom::DrawnSize(frameSize, client, 1.0f);
        const qint64 now = clock.elapsed();
        const bool offer = tracker.WantsFrame(now);
        graph.Callback().ReadLatestFrame([&](const CLiveFrame& frame) {
            scaler.Scale(frame, drawn, QPoint(0, 0), client);
            // OfferFrame is called only if the tracker wanted a frame at this moment, and only
            // offers it accepts count as searches.
            if (offer && tracker.OfferFrame(frame, now))
                ++figures.searches;
        });
    };
    // One second to settle, then the measured run.
    for (int pass = 0; pass < 2; ++pass) {
        const double length = pass == 0 ? 1.0 : seconds;
        const double cpuStart = RusageSeconds();
        QElapsedTimer wall;
        wall.start();
        qint64 next = 0;
        while (wall.elapsed() < qint64(length * 1000)) {
            if (wall.elapsed() >= next) {
                refresh();
                // Counted from the end of the refresh, so a slow one delays the next instead of
                // making several follow at once: started at 100 ms and lasting 20 ms, it puts the
                // next at 220 ms.
                next = wall.elapsed() + 100;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            // Keeps the loop from spinning. Its own CPU time is part of the process's time and
            // would otherwise swamp the figure.
            QThread::msleep(5);
        }
        // Divides by the time that really passed, as the last turn of the loop may overrun the
        // length: 3 CPU seconds over 12 s give 0.25. The second pass overwrites the settling
        // pass's value.
        figures.cpuPerSecond = (RusageSeconds() - cpuStart) / (double(wall.elapsed()) / 1000.0);
        if (pass == 0)
            figures.searches = 0;
    }
    tracker.Wait();
    figures.dropped = tracker.DroppedFrames();
    figures.unchanged = tracker.UnchangedFrames();
    figures.found = tracker.Outline().visible;
    graph.CloseCamera();
    return figures;
}

// The times stay at -1 until at least one offer was accepted. runs counts accepted offers, so it
// can be lower than the number asked for.
struct Latency {
    double mean = -1;
    double worst = -1;
    double copyMean = -1; // the grey copy alone, on the interface thread
    int found = 0;
    int runs = 0;
};

// From the moment a frame is handed over until its outline is back on this thread.
Latency FrameToOutline(const QString& profile, int runs) {
    Latency latency;
    CSimulatedDeviceCatalog catalog(LeaningDesk());
    CCaptureGraph graph(catalog, profile);
    if (!graph.OpenCamera(nullptr) || !graph.StartPreview())
        return latency;
    QElapsedTimer warmUp;
    warmUp.start();
    while (!graph.Callback().HasFrame() && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    CLiveOutlineTracker tracker;
    // The desk hardly changes between turns; without this, frames could be passed over as
    // unchanged and there would be no search to time.
    tracker.SetSearchUnchanged(true);
    double total = 0, worst = 0, copies = 0;
    for (int i = 0; i < runs; ++i) {
        const qint64 at = (i + 1) * qint64(20000); // never held back by the spacing
        const auto start = std::chrono::steady_clock::now();
        bool started = false;
        graph.Callback().ReadLatestFrame([&](const CLiveFrame& frame) {
            started = tracker.OfferFrame(frame, at);
            const auto copyStart = std::chrono::steady_clock::now();
            // A second copy, made only to time this step by itself; the tracker does not use it.
            const ReducedFrame copy = CLiveOutlineTracker::Reduce(frame, CLiveOutlineTracker::kReducedWidth);
            copies += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - copyStart).count();
        });
        if (!started)
            continue;
        // No pause here, unlike in LiveRun: a sleep would be added to the measured time whenever
        // the result arrived during it.
        while (tracker.Busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        total += ms;
        worst = std::max(worst, ms);
        ++latency.runs;
        // Frame i + 1 is this turn's own offer, so the third turn (i = 2) accepts only frame 3 and
        // an outline left from an earlier turn is not counted as found.
        if (tracker.Outline().visible && tracker.Outline().frame == std::uint64_t(i + 1))
            ++latency.found;
    }
    graph.CloseCamera();
    if (latency.runs > 0) {
        latency.mean = total / latency.runs;
        latency.worst = worst;
        // Divided by runs and not latency.runs, because the copy is timed even on turns whose
        // offer was refused.
        latency.copyMean = copies / runs;
    }
    return latency;
}

// The search alone on the copy of one frame of the leaning desk, and the skew estimate's share.
struct SearchTimes {
    double search = -1;
    // Timed in a loop of its own with the same copy, not measured inside the search.
    double skew = -1;
};
// Takes one frame, reduces it to the given width and times both functions on that copy, so
// differences between widths come from the picture's size. Both times stay at -1 when the camera
// or preview does not start.
SearchTimes SearchAlone(const QString& profile, int width, int runs) {
    SearchTimes times;
    CSimulatedDeviceCatalog catalog(LeaningDesk());
    CCaptureGraph graph(catalog, profile);
    if (!graph.OpenCamera(nullptr) || !graph.StartPreview())
        return times;
    QElapsedTimer warmUp;
    warmUp.start();
    while (!graph.Callback().HasFrame() && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ReducedFrame copy;
    graph.Callback().ReadLatestFrame(
        [&](const CPictureBuffer& frame) { copy = CLiveOutlineTracker::Reduce(frame, width); });
    // Closed before the timing starts, so that capturing and decoding do not compete with the
    // search for the processor.
    graph.CloseCamera();
    const auto time = [&](auto&& work) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            work();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    };
    // volatile forces each result to be stored; otherwise the compiler could drop work whose
    // result nobody reads.
    volatile bool found = false;
    volatile float angle = 0;
    times.search = time([&] { found = PageGeom::FindPageCorners(copy.Plane()).found; });
    times.skew = time([&] { angle = PageGeom::EstimatePageSkew(copy.Plane()); });
    return times;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(&argc, &argv);
    double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 12.0;
    // Text that is not a number converts to 0 and so also ends up as 10 s, unless the environment
    // variable lets short runs through.
    if (seconds < 10.0 && !qEnvironmentVariableIsSet("CAPTURE_BENCH_SHORT"))
        seconds = 10.0;

    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("vanto.ini"));
    // The settings object is a temporary: it is destroyed at the end of this statement, which
    // writes the value to the file before GraphRun opens it.
    QSettings(profile, QSettings::IniFormat)
        .setValue(QStringLiteral("vanto/FrameRate"), QStringLiteral("666666"));

    // The runs must stay one after another. CPU time is taken for the whole process, so two at
    // once would be charged to each other.
    const double graph = GraphRun(seconds, profile);
    const double floor = FloorRun(seconds);
    const double callback = CallbackMillisecondsPerFrame(150);
    const LiveFigures plain = LiveRun(seconds, profile, Outline::Off);
    const LiveFigures outlined = LiveRun(seconds, profile, Outline::On);
    const LiveFigures moving = LiveRun(seconds, profile, Outline::EveryLook);
    const Latency latency = FrameToOutline(profile, 40);
    const SearchTimes search640 = SearchAlone(profile, 640, 20);
    const SearchTimes search320 = SearchAlone(profile, 320, 20);
    const SearchTimes search400 = SearchAlone(profile, 400, 20);
    const SearchTimes search480 = SearchAlone(profile, 480, 20);
    std::printf(
        "run length                    %.1f s each, 2592 x 1944 MJPG at 15 frames a second\n",
        seconds);
    std::printf("capture graph with callback   %.3f CPU s per s\n", graph);
    std::printf("floor (jpegparse ! jpegdec)   %.3f CPU s per s\n", floor);
    std::printf("ratio graph / floor           %.2f (goal: 1.3 or less)\n",
                floor > 0 ? graph / floor : 0.0);
    std::printf("callback (marker and copy)    %.2f ms per frame (goal: under 2 ms)\n", callback);
    // The extra cost in percent over the run without the outline: 0.52 against 0.50 gives 4 %. It
    // is 0 when there is no plain figure to compare with.
    const auto extra = [&](const LiveFigures& with) {
        return plain.cpuPerSecond > 0 ? 100.0 * (with.cpuPerSecond / plain.cpuPerSecond - 1.0) : 0.0;
    };
    std::printf("live mode, leaning desk       %.3f CPU s per s without the outline\n", plain.cpuPerSecond);
    std::printf("with the outline, still page  %.3f CPU s per s, %+.1f %% (goal: 5 %% or less); %d searches, %llu looks unchanged, page %s\n",
                outlined.cpuPerSecond, extra(outlined), outlined.searches,
                static_cast<unsigned long long>(outlined.unchanged), outlined.found ? "found" : "not found");
    std::printf("with the outline, every look  %.3f CPU s per s, %+.1f %% (a page that keeps moving); %d searches, %llu frames let go\n",
                moving.cpuPerSecond, extra(moving), moving.searches, static_cast<unsigned long long>(moving.dropped));
    std::printf("frame to outline              %.1f ms mean, %.1f ms worst of %d, page found %d times (goal: under 30 ms)\n",
                latency.mean, latency.worst, latency.runs, latency.found);
    std::printf("grey copy on the UI thread    %.2f ms per frame\n", latency.copyMean);
    std::printf("search alone, 640 wide        %.2f ms, of which the skew estimate %.2f ms\n", search640.search, search640.skew);
    std::printf("search alone, 320 wide        %.2f ms, of which the skew estimate %.2f ms\n", search320.search, search320.skew);
    std::printf("search alone, 400 wide        %.2f ms, of which the skew estimate %.2f ms\n", search400.search, search400.skew);
    std::printf("search alone, 480 wide        %.2f ms, of which the skew estimate %.2f ms\n", search480.search, search480.skew);
    // Only a CPU run that could not start makes the exit code 1. Missed goals, a page not found
    // and the latency and search figures are printed but do not affect it.
    return graph < 0 || floor < 0 || plain.cpuPerSecond < 0 || outlined.cpuPerSecond < 0 || moving.cpuPerSecond < 0 ? 1 : 0;
}
