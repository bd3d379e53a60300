/*
 * Checks the choice of a capture format and rate, the source properties dialog, and the whole
 * capture graph running on a simulated camera. The plan and dialog tests use a fake source that is
 * configured by assigning its fields and that records what is asked of it. The graph tests share a
 * fixture with a temporary profile, a resized window and a view; they open the camera, start the
 * preview and then turn the Qt event loop until frames or a failure arrive. Device listing is
 * tested over a fake sysfs tree. Whole pictures are read as bottom-up BGR buffers, and most pixel
 * checks rest on that layout.
 */
#include "FakeSysfs.h"

#include "capture/CameraFrameSizeStore.h"
#include "capture/CaptureGraph.h"
#include "capture/CaptureGraphPlan.h"
#include "capture/CaptureSource.h"
#include "capture/CaptureView.h"
#include "capture/SimulatedCamera.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/SourcePropertiesDlg.h"
#include "capture/SysfsDeviceCatalog.h"
#include "capture/FrameMarker.h"
#include "capture/LiveFrame.h"

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

namespace {

// A device with a format list, refusals and controls of the test's choosing.
class CFakeSource : public CCaptureSource {
public:
    std::vector<VideoFormat> formats;
    VideoFormat defaultFormat{QStringLiteral("YUY2"), 640, 480};
    bool refuseFormats = false;
    // Matched by equality with the format asked for, so one subtype and size can be refused while
    // the same size in another subtype is accepted.
    std::vector<VideoFormat> refused; // refused one by one
    FrameIntervalOffer intervals;
    // While this function is empty, intervals answers for every format. The table test sets it
    // because its entries differ in speed.
    std::function<FrameIntervalOffer(const VideoFormat&)> intervalsOf; // per format; else `intervals`
    std::vector<VideoControl> controls;
    // Pairs of control id and value in the order they were set, so a test can compare both the
    // values and the number of writes.
    std::vector<std::pair<std::uint32_t, int>> changes;
    std::vector<VideoFormat> tried;

