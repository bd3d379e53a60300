/*
 * Checks the small rules behind capture with tables of inputs and expected results: frame rates
 * and durations, the choice of a format, the place of the page marker in the frame, and the start
 * switches. The functions are called directly, with lambdas answering for the device and temporary
 * folders holding the files, so no camera takes part. Durations count in units of 100 ns, ten
 * million to a second. Rows with bad input fix the fallback values and error texts that callers
 * get.
 */
#include "capture/CameraRootChoice.h"
#include "capture/CaptureFormat.h"
#include "capture/CaptureFrameRate.h"
#include "capture/PageGeometry.h"
#include "capture/SimulatedCameraChoice.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The rate is 10000000 / duration, cut off after two decimals and not rounded. 666666 gives
// 15.000015 and so 15.0, while one unit more gives 14.999993 and so 14.99. A duration of zero or
// less gives 15.0.
TEST(FrameRateTest, DurationGivesTheRateTruncatedToTwoDecimals) {
    struct Case {
        long long duration;
        double rate;
    };
    const Case
        cases[] =
            {
                {0, 15.0},           {-5, 15.0},     {333333, 30.0},  {3333333, 3.0},
                {400000, 25.0},      {666666, 15.0}, {666667, 14.99}, {10000000, 1.0},
                {30000000000, 15.0}, // 0.0003 per second truncates to 0: the fallback
            };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CaptureFrameRate::RateFromDuration(c.duration), c.rate) << c.duration;
}

// The way back truncates too: 10000000 / 15 is 666666.67 and gives 666666. A rate of 0 gets the
// same duration as the fallback rate of 15.
TEST(FrameRateTest, RateGivesTheTruncatedFrameDuration) {
    EXPECT_EQ(CaptureFrameRate::DurationFromRate(15.0), 666666);
    EXPECT_EQ(CaptureFrameRate::DurationFromRate(30.0), 333333);
    EXPECT_EQ(CaptureFrameRate::DurationFromRate(0.0), 666666);
    // 10000000 / 1e9 is 0.01, which truncation alone would turn into 0, a duration
    // RateFromDuration treats as bad.
    EXPECT_EQ(CaptureFrameRate::DurationFromRate(1e9), 1);
}

// The profile keeps FrameRate as a duration, so "333333" comes back as 30.0. A missing key gives
// 14.99, but a bad value gives 15.0. Text after the leading digits is ignored, and UseFrameRate
// keeps its number, so 2 is not reduced to 1.
TEST(FrameRateTest, ProfileValuesIncludingBadOnes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("profile.ini"));
    struct Case {
        const char* useFrameRate;
        const char* frameRate;
        int use;
        double rate;
    };
    const Case cases[] = {
        {nullptr, nullptr, 1, 14.99}, // defaults
        {"0", "333333", 0, 30.0},     {"1", "0", 1, 15.0},          {"1", "-400000", 1, 15.0},
        {"1", "fast", 1, 15.0},       {"2", "400000 ; c", 2, 25.0},
    };
    for (const Case& c : cases) {
        {
            // QSettings writes its changes when it is destroyed, so this inner scope has to close
            // before Read opens the same file.
            QSettings profile(path, QSettings::IniFormat);
            // Without the clear, a row with a null pointer would read what an earlier row wrote
            // instead of the default.
            profile.clear();
            if (c.useFrameRate)
                profile.setValue(QStringLiteral("vanto/UseFrameRate"),
                                 QString::fromUtf8(c.useFrameRate));
            if (c.frameRate)
                profile.setValue(QStringLiteral("vanto/FrameRate"), QString::fromUtf8(c.frameRate));
        }
        const CaptureFrameRate read = CaptureFrameRate::Read(path);
        EXPECT_EQ(read.useFrameRate, c.use) << (c.frameRate ? c.frameRate : "default");
        EXPECT_DOUBLE_EQ(read.frameRate, c.rate) << (c.frameRate ? c.frameRate : "default");
    }
}

