/*
 * Drives a live view on the fake V4L2 camera and checks the chosen format, cut-short frames, an
 * unplugged camera, frame rates and device controls. The fixture's tests first call Use, which
 * lays out the camera and builds the catalog, and then StartedView, whose view gets a plain
 * pointer to that catalog, so the order matters. Waiting goes through WaitFor, which keeps the Qt
 * event loop turning. Results are read from the view, from the fixture's strip and message boxes,
 * and from the device itself. The view is local to the test body and so is gone before the
 * fixture's catalog and document.
 */
#include "FakeCameraFixture.h"

#include "capture/SourcePropertiesDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSlider>

namespace fakecamera {
namespace {

TEST(FakeCameraSetupTest, GStreamerReachesTheCameraThroughTheCLibrary) {
    // With libv4l2 in between, v4l2src would make its calls past the C library and never
    // meet the fake: every test here would only see a camera that sends nothing.
    EXPECT_FALSE(qEnvironmentVariableIsSet("GST_V4L2_USE_LIBV4L2"));
    // This looks only at the text of the variable: it shows that the preload was asked for, before
    // the other tests depend on it.
    EXPECT_TRUE(qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("tessel_fakev4l2")));
}

// One camera and the outcome expected of it. The format is compared with both the view and the
// device, the dpi with the saved photograph.
struct ProfileCase {
    const char* profile;
    const char* text; // a profile of its own for that camera, or null
    VideoFormat format;
    int dpi;
};

struct FakeCameraProfileTest : FakeCameraTest, ::testing::WithParamInterface<ProfileCase> {};

TEST_P(FakeCameraProfileTest, LivePictureAndPhotographInTheChosenFormat) {
    const ProfileCase& c = GetParam();
    // A null text becomes an empty string, which is also the default of Use; QLatin1String is
    // built only from a text that exists.
    Use(QLatin1String(c.profile), c.text ? QLatin1String(c.text) : QString());
    auto view = StartedView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Capture().VideoWidth(), c.format.width);
    EXPECT_EQ(view->Capture().VideoHeight(), c.format.height);
    // The device itself runs in that format: v4l2src set it, CV4l2Source reads it back.
    EXPECT_EQ(view->Capture().Source()->CurrentFormat(), c.format);
    EXPECT_TRUE(view->CameraFailure().isEmpty());
    bool page = false;
    // The callback runs inside ReadLatestFrame, so the flag is set by the time it is checked;
    // without a frame it stays false and the test fails.
    view->Capture().Callback().ReadLatestFrame([&](const CPictureBuffer& frame) {
        EXPECT_EQ(frame.Width(), c.format.width);
        page = LooksLikeThePage(frame);
    });
    EXPECT_TRUE(page);

    view->TakePhoto();
    // Exactly one photograph, and the numbering starts at the fixture's initial value 1:
    // photos/Fake_1.jpg.
    ASSERT_EQ(strip.paths, QStringList{Photo(1)});
    EXPECT_TRUE(boxes.shown.empty());
    CPictureBuffer photo;
    ASSERT_TRUE(photo.Load(Photo(1), kPictureTypeJpg));
    EXPECT_EQ(photo.XDpi(), c.dpi);
    // The page, straightened and trimmed: most of the frame, never more.
    EXPECT_LE(photo.Width(), c.format.width);
    // With 2592 x 1944 the photograph must be 1297 to 2592 pixels wide, so a crop to a small patch
    // fails as well.
    EXPECT_GT(photo.Width(), c.format.width / 2);
}

// No entry reaches 2592 x 1944 here, so the same camera has to come up at 2048 x 1536, with 300
// dpi in place of 400.
const char kDocumentAt2048[] =
    "card \"Document Camera\"\n"
    "format YUYV 640x480 discrete 1/30 1/15\n"
    "format MJPG 2048x1536 discrete 1/15 1/10 1/5\n"
    "format MJPG 1280x960 discrete 1/30 1/15\n";

INSTANTIATE_TEST_SUITE_P(
    Cameras, FakeCameraProfileTest,
    ::testing::Values(
        ProfileCase{"document", nullptr, {QStringLiteral("MJPG"), 2592, 1944}, 400},
        ProfileCase{"document", kDocumentAt2048, {QStringLiteral("MJPG"), 2048, 1536}, 300},
        ProfileCase{"yuyv", nullptr, {QStringLiteral("YUY2"), 2592, 1944}, 400},
        // 2048 x 1536 MJPG is listed before 2592 x 1944 YUYV: the first fitting entry wins.
        ProfileCase{"mixed", nullptr, {QStringLiteral("MJPG"), 2048, 1536}, 300}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) {
        // GoogleTest needs unique names, and "document" occurs twice; the width tells them apart
        // as document2592 and document2048.
        return std::string(info.param.profile) + std::to_string(info.param.format.width);
    });