    QString FriendlyName() const override { return QStringLiteral("Fake"); }
    std::vector<VideoFormat> Formats() override { return formats; }
    bool TrySetFormat(const VideoFormat& format) override {
        // Recorded before the answer is decided, so refused formats appear in tried too. Tests
        // read from it the order of the walk and whether a format was asked for twice.
        tried.push_back(format);
        return !refuseFormats && std::find(refused.begin(), refused.end(), format) == refused.end();
    }
    // Stays at defaultFormat even after TrySetFormat has accepted something else. A plan that
    // reports another format must therefore have kept its own choice rather than asked the device
    // again.
    VideoFormat CurrentFormat() override { return defaultFormat; }
    FrameIntervalOffer FrameIntervals(const VideoFormat& format) override {
        return intervalsOf ? intervalsOf(format) : intervals;
    }
    std::vector<VideoControl> Controls() override { return controls; }
    // Accepts every change but leaves controls as it was, so the effect of a change shows in
    // changes and not in a later call of Controls.
    bool SetControl(std::uint32_t id, int value) override {
        changes.emplace_back(id, value);
        return true;
    }
    MediaSourceChoice MediaSource() override { return {}; }
};

class CTestView : public CCaptureView {
public:
    QWidget* ViewWindow() const override { return window; }
    void SetDisplayScale(float value) override { scale = value; }
    // Not owned. The test keeps the widget alive for as long as the graph may ask for it.
    QWidget* window = nullptr;
    // Starts at 0, which no test expects, so a scale that was not set cannot pass for 1 or 2.
    float scale = 0.0f;
};

// A non-zero use forces the rate: the plan then has to settle on an interval or fail. With 0 the
// rate is carried along but the plan is built without forcing it.
CaptureFrameRate Rate(int use, double rate) {
    CaptureFrameRate result;
    result.useFrameRate = use;
    result.frameRate = rate;
    return result;
}

TEST(CaptureGraphPlanTest, FormatAndFrameRateChoices) {
    const VideoFormat mjpg2048{QStringLiteral("MJPG"), 2048, 1536};
    const VideoFormat yuy2592{QStringLiteral("YUY2"), 2592, 1944};
    CFakeSource source;
    // Intervals are seconds per frame as fractions, so these two are 30 and 15 frames a second,
    // offered for every format because intervalsOf is left empty.
    source.intervals.discrete = {{1, 30}, {1, 15}};
    CaptureGraphPlan plan;

    source.formats = {{QStringLiteral("YUY2"), 640, 480}, mjpg2048, yuy2592};
    // 14.99 is not exactly what 1/15 gives, yet it has to match that interval, so the comparison
    // of rates needs some tolerance. The 640 by 480 entry comes first in the list but is passed
    // over for the 2048 by 1536 one.
    ASSERT_TRUE(CaptureGraphPlan::Make(source, Rate(1, 14.99), plan));
    EXPECT_EQ(plan.format, mjpg2048); // the first fitting entry wins
    EXPECT_TRUE(plan.formatChosen);
    EXPECT_TRUE(plan.forceRate);
    EXPECT_EQ(plan.interval.denominator, 15);

    source.formats = {{QStringLiteral("H264"), 1280, 720}};
    ASSERT_TRUE(CaptureGraphPlan::Make(source, Rate(1, 30.0), plan));
    EXPECT_EQ(plan.format, source.defaultFormat); // nothing fitting: the default stays
    EXPECT_FALSE(plan.formatChosen);

    source.formats = {mjpg2048, yuy2592};
    source.refuseFormats = true; // refuses every format: the default stays
    source.tried.clear();
    ASSERT_TRUE(CaptureGraphPlan::Make(source, Rate(1, 15.0), plan));
    EXPECT_EQ(plan.format, source.defaultFormat);
    // The walk keeps the order of the device's list, and the default format is taken over without
    // being tried.
    EXPECT_EQ(source.tried,
              (std::vector<VideoFormat>{mjpg2048, yuy2592})); // a refusal lets the walk go on

    // 25 frames a second is neither of the offered 30 and 15. The default format does not loosen
    // this: a forced rate has to match here, with no move to the nearest one.
    EXPECT_FALSE(
        CaptureGraphPlan::Make(source, Rate(1, 25.0), plan)); // a refused rate fails the build
    ASSERT_TRUE(CaptureGraphPlan::Make(source, Rate(0, 25.0), plan)); // unless it is not forced
    EXPECT_FALSE(plan.forceRate);
}

FrameIntervalOffer Discrete(std::vector<FrameInterval> intervals) {
    FrameIntervalOffer offer;
    offer.discrete = std::move(intervals);
    return offer;
}

// A continuous offer is bounded by durations, so shortest is the fastest rate: from 1/30 to 1/1
// covers 30 down to 1 frame a second.
FrameIntervalOffer Range(FrameInterval shortest, FrameInterval longest) {
    FrameIntervalOffer offer;
    offer.continuous = true;
    offer.shortest = shortest;
    offer.longest = longest;
    return offer;
}

// One entry of a device's format list with the intervals it offers for it.
struct Offered {
    const char* subtype;
    int width;
    int height;
    FrameIntervalOffer intervals;
    // Copied into the fake's refused list, so the entry is still listed but TrySetFormat turns it
    // down.
    bool refused = false;
    VideoFormat Format() const { return {QString::fromLatin1(subtype), width, height}; }
};

TEST(CaptureGraphPlanTest, CamerasWithoutThePreferredFormatsRunAtTheirLargestLiveSize) {
    using Origin = CaptureGraphPlan::Origin;
    const FrameIntervalOffer webcam = Discrete({{1, 30}, {1, 25}, {1, 20}, {1, 15}, {1, 10}, {1, 5}});
    // One frame in half a second, that is 2 a second, under the limit of five that the
    // largest-size choice keeps.
    const FrameIntervalOffer slow = Discrete({{1, 2}});
    struct Case {
        const char* name;
        std::vector<Offered> formats;
        // An empty pair of braces makes an invalid QSize, which stands for no choice by the user.
        QSize chosen;
        CaptureFrameRate rate;
        bool built;
        VideoFormat format;
        Origin origin;
        // Compared part by part and not as a fraction, so the expected value has to be written in
        // the same terms as the plan gives it.
        FrameInterval interval; // when the rate is forced
    };
    // Preferred entries hold a forced rate strictly: at 2 frames a second the 2592 by 1944 entry
    // fails the plan although a 1080p one could do 15. Largest and Chosen take the nearest offered
    // rate instead: asked for 15, offers of 10 and 5 give 10, and a lone 30 gives 30. For a range
    // the asked rate becomes a duration in units of 100 ns, 666666 / 10000000, which halves to
    // 333333 / 5000000. A range from 3 to 1 frames a second stays below five, so that size is
    // passed over.
    const Case cases[] = {
        {"the first preferred entry wins over a larger one",
         {{"MJPG", 3264, 2448, webcam}, {"MJPG", 2048, 1536, webcam}, {"MJPG", 2592, 1944, webcam}},
         {}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 2048, 1536}, Origin::Preferred, {1, 15}},
        {"a slow preferred entry keeps the strict rate",
         {{"YUY2", 2592, 1944, slow}, {"MJPG", 1920, 1080, webcam}},
         {}, Rate(1, 15.0), false, {}, Origin::Preferred, {}},
        {"a slow preferred entry without a forced rate",
         {{"YUY2", 2592, 1944, slow}, {"MJPG", 1920, 1080, webcam}},
         {}, Rate(0, 15.0), true, {QStringLiteral("YUY2"), 2592, 1944}, Origin::Preferred, {}},
        {"a 1080p webcam listed from the smallest up",
         {{"YUY2", 640, 480, webcam}, {"YUY2", 1280, 720, Discrete({{1, 10}})}, {"MJPG", 1280, 720, webcam},
          {"YUY2", 1920, 1080, Discrete({{1, 5}})}, {"MJPG", 1920, 1080, webcam}},
         {}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 1920, 1080}, Origin::Largest, {1, 15}},
        {"MJPG before YUY2 at the same size",
         {{"YUY2", 3264, 2448, webcam}, {"MJPG", 3264, 2448, webcam}},
         {}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 3264, 2448}, Origin::Largest, {1, 15}},
        {"nothing below five frames a second",
         {{"YUY2", 3840, 2160, slow}, {"MJPG", 1920, 1080, Discrete({{1, 30}})}},
         {}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 1920, 1080}, Origin::Largest, {1, 30}},
        {"a stepwise range holds the asked rate",
         {{"YUY2", 640, 480, webcam}, {"MJPG", 3840, 2160, Range({1, 30}, {1, 1})}},
         {}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 3840, 2160}, Origin::Largest, {333333, 5000000}},
        {"a range that never reaches five",
         {{"MJPG", 3840, 2160, Range({1, 3}, {1, 1})}, {"MJPG", 1920, 1080, Range({1, 30}, {1, 1})}},
         {}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 1920, 1080}, Origin::Largest, {333333, 5000000}},
        {"the nearest offered rate when the asked one is not",
         {{"MJPG", 3264, 2448, Discrete({{1, 10}, {1, 5}})}, {"MJPG", 1920, 1080, webcam}},
         {}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 3264, 2448}, Origin::Largest, {1, 10}},
        {"a refused largest entry lets the next one in",
         {{"MJPG", 3264, 2448, webcam, true}, {"YUY2", 3264, 2448, webcam}, {"MJPG", 1920, 1080, webcam}},
         {}, Rate(1, 15.0), true, {QStringLiteral("YUY2"), 3264, 2448}, Origin::Largest, {1, 15}},
        {"only formats the pipeline cannot run",
         {{"H264", 1920, 1080, webcam}, {"NV12", 1280, 720, webcam}},
         {}, Rate(0, 15.0), true, {QStringLiteral("YUY2"), 640, 480}, Origin::DeviceDefault, {}},
        {"the size the user chose",
         {{"MJPG", 2592, 1944, webcam}, {"YUY2", 1920, 1080, Discrete({{1, 5}})}, {"MJPG", 1920, 1080, webcam}},
         {1920, 1080}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 1920, 1080}, Origin::Chosen, {1, 15}},
        {"a chosen size the camera no longer offers",
         {{"MJPG", 2592, 1944, webcam}, {"MJPG", 1920, 1080, webcam}},
         {1024, 768}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 2592, 1944}, Origin::Preferred, {1, 15}},
        {"a chosen size the camera refuses",
         {{"MJPG", 3264, 2448, webcam}, {"MJPG", 1920, 1080, webcam, true}},
         {1920, 1080}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 3264, 2448}, Origin::Largest, {1, 15}},
        {"a chosen preferred size at the nearest rate",
         {{"MJPG", 2592, 1944, Discrete({{1, 10}})}, {"MJPG", 1920, 1080, webcam}},
         {2592, 1944}, Rate(1, 15.0), true, {QStringLiteral("MJPG"), 2592, 1944}, Origin::Chosen, {1, 10}},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure in this round, since the expectations below share the
        // same lines for all cases.
        SCOPED_TRACE(c.name);
        CFakeSource source;
        for (const Offered& offered : c.formats) {
            source.formats.push_back(offered.Format());
            if (offered.refused)
                source.refused.push_back(offered.Format());
        }
        const std::vector<Offered> formats = c.formats;
        // The lambda holds its own copy of the entries and finds the one equal to the format. A
        // format outside the list, such as the device default, gets an empty offer.
        source.intervalsOf = [formats](const VideoFormat& format) {
            for (const Offered& offered : formats) {
                if (offered.Format() == format)
                    return offered.intervals;
            }
            return FrameIntervalOffer{};
        };
        // A new plan for each case, so no field can carry over from the case before.
        CaptureGraphPlan plan;
        // A mismatch ends the whole test here, because the checks below would read a plan that was
        // not made as expected. The remaining cases are then not run.
        ASSERT_EQ(CaptureGraphPlan::Make(source, c.rate, plan, c.chosen), c.built);
        if (!c.built)
            continue;
        EXPECT_EQ(plan.format, c.format) << plan.format.subtype.toStdString() << " " << plan.format.width;
        EXPECT_EQ(plan.origin, c.origin);
        EXPECT_EQ(plan.formatChosen, c.origin != Origin::DeviceDefault);
        EXPECT_EQ(plan.forceRate, c.rate.useFrameRate != 0);
        // Without a forced rate the interval has no expected value, so it is left out of the
        // comparison.
        if (plan.forceRate) {
            EXPECT_EQ(plan.interval.numerator, c.interval.numerator);
            EXPECT_EQ(plan.interval.denominator, c.interval.denominator);
        }
        // Every entry is asked for once at most.
        for (const VideoFormat& format : source.tried)
            EXPECT_EQ(std::count(source.tried.begin(), source.tried.end(), format), 1);
    }
}

