/*
 * Checks how a frame size and rate are picked from what a camera offers, and how a chosen size is
 * kept for each kind of camera. LargestFirstFormats filters and sorts the formats, and that order
 * is what ChooseFirstAccepted walks while asking the device; the interval is settled separately by
 * NearestFrameDuration. The store tests work on a real ini file that a second QSettings also
 * writes, because both have to keep each other's entries.
 */
#include "capture/CaptureSizeRules.h"
#include "capture/CameraFrameSizeStore.h"
#include "capture/SimulatedCameraChoice.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

FrameIntervalOffer Discrete(std::vector<FrameInterval> intervals) {
    FrameIntervalOffer offer;
    offer.discrete = std::move(intervals);
    return offer;
}

// An interval is the time of one frame, so shortest stands for the highest rate and longest for
// the lowest.
FrameIntervalOffer Range(FrameInterval shortest, FrameInterval longest) {
    FrameIntervalOffer offer;
    offer.continuous = true;
    offer.shortest = shortest;
    offer.longest = longest;
    return offer;
}

// One interval of 1/5 s or less is enough. Fractions count by value: 333333/1666665 is exactly
// 1/5. For a range only the short end has to reach five, intervals with a zero in either part do
// not count, and an offer that describes nothing passes.
TEST(CaptureSizeRulesTest, FiveFramesASecondOrMoreCount) {
    struct Case {
        const char* name;
        FrameIntervalOffer offer;
        bool reaches;
    };
    const Case cases[] = {
        {"exactly five", Discrete({{1, 5}}), true},
        {"five in other units", Discrete({{333333, 1666665}}), true},
        {"four and two", Discrete({{1, 4}, {1, 2}}), false},
        {"a fast one among slow ones", Discrete({{1, 2}, {1, 30}}), true},
        {"broken intervals", Discrete({{0, 30}, {1, 0}}), false},
        {"range reaching five", Range({1, 5}, {1, 1}), true},
        {"range reaching thirty", Range({1, 30}, {1, 1}), true},
        {"range too slow", Range({1, 3}, {1, 1}), false},
        {"nothing described", FrameIntervalOffer{}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReachesFrameRate(c.offer, kMinimumLiveFrameRate), c.reaches) << c.name;
}

// Of eight formats five remain: H264 cannot be shown, YUY2 at 3840 x 2160 is too slow, and the
// second YUY2 640 x 480 is a repeat. At one size MJPG goes before YUY2, and 1920 x 1080 goes
// before 1080 x 1920 although both have 2073600 pixels.
TEST(CaptureSizeRulesTest, SizesOfferedLargestFirstEachOnceAtALiveRate) {
    const VideoFormat yuy480{QStringLiteral("YUY2"), 640, 480};
    const VideoFormat yuy1080{QStringLiteral("YUY2"), 1920, 1080};
    const VideoFormat mjpg1080{QStringLiteral("MJPG"), 1920, 1080};
    const VideoFormat mjpg2160{QStringLiteral("MJPG"), 3840, 2160};
    const VideoFormat yuy2160{QStringLiteral("YUY2"), 3840, 2160};
    const VideoFormat h264{QStringLiteral("H264"), 4096, 2160};
    const VideoFormat tall{QStringLiteral("MJPG"), 1080, 1920};
    const auto intervals = [](const VideoFormat& f) {
        // 4K raw 4:2:2 comes at 2 frames a second only, as over USB 2.
        return f == VideoFormat{QStringLiteral("YUY2"), 3840, 2160} ? Discrete({{1, 2}})
                                                                    : Discrete({{1, 30}, {1, 5}});
    };
    const std::vector<VideoFormat> formats = {yuy480, yuy1080,  h264,   yuy2160,
                                              tall,   mjpg1080, yuy480, mjpg2160};
    const std::vector<VideoFormat> expected = {mjpg2160, mjpg1080, yuy1080, tall, yuy480};
    EXPECT_EQ(LargestFirstFormats(formats, intervals), expected);
    EXPECT_EQ(OfferedFrameSizes(formats, intervals),
              (std::vector<QSize>{{3840, 2160}, {1920, 1080}, {1080, 1920}, {640, 480}}));
    EXPECT_TRUE(OfferedFrameSizes({h264, yuy2160}, intervals).empty());

    std::vector<VideoFormat> tried;
    const auto refuseJpeg = [&tried](const VideoFormat& f) {
        tried.push_back(f);
        return f.subtype != QLatin1String("MJPG");
    };
    // An invalid QSize means that no size was asked for, so the walk starts at the top: two MJPG
    // entries are refused and index 2 is taken.
    EXPECT_EQ(ChooseFirstAccepted(expected, QSize(), refuseJpeg), 2); // YUY2 1920 x 1080
    EXPECT_EQ(tried, (std::vector<VideoFormat>{mjpg2160, mjpg1080, yuy1080}));
    tried.clear();
    // The result is an index into the full list, not into the entries of the size asked for. A
    // size that is not in the list gives -1, with no other size in its place.
    EXPECT_EQ(ChooseFirstAccepted(expected, QSize(640, 480), refuseJpeg), 4);
    EXPECT_EQ(tried, std::vector<VideoFormat>{yuy480}); // only entries of the size asked for
    EXPECT_EQ(ChooseFirstAccepted(expected, QSize(800, 600), refuseJpeg), -1);
}

// Unlike MatchFrameDuration, this falls back to another interval when the asked one is not
// offered, but not to one longer than 1/5 s. A range holds the duration between its ends: 333333
// in 1/10 to 1/5 gives 1/10. For 20000000, two seconds, in 1/60 to 1/1 the limit of 1/5 applies
// before the end of the range does.
TEST(CaptureSizeRulesTest, TheAskedRateOrTheNearestLiveOne) {
    struct Case {
        const char* name;
        FrameIntervalOffer offer;
        long long duration;
        bool found;
        FrameInterval interval;
    };
    // For 666666, the interval 1/10 lies 333334 units away and 1/30 about 333333, so the faster is
    // expected, although as a rate 10 is nearer to 15 than 30 is.
    const Case cases[] = {
        {"offered", Discrete({{1, 30}, {1, 15}}), 666666, true, {1, 15}},
        {"slower only", Discrete({{1, 10}, {1, 5}}), 666666, true, {1, 10}},
        {"as near on both sides: the faster", Discrete({{1, 10}, {1, 30}}), 666666, true, {1, 30}},
        {"never below five", Discrete({{1, 2}, {1, 4}}), 666666, false, {}},
        {"asked below five", Discrete({{1, 30}, {1, 5}}), 5000000, true, {1, 5}},
        {"range holds it", Range({1, 60}, {1, 1}), 400000, true, {1, 25}},
        {"range slower", Range({1, 10}, {1, 5}), 333333, true, {1, 10}},
        {"range faster", Range({1, 60}, {1, 30}), 666666, true, {1, 30}},
        {"range faster, up to a second", Range({1, 60}, {1, 1}), 20000000, true, {1, 5}},
        {"range too slow", Range({1, 4}, {1, 1}), 666666, false, {}},
        {"nothing described", FrameIntervalOffer{}, 666666, true, {333333, 5000000}},
    };
    for (const Case& c : cases) {
        FrameInterval chosen;
        ASSERT_EQ(NearestFrameDuration(c.offer, c.duration, chosen), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(chosen.numerator, c.interval.numerator) << c.name;
            EXPECT_EQ(chosen.denominator, c.interval.denominator) << c.name;
        }
    }
}

// The key is the hardware id without port or serial, so cameras of one model share a size. An
// invalid QSize stands for automatic, both as the answer for an unknown camera and as the value
// that clears an entry.
TEST(CameraFrameSizeStoreTest, KeptPerKindOfCameraInTheProfileAcrossRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessel.ini"));
    const QString webcam = QStringLiteral("usb\\vid_046d&pid_0825");
    const QString visualiser = QStringLiteral("usb\\vid_1778&pid_0206");
    {
        // The program's own store is open on the same file for the whole run and written at exit.
        QSettings running(path, QSettings::IniFormat);
        // One foreign key is written before the store's own writes and one after them, which shows
        // that neither writer drops the other's entries.
        running.setValue(QStringLiteral("Recent/File1"), QStringLiteral("/tmp/a.jpg"));
        running.sync();
        const CCameraFrameSizeStore store(path);
        EXPECT_FALSE(store.Chosen(webcam).isValid());
        ASSERT_TRUE(store.Choose(webcam, QSize(1920, 1080)));
        ASSERT_TRUE(store.Choose(visualiser, QSize(3264, 2448)));
        EXPECT_EQ(store.Chosen(QStringLiteral("USB\\VID_046D&PID_0825")), QSize(1920, 1080));
        running.setValue(QStringLiteral("Recent/File2"), QStringLiteral("/tmp/b.jpg"));
        running.sync();
    }
    // The next run.
    const CCameraFrameSizeStore store(path);
    EXPECT_EQ(store.Chosen(webcam), QSize(1920, 1080));
    EXPECT_EQ(store.Chosen(visualiser), QSize(3264, 2448));
    EXPECT_EQ(
        QSettings(path, QSettings::IniFormat).value(QStringLiteral("Recent/File2")).toString(),
        QStringLiteral("/tmp/b.jpg"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw text is checked because QSettings would write a QSize in its own @Size form, while
    // the store keeps plain text in a group of its own.
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[CameraFrameSize]")) << text.constData();
    EXPECT_TRUE(text.contains("1920x1080")) << text.constData();

    ASSERT_TRUE(store.Choose(webcam, QSize())); // back to automatic
    EXPECT_FALSE(store.Chosen(webcam).isValid());
    EXPECT_EQ(store.Chosen(visualiser), QSize(3264, 2448));

    {
        // The slash in this key stands where the id has its backslash. The scope writes the value
        // before the store is asked again.
        QSettings edited(path, QSettings::IniFormat);
        edited.setValue(QStringLiteral("CameraFrameSize/usb/vid_046d&pid_0825"),
                        QStringLiteral("wide"));
    }
    EXPECT_FALSE(store.Chosen(webcam).isValid()); // unreadable: automatic
    EXPECT_FALSE(CCameraFrameSizeStore(QString()).Choose(webcam, QSize(640, 480)));
    EXPECT_FALSE(CCameraFrameSizeStore(QString()).Chosen(webcam).isValid());
}

// Parsing is strict: two positive numbers with a small x between them, and blanks only around the
// whole. The other rows give QSize(), which is -1 by -1 and reads as automatic.
TEST(CameraFrameSizeStoreTest, SizeTexts) {
    const std::pair<const char*, QSize> cases[] = {
        {"1920x1080", {1920, 1080}},
        {" 640x480 ", {640, 480}},
        {"0x480", {}},
        {"1920X1080", {}},
        {"1920x", {}},
        {"-640x480", {}},
        {"1920x1080x3", {}},
        {"", {}},
    };
    for (const auto& [text, size] : cases)
        EXPECT_EQ(CCameraFrameSizeStore::ParseSize(QString::fromLatin1(text)), size) << text;
    EXPECT_EQ(CCameraFrameSizeStore::SizeText({3264, 2448}), QStringLiteral("3264x2448"));
}

// A large X is accepted here, though ParseSize refuses it. 1024x768 is not on the list, so the
// camera stays enabled but keeps the default of 2592 x 1944.
TEST(SimulatedCameraChoiceTest, ASizeOfItsListMakesACameraBuiltAroundIt) {
    const std::pair<const char*, QSize> cases[] = {
        {"1920x1080", {1920, 1080}}, {"3264X2448", {3264, 2448}}, {"640x480", {640, 480}},
        {"1280x960", {1280, 960}},   {"2048x1536", {2048, 1536}}, {"1024x768", {2592, 1944}},
    };
    for (const auto& [value, size] : cases) {
        const SimulatedCameraChoice choice = SimulatedCameraChoice::From(
            {QStringLiteral("--simulated-camera=%1").arg(QLatin1String(value))}, QString());
        EXPECT_TRUE(choice.enabled) << value;
        EXPECT_EQ(QSize(choice.width, choice.height), size) << value;
    }
}

} // namespace