TEST_F(FakeCameraTest, ACameraThatSendsOnlyH264SaysSoInThePane) {
    Use(QStringLiteral("h264"));
    // No frame will come, so waiting for one would use up the 60 seconds and return null instead
    // of a view to examine.
    auto view = StartedView(false);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->CameraFailure(), QStringLiteral("cannot show H264"));
    EXPECT_FALSE(view->Capture().IsRunning());
    EXPECT_FALSE(view->RefreshRunning());
    // The pane shows the words, not an empty picture.
    const QImage pane = view->viewport()->grab().toImage();
    // Every second pixel in both directions is enough: a blank pane has one colour, while drawn
    // text adds at least a second.
    std::set<QRgb> colours;
    for (int y = 0; y < pane.height(); y += 2)
        for (int x = 0; x < pane.width(); x += 2)
            colours.insert(pane.pixel(x, y));
    EXPECT_GT(colours.size(), 1u);
    view->TakePhoto();
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().text, QStringLiteral("string 61806"));
}

// Every third frame of this camera arrives cut short.
TEST_F(FakeCameraTest, FramesCutShortAreSkippedAndNeverShownTorn) {
    Use(QStringLiteral("corrupt"));
    // The file name has no extension, so the format is named outright.
    const QImage whole(CameraFolder() + QStringLiteral("/frames/MJPG-2592x1944"), "JPEG");
    ASSERT_FALSE(whole.isNull());
    // The bottom right corner of the page's frame: what a cut-short frame loses first.
    const auto cornerLevel = [](auto pixel) {
        int sum = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                sum += pixel(x, y);
        return sum / (64 * 64);
    };
    // QImage counts rows from the top, so (0, 0) of the square maps to pixel (2591, 1943) and the
    // square grows up and to the left.
    const int expected = cornerLevel([&](int x, int y) { return qGray(whole.pixel(2591 - x, 1943 - y)); });

    auto view = StartedView();
    ASSERT_TRUE(view);
    std::uint64_t lastSeen = 0;
    int looked = 0;
    int torn = 0;
    WaitFor(
        [&] {
            const std::uint64_t delivered = view->Capture().Callback().FrameCount();
            // The predicate runs far more often than frames arrive; comparing the count keeps one
            // frame from being looked at twice.
            if (delivered != lastSeen) {
                lastSeen = delivered;
                view->Capture().Callback().ReadLatestFrame([&](const CPictureBuffer& frame) {
                    ++looked;
                    const int level = cornerLevel([&](int x, int y) {
                        // Row 0 is the bottom of the picture, so y needs no flipping here, unlike
                        // in the QImage above. The bytes are BGR and qGray takes red first.
                        const std::uint8_t* p = frame.Row(y) + 3 * (2591 - x);
                        return qGray(p[2], p[1], p[0]);
                    });
                    if (std::abs(level - expected) > 12)
                        ++torn;
                });
            }
            // With every third frame cut short, twelve whole ones take about 17 sent frames, so
            // several cut ones have gone by.
            return looked >= 12;
        },
        120000);
    EXPECT_GE(looked, 12);
    EXPECT_EQ(torn, 0);
    EXPECT_TRUE(view->CameraFailure().isEmpty()) << view->CameraFailure().toStdString();
    view->TakePhoto();
    EXPECT_EQ(strip.paths, QStringList{Photo(1)});
}

// The camera goes away after 45 frames (3 s), with and without timed capture running.
struct FakeUnplugTest : FakeCameraTest, ::testing::WithParamInterface<bool> {};