TEST(SourcePropertiesDlgTest, ControlsAsTheDeviceListsThemChangeItAtOnce) {
    CFakeSource source;
    // The values are given by position. The dialog must show the eighth one, 100, and not the 128
    // before it; 0 and 255 are the ends of the slider.
    VideoControl brightness{
        10, QStringLiteral("Brightness"), VideoControl::kInteger, 0, 255, 1, 128, 100, {}, {}};
    VideoControl focus{
        11, QStringLiteral("Focus, Automatic"), VideoControl::kBoolean, 0, 1, 1, 1, 1, {}, {}};
    VideoControl power{
        12,
        QStringLiteral("Power Line Frequency"),
        VideoControl::kMenu,
        0,
        2,
        1,
        1,
        2,
        {0, 1, 2},
        {QStringLiteral("Disabled"), QStringLiteral("50 Hz"), QStringLiteral("60 Hz")}};
    source.controls = {brightness, focus, power};
    CSourcePropertiesDlg dialog(source);
    // The name control10 belongs to a widget that holds the slider, so the slider is looked up
    // inside it. The check box and the list carry their names themselves.
    auto* slider = dialog.findChild<QWidget*>(QStringLiteral("control10"))->findChild<QSlider*>();
    auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("control11"));
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("control12"));
    ASSERT_TRUE(slider && check && list);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(list->currentText(), QStringLiteral("60 Hz"));
    // setValue and setChecked send their change signals even when called from code, so these two
    // reach the device without further help.
    slider->setValue(140);
    check->setChecked(false);
    list->setCurrentIndex(1);
    // QComboBox sends activated only for a user's pick, not for setCurrentIndex, so the signal is
    // sent by hand.
    emit list->activated(1);
    // Exactly three writes: filling the dialog with the current values must not write them back,
    // and the list must not write once for setCurrentIndex and again for activated. Entry 1 of the
    // list stands for menu value 1, the 50 Hz one.
    EXPECT_EQ(source.changes,
              (std::vector<std::pair<std::uint32_t, int>>{{10, 140}, {11, 0}, {12, 1}}));
}