// ChooseCaptureFormat returns an index into the given list, or -1. Its own preference decides and
// not the list order: MJPG 2048 x 1536 wins at index 1 although YUY2 640 x 480 stands before it. A
// refusal by the callback moves the search on to the next preferred format.
TEST(CaptureFormatTest, TheFirstPreferredFormatTheDeviceAcceptsWins) {
    const VideoFormat mjpg2048{QStringLiteral("MJPG"), 2048, 1536};
    const VideoFormat yuy2592{QStringLiteral("YUY2"), 2592, 1944};
    const VideoFormat yuy640{QStringLiteral("YUY2"), 640, 480};
    const VideoFormat nv12{QStringLiteral("NV12"), 2592, 1944};
    std::vector<VideoFormat> tried;
    auto acceptAll = [&tried](const VideoFormat& f) {
        tried.push_back(f);
        return true;
    };
    EXPECT_EQ(ChooseCaptureFormat({yuy640, mjpg2048, yuy2592}, acceptAll), 1);
    EXPECT_EQ(tried, std::vector<VideoFormat>{mjpg2048});
    // Acceptance is not enough: neither of these is a preferred format, so the result is -1
    // although the callback agrees to everything.
    EXPECT_EQ(ChooseCaptureFormat({yuy640, nv12}, acceptAll), -1);
    auto refuseMjpg = [](const VideoFormat& f) { return f.subtype != QLatin1String("MJPG"); };
    EXPECT_EQ(ChooseCaptureFormat({mjpg2048, yuy2592}, refuseMjpg), 1);
    EXPECT_EQ(ChooseCaptureFormat({mjpg2048, yuy2592}, [](const VideoFormat&) { return false; }),
              -1);
    EXPECT_EQ(ChooseCaptureFormat({}, acceptAll), -1);
}

// Matching allows a small difference. 1/15 s is 666666.67 units and 667111 lies about 444 away,
// which still counts; 400000 lies between 1/30 and 1/15 and matches neither.
TEST(CaptureFormatTest, FrameDurationMatchesWhatTheDeviceOffers) {
    FrameIntervalOffer discrete;
    discrete.discrete = {{1, 30}, {1, 15}, {1, 5}};
    FrameInterval chosen;
    ASSERT_TRUE(MatchFrameDuration(discrete, 667111, chosen)); // 14.99 per second
    EXPECT_EQ(chosen.denominator, 15);
    EXPECT_TRUE(MatchFrameDuration(discrete, 333333, chosen));
    EXPECT_EQ(chosen.denominator, 30);
    EXPECT_FALSE(MatchFrameDuration(discrete, 400000, chosen)); // 25 per second is not offered
    EXPECT_FALSE(MatchFrameDuration(discrete, 0, chosen));

    FrameIntervalOffer range;
    range.continuous = true;
    range.shortest = {1, 60};
    range.longest = {1, 1};
    // A duration inside the range is taken as asked and reduced: 400000 / 10000000 becomes 1/25.
    ASSERT_TRUE(MatchFrameDuration(range, 400000, chosen));
    EXPECT_EQ(chosen.numerator, 1);
    EXPECT_EQ(chosen.denominator, 25);
    EXPECT_FALSE(MatchFrameDuration(range, 1, chosen)); // ten million per second

    ASSERT_TRUE(
        MatchFrameDuration(FrameIntervalOffer{}, 666666, chosen)); // nothing known: as asked
    // 666666 and 10000000 share only the factor 2, so the fraction is not rounded to 1/15.
    EXPECT_EQ(chosen.numerator, 333333);
    EXPECT_EQ(chosen.denominator, 5000000);
}