TEST_P(FakeUnplugTest, AnUnpluggedCameraStopsTheLivePictureAndTimedCaptureAndSaysSo) {
    const bool timed = GetParam();
    Use(QStringLiteral("unplug"));
    auto view = StartedView();
    ASSERT_TRUE(view);
    if (timed) {
        // Starting timed capture takes a photograph at once, hence one path before any interval
        // has passed.
        doc.OnStartTimedCapture();
        EXPECT_TRUE(view->TimedCaptureRunning());
        EXPECT_EQ(strip.paths.size(), 1);
    }
    ASSERT_TRUE(WaitFor([&] { return !view->CameraFailure().isEmpty(); }, 60000));
    EXPECT_TRUE(view->CameraFailure().startsWith(QStringLiteral("string 61807\n")))
        << view->CameraFailure().toStdString();
    EXPECT_FALSE(view->Capture().IsRunning());
    EXPECT_FALSE(view->TimedCaptureRunning());
    EXPECT_FALSE(doc.timedCaptureOn);
    // Counted only after the stop, because the number of photographs taken before the camera went
    // away depends on timing.
    const qsizetype taken = strip.paths.size();
    // The predicate is never true, so this simply processes events for 1.5 seconds. A plain sleep
    // would hold back a leftover timer and hide it.
    WaitFor([] { return false; }, 1500); // a tick of timed capture would be due by now
    EXPECT_EQ(strip.paths.size(), taken);
    EXPECT_FALSE(view->RefreshRunning());
    view->repaint();
    view.reset();
    // The document outlives the view, so it must not keep a pointer to it once the view is
    // destroyed.
    EXPECT_EQ(doc.LiveView(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, FakeUnplugTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DuringTimedCapture")
                                               : std::string("MidStream");
                         });

// A setting of the legacy profile against a camera. When runs is false the view must still exist,
// but without a graph.
struct RateCase {
    const char* profile;
    int use;
    const char* duration;           // FrameRate of the legacy profile, 100 ns units
    bool runs;
    std::pair<unsigned, unsigned> interval; // what the device then runs at; {0, 0}: not checked
};

struct FakeFrameRateTest : FakeCameraTest, ::testing::WithParamInterface<RateCase> {};

TEST_P(FakeFrameRateTest, TheProfilesFrameRateAgainstTheIntervalsTheCameraOffers) {
    const RateCase& c = GetParam();
    Use(QLatin1String(c.profile));
    // Replaces the 666667 written by SetUp, and must do so before the view is created from that
    // profile.
    SetFrameRate(c.use, QLatin1String(c.duration));
    auto view = StartedView(false);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Capture().IsRunning(), c.runs);
    if (!c.runs) {
        EXPECT_FALSE(view->Capture().IsGraphBuilt());
        return;
    }
    // Only now is a frame waited for, since StartedView could not know whether this case delivers
    // any.
    ASSERT_TRUE(WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 60000));
    CDeviceProbe probe;
    ASSERT_TRUE(probe.IsOpen());
    const auto [numerator, denominator] = probe.Interval();
    ASSERT_GT(denominator, 0u);
    // An empty pair is {0, 0}; skipping it also avoids dividing by zero.
    if (c.interval.second != 0) {
        // Compared as seconds because one interval can be written as different fractions:
        // 666667/10000000 and 1/15 differ by about 3e-8, well within 1e-6.
        EXPECT_NEAR(double(numerator) / denominator, double(c.interval.first) / c.interval.second, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FakeFrameRateTest,
    ::testing::Values(
        // Discrete 1/15, 1/10 and 1/5 s at 2592 x 1944.
        RateCase{"document", 1, "666667", true, {1, 15}},
        RateCase{"document", 1, "1000000", true, {1, 10}},
        RateCase{"document", 1, "1333333", false, {}},   // 7.5 per second is not offered
        RateCase{"document", 1, "0", true, {1, 15}},     // no usable value: 15 per second
        RateCase{"document", 0, "1333333", true, {}},    // not forced: the camera's own rate
        // A continuous range from 1/30 to 1/2 s.
        RateCase{"continuous", 1, "1333333", true, {1333333, 10000000}},
        RateCase{"continuous", 1, "100000", false, {}}), // 100 per second is beyond it
    [](const ::testing::TestParamInfo<RateCase>& info) {
        // All three values go into the name, as several cases share a camera and two share a
        // duration: documentUse1Duration1333333 and documentUse0Duration1333333.
        return std::string(info.param.profile) + "Use" + std::to_string(info.param.use) + "Duration" +
               info.param.duration;
    });

TEST_F(FakeCameraTest, ThePropertiesDialogListsTheCamerasControlsAndChangesThem) {
    Use(QStringLiteral("document"));
    auto view = StartedView();
    ASSERT_TRUE(view);
    CSourcePropertiesDlg dialog(*view->Capture().Source());
    // The dialog's widgets are found by object name, which holds the control id in decimal:
    // 0x00980900 gives control9963776.
    const auto name = [](std::uint32_t id) { return QStringLiteral("control%1").arg(id); };
    // These are the standard V4L2 ids of brightness, contrast, automatic white balance and power
    // line frequency.
    auto* brightness = dialog.findChild<QWidget*>(name(0x00980900));
    auto* contrast = dialog.findChild<QWidget*>(name(0x00980901));
    auto* whiteBalance = dialog.findChild<QCheckBox*>(name(0x0098090c));
    auto* powerLine = dialog.findChild<QComboBox*>(name(0x00980918));
    ASSERT_TRUE(brightness && contrast && whiteBalance && powerLine);
    auto* slider = brightness->findChild<QSlider*>();
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->minimum(), -64);
    EXPECT_EQ(slider->maximum(), 64);
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(contrast->findChild<QSlider*>()->value(), 50);
    EXPECT_TRUE(whiteBalance->isChecked());
    EXPECT_EQ(powerLine->count(), 3);
    EXPECT_EQ(powerLine->currentText(), QStringLiteral("50 Hz"));

    slider->setValue(-20);
    whiteBalance->setChecked(false);
    powerLine->setCurrentIndex(2);
    // Qt sends activated only when a user picks an entry, not from setCurrentIndex, so the test
    // sends it itself.
    emit powerLine->activated(2);
    // A separate descriptor reads the values back from the device, which shows that the dialog's
    // changes got there and not just into its widgets.
    CDeviceProbe probe;
    EXPECT_EQ(probe.Control(0x00980900), -20);
    EXPECT_EQ(probe.Control(0x0098090c), 0);
    EXPECT_EQ(probe.Control(0x00980918), 2);
    // The picture keeps coming while the controls change.
    const std::uint64_t before = view->Capture().Callback().FrameCount();
    // At least three further frames are required, so one that was already on its way cannot
    // satisfy the check.
    EXPECT_TRUE(WaitFor([&] { return view->Capture().Callback().FrameCount() > before + 2; }, 30000));
}

} // namespace
} // namespace fakecamera

// QApplication has to exist before any test creates a widget, and it lives until the last test has
// run.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