TEST(SourcePropertiesDlgTest, TheSizesOfferedAreChosenAmongAndAutomaticIsFirst) {
    CFakeSource source;
    std::vector<QSize> picked;
    FrameSizeChooser sizes;
    sizes.sizes = {{3264, 2448}, {1920, 1080}, {640, 480}};
    sizes.chosen = QSize(1920, 1080);
    // Captures picked by reference, so picked is declared before the dialog and outlives it.
    sizes.choose = [&picked](QSize size) { picked.push_back(size); };
    // Turns each string number into a visible text, so the test can tell which string the dialog
    // asked for without any resources loaded.
    sizes.loadString = [](int id) { return QStringLiteral("string %1").arg(id); };
    CSourcePropertiesDlg dialog(source, nullptr, sizes);
    auto* list = dialog.findChild<QComboBox*>(QStringLiteral("frameSize"));
    ASSERT_TRUE(list);
    // Three sizes and the automatic entry in front, so list entry i stands for sizes[i - 1].
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), QStringLiteral("string 62821"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("3264 \u00d7 2448"));
    EXPECT_EQ(list->currentText(), QStringLiteral("1920 \u00d7 1080"));
    EXPECT_EQ(list->toolTip(), QStringLiteral("string 62822"));
    auto* form = dialog.findChild<QFormLayout*>();
    ASSERT_TRUE(form && form->labelForField(list));
    EXPECT_EQ(static_cast<QLabel*>(form->labelForField(list))->text(), QStringLiteral("string 62820"));

    // Sending the signal does not move the list's current entry, which is still 1920 by 1080. The
    // dialog therefore has to take the pick from the index in the signal.
    emit list->activated(1); // as the user's pick does
    emit list->activated(1); // the same again restarts nothing
    emit list->activated(0);
    // Entry 0 reports an invalid QSize, the same value that ChooseFrameSize takes for automatic.
    // The repeated pick of entry 1 adds nothing.
    EXPECT_EQ(picked, (std::vector<QSize>{{3264, 2448}, QSize()}));

    // Without a chooser the dialog has no size list at all, rather than an empty or disabled one.
    CSourcePropertiesDlg without(source);
    EXPECT_FALSE(without.findChild<QComboBox*>(QStringLiteral("frameSize")));
}

TEST(SimulatedCameraTest, ControlsChangeThePicture) {
    CSimulatedCamera camera(2592, 1944);
    ASSERT_TRUE(camera.TrySetFormat({QStringLiteral("MJPG"), 1280, 960}));
    // The size is the one just accepted as MJPG, so it is the subtype that is refused.
    EXPECT_FALSE(camera.TrySetFormat({QStringLiteral("YUY2"), 1280, 960}));
    const auto before = camera.NextJpegFrame();
    ASSERT_TRUE(before && before->size() > 1000);
    // FF D8 is the marker that opens every JPEG stream.
    EXPECT_TRUE(before->startsWith("\xff\xd8"));
    ASSERT_TRUE(camera.SetControl(CSimulatedCamera::kBrightness, 40));
    EXPECT_EQ(camera.Look().brightness, 40);
    const auto brighter = camera.NextJpegFrame();
    ASSERT_TRUE(brighter);
    EXPECT_NE(*before, *brighter);
    EXPECT_FALSE(camera.SetControl(99, 1));
    // A value beyond the range is accepted and limited, 90 becoming 15, whereas the unknown id 99
    // above is refused.
    EXPECT_TRUE(camera.SetControl(CSimulatedCamera::kPageAngle, 90));
    EXPECT_EQ(camera.Look().angleDegrees, 15);
    EXPECT_EQ(camera.Controls().size(), 7u); // and lean, lamp, shadow and curl
    EXPECT_EQ(camera.Formats().front().width, 2592);
    EXPECT_EQ(CSimulatedCamera(2048, 1536).Formats().front().width, 2048);
}

// The capture graph end to end over the simulated camera.
struct CaptureGraphTest : ::testing::Test {
    QTemporaryDir dir;
    // Built from dir, so dir has to stay declared before it: members are initialised in order of
    // declaration.
    QString profile = dir.filePath(QStringLiteral("profile.ini"));
    CSimulatedDeviceCatalog catalog{2592, 1944};
    QWidget window;
    CTestView view;

    void SetUp() override {
        // The window is not shown. Its width matters for the display scale, since the 2592 pixel
        // frame is twice 1296.
        window.resize(1296, 900);
        view.window = &window;
        QSettings settings(profile, QSettings::IniFormat);
        // The profile holds the frame duration in units of 100 ns. 10000000 / 666666 is about
        // 15.000015, and a test expects the graph to report 15.0, so the value is rounded on the
        // way.
        settings.setValue(QStringLiteral("vanto/FrameRate"), QStringLiteral("666666"));
    }

