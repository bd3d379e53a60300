// recording_bench [seconds] [webm|mp4|mkv]
// The live view over the simulated camera at 1280 x 720 (15 frames a second) for `seconds`
// (default 60) without recording, then as long again recording into a temporary file of the
// given kind (default webm), in one run. For each phase it prints the live picture's refresh
// (frames painted per second), the camera's frames per second and the process's CPU time per
// second; for the recording the frames the camera delivered, offered to the recorder, dropped
// at the recorder's queue, encoded, and the frames the finished file plays (decoded to its
// end). Prints figures, asserts none.
// Run it under a display: xvfb-run -a build/bench/capture/recording_bench 60

#include "capture/MediaPipeline.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/doc/OrdaneDoc.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Sums user and system time over all threads of the process since it started, so a single reading
// means little and callers subtract two. 2 s plus 500000 microseconds gives 2.5.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the paints of the live picture's pane.
class CPaintCounter : public QObject {
public:
    // A running total that is never reset; Run takes the difference between two readings, so both
    // phases can share one counter.
    int paints = 0;

protected:
    // Counts the event before the watched widget handles it. The base class returns false, which
    // lets the event travel on; returning true here would swallow the paint and leave the pane
    // undrawn.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The video frames a file plays to its end; -1 when it does not play to its end.
int PlayedFrames(const QString& path) {
    GError* error = nullptr;
    // decodebin picks the demuxer and decoder from the content, so one description serves each
    // file kind. With sync=false frames come as fast as they decode, not at playing pace.
    GstElement* pipeline =
        gst_parse_launch("filesrc name=file ! decodebin ! videoconvert ! appsink name=video sync=false", &error);
    if (!pipeline) {
        g_clear_error(&error);
        return -1;
    }
    GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    // Set as a property and not written into the launch text, where spaces or quotes in the path
    // would need escaping.
    g_object_set(file, "location", path.toUtf8().constData(), nullptr);
    gst_object_unref(file);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    int frames = 0;
    // A null sample means either the end of the stream or 30 seconds without a frame. The limit
    // applies to each wait, not to the whole file.
    while (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 30 * GST_SECOND)) {
        ++frames;
        gst_sample_unref(sample);
    }
    // Tells the two reasons for a null sample apart. It has to be asked before the pipeline goes
    // to NULL, because a stopped appsink also reports end of stream.
    const bool ended = gst_app_sink_is_eos(GST_APP_SINK(sink));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return ended ? frames : -1;
}

// Holds totals for one phase, cpu included; main divides them by the measured seconds to get
// rates.
struct Phase {
    double seconds = 0;
    int paints = 0;
    std::uint64_t cameraFrames = 0;
    double cpu = 0;
};

