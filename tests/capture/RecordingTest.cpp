// Recording the live picture and comparing it with a photograph: the encoding plan, the
// recorder on a synthetic feed (frames in the file against frames offered and dropped, a file
// cut short by a size limit, a missing encoder), the live view's recording over the simulated
// camera (an unplugged camera) and the side-by-side comparison, all without a display.
#include "DocumentFakes.h"

#include "capture/CompareWindow.h"
#include "capture/CompareZoom.h"
#include "capture/LiveRecording.h"
#include "capture/MediaPipeline.h"
#include "capture/RecordingBar.h"
#include "capture/RecordingPlan.h"
#include "capture/SimulatedCamera.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoRecorder.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sys/resource.h>

namespace {

// Runs the Qt event loop until the condition holds or the time is up. processEvents returns early
// when nothing is pending, so an idle wait spins instead of sleeping. The condition is asked once
// more at the end, so one that turns true in the last round still counts. It must therefore bear
// being called repeatedly without side effects.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A bottom-up BGR frame of one colour, with a bright bar whose place follows `index`.
CPictureBuffer SyntheticFrame(int width, int height, int index) {
    CPictureBuffer frame;
    frame.Create(width, height, 24);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame.Row(y);
        for (int x = 0; x < width; ++x) {
            // The bars are 8 pixels wide and repeat every 16 places, that is every 128 pixels.
            // Index 3 lights x 24 to 31 and 152 to 159, and index 19 gives the same picture again.
            // Nothing depends on y, so the row order makes no difference here.
            const bool bar = (x / 8) % 16 == index % 16;
            row[3 * x] = bar ? 250 : 40;       // blue
            row[3 * x + 1] = bar ? 250 : 90;   // green
            row[3 * x + 2] = bar ? 250 : 160;  // red
        }
    }
    return frame;
}

// What a file plays: its video frames decoded to the end, whether it has sound, and the
// first failure of the playback (empty when it played to its end).
struct Played {
    // Counted up to the point where playback stopped, so it keeps its value when error is set too.
    // The size-limit test relies on that for a file that was cut short.
    int frames = 0;
    bool sound = false;
    QString error;
};

// Plays the file through a pipeline built from text and counts the samples the appsink hands out.
// With sync=false frames come as fast as they decode, not at their own times, so a long recording
// is checked quickly.
Played Play(const QString& path) {
    Played played;
    CMediaPipeline::Initialise();
    const QString description =
        QStringLiteral("filesrc name=file ! decodebin name=d d. ! queue ! videoconvert ! appsink name=video sync=false");
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.toUtf8().constData(), &error);
    if (!pipeline) {
        played.error = QString::fromUtf8(error ? error->message : "no pipeline");
        // Besides freeing the error this sets the pointer back to null, so the same variable can
        // be handed to another GLib call.
        g_clear_error(&error);
        return played;
    }
    GstElement* file = gst_bin_get_by_name(GST_BIN(pipeline), "file");
    g_object_set(file, "location", path.toUtf8().constData(), nullptr);
    gst_object_unref(file);
    // Sound, when the file has any, goes to a sink of its own.
    struct Sound {
        GstElement* pipeline;
        bool found = false;
    } sound{pipeline};
    GstElement* decoder = gst_bin_get_by_name(GST_BIN(pipeline), "d");
    // decodebin creates its pads while it runs, once it knows the streams, so the sound branch
    // can't be written into the description. The callback runs on a streaming thread and adds a
    // branch for a pad with audio; the video pad is linked by the parsed description.
    g_signal_connect(decoder, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer data) {
                         GstCaps* caps = gst_pad_get_current_caps(pad);
                         // A new pad may have no negotiated caps yet; the query then tells what it
                         // could carry, which is enough to tell sound from picture.
                         if (!caps)
                             caps = gst_pad_query_caps(pad, nullptr);
                         const bool audio =
                             caps && g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
                         if (caps)
                             gst_caps_unref(caps);
                         if (!audio)
                             return;
                         auto* target = static_cast<Sound*>(data);
                         target->found = true;
                         GstElement* sink = gst_element_factory_make("fakesink", nullptr);
                         // Without the clock, sound is swallowed as fast as it is decoded and
                         // doesn't hold the video back to playing speed.
                         g_object_set(sink, "sync", FALSE, nullptr);
                         gst_bin_add(GST_BIN(target->pipeline), sink);
                         // The sink joins a pipeline that is already starting or running, and a
                         // new element begins in the null state. Without this step it would not
                         // accept the data pushed to it.
                         gst_element_sync_state_with_parent(sink);
                         GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
                         gst_pad_link(pad, sinkPad);
                         gst_object_unref(sinkPad);
                     }),
                     &sound);
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "video");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The bus keeps its messages until they are popped, so an error posted during the loop below
    // can still be read afterwards.
    GstBus* bus = gst_element_get_bus(pipeline);
    for (;;) {
        // Null comes back at the end of the stream and also when 20 seconds pass without a frame
        // or the sink stops. The loop can't tell these apart; the checks after it do.
        GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 20 * GST_SECOND);
        if (!sample)
            break;
        ++played.frames;
        gst_sample_unref(sample);
    }
    // An error on the bus explains the end of the loop best, so it is looked for first. Without
    // one, a sink that hasn't reached the end of its stream means that the wait ran out.
    if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
        gst_message_parse_error(message, &error, nullptr);
        played.error = QString::fromUtf8(error ? error->message : "error");
        g_clear_error(&error);
        gst_message_unref(message);
    }
    else if (!gst_app_sink_is_eos(GST_APP_SINK(sink)))
        played.error = QStringLiteral("the playback did not reach the end");
    gst_object_unref(bus);
    // Going to null stops the streaming threads, so the sound flag is read after this with no
    // callback still able to write it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    played.sound = sound.found;
    // Each lookup by name gave a reference of its own, which has to be given back beside the
    // pipeline's.
    gst_object_unref(decoder);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return played;
}