    // Runs the event loop until `done` or `milliseconds` have passed.
    static bool WaitFor(const std::function<bool()>& done, int milliseconds) {
        // Frames and failure signals may need the event loop, so waiting turns it instead of
        // sleeping. The condition runs once more after the loop, so something that came true in
        // the last round still counts; a condition with side effects has to bear that extra call.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < milliseconds)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

// The bytes are in blue, green, red order. An exact match works because the marker is painted on
// after decoding and so is not altered by JPEG compression.
bool IsRed(const std::uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

TEST_F(CaptureGraphTest, FramesKeepComingWithTheMarkerAtTheExpectedRows) {
    CCaptureGraph graph(catalog, profile);
    ASSERT_TRUE(graph.OpenCamera(&view));
    EXPECT_EQ(graph.DeviceCount(), 1);
    graph.SetPageSize(1, PageSize{210, 297}); // A4 as PAGE_SIZE stores it
    ASSERT_TRUE(graph.StartPreview());
    EXPECT_EQ(graph.VideoWidth(), 2592);
    EXPECT_EQ(graph.VideoHeight(), 1944);
    EXPECT_DOUBLE_EQ(graph.FrameRate().frameRate, 15.0);

    // The test works out the rectangle itself with the page number, frame size and page size given
    // to the graph, to know which pixels to look at.
    const PageRect rect = PageFrame(1, 2592, 1944, PageSize{210, 297});
    ASSERT_FALSE(rect.IsEmpty());
    // A number of different frames looked at, however long the machine takes to deliver them.
    constexpr int kFramesToLookAt = 10;
    int frames = 0;
    int marked = 0;
    std::uint64_t lastSeen = 0;
    // The result is not used: after the tenth frame the condition runs again, usually finds no new
    // frame and returns false. The counters below decide instead, and that extra call may add a
    // frame, hence at least ten.
    WaitFor(
        [&] {
            const std::uint64_t delivered = graph.Callback().FrameCount();
            if (delivered == lastSeen)
                return false;
            graph.Callback().ReadLatestFrame([&](const CPictureBuffer& latest) {
                // Moved on only when a frame has really been handed over, so a poll without one
                // leaves the count to be tried again.
                lastSeen = delivered;
                ++frames;
                const int middle = (rect.left + rect.right) / 2;
                // The line is four pixels thick and lies inside the rectangle: rows top to top + 3
                // are red and top + 4 is not. The bottom edge is exclusive, so bottom - 1 is red
                // and bottom is not. On the left the pixel at left is red and the one before it is
                // not.
                const bool marker =
                    IsRed(latest.Row(rect.top) + 3 * middle) &&
                    IsRed(latest.Row(rect.top + 3) + 3 * middle) &&
                    !IsRed(latest.Row(rect.top + 4) + 3 * middle) &&
                    IsRed(latest.Row(rect.bottom - 1) + 3 * middle) &&
                    !IsRed(latest.Row(rect.bottom) + 3 * middle) &&
                    IsRed(latest.Row((rect.top + rect.bottom) / 2) + 3 * rect.left) &&
                    !IsRed(latest.Row((rect.top + rect.bottom) / 2) + 3 * (rect.left - 1));
                if (marker)
                    ++marked;
                // The desk is dark at the frame's corner, the page light in the middle.
                const std::uint8_t* corner = latest.Row(2) + 6;
                const std::uint8_t* centre = latest.Row(972) + 3 * 1400;
                // The three channels are summed, so the limits mean an average below 90 for the
                // desk and above 150 for the page.
                EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 90);
                EXPECT_GT(centre[0] + centre[1] + centre[2], 3 * 150);
            });
            return frames >= kFramesToLookAt;
        },
        120000);
    EXPECT_GE(frames, kFramesToLookAt) << "frames looked at in the time allowed";
    EXPECT_EQ(marked, frames);
    EXPECT_GE(graph.Callback().FrameCount(), std::uint64_t(kFramesToLookAt));

    const QString bmp = dir.filePath(QStringLiteral("frame.bmp"));
    ASSERT_TRUE(graph.SaveCurrentFrameAsBmp(bmp));
    // 54 bytes of headers and 2592 * 1944 * 3 = 15116544 bytes of pixels. A row of 7776 bytes is a
    // multiple of 4, so it needs no padding.
    EXPECT_EQ(QFile(bmp).size(), 15116598);
    CPictureBuffer saved;
    ASSERT_TRUE(saved.Load(bmp, kPictureTypeBmp));
    EXPECT_FALSE(IsRed(saved.Row(rect.top) +
                       3 * ((rect.left + rect.right) / 2))); // the photograph has no marker

    EXPECT_TRUE(graph.StopPreview());
    EXPECT_FALSE(graph.IsRunning());
    EXPECT_TRUE(graph.IsGraphBuilt()); // stopping keeps the graph
    // Starts the kept graph again, so that CloseCamera is also tried while the preview is running.
    ASSERT_TRUE(graph.StartPreview());
    graph.CloseCamera();
    EXPECT_FALSE(graph.IsGraphBuilt());
}

// The reference for a whole frame: the decoder's I420 planes through
// "videoconvert ! video/x-raw,format=BGR", as the pipeline converted every frame before.
std::vector<std::uint8_t> ConvertedByVideoconvert(const CaptureFrame& frame) {
    std::vector<std::uint8_t> bgr;
    const int w = frame.width, h = frame.height;
    // Raw planes say nothing about their size or colour coding, so the caps have to. Other chroma
    // siting or colorimetry values would change the converted pixels.
    const QByteArray description =
        QStringLiteral("appsrc name=source caps=\"video/x-raw,format=I420,width=%1,height=%2,framerate=15/1,"
                       "chroma-site=jpeg,colorimetry=1:4:0:0\" ! videoconvert ! video/x-raw,format=BGR ! "
                       "appsink name=sink")
            .arg(w)
            .arg(h)
            .toUtf8();
    GstElement* pipeline = gst_parse_launch(description.constData(), nullptr);
    if (!pipeline)
        return bgr;
    // gst_bin_get_by_name returns a new reference, so source and sink are each released at the end
    // in addition to the pipeline.
    GstElement* source = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    // The planes packed as I420 lies in a buffer of its own: rows of w, w / 2 and w / 2.
    std::vector<std::uint8_t> packed;
    for (int plane = 0; plane < 3; ++plane) {
        // The chroma planes have half the width and height. GStreamer's default I420 layout rounds
        // each row up to 4 bytes, so packing without gaps fits widths that are multiples of 8, as
        // 640 with its chroma rows of 320 is.
        const int pw = plane ? w / 2 : w, ph = plane ? h / 2 : h;
        for (int y = 0; y < ph; ++y) {
            // The decoder's rows may be longer than the picture is wide, so each row starts at its
            // plane's own stride and just pw bytes are copied.
            const std::uint8_t* row = frame.planes[plane] + y * frame.planeStrides[plane];
            packed.insert(packed.end(), row, row + pw);
        }
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // The buffer gets a copy of the bytes, and the push hands its ownership to appsrc, so it is
    // not released here.
    gst_app_src_push_buffer(GST_APP_SRC(source), gst_buffer_new_memdup(packed.data(), packed.size()));
    // Waits at most 30 seconds, so a pipeline that stalls leaves the result empty instead of
    // hanging the test.
    if (GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), 30 * GST_SECOND)) {
        GstMapInfo map;
        if (gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ)) {
            // BGR rows are padded to a multiple of 4 bytes: a width of 641 gives 1923 bytes and a
            // stride of 1924. The padding is dropped so that the result has exactly w * 3 bytes a
            // row.
            const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
            for (int y = 0; y < h; ++y)
                bgr.insert(bgr.end(), map.data + std::size_t(y) * stride, map.data + std::size_t(y) * stride + std::size_t(w) * 3);
            gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
        }
        gst_sample_unref(sample);
    }
    // An element has to be back in the NULL state before its last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(source);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return bgr; // top row first
}

