// capture_live_bench [seconds]
// Runs the simulated camera (2592 x 1944 MJPG, 15 frames a second) for `seconds` (at least 10)
// through the capture graph with its frame callback, then the same frames through
// "jpegparse ! jpegdec ! fakesink", measuring the process's CPU time per second of each run,
// and finally times the frame callback alone (marker and copy) on full-size frames.

#include "capture/CaptureFrame.h"
#include "capture/CaptureGraph.h"
#include "capture/CaptureView.h"
#include "capture/FrameGrabberCallback.h"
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

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// CLOCK_PROCESS_CPUTIME_ID adds up all threads of the process, so the work of streaming and
// decoding threads counts too, and a rate above 1 CPU second per wall second is possible.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Lets the event loop run for `seconds`, returns the CPU seconds spent per wall second.
double CpuPerSecond(double seconds) {
    const double cpuStart = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64(seconds * 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Divides by the wall time that really passed, because the last pass of event handling can
    // overrun `seconds`. 6 CPU seconds over 12.5 wall seconds give 0.48.
    return (ProcessCpuSeconds() - cpuStart) / (double(wall.elapsed()) / 1000.0);
}

// Returns -1, a value no CPU rate can take, when the camera or the preview does not start; main
// turns that into exit code 1.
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
    while (!graph.Callback().HasFrame() && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // This second is run and its result dropped, so start-up work stays out of the figure.
    // FloorRun does the same, which keeps the two runs comparable.
    CpuPerSecond(1.0);
    const double cpu = CpuPerSecond(seconds);
    graph.CloseCamera();
    return cpu;
}

// State handed to NeedData through its data pointer. It lives on FloorRun's stack, so the pipeline
// has to be stopped before that function returns.
struct Feed {
    CSimulatedCamera* camera;
    guint64 index = 0;
};

// Called by appsrc when its queue wants data; each call pushes one frame, or ends the stream when
// the camera has none.
void NeedData(GstAppSrc* source, guint, gpointer data) {
    auto* feed = static_cast<Feed*>(data);
    auto jpeg = feed->camera->NextJpegFrame();
    if (!jpeg) {
        gst_app_src_end_of_stream(source);
        return;
    }
    // The bytes are copied, so the buffer stays valid after `jpeg` goes out of scope.
    GstBuffer* buffer = gst_buffer_new_memdup(jpeg->constData(), gsize(jpeg->size()));
    // The integer division gives 66,666,666 ns a frame, so frame 3 is stamped 199,999,998 ns. The
    // synchronising sink waits for these times, which holds the pipeline to 15 frames a second
    // instead of full decoder speed.
    GST_BUFFER_PTS(buffer) = feed->index * (GST_SECOND / 15);
    GST_BUFFER_DURATION(buffer) = GST_SECOND / 15;
    ++feed->index;
    // The push takes over the buffer reference, so there is no unref here.
    gst_app_src_push_buffer(source, buffer);
}

double FloorRun(double seconds) {
    CSimulatedCamera camera(2592, 1944);
    camera.TrySetFormat({QStringLiteral("MJPG"), 2592, 1944});
    camera.NextJpegFrame(); // draw the frames before measuring
    GstElement* pipeline =
        gst_parse_launch("appsrc name=source is-live=true format=time max-bytes=0 "
                         "caps=image/jpeg,width=2592,height=1944,framerate=15/1 ! jpegparse ! "
                         "jpegdec ! fakesink sync=true",
                         nullptr);
    if (!pipeline)
        return -1;
    // Returns a new reference, which is released separately from the pipeline below.
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    Feed feed{&camera};
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &NeedData;
    gst_app_src_set_callbacks(GST_APP_SRC(source), &callbacks, &feed, nullptr);
    gst_app_src_set_max_buffers(GST_APP_SRC(source), 2);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    CpuPerSecond(1.0);
    const double cpu = CpuPerSecond(seconds);
    // Going to NULL stops the streaming thread, so NeedData can no longer reach `feed` and
    // `camera` when they are destroyed.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(pipeline);
    return cpu;
}

double CallbackMillisecondsPerFrame(int frames) {
    const int width = 2592;
    const int height = 1944;
    const std::size_t stride = std::size_t(width) * 3;
    std::vector<std::uint8_t> bytes(stride * std::size_t(height), 128);
    // Describes a bottom-up picture: the pointer is at the last row in memory, 7776 * 1943 =
    // 15,108,768 bytes in, and the negative stride walks back towards the start of the vector.
    const CaptureFrame frame{bytes.data() + stride * std::size_t(height - 1),
                             -std::ptrdiff_t(stride), width, height};
    CFrameGrabberCallback callback;
    callback.SetFrameSize(width, height);
    callback.SetPageRect(PageFrame(1, width, height, PageSize{210, 297}));
    callback.OnFrame(frame); // the first frame makes the buffers
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        callback.OnFrame(frame);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return spent.count() / frames;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before the application object, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gst_init(&argc, &argv);
    double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 12.0;
    // Text that is not a number converts to 0 and so also ends up as 10 seconds, unless the
    // variable allows short runs.
    if (seconds < 10.0 && !qEnvironmentVariableIsSet("CAPTURE_BENCH_SHORT"))
        seconds = 10.0;

    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("vanto.ini"));
    // The temporary QSettings writes its file when it is destroyed at the end of this statement,
    // before GraphRun is given the path.
    QSettings(profile, QSettings::IniFormat)
        .setValue(QStringLiteral("vanto/FrameRate"), QStringLiteral("666666"));

    const double graph = GraphRun(seconds, profile);
    const double floor = FloorRun(seconds);
    const double callback = CallbackMillisecondsPerFrame(150);
    std::printf(
        "run length                    %.1f s each, 2592 x 1944 MJPG at 15 frames a second\n",
        seconds);
    std::printf("capture graph with callback   %.3f CPU s per s\n", graph);
    std::printf("floor (jpegparse ! jpegdec)   %.3f CPU s per s\n", floor);
    std::printf("ratio graph / floor           %.2f (goal: 1.3 or less)\n",
                floor > 0 ? graph / floor : 0.0);
    std::printf("callback (marker and copy)    %.2f ms per frame (goal: under 2 ms)\n", callback);
    return graph < 0 || floor < 0 ? 1 : 0;
}