// The scale gives pixels per unit of page length. In the first row 1 / 0.0032051282 is 312, so
// 2048 pixels span 312 units. A model may know some frame sizes only, as model 3 does not know
// 2592 x 1944.
TEST(PageGeometryTest, FieldOfViewTable) {
    struct Case {
        int model, width, height;
        bool found;
        float sx, sy;
    };
    const Case cases[] = {
        {1, 2048, 1536, true, 2048 * 0.0032051282f, 1536 * 0.004166667f},
        {2, 640, 480, true, 640 * 0.0045045046f, 480 * 0.005952381f},
        {3, 1600, 1200, true, 5.1779933f, 5.2173915f},
        {3, 2592, 1944, false, 0, 0},
        {4, 2592, 1944, true, 8.307693f, 8.1f},
        {4, 1280, 1024, true, 6.3366337f, 6.918919f},
        {0, 2592, 1944, false, 0, 0},
        {5, 2048, 1536, false, 0, 0},
    };
    for (const Case& c : cases) {
        FieldOfViewScale scale;
        ASSERT_EQ(FieldOfView(c.model, c.width, c.height, scale), c.found)
            << c.model << " " << c.width;
        if (c.found) {
            EXPECT_FLOAT_EQ(scale.sx, c.sx);
            EXPECT_FLOAT_EQ(scale.sy, c.sy);
        }
    }
}

// PageFrame centres the page and adds a shift that depends on model and frame size. The result is
// empty when the page does not fit, when a side is zero or negative, or when there is no scale or
// no shift for the frame.
TEST(PageGeometryTest, MarkerRectangles) {
    struct Case {
        int model, width, height;
        PageSize page; // vertical, horizontal
        PageRect rect;
    };
    // First row: 150 * 0.0032051282 * 2048 is 984.6, cut to 984, and 100 * 0.004166667 * 1536 is
    // 640. Left is (2048 - 984 + 10) >> 1 = 537 and top is (1536 - 640 - 30) >> 1 = 433, so the
    // shift is added before halving.
    const Case cases[] = {
        {1, 2048, 1536, {100, 150}, {537, 433, 537 + 984, 433 + 640}},
        {4, 2592, 1944, {297, 210}, {}}, // A4 taller than the frame
        {4, 1600, 1200, {100, 150}, {}}, // field of view but no shift
        {0, 2592, 1944, {100, 150}, {}},
        {1, 2048, 1536, {0, 150}, {}},
        {1, 2048, 1536, {-100, 150}, {}},
        {1, 2592, 1944, {210, 297}, {(2592 - 2467 + 10) >> 1, (1944 - 1701 - 30) >> 1, 0, 0}},
        {4, 2592, 1944, {148, 210}, {(2552 - 1744) >> 1, (2014 - 1198) >> 1, 0, 0}},
        {2, 2048, 1536, {100, 100}, {(2048 - 922 + 80) >> 1, (1536 - 914 - 60) >> 1, 0, 0}},
        {3, 2048, 1536, {100, 100}, {(2048 - 598 + 60) >> 1, (1536 - 626 + 20) >> 1, 0, 0}},
        {4, 2048, 1536, {100, 100}, {(2138 - 598) >> 1, (1526 - 626) >> 1, 0, 0}},
        {4, 1280, 1024, {100, 100}, {(1240 - 633) >> 1, (1094 - 691) >> 1, 0, 0}},
        {1, 200, 100, {1000, 100}, {}}, // wider than the frame
    };
    for (const Case& c : cases) {
        const PageRect rect = PageFrame(c.model, c.width, c.height, c.page);
        PageRect expected = c.rect;
        // A row that gives the origin alone needs a left edge other than 0, or it would pass as an
        // empty result.
        if (expected.right == 0 && expected.left != 0) {
            // Only the origin was given: the size is mw x mh of the same case.
            FieldOfViewScale scale;
            ASSERT_TRUE(FieldOfView(c.model, c.width, c.height, scale));
            // The cast cuts off the fraction, as the origins in the table assume: 210 * 8.307693
            // is 1744.6, and that row subtracts 1744.
            expected.right = expected.left + int(float(c.page.horizontal) * scale.sx);
            expected.bottom = expected.top + int(float(c.page.vertical) * scale.sy);
        }
        EXPECT_EQ(rect, expected) << c.model << " " << c.width << "x" << c.height << " "
                                  << c.page.vertical << "," << c.page.horizontal << " -> "
                                  << rect.left << "," << rect.top << "," << rect.right << ","
                                  << rect.bottom;
    }
}