// Frames now stay as the decoder made them; whoever asks for the whole frame (a spread's
// photograph, a print) gets exactly the pixels the conversion element gave, marker painted
// on, and the live view's own pixels stay close to them.
TEST_F(CaptureGraphTest, TheWholeFrameIsTheConversionElementsPixels) {
    CSimulatedDeviceCatalog small(640, 480);
    CCaptureGraph graph(small, profile);
    ASSERT_TRUE(graph.OpenCamera(&view));
    graph.SetPageSize(1, PageSize{210, 297});
    ASSERT_TRUE(graph.StartPreview());
    ASSERT_TRUE(WaitFor([&] { return graph.Callback().FrameCount() >= 2; }, 60000));
    ASSERT_TRUE(graph.StopPreview()); // the last frame stays: both looks below see the same one
    CaptureFrame decoded;
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(graph.Callback().ReadLatestFrame([&](const CLiveFrame& live) {
        // The planes are read for the reference inside this callback. After it, only the width and
        // height of the copy are used.
        decoded = live.Frame();
        // A failed assertion in a lambda leaves just the lambda. expected then stays empty, and
        // the size check below ends the test.
        ASSERT_EQ(decoded.layout, CaptureLayout::I420);
        expected = ConvertedByVideoconvert(decoded);
    }));
    const int w = decoded.width, h = decoded.height;
    ASSERT_EQ(expected.size(), std::size_t(w) * std::size_t(h) * 3);

    // The whole frame: the same with the marker painted on.
    std::vector<std::uint8_t> marked(std::size_t(w) * 3 * std::size_t(h));
    // Buffer row 0 takes the picture's last row, 479 of 480.
    for (int y = 0; y < h; ++y) // bottom-up, as the bitmap
        std::copy_n(expected.data() + std::size_t(h - 1 - y) * 3 * w, 3 * w, marked.data() + std::size_t(y) * 3 * w);
    const PageRect marker = graph.PageMarker();
    ASSERT_FALSE(marker.IsEmpty());
    // Painted after the flip, because the marker's rows count in buffer rows. A row of 1920 bytes
    // needs no padding, so 3 * w serves as the stride.
    PaintPageMarker(marked.data(), 3 * w, w, h, marker);
    int near = 0;
    ASSERT_TRUE(graph.Callback().ReadLatestFrame([&](const CPictureBuffer& whole) {
        // Compared exactly and row by row, so a failure names the first row that differs.
        for (int y = 0; y < h; ++y)
            ASSERT_TRUE(std::equal(whole.Row(y), whole.Row(y) + 3 * w, marked.data() + std::size_t(y) * 3 * w))
                << "buffer row " << y;
    }));
    ASSERT_TRUE(graph.Callback().ReadLatestFrame([&](const CLiveFrame& live) {
        std::uint8_t pixel[3] = {};
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 5) {
                // Pixel counts y from the top while marked is bottom-up, hence the h - 1 - y
                // below: y = 0 is compared with buffer row 479.
                live.Pixel(x, y, pixel);
                const std::uint8_t* whole = marked.data() + (std::size_t(h - 1 - y) * w + std::size_t(x)) * 3;
                bool close = true;
                for (int i = 0; i < 3; ++i)
                    close = close && std::abs(int(pixel[i]) - int(whole[i])) <= 12;
                near += close ? 1 : 0;
            }
    }));
    // The loop counts rounded up: 486 / 7 = 69 rows and 644 / 5 = 128 columns make 8832 pixels.
    const int looked = ((h + 6) / 7) * ((w + 4) / 5);
    // Written with products to stay in integers. Of 8832 pixels at least 8744 must be within 12 in
    // each channel, so up to 88 may differ more.
    EXPECT_GE(near * 100, looked * 99) << "the live view's pixels are those of the whole frame but at colour edges";
    graph.CloseCamera();
    EXPECT_FALSE(graph.Callback().HasFrame()); // let go before the pipeline went
}