// Tells whether GStreamer knows an element, so that a test can be skipped where its plugin is
// absent. The factory's reference is released first; after that the pointer is only compared with
// null.
bool Has(const QString& element) {
    CMediaPipeline::Initialise();
    GstElementFactory* factory = gst_element_factory_find(element.toUtf8().constData());
    if (factory)
        gst_object_unref(factory);
    return factory != nullptr;
}

// Offers `count` frames, letting the pipeline run between them unless `burst`.
void Feed(CVideoRecorder& recorder, QSize size, int count, bool burst) {
    for (int i = 0; i < count; ++i) {
        recorder.Offer(SyntheticFrame(size.width(), size.height(), i));
        if (!burst)
            WaitFor([&] { return recorder.FrameCounts().encoded + recorder.FrameCounts().dropped >= std::uint64_t(i + 1); },
                    10000);
    }
}

// ---------------------------------------------------------------------------------------
// The plan.

TEST(RecordingPlanTest, PicksTheFirstInstalledEncoderOrNamesWhatIsMissing) {
    // The pretend installation. Each case takes its absent elements away from this set, so the
    // results don't depend on the plugins of the machine. avenc_aac and fdkaacenc are left out, so
    // taking away voaacenc leaves no AAC encoder at all.
    const std::set<QString> all = {"appsrc", "videoconvert", "videoscale", "queue", "filesink", "vp8enc", "vp9enc",
                                   "webmmux", "matroskamux", "mp4mux", "x264enc", "openh264enc", "h264parse",
                                   "opusenc", "voaacenc", "autoaudiosrc", "audioconvert", "audioresample"};
    struct Case {
        const char* path;
        bool sound;
        std::set<QString> absent;
        const char* encoder;
        const char* muxer;
        const char* audio;
        // Alternatives for one role form a single entry joined by "or", while different roles get
        // entries of their own. The last case lacks an audio encoder and the sound source, which
        // makes two entries and two packages.
        QStringList missing;
        QStringList packages;
    };
    // The cases cover an upper-case extension, falling back to the next encoder, mkv going on to
    // x264enc when both VP encoders are absent, and plans that fail. A failed plan still names the
    // muxer and whatever else it found, and leaves the name empty for the role it could not fill.
    const Case cases[] = {
        {"a.webm", false, {}, "vp8enc", "webmmux", "", {}, {}},
        {"a.WEBM", true, {"vp8enc"}, "vp9enc", "webmmux", "opusenc", {}, {}},
        {"a.mp4", true, {"x264enc"}, "openh264enc", "mp4mux", "voaacenc", {}, {}},
        {"a.mkv", false, {"vp8enc", "vp9enc"}, "x264enc", "matroskamux", "", {}, {}},
        {"a.webm", false, {"vp8enc", "vp9enc"}, "", "webmmux", "", {"vp8enc or vp9enc"}, {"gstreamer1.0-plugins-good"}},
        {"a.mp4", false, {"x264enc", "openh264enc"}, "", "mp4mux", "", {"x264enc or openh264enc"},
         {"gstreamer1.0-plugins-ugly or gstreamer1.0-plugins-bad"}},
        {"a.mp4", true, {"voaacenc", "autoaudiosrc"}, "x264enc", "mp4mux", "",
         {"voaacenc or avenc_aac or fdkaacenc", "autoaudiosrc"},
         {"gstreamer1.0-plugins-bad or gstreamer1.0-libav", "gstreamer1.0-plugins-good"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RecordingPlan plan = RecordingPlan::For(QString::fromLatin1(c.path), c.sound, QStringLiteral("autoaudiosrc"),
                                                      [&](const QString& name) {
                                                          return all.count(name) && !c.absent.count(name);
                                                      });
        EXPECT_EQ(plan.videoEncoder, QLatin1String(c.encoder));
        EXPECT_EQ(plan.muxer, QLatin1String(c.muxer));
        EXPECT_EQ(plan.audioEncoder, QLatin1String(c.audio));
        EXPECT_EQ(plan.missingElements, c.missing);
        EXPECT_EQ(plan.missingPackages, c.packages);
        EXPECT_EQ(plan.Ok(), c.missing.isEmpty());
    }
}

// The cap is on the number of pixels, not on the height. 2592 x 1944 is about 5.04 million pixels;
// scaled by about 0.6415 to fit 1920 x 1080 = 2,073,600 it gives 1662.8 x 1247.1, and rounding
// down to even sides gives 1662 x 1246, which is 2,070,852. Below the cap only an odd side
// changes, as 641 x 481 shows. An empty frame gives a default, invalid QSize.
TEST(RecordingPlanTest, LargeFramesAreEncodedAtMostAt1080pWithEvenSides) {
    const struct {
        QSize frame;
        QSize encoded;
    } cases[] = {
        {{1280, 720}, {1280, 720}}, {{2592, 1944}, {1662, 1246}}, {{641, 481}, {640, 480}}, {{0, 10}, {}}};
    for (const auto& c : cases) {
        const QSize encoded = RecordingPlan::EncodedSize(c.frame);
        EXPECT_EQ(encoded, c.encoded) << c.frame.width() << "x" << c.frame.height();
        // One side is widened before multiplying, so that the product is worked out in 64 bits.
        EXPECT_LE(qint64(encoded.width()) * encoded.height(), RecordingPlan::kMaxPixels);
    }
}

// The argument is in milliseconds: 83,400 is 1 minute and 23 seconds, with the remaining 400 not
// shown. 3,723,000 is 3600 + 120 + 3 seconds, and the hour is written without a leading zero.
TEST(LiveRecordingTest, TimerReadsMinutesAndSecondsThenHours) {
    EXPECT_EQ(CLiveRecording::FormatElapsed(0), QStringLiteral("00:00"));
    EXPECT_EQ(CLiveRecording::FormatElapsed(83'400), QStringLiteral("01:23"));
    EXPECT_EQ(CLiveRecording::FormatElapsed(3'723'000), QStringLiteral("1:02:03"));
}

// ---------------------------------------------------------------------------------------
// The recorder on a synthetic feed.

struct FileCase {
    const char* name;
    // Used just to decide on skipping; the recorder picks its elements by itself from the file
    // name and the sound option. It can be a muxer, as in the mkv case.
    const char* encoder; // the element the case needs; skipped cases say which
    bool sound;
};

class RecorderFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(RecorderFileTest, TheFileHoldsEveryFrameOfferedButNotDropped) {
    const FileCase c = GetParam();
    if (!Has(QString::fromLatin1(c.encoder)))
        GTEST_SKIP() << c.encoder << " is not installed";
    QTemporaryDir dir;
    CVideoRecorder recorder;
    CVideoRecorder::Options options;
    options.path = dir.filePath(QString::fromLatin1(c.name));
    options.frameSize = QSize(320, 240);
    options.framesPerSecond = 15;
    options.withSound = c.sound;
    // A generated tone stands in for the microphone, so the case needs no sound hardware. is-live
    // makes it deliver at real-time pace, as a microphone would.
    options.audioSource = QStringLiteral("audiotestsrc is-live=true wave=sine");
    // Room for more than the 40 frames offered, so a slow encoder alone can't cause a drop.
    options.queueFrames = 64;
    std::vector<QRect> painted;
    // The painter notes the size it was given at each call. The checks below expect one call for
    // each frame that was kept, and the full frame size as its canvas.
    recorder.SetOverlayPainter([&](QPainter& painter, const QSize& size) {
        painter.fillRect(QRect(0, 0, size.width() / 4, size.height() / 4), Qt::red);
        painted.push_back(QRect(QPoint(), size));
    });
    ASSERT_TRUE(recorder.Start(options)) << recorder.LastDetail().toStdString();
    Feed(recorder, options.frameSize, 40, false);
    // A live microphone starts in its own time: the file is to hold some of its sound.
    if (c.sound) {
        ASSERT_TRUE(WaitFor([&] { return recorder.FrameCounts().sound > 0; }, 20000));
    }
    // Stopping only begins the closing of the file. The counts and the file are looked at after
    // the recorder has become idle, because a container that isn't finished may not play to its
    // end.
    recorder.Stop();
    ASSERT_TRUE(recorder.WaitUntilIdle(20000));
    EXPECT_EQ(recorder.LastFailure(), CVideoRecorder::Failure::None) << recorder.LastDetail().toStdString();
    const CVideoRecorder::Counts counts = recorder.FrameCounts();
    EXPECT_EQ(counts.offered, 40u);
    // Each frame was waited for: none found the queue full.
    EXPECT_EQ(counts.dropped, 0u);
    EXPECT_EQ(painted.size(), counts.offered - counts.dropped);
    if (!painted.empty()) {
        EXPECT_EQ(painted.front(), QRect(0, 0, 320, 240));
    }
    const Played played = Play(options.path);
    EXPECT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    // The same number is reached in three ways: frames decoded from the file, frames offered less
    // those dropped, and frames the recorder says it encoded. A frame lost without being counted
    // would break one of the two equalities.
    EXPECT_EQ(std::uint64_t(played.frames), counts.offered - counts.dropped);
    EXPECT_EQ(std::uint64_t(played.frames), counts.encoded);
    EXPECT_EQ(played.sound, c.sound);
}

INSTANTIATE_TEST_SUITE_P(Containers, RecorderFileTest,
                         ::testing::Values(FileCase{"feed.webm", "vp8enc", false},
                                           FileCase{"feed-sound.webm", "opusenc", true},
                                           FileCase{"feed.mp4", "openh264enc", false},
                                           FileCase{"feed.mkv", "matroskamux", false}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "feed-sound.webm" becomes "feed_sound_webm".
                             QString name = QString::fromLatin1(info.param.name);
                             return name.replace(u'.', u'_').replace(u'-', u'_').toStdString();
                         });

TEST(RecorderTest, AFeedFasterThanTheEncoderDropsFramesAtTheRecorderAndCountsThem) {
    QTemporaryDir dir;
    CVideoRecorder recorder;
    CVideoRecorder::Options options;
    options.path = dir.filePath(QStringLiteral("burst.webm"));
    options.frameSize = QSize(1280, 720);
    // With room for one waiting frame, a burst of large frames soon finds the queue full. How many
    // are dropped depends on the machine, so the test asks for more than none and then checks that
    // the file holds exactly the rest.
    options.queueFrames = 1;
    ASSERT_TRUE(recorder.Start(options)) << recorder.LastDetail().toStdString();
    // No pause between the frames: copying one takes far less than encoding one.
    Feed(recorder, options.frameSize, 60, true);
    recorder.Stop();
    ASSERT_TRUE(recorder.WaitUntilIdle(30000));
    const CVideoRecorder::Counts counts = recorder.FrameCounts();
    EXPECT_EQ(counts.offered, 60u);
    EXPECT_GT(counts.dropped, 0u);
    const Played played = Play(options.path);
    EXPECT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    EXPECT_EQ(std::uint64_t(played.frames), counts.offered - counts.dropped);
}

TEST(RecorderTest, AMissingEncoderIsNamedWithItsPackageAndNothingIsWritten) {
    QTemporaryDir dir;
    CFakeMessageBoxes boxes;
    // The hooks are given by position, so their order has to follow the struct. The text hook
    // returns a pattern with two places for the missing element and answers other numbers with a
    // plain text, which makes a wrong message easy to recognise.
    CLiveRecording recording(CLiveRecording::Hooks{
        [] { return std::uint64_t(0); },
        [](const std::function<void(const CPictureBuffer&)>&) { return false; },
        [] { return QSize(320, 240); },
        [] { return 15.0; },
        [](int id) { return id == CLiveRecording::kStringMissingElement ? QStringLiteral("missing %1 in %2")
                                                                        : QStringLiteral("string %1").arg(id); },
        [&](const QString& text) { boxes.DoMessageBox(text, 0, 0); }});
    // Replaces the check for installed elements before the start, so the failure comes about on a
    // machine that does have the VP encoders.
    recording.Recorder().SetInstalledCheck([](const QString& name) { return name != QLatin1String("vp8enc") &&
                                                                           name != QLatin1String("vp9enc"); });
    const QString path = dir.filePath(QStringLiteral("never.webm"));
    EXPECT_FALSE(recording.Start(path, false));
    EXPECT_FALSE(recording.IsActive());
    EXPECT_EQ(recording.Recorder().LastFailure(), CVideoRecorder::Failure::MissingElement);
    // Comparing the whole list also proves that exactly one message was shown. The element goes
    // into %1 and its package into %2.
    ASSERT_EQ(boxes.Texts(), QStringList{QStringLiteral("missing vp8enc or vp9enc in gstreamer1.0-plugins-good")});
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The child run of the size-limit test: records into argv's file until the recorder stops
// by itself, then exits with the failure's number (the parent set the limit).
int RecordUntilStopped(const QString& path) {
    CVideoRecorder recorder;
    CVideoRecorder::Options options;
    options.path = path;
    options.frameSize = QSize(320, 240);
    options.queueFrames = 64;
    if (!recorder.Start(options))
        return 100;
    for (int i = 0; i < 3000 && recorder.IsRecording(); ++i) {
        // Steps of 7 places move the bar far from one frame to the next and visit all 16 places
        // before repeating, so the encoder gets new content with each frame and the file keeps
        // growing.
        recorder.Offer(SyntheticFrame(320, 240, i * 7));
        // The wait also ends when the recorder stops by itself; otherwise the frame on which the
        // limit strikes could cost the full 10 seconds.
        WaitFor([&] { return !recorder.IsRecording() || recorder.FrameCounts().encoded + recorder.FrameCounts().dropped >= std::uint64_t(i + 1); },
                10000);
    }
    if (recorder.IsRecording())
        return 101; // the limit was never reached
    std::printf("encoded %llu\n", static_cast<unsigned long long>(recorder.FrameCounts().encoded));
    return int(recorder.LastFailure());
}

// The limit is set in a child process because it applies to a whole process, and a lowered hard
// limit can't be raised again without privileges. Here it would hit the tests that follow. The
// child is this same program, sent to RecordUntilStopped by its first argument.
TEST(RecorderTest, AFileThatCannotGrowEndsTheRecordingAndWhatWasWrittenStillPlays) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limited.webm"));
    constexpr rlim_t kLimit = 96 * 1024;
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QStringLiteral("--record-until-stopped"), path});
    // Runs in the child between fork and exec. Both the ignored signal and the limit survive the
    // exec, so they are in force when the recorder opens its file. Without ignoring SIGXFSZ the
    // first write past the limit would end the process by default, and no failure could be
    // reported.
    child.setChildProcessModifier([] {
        // The file may grow to the limit only; a write past it fails instead of killing.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kLimit, kLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    child.start();
    ASSERT_TRUE(child.waitForFinished(120000));
    // Tells an ordinary exit from death by a signal; the exit code means something only in the
    // first case.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), int(CVideoRecorder::Failure::DiskFull)) << child.readAllStandardError().toStdString();
    const QFileInfo written(path);
    ASSERT_TRUE(written.exists());
    EXPECT_GT(written.size(), 0);
    EXPECT_LE(written.size(), qint64(kLimit));
    const Played played = Play(path);
    // The file was cut off in mid-writing, so a playback error is allowed and only shown as a
    // hint. What counts is that more than a few frames can still be decoded.
    EXPECT_GT(played.frames, 5) << played.error.toStdString();
}

// ---------------------------------------------------------------------------------------
// The live view's recording over the simulated camera.

struct LiveRecordingViewTest : ::testing::Test {
    QTemporaryDir dir;
    CConfigFile config;
    COrdaneDoc doc;
    CFakeStrip strip;
    CFakeMessageBoxes boxes;
    CSimulatedDeviceCatalog catalog{640, 480};

    void SetUp() override {
        using namespace CaptureKeys;
        config.SetString(kSection, kFileName, QStringLiteral("Live"));
        config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
        config.SetString(kSection, kSizePicture, QStringLiteral("All"));
        config.SetString(kSection, kSavePath, dir.filePath(QStringLiteral("photos")));
        config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
        doc.AttachThumbnailStrip(&strip);
    }

    // Returns a view that is already receiving pictures, or null when the camera doesn't start or
    // sends no frame within 20 seconds. Callers have to check for null before going on.
    std::unique_ptr<CVideoView> StartedView(VideoViewContext context) {
        auto view = std::make_unique<CVideoView>(std::move(context));
        view->resize(800, 600);
        view->show();
        if (!view->StartLive() || !WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 20000))
            return nullptr;
        return view;
    }

    VideoViewContext Context() {
        VideoViewContext context;
        context.catalog = &catalog;
        context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
        context.photo.config = &config;
        context.photo.configPath = dir.filePath(QStringLiteral("config.cfg"));
        context.photo.programFolder = dir.path() + u'/';
        context.photo.documentsFolder = dir.path() + u'/';
        context.photo.messageBoxes = &boxes;
        // The second arg puts a literal %1 back into the text, so number 63111 gives "string 63111
        // [%1]" and the caller can still fill in a path. The tests can then check both the
        // string's number and what was put into it.
        context.photo.loadString = [](int id) { return QStringLiteral("string %1 [%2]").arg(id).arg(QStringLiteral("%1")); };
        context.document = &doc;
        context.cameraModel = [] { return 1; };
        context.presetRegionDefined = [] { return false; };
        return context;
    }
};

// Asks the command's update rule for its state directly, so no menu or toolbar has to exist. The
// enabled state is written only when the caller passes a place for it.
bool Checked(const CVideoView& view, int id, bool* enabled = nullptr) {
    CCmdUI ui(id);
    view.CommandTarget()->RunUpdateRule(ui);
    if (enabled)
        *enabled = ui.IsEnabled();
    return ui.IsChecked();
}

TEST_F(LiveRecordingViewTest, RecordingRunsBesideTheLivePictureAndAnUnpluggedCameraKeepsTheFile) {
    QString suggested;
    VideoViewContext context = Context();
    context.chooseRecordingFile = [&](const QString& offered) {
        suggested = offered;
        return dir.filePath(QStringLiteral("lesson.webm"));
    };
    auto view = StartedView(std::move(context));
    ASSERT_TRUE(view);
    bool enabled = false;
    EXPECT_FALSE(Checked(*view, CommandId::RecordVideo, &enabled));
    EXPECT_TRUE(enabled);
    view->CommandTarget()->Execute(CommandId::RecordVideo);
    // Just the beginning and the end of the suggested name are compared; what stands between them
    // is left open.
    EXPECT_TRUE(suggested.startsWith(dir.path() + QStringLiteral("/string 63108"))) << suggested.toStdString();
    EXPECT_TRUE(suggested.endsWith(QStringLiteral(".webm")));
    ASSERT_TRUE(view->Recording().IsRecording()) << boxes.Texts().join(u'|').toStdString();
    EXPECT_TRUE(Checked(*view, CommandId::RecordVideo));
    // The bar with the timer and the stop button is up while it records.
    ASSERT_NE(view->RecordingBar(), nullptr);
    EXPECT_TRUE(view->RecordingBar()->isVisible());
    EXPECT_TRUE(view->RecordingBar()->TimeText().startsWith(QStringLiteral("string 63104")));

    // The live picture goes on being refreshed while frames reach the file.
    const std::uint64_t framesBefore = view->Capture().Callback().FrameCount();
    ASSERT_TRUE(WaitFor([&] { return view->Recording().Recorder().FrameCounts().encoded >= 10; }, 30000));
    EXPECT_GT(view->Capture().Callback().FrameCount(), framesBefore);
    EXPECT_TRUE(view->RefreshRunning());

    // The cast is unchecked and holds because the fixture's catalog is the simulated one.
    static_cast<CSimulatedCamera*>(view->Capture().Source())->Unplug();
    // Waits for the recording to be inactive, not just for the camera to be gone, because the file
    // is played below and has to be closed by then.
    ASSERT_TRUE(WaitFor([&] { return !view->Recording().IsActive(); }, 20000));
    EXPECT_FALSE(view->RecordingBar()->isVisible());
    ASSERT_FALSE(boxes.shown.empty());
    const QString file = dir.filePath(QStringLiteral("lesson.webm"));
    // The message carries the path of the kept file in its %1. Only the last message is compared,
    // so earlier ones would not fail the test.
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("string 63111 [%1]").arg(file));
    const CVideoRecorder::Counts counts = view->Recording().Recorder().FrameCounts();
    const Played played = Play(file);
    EXPECT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    EXPECT_EQ(std::uint64_t(played.frames), counts.offered - counts.dropped);
    EXPECT_FALSE(Checked(*view, CommandId::RecordVideo, &enabled));
    EXPECT_FALSE(enabled); // no camera, nothing to record
}

TEST_F(LiveRecordingViewTest, StopFromTheBarClosesTheFileAndSoundIsAChoiceMadeBeforehand) {
    VideoViewContext context = Context();
    auto view = StartedView(std::move(context));
    ASSERT_TRUE(view);
    // Set before the recording starts, so the sound comes from a generated source and not from the
    // machine's default input.
    view->Recording().SetAudioSource(QStringLiteral("audiotestsrc is-live=true"));
    view->CommandTarget()->Execute(CommandId::RecordSound);
    EXPECT_TRUE(Checked(*view, CommandId::RecordSound));
    const QString file = dir.filePath(QStringLiteral("with-sound.webm"));
    ASSERT_TRUE(view->StartRecording(file)) << boxes.Texts().join(u'|').toStdString();
    // Starts as true so that the check below passes only if the update rule really reports the
    // command as disabled: the choice of sound is locked while recording.
    bool enabled = true;
    Checked(*view, CommandId::RecordSound, &enabled);
    EXPECT_FALSE(enabled);
    // Both streams must have delivered something before the stop, or the file could end up without
    // the sound that is checked below. Both numbers come from one copy of the counts.
    ASSERT_TRUE(WaitFor([&] {
        const CVideoRecorder::Counts counts = view->Recording().Recorder().FrameCounts();
        return counts.encoded >= 5 && counts.sound > 0;
    }, 30000));
    view->RecordingBar()->StopButton()->click();
    ASSERT_TRUE(WaitFor([&] { return !view->Recording().IsActive(); }, 20000));
    // A stop asked for by the user shows no message, unlike the one forced by an unplugged camera.
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().join(u'|').toStdString();
    const Played played = Play(file);
    EXPECT_TRUE(played.error.isEmpty()) << played.error.toStdString();
    EXPECT_TRUE(played.sound);
    EXPECT_EQ(std::uint64_t(played.frames), view->Recording().Recorder().FrameCounts().encoded);
}

// ---------------------------------------------------------------------------------------
// The comparison.

TEST(CompareZoomTest, TheWheelZoomsAboutThePointerAndNeverBelowTheFit) {
    CCompareZoom zoom;
    zoom.SetPaneSize({400, 300});
    zoom.SetPictureSize({800, 600});
    // The fit is the smaller of 400/800 and 300/600, here 0.5 both ways, so the picture fills the
    // pane with no bars.
    EXPECT_DOUBLE_EQ(zoom.Scale(), 0.5);
    EXPECT_EQ(zoom.Target(), QRectF(0, 0, 400, 300));
    const QPointF at(100, 75);
    // At the fit, pane point (100, 75) lies over picture point (200, 150). After three steps of
    // 1.25 each the scale is about 0.977, and the same picture point must still be under the
    // pointer.
    const QPointF under = zoom.ToPicture(at);
    zoom.ZoomAt(at, 3);
    EXPECT_NEAR(zoom.Zoom(), 1.25 * 1.25 * 1.25, 1e-9);
    EXPECT_NEAR(zoom.ToPicture(at).x(), under.x(), 1e-6);
    EXPECT_NEAR(zoom.ToPicture(at).y(), under.y(), 1e-6);
    // Ten steps back from three forward would be 1.25 to the power of -7, about 0.21; the zoom is
    // held at 1 and the picture returns to its fitted place. The hundred steps below run into the
    // upper bound in the same way.
    zoom.ZoomAt(at, -10);
    EXPECT_DOUBLE_EQ(zoom.Zoom(), 1.0);
    EXPECT_EQ(zoom.Target(), QRectF(0, 0, 400, 300));
    zoom.ZoomAt(at, 100);
    EXPECT_DOUBLE_EQ(zoom.Zoom(), CCompareZoom::kMaxZoom);
}

TEST(CompareZoomTest, ADragMovesAnEnlargedPictureButNoGapOpensAtItsEdges) {
    CCompareZoom zoom;
    zoom.SetPaneSize({400, 400});
    zoom.SetPictureSize({800, 400}); // fitted: 400 x 200, bars above and below
    zoom.DragBy({50, 50});
    EXPECT_EQ(zoom.Target(), QRectF(0, 100, 400, 200)); // nothing to move at the fit
    // Zooming about the pane's centre keeps the picture centred, and now it is larger than the
    // pane both ways. It can move about 288 pixels to each side and 44 up or down, so the drag by
    // 30 is carried out in full and the huge ones below stop at the edges.
    zoom.ZoomAt({200, 200}, 4); // about 2.44: 977 x 488
    zoom.DragBy({-30, 0});
    EXPECT_NEAR(zoom.Target().center().x(), 200 - 30, 1e-6);
    zoom.DragBy({10000, 10000});
    const QRectF target = zoom.Target();
    EXPECT_NEAR(target.left(), 0.0, 1e-6);
    EXPECT_NEAR(target.top(), 0.0, 1e-6);
    zoom.DragBy({-100000, -100000});
    EXPECT_NEAR(zoom.Target().right(), 400.0, 1e-6);
    EXPECT_NEAR(zoom.Target().bottom(), 400.0, 1e-6);
}

TEST(CompareWindowTest, LiveBesidePhotographEachHalfWithItsOwnZoom) {
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    QImage green(400, 300, QImage::Format_RGB32);
    green.fill(QColor(0, 200, 0));
    ASSERT_TRUE(green.save(photo));
    const CPictureBuffer frame = SyntheticFrame(320, 240, 100); // no bar at the left: all (160, 90, 40)
    int reads = 0;
    CFakeMessageBoxes boxes;
    // The hooks capture locals by reference, so those are declared before the window and outlive
    // it. Assigning to second later changes what the next choice of a picture returns.
    CCompareWindow::Hooks hooks;
    hooks.live = [&](const std::function<void(const CPictureBuffer&)>& reader) {
        ++reads;
        reader(frame);
        return true;
    };
    hooks.loadString = [](int id) { return QStringLiteral("string %1 %2").arg(id).arg(QStringLiteral("%1")); };
    QString second = photo;
    hooks.choosePicture = [&](const QString&) { return second; };
    hooks.tell = [&](const QString& text) { boxes.DoMessageBox(text, 0, 0); };
    CCompareWindow window(hooks);
    window.resize(900, 400);
    window.show();
    window.Present(photo);
    EXPECT_TRUE(window.Left().IsLive());
    EXPECT_EQ(window.Right().PicturePath(), photo);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("string 63120 %1"));

    const QImage shot = window.grab().toImage();
    const auto colourAt = [&](const CComparePane& pane) {
        const QPoint centre = pane.mapTo(&window, pane.rect().center());
        // The grabbed picture is in device pixels while the widget's coordinates are not, so the
        // point is scaled to stay on the pane's centre on screens with a higher pixel ratio.
        return QColor(shot.pixel(centre * shot.devicePixelRatio()));
    };
    EXPECT_EQ(colourAt(window.Left()), QColor(160, 90, 40));
    EXPECT_EQ(colourAt(window.Right()), QColor(0, 200, 0));
    EXPECT_GT(reads, 0);

    // The wheel turned towards the user over the right half enlarges that half only.
    const QPointF over = window.Right().rect().center();
    // A wheel notch is 120 units, so -240 is two notches and the zoom is expected to be 1.25
    // squared, 1.5625.
    QWheelEvent wheel(over, window.Right().mapToGlobal(over), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent straight to the pane and handled before the call returns, so no event loop has to run
    // before the checks.
    QCoreApplication::sendEvent(&window.Right(), &wheel);
    EXPECT_NEAR(window.Right().Zoom().Zoom(), 1.25 * 1.25, 1e-9);
    EXPECT_DOUBLE_EQ(window.Left().Zoom().Zoom(), 1.0);

    // Two photographs: the left half takes one too; an unreadable one is said and changes nothing.
    window.ChoosePhotograph(0);
    EXPECT_FALSE(window.Left().IsLive());
    EXPECT_EQ(window.Left().PicturePath(), photo);
    second = dir.filePath(QStringLiteral("missing.png"));
    window.ChoosePhotograph(1);
    EXPECT_EQ(window.Right().PicturePath(), photo);
    // The list holds a single message, so the earlier choice of a readable photograph added none.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("string 63126 %1").arg(second)});
    window.LiveButton(1)->click();
    EXPECT_TRUE(window.Right().IsLive());
}

TEST(CompareWindowTest, WithoutACameraTwoPhotographsAreShownAndUnreadableOnesSaid) {
    QTemporaryDir dir;
    const QString paths[2] = {dir.filePath(QStringLiteral("a.png")), dir.filePath(QStringLiteral("b.jpg"))};
    const QColor colours[2] = {QColor(200, 0, 0), QColor(0, 0, 200)};
    for (int i = 0; i < 2; ++i) {
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(colours[i]);
        ASSERT_TRUE(image.save(paths[i]));
    }
    CFakeMessageBoxes boxes;
    CCompareWindow::Hooks hooks;
    hooks.loadString = [](int id) { return QStringLiteral("string %1 %2").arg(id).arg(QStringLiteral("%1")); };
    hooks.tell = [&](const QString& text) { boxes.DoMessageBox(text, 0, 0); };
    CCompareWindow window(hooks);
    window.resize(800, 400);
    window.show();
    // No live hook was set, and that alone is what tells the window there is no camera.
    EXPECT_FALSE(window.LiveButton(0)->isEnabled());
    window.PresentPictures(paths[0], paths[1]);
    const QImage shot = window.grab().toImage();
    CComparePane* panes[2] = {&window.Left(), &window.Right()};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(panes[i]->PicturePath(), paths[i]);
        const QPoint centre = panes[i]->mapTo(&window, panes[i]->rect().center());
        // JPEG keeps a plain colour within a step or two.
        const QColor seen(shot.pixel(centre * shot.devicePixelRatio()));
        // Green is zero in both pictures and isn't compared. The tolerance is there for the JPEG;
        // the PNG keeps its colour exactly.
        EXPECT_NEAR(seen.red(), colours[i].red(), 3);
        EXPECT_NEAR(seen.blue(), colours[i].blue(), 3);
    }
    const QString missing = dir.filePath(QStringLiteral("gone.png"));
    // The unreadable path leaves the left picture in place and is reported. The empty path leaves
    // the right one as it was and adds no message, as the single entry in the list shows.
    window.PresentPictures(missing, QString());
    EXPECT_EQ(window.Left().PicturePath(), paths[0]);
    EXPECT_EQ(window.Right().PicturePath(), paths[1]);
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("string 63126 %1").arg(missing)});
}