// The switch must match whole, so --simulated-cameras is ignored, and a 0 in the variable keeps
// the camera off. The width holds its default of 2592 even when the camera is off.
TEST(SimulatedCameraChoiceTest, OnlyAnExplicitSwitchChoosesIt) {
    struct Case {
        QStringList arguments;
        const char* variable;
        bool enabled;
        int width;
    };
    const Case cases[] = {
        {{}, "", false, 2592},
        {{QStringLiteral("picture.jpg")}, "0", false, 2592},
        {{QStringLiteral("--simulated-camera")}, "", true, 2592},
        {{QStringLiteral("--simulated-camera=2048x1536")}, "", true, 2048},
        {{}, "1", true, 2592},
        {{}, "2048x1536", true, 2048},
        {{QStringLiteral("--simulated-cameras")}, "", false, 2592},
    };
    for (const Case& c : cases) {
        const SimulatedCameraChoice choice =
            SimulatedCameraChoice::From(c.arguments, QString::fromUtf8(c.variable));
        EXPECT_EQ(choice.enabled, c.enabled)
            << c.arguments.join(u' ').toStdString() << " " << c.variable;
        EXPECT_EQ(choice.width, c.width);
    }
}

// The value is a list parted by commas, with names in either case. A bare shadow means 35 and
// lamp=left means 30; the side sets the sign, so right:20 becomes -20. A bad item leaves the
// camera enabled but fills error with the reason.
TEST(SimulatedCameraChoiceTest, TheDeskComesFromTheValueAndBadValuesSayWhy) {
    QTemporaryDir dir;
    // The temporary QFile closes at the end of the statement and leaves a file of zero bytes,
    // which is enough for the play value further down.
    QFile(dir.filePath(QStringLiteral("a.jpg"))).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    struct Case {
        QString value;
        double lean, lamp, shadow, curl;
        int width;
        const char* error; // a part of the error text, or empty
    };
    const Case cases[] = {
        {QStringLiteral("lean=12,lamp=left,shadow"), 12, 30, 35, 0, 2592, ""},
        {QStringLiteral("2048x1536,lamp=right:20,shadow=50,curl=1.5"), 0, -20, 50, 1.5, 2048, ""},
        {QStringLiteral("LEAN=20, curl=2"), 20, 0, 0, 2, 2592, ""},
        {QStringLiteral("lean=21"), 0, 0, 0, 0, 2592, "lean=21: 21 lies outside 0 to 20"},
        {QStringLiteral("lean=much"), 0, 0, 0, 0, 2592, "\"much\" is not a number"},
        {QStringLiteral("lamp=above"), 0, 0, 0, 0, 2592, "\"left\" or \"right\""},
        {QStringLiteral("curl=3"), 0, 0, 0, 0, 2592, "3 lies outside 0 to 2"},
        {QStringLiteral("640x480,lean=3"), 3, 0, 0, 0, 640, ""},
        {QStringLiteral("800x600"), 0, 0, 0, 0, 2592, "800x600 is not offered"},
        {QStringLiteral("lean=5,,shadow"), 5, 0, 0, 0, 2592, "an empty item"},
        {QStringLiteral("zoom=2"), 0, 0, 0, 0, 2592, "zoom=2: not understood"},
        {QStringLiteral("every=1.5"), 0, 0, 0, 0, 2592, "whole seconds"},
        {QStringLiteral("play=") + dir.filePath(QStringLiteral("missing, too")), 0, 0, 0, 0, 2592, "no such picture"},
        {QStringLiteral("play=") + dir.filePath(QStringLiteral("empty")), 0, 0, 0, 0, 2592, "holds no JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const SimulatedCameraChoice choice =
            SimulatedCameraChoice::From({SimulatedCameraChoice::kSwitch + u'=' + c.value}, QString());
        EXPECT_TRUE(choice.enabled);
        EXPECT_TRUE(choice.error.contains(QString::fromUtf8(c.error))) << choice.error.toStdString();
        EXPECT_EQ(choice.error.isEmpty(), *c.error == 0);
        if (*c.error == 0) {
            EXPECT_TRUE(choice.error.isEmpty());
            EXPECT_DOUBLE_EQ(choice.look.leanPercent, c.lean);
            EXPECT_DOUBLE_EQ(choice.look.lampPercent, c.lamp);
            EXPECT_DOUBLE_EQ(choice.look.shadowPercent, c.shadow);
            EXPECT_DOUBLE_EQ(choice.look.curlPercent, c.curl);
            EXPECT_EQ(choice.width, c.width);
        } else {
            // The message opens with the name of its source, here the switch and in the last check
            // the variable, so the two can be told apart.
            EXPECT_TRUE(choice.error.startsWith(SimulatedCameraChoice::kSwitch));
        }
    }
    // The variable takes the same values; a path keeps its commas; every picks the pace.
    const QString picture = dir.filePath(QStringLiteral("a.jpg"));
    // A pace of 0 is accepted here, whereas every=1.5 fails above because only whole seconds
    // count.
    const SimulatedCameraChoice played = SimulatedCameraChoice::From(
        {}, QStringLiteral("every=0,play=") + picture);
    EXPECT_TRUE(played.enabled && played.error.isEmpty()) << played.error.toStdString();
    EXPECT_EQ(played.play, picture);
    EXPECT_EQ(played.secondsEach, 0);
    EXPECT_TRUE(SimulatedCameraChoice::From({}, QStringLiteral("lean=x"))
                    .error.startsWith(SimulatedCameraChoice::kVariable));
}

// The bare switch and the form with nothing after the equals sign count as not given. When the
// switch is repeated, the last one wins.
TEST(CameraRootChoiceTest, OnlyTheSwitchNamesAFolderOfItsOwn) {
    EXPECT_TRUE(CameraRootChoice::From({}).folder.isEmpty());
    EXPECT_TRUE(CameraRootChoice::From({QStringLiteral("--v4l2-root")}).folder.isEmpty());
    EXPECT_TRUE(CameraRootChoice::From({QStringLiteral("--v4l2-root=")}).folder.isEmpty());
    EXPECT_TRUE(CameraRootChoice::From({QStringLiteral("picture.jpg")}).folder.isEmpty());
    const CameraRootChoice choice =
        CameraRootChoice::From({QStringLiteral("--v4l2-root=/tmp/a"), QStringLiteral("--v4l2-root=/tmp/cam")});
    EXPECT_EQ(choice.folder, QStringLiteral("/tmp/cam"));
    EXPECT_EQ(choice.SysfsRoot(), QStringLiteral("/tmp/cam/sys"));
    EXPECT_EQ(choice.DeviceFolder(), QStringLiteral("/tmp/cam/dev"));
    // A relative folder becomes absolute, so a later change of the working directory does not move
    // it.
    EXPECT_TRUE(QDir::isAbsolutePath(CameraRootChoice::From({QStringLiteral("--v4l2-root=cam")}).folder));
}

// Being showable is a wider rule than being preferred: NV12 passes here, yet ChooseCaptureFormat
// turns it down at 2592 x 1944.
TEST(CaptureFormatTest, OnlyFramesWithoutAVideoDecoderAreShown) {
    for (const char* subtype : {"MJPG", "YUY2", "NV12"})
        EXPECT_TRUE(IsShowableSubtype(QLatin1String(subtype))) << subtype;
    for (const char* subtype : {"H264", "HEVC", "VP80", ""})
        EXPECT_FALSE(IsShowableSubtype(QLatin1String(subtype))) << subtype;
}

} // namespace