TEST_F(CaptureGraphTest, SizeRequestsSetTheDisplayScale) {
    CCaptureGraph graph(catalog, profile);
    graph.ActualSizeVideoWindow(); // no view yet: nothing happens
    ASSERT_TRUE(graph.OpenCamera(&view));
    ASSERT_TRUE(graph.StartPreview());
    graph.ActualSizeVideoWindow();
    // The scale is relative to the fitted picture and comes from the widths: 2592 / 1296 = 2. The
    // heights would give 1944 / 900 = 2.16.
    EXPECT_FLOAT_EQ(view.scale, 2.0f);
    graph.FitVideoWindow();
    EXPECT_FLOAT_EQ(view.scale, 1.0f);
    graph.CloseCamera();
}

TEST_F(CaptureGraphTest, TheSmallerSizeOnRequestAndNoMarkerWithoutAFieldOfView) {
    CSimulatedDeviceCatalog smaller(2048, 1536);
    CCaptureGraph graph(smaller, profile);
    ASSERT_TRUE(graph.OpenCamera(&view));
    // For this page number and frame size the graph is expected to draw no marker, so the samples
    // below must hold no pure red pixel.
    graph.SetPageSize(4, PageSize{297, 210});
    ASSERT_TRUE(graph.StartPreview());
    EXPECT_EQ(graph.VideoWidth(), 2048);
    ASSERT_TRUE(WaitFor([&] { return graph.Callback().HasFrame(); }, 15000));
    graph.Callback().ReadLatestFrame([](const CPictureBuffer& latest) {
        int red = 0;
        for (int y = 0; y < latest.Height(); y += 7)
            for (int x = 0; x < latest.Width(); x += 5)
                red += IsRed(latest.Row(y) + 3 * x);
        EXPECT_EQ(red, 0);
    });
}

TEST_F(CaptureGraphTest, ACameraWithoutThePreferredSizesRunsAtItsLargestWithAMarker) {
    CSimulatedDeviceCatalog webcam(1920, 1080);
    CCaptureGraph graph(webcam, profile);
    ASSERT_TRUE(graph.OpenCamera(&view));
    graph.SetPageSize(1, PageSize{210, 148}); // A5 on a model that scales with any size
    ASSERT_TRUE(graph.StartPreview());
    EXPECT_EQ(QSize(graph.VideoWidth(), graph.VideoHeight()), QSize(1920, 1080));
    EXPECT_EQ(graph.FormatOrigin(), CaptureGraphPlan::Origin::Largest);
    // Largest first, and no size beyond the camera's own 1920 by 1080.
    EXPECT_EQ(graph.OfferedFrameSizes(), (std::vector<QSize>{{1920, 1080}, {1280, 960}, {640, 480}}));
    const PageRect rect = graph.PageMarker();
    ASSERT_FALSE(rect.IsEmpty());
    // The right and bottom edges are exclusive, so a value equal to the frame size still lies
    // within the picture.
    EXPECT_LE(rect.right, 1920);
    EXPECT_LE(rect.bottom, 1080);
    ASSERT_TRUE(WaitFor([&] { return graph.Callback().HasFrame(); }, 30000));
    graph.Callback().ReadLatestFrame([&](const CPictureBuffer& latest) {
        EXPECT_EQ(latest.Width(), 1920);
        EXPECT_EQ(latest.Height(), 1080);
        EXPECT_TRUE(IsRed(latest.Row(rect.top) + 3 * ((rect.left + rect.right) / 2)));
    });
}

TEST_F(CaptureGraphTest, AChosenSizeRestartsTheRunningPictureAndHoldsForTheNextRun) {
    const QSize small(640, 480);
    {
        CCaptureGraph graph(catalog, profile);
        ASSERT_TRUE(graph.OpenCamera(&view));
        ASSERT_TRUE(graph.StartPreview());
        EXPECT_EQ(graph.VideoWidth(), 2592);
        EXPECT_EQ(graph.OfferedFrameSizes(),
                  (std::vector<QSize>{{3264, 2448}, {2592, 1944}, {2048, 1536}, {1920, 1080}, {1280, 960}, small}));
        ASSERT_TRUE(WaitFor([&] { return graph.Callback().HasFrame(); }, 30000));

        // Chosen while the picture runs: the graph has to be rebuilt at the new size and be
        // running again when the call returns.
        ASSERT_TRUE(graph.ChooseFrameSize(small));
        EXPECT_TRUE(graph.IsRunning());
        EXPECT_EQ(graph.FormatOrigin(), CaptureGraphPlan::Origin::Chosen);
        EXPECT_EQ(QSize(graph.VideoWidth(), graph.VideoHeight()), small);
        EXPECT_EQ(graph.ChosenFrameSize(), small);
        // The check that follows expects a small frame at once, so a 2592 by 1944 frame left from
        // the earlier run would fail it.
        ASSERT_TRUE(WaitFor([&] { return graph.Callback().HasFrame(); }, 30000));
        graph.Callback().ReadLatestFrame([&](const CPictureBuffer& latest) {
            EXPECT_EQ(QSize(latest.Width(), latest.Height()), small);
        });
        const QString bmp = dir.filePath(QStringLiteral("small.bmp"));
        // The condition is called again after it first succeeds, so the file is written at least
        // twice. That does no harm, as each call saves a whole frame of the same size.
        ASSERT_TRUE(WaitFor([&] { return graph.SaveCurrentFrameAsBmp(bmp); }, 30000));
        EXPECT_EQ(QFile(bmp).size(), 54 + 640 * 480 * 3);
    }
    // The next run of the program, with the same profile.
    CCaptureGraph again(catalog, profile);
    // The first graph is gone by now, so the chosen size can reach this one only through the
    // profile.
    ASSERT_TRUE(again.OpenCamera(&view));
    EXPECT_EQ(again.ChosenFrameSize(), small);
    ASSERT_TRUE(again.StartPreview());
    EXPECT_EQ(QSize(again.VideoWidth(), again.VideoHeight()), small);

    // Back to automatic; a stopped graph is built at the new size when it starts again.
    ASSERT_TRUE(again.StopPreview());
    // An invalid size means automatic. The stopped graph was built for 640 by 480, so it is
    // dropped here instead of being kept for the next start.
    ASSERT_TRUE(again.ChooseFrameSize(QSize()));
    EXPECT_FALSE(again.IsGraphBuilt());
    ASSERT_TRUE(again.StartPreview());
    EXPECT_EQ(again.VideoWidth(), 2592);
    EXPECT_EQ(again.FormatOrigin(), CaptureGraphPlan::Origin::Preferred);
    // A new store reads the profile for this camera's id: going back to automatic must leave no
    // valid size there.
    EXPECT_FALSE(CCameraFrameSizeStore(profile).Chosen(QStringLiteral("usb\\vid_1778&pid_0206")).isValid());
}