// Measures one phase as the difference between readings taken before and after it, so the same
// running view serves both phases.
Phase Run(CVideoView& view, CPaintCounter& counter, int seconds) {
    Phase phase;
    const int paintsBefore = counter.paints;
    const std::uint64_t framesBefore = view.Capture().Callback().FrameCount();
    const double cpuBefore = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // Handling events here is what lets the view's timers and paints run on this thread. The last
    // pass can overrun the requested time, so the measured length is kept as the divisor.
    while (wall.elapsed() < qint64(seconds) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    phase.seconds = double(wall.elapsed()) / 1000.0;
    phase.paints = counter.paints - paintsBefore;
    phase.cameraFrames = view.Capture().Callback().FrameCount() - framesBefore;
    phase.cpu = CpuSeconds() - cpuBefore;
    return phase;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Anything under 5, including text that atoi reads as 0, becomes 5 seconds.
    const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 60;
    const QString kind = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("webm");
    QTemporaryDir dir;
    CConfigFile config;
    using namespace CaptureKeys;
    config.SetString(kSection, kFileName, QStringLiteral("Bench"));
    config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
    config.SetString(kSection, kSizePicture, QStringLiteral("All"));
    config.SetString(kSection, kSavePath, dir.filePath(QStringLiteral("photos")));
    config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
    config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));

    // The catalog, document and config are handed to the view by pointer, so they are declared
    // before it and destroyed after it.
    CSimulatedDeviceCatalog catalog(1280, 720);
    COrdaneDoc doc;
    VideoViewContext context;
    context.catalog = &catalog;
    context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
    context.photo.config = &config;
    context.photo.configPath = dir.filePath(QStringLiteral("config.cfg"));
    context.photo.programFolder = dir.path() + u'/';
    // The second arg puts a literal %1 back into the text, leaving a place for a later argument:
    // id 57 gives "57 [%1]".
    context.photo.loadString = [](int id) { return QStringLiteral("%1 [%2]").arg(id).arg(QStringLiteral("%1")); };
    context.document = &doc;
    context.cameraModel = [] { return 1; };
    CVideoView view(context);
    CPaintCounter counter;
    // A filter sees only the events of the object it is installed on, so paints of the outer view
    // are not counted.
    view.viewport()->installEventFilter(&counter);
    view.resize(1000, 700);
    view.show();
    if (!view.StartLive()) {
        std::printf("the simulated camera did not start\n");
        return 1;
    }
    // Keeps the camera's start-up out of the live phase.
    while (!view.Capture().Callback().HasFrame())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QSize size = view.FrameSize();
    std::printf("camera %dx%d at %.2f frames a second (asked), %d s a phase, %s\n", size.width(), size.height(),
                view.Capture().FrameRate().frameRate, seconds, qPrintable(kind));
    // Shows the line before the long phase begins, even when the output is piped and therefore
    // buffered.
    std::fflush(stdout);

    const Phase live = Run(view, counter, seconds);
    const QString path = dir.filePath(QStringLiteral("bench.") + kind);
    if (!view.StartRecording(path)) {
        std::printf("the recording did not start: %s\n", qPrintable(view.Recording().LastMessage()));
        return 1;
    }
    std::printf("recorder: %s\n", qPrintable(view.Recording().Recorder().Description()));
    std::fflush(stdout);
    const Phase recording = Run(view, counter, seconds);
    view.Recording().Stop();
    // Started after Stop returns, so the closing time covers only the wait for the recorder. The
    // counts and the file are read after that wait.
    QElapsedTimer closing;
    closing.start();
    view.Recording().Recorder().WaitUntilIdle(60000);
    const qint64 closeMs = closing.elapsed();
    // These are the recorder's own counts, not limited to the window Run measured, so offered need
    // not equal the phase's camera frames.
    const CVideoRecorder::Counts counts = view.Recording().Recorder().FrameCounts();
    const int played = PlayedFrames(path);

    std::printf("\n%-34s %14s %14s\n", "", "live only", "live+recording");
    std::printf("%-34s %14.1f %14.1f\n", "seconds", live.seconds, recording.seconds);
    std::printf("%-34s %14.2f %14.2f\n", "live picture paints / s", live.paints / live.seconds,
                recording.paints / recording.seconds);
    std::printf("%-34s %14.2f %14.2f\n", "camera frames / s", live.cameraFrames / live.seconds,
                recording.cameraFrames / recording.seconds);
    std::printf("%-34s %14.3f %14.3f\n", "process CPU s / s", live.cpu / live.seconds, recording.cpu / recording.seconds);
    std::printf("\nrecording: camera frames %llu, offered %llu, dropped at the recorder %llu, encoded %llu, "
                "in the file %d (decoded to its end; -1: it did not play to its end), closing %lld ms\n",
                static_cast<unsigned long long>(recording.cameraFrames), static_cast<unsigned long long>(counts.offered),
                static_cast<unsigned long long>(counts.dropped), static_cast<unsigned long long>(counts.encoded), played,
                static_cast<long long>(closeMs));
    // With 900 offered and 3 dropped, 897 played frames give "yes". A played value of -1 turns
    // into the largest 64-bit number and so prints "NO".
    std::printf("file frames == offered - dropped: %s\n",
                std::uint64_t(played) == counts.offered - counts.dropped ? "yes" : "NO");
    // A mismatch above does not change the exit status; only a camera or recording that fails to
    // start returns 1.
    return 0;
}