TEST_F(LiveRecordingViewTest, CompareShowsTheLivePictureBesideTheLastPhotograph) {
    auto view = StartedView(Context());
    ASSERT_TRUE(view);
    view->TakePhoto();
    // The photograph must have reached the strip by the time TakePhoto returns; nothing waits for
    // it here.
    ASSERT_EQ(strip.paths.size(), 1);
    view->CommandTarget()->Execute(CommandId::Compare);
    ASSERT_NE(view->CompareWindow(), nullptr);
    EXPECT_TRUE(view->CompareWindow()->isVisible());
    EXPECT_TRUE(view->CompareWindow()->Left().IsLive());
    EXPECT_EQ(view->CompareWindow()->Right().PicturePath(), view->PhotoTaker().LastPath());
}

} // namespace

int main(int argc, char** argv) {
    // Has to come before GoogleTest is set up, so that the child process records and exits without
    // running any tests. It gets by with a QCoreApplication because recording and waiting need an
    // event loop but no widgets.
    if (argc == 3 && QByteArray(argv[1]) == "--record-until-stopped") {
        QCoreApplication app(argc, argv);
        return RecordUntilStopped(QString::fromLocal8Bit(argv[2]));
    }
    // The view, the recording bar and the comparison window are widgets and need a full
    // QApplication, which lives until the last test has run.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