TEST_F(CaptureGraphTest, ARefusedFrameRateFailsTheStartAndAVanishedDeviceIsReported) {
    {
        // The inner scope destroys the settings object, which writes its changes, before a graph
        // is made with this profile.
        QSettings settings(profile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("vanto/FrameRate"),
                          QStringLiteral("100000")); // 100 per second
    }
    CCaptureGraph refused(catalog, profile);
    ASSERT_TRUE(refused.OpenCamera(&view));
    // Opening does not look at the rate; the refusal comes when the preview starts and the graph
    // is built, and it leaves no graph behind.
    EXPECT_FALSE(refused.StartPreview());
    EXPECT_FALSE(refused.IsGraphBuilt());
    EXPECT_FALSE(refused.SaveCurrentFrameAsBmp(dir.filePath(QStringLiteral("none.bmp"))));

    {
        QSettings settings(profile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("vanto/FrameRate"), QStringLiteral("0"));
    }
    CCaptureGraph graph(catalog, profile);
    // Connected before the camera is unplugged, so the signal cannot be missed.
    QSignalSpy failed(&graph, &CCaptureGraph::DeviceFailed);
    ASSERT_TRUE(graph.OpenCamera(&view));
    ASSERT_TRUE(graph.StartPreview());
    ASSERT_TRUE(WaitFor([&] { return graph.Callback().HasFrame(); }, 15000));
    // The cast is unchecked and holds because this catalog supplies simulated cameras. A frame has
    // arrived by now, so the device goes away in mid-run and not during the start.
    static_cast<CSimulatedCamera*>(graph.Source())->Unplug();
    ASSERT_TRUE(WaitFor([&] { return failed.count() > 0; }, 10000));
    // Checked before CloseCamera, so it is the failure itself that has to end the run.
    EXPECT_FALSE(graph.IsRunning());
    graph.CloseCamera();
}

TEST(CaptureGraphDevicesTest, NoDeviceFailsAndMoreThanTenKeepTheFirstTen) {
    QWidget window;
    CTestView view;
    view.window = &window;
    CFakeSysfs empty;
    CSysfsDeviceCatalog none(empty.Root());
    CCaptureGraph graph(none, QString());
    EXPECT_FALSE(graph.OpenCamera(&view));

    CFakeSysfs many;
    // Twelve cameras, two more than the ten the graph keeps.
    for (int i = 0; i < 12; ++i)
        many.AddUsbCamera(i, QStringLiteral("1-%1").arg(i + 1), QStringLiteral("046d"),
                          QStringLiteral("0825"));
    // A first slot without a name counts as a device but gives no source, so opening succeeds and
    // the preview cannot start. In the last part below the slot has its name, and there opening
    // itself fails.
    QFile::remove(many.NodeFolder(0) + QStringLiteral("/name")); // first slot without a name
    CSysfsDeviceCatalog twelve(many.Root(), many.Root() + QStringLiteral("/no-dev"));
    CCaptureGraph devices(twelve, QString());
    ASSERT_TRUE(devices.OpenCamera(&view)); // opened with nothing to show
    EXPECT_EQ(devices.DeviceCount(), 10);
    EXPECT_EQ(devices.Source(), nullptr);
    EXPECT_FALSE(devices.StartPreview());

    CFakeSysfs unopenable;
    unopenable.AddUsbCamera(0, QStringLiteral("1-1"), QStringLiteral("046d"),
                            QStringLiteral("0825"));
    CSysfsDeviceCatalog gone(unopenable.Root(), unopenable.Root() + QStringLiteral("/no-dev"));
    CCaptureGraph vanished(gone, QString());
    EXPECT_FALSE(vanished.OpenCamera(&view)); // named, but its node cannot be opened
}

} // namespace

int main(int argc, char** argv) {
    // Has to exist before the tests create widgets and turn the event loop, and lives until they
    // have all run.
    QApplication app(argc, argv);
    // GStreamer must be initialised before any pipeline is made. It takes its own options out of
    // the arguments, and the test framework then gets the rest.
    gst_init(&argc, &argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
