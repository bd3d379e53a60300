/*
 * Plays scripted desk sessions on a clock the tests advance themselves and checks which pages the
 * capture code decides to photograph. A script says, for a given millisecond, which page lies on
 * the desk and whether a hand or a turn is in progress; the session or the simulated camera draws
 * that moment, and the frame is reduced and fed to the watcher. When the watcher asks for a
 * photograph, the test looks up the script at the same moment to learn what was really there. Time
 * must move forward in step for drawing, script and watcher, as they share no other link.
 */
#include "capture/AutoCaptureRunner.h"
#include "capture/AutoCaptureWatcher.h"
#include "capture/BookSpread.h"
#include "capture/SimulatedCamera.h"
#include "capture/SimulatedCameraChoice.h"
#include "capture/SimulatedSession.h"
#include "capture/SimulatedSessionScript.h"
#include "document/picture/PictureBuffer.h"

#include <QTemporaryDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

// Looks fall on multiples of this, so a change at 2000 ms is first seen by the look at 2100 ms.
constexpr int kLookMilliseconds = 150; // as often as the live view looks

// Copies a frame into the bottom-up, blue-first buffer that Reduce is given here. It reads three
// bytes a pixel in red, green, blue order, so a frame in another layout, such as a decoded JPEG,
// must be converted to RGB888 first.
WatchedFrame Watched(const QImage& image) {
    CPictureBuffer picture;
    EXPECT_TRUE(picture.Create(image.width(), image.height(), 24));
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* from = image.constScanLine(y);
        // The picture's rows run from the bottom: in a frame 240 rows high, image row 0 goes to
        // Row(239). Without the turn the picture would stand on its head.
        std::uint8_t* to = picture.Row(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    return WatchedFrame::Reduce(picture, 240);
}

// What one run photographed, judged by the script at the moment of each photograph and not by the
// pixels.
struct Outcome {
    std::map<int, int> photographsOfPage;
    std::vector<int> order;
    int ofEmptyDesk = 0;
    int withHandOrMoving = 0;
    std::int64_t longestDelay = 0; // from the page lying still to its photograph
};

// Plays the whole session through the watcher on a fake clock: no time passes for real.
Outcome Watch(CSimulatedSession& session, int stillMilliseconds) {
    CAutoCaptureWatcher watcher;
    watcher.SetStillMilliseconds(stillMilliseconds);
    Outcome outcome;
    std::int64_t stillFrom = 0;
    bool wasStill = false;
    unsigned seed = 1;
    SessionMoment last;
    // Looking goes on for 2 seconds past the script's end, where the last state holds, so a late
    // or surplus photograph is still counted.
    const std::int64_t end = session.Script().Length() + 2000;
    for (std::int64_t now = 0; now < end; now += kLookMilliseconds) {
        const SessionMoment moment = session.Script().At(now);
        // A negative turn means that no page is being turned; from 0.0 up it is.
        const bool still = !moment.HandInView() && moment.turn < 0.0;
        // The wait starts afresh when stillness begins, and also when the page differs from the
        // last look's although both looks were still: a swap can fall wholly between two looks. On
        // the first look wasStill is false, so the default value of last has no effect.
        if (still && (!wasStill || moment.page != last.page))
            stillFrom = now;
        wasStill = still;
        last = moment;
        if (!watcher.Feed(Watched(session.Draw(now, 320, 240, seed++)), now))
            continue;
        // Page 0 is the bare desk. Such a photograph is also entered in the order below, so it
        // spoils that comparison too.
        if (moment.page == 0)
            ++outcome.ofEmptyDesk;
        if (!still)
            ++outcome.withHandOrMoving;
        ++outcome.photographsOfPage[moment.page];
        outcome.order.push_back(moment.page);
        // Only the time beyond the required stillness counts. With stillness first seen at 1500
        // ms, 800 ms required and the photograph at 2400 ms, the delay is 100 ms.
        outcome.longestDelay = std::max(outcome.longestDelay, now - stillFrom - stillMilliseconds);
    }
    return outcome;
}

// Writes a script that lays down pages 1 to the given count, each brought by a hand and then left
// alone. The pauses are used in turn, so with five of them page 6 gets the first again; page
// leftLong, counted from 1, lies for 30 seconds instead. The list of pauses must not be empty,
// since its size is the divisor.
QString Stack(int pages, const std::vector<double>& pauses, int leftLong) {
    QString script;
    for (int i = 1; i <= pages; ++i) {
        const double pause = i == leftLong ? 30.0 : pauses[std::size_t(i - 1) % pauses.size()];
        script += QStringLiteral("hand in\nplace %1\nhand out\npause %2\n").arg(i).arg(pause);
    }
    // The last page is taken away and the desk stays bare for 3 seconds, which gives the watcher a
    // chance to photograph the empty desk wrongly.
    return script + QStringLiteral("hand in\nremove\nhand out\npause 3\n");
}

} // namespace

TEST(SimulatedSessionScript, ReadsStepsAndSaysWhatIsWrong) {
    QString error;
    const auto script = CSimulatedSessionScript::Parse(
        QStringLiteral("# two pages\nplace 1\npause 2\nhand in 0.5\nturn 2\nhand out\npause 0.5 # done\n"), error);
    ASSERT_TRUE(script) << error.toStdString();
    // Placing a page takes no time. A turn without a duration takes 1000 ms and a hand going out
    // 600 ms, so the steps end at 2000, 2500, 3500, 4100 and 4600 ms.
    EXPECT_EQ(script->Length(), 2000 + 500 + 1000 + 600 + 500);
    // The moments sit inside steps and on their edges: at 3000 ms, halfway through the turn, the
    // new page already counts; at 4100 ms the hand is just gone; long after the end the last state
    // remains.
    const struct {
        std::int64_t at;
        int page;
        bool hand;
        bool turning;
    } moments[] = {{0, 1, false, false}, {1999, 1, false, false}, {2250, 1, true, false},
                   {3000, 2, true, true}, {3600, 2, true, false}, {4100, 2, false, false}, {99999, 2, false, false}};
    for (const auto& m : moments) {
        SCOPED_TRACE(m.at);
        const SessionMoment moment = script->At(m.at);
        EXPECT_EQ(moment.page, m.page);
        EXPECT_EQ(moment.HandInView(), m.hand);
        EXPECT_EQ(moment.turn >= 0.0, m.turning);
    }
    // Missing, zero, negative, non-numeric and surplus arguments, an unknown step, and scripts
    // without any step must all be refused.
    for (const char* bad : {"place", "place 0", "pause", "pause -1", "pause x", "hand", "hand up", "turn 2 1 1",
                            "dance 3", "book 2", "", "# nothing"}) {
        SCOPED_TRACE(bad);
        // Cleared each time, so that a message left by the previous script cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(CSimulatedSessionScript::Parse(QString::fromLatin1(bad), error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(CSimulatedSessionScript::BuiltIn("letters10"));
    EXPECT_TRUE(CSimulatedSessionScript::BuiltIn("book12")->IsBook());
}

TEST(SimulatedSessionScript, IsChosenByTheSimulatedCamerasValue) {
    QTemporaryDir dir;
    // The name holds a comma and a space on purpose: commas also separate the settings in the
    // camera's value, yet the path must come through whole.
    QFile file(dir.filePath("three, pages.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("place 1\npause 1\nplace 2\n");
    file.close();
    const struct {
        QString value;
        QString session;
        bool ok;
    } cases[] = {
        {"lean=5,session=letters10", "letters10", true},
        {"session=" + file.fileName(), file.fileName(), true},
        {"session=nowhere.txt", "", false},
        {"session=", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const SimulatedCameraChoice choice = SimulatedCameraChoice::From({"--simulated-camera=" + c.value}, {});
        EXPECT_EQ(choice.error.isEmpty(), c.ok) << choice.error.toStdString();
        EXPECT_EQ(choice.session, c.session);
    }
}

TEST(SimulatedSession, EveryPageOfAScriptedSessionIsPhotographedOnceAndNothingElse) {
    // The still time has to fit within the shortest pause. The second stack rests for only 500 ms
    // at times, so it runs with 300 ms; 800 ms would outlast the pause and the page would be
    // missed.
    const struct {
        std::string name;
        QString script;
        int still;
        int pages;
    } cases[] = {
        {"20 letters, pauses 1 to 3 s, one left 30 s", Stack(20, {1.0, 1.5, 2.0, 3.0, 1.2}, 9), 800, 20},
        {"20 letters, pauses 0.5 to 3 s, a short still time", Stack(20, {0.5, 3.0, 0.7, 1.0, 2.0}, 14), 300, 20},
        {"book of 12 pages", CSimulatedSessionScript::Book(12), 800, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        auto script = CSimulatedSessionScript::Parse(c.script, error);
        ASSERT_TRUE(script) << error.toStdString();
        CSimulatedSession session(std::move(*script), SimulatedPageLook());
        const Outcome outcome = Watch(session, c.still);
        EXPECT_EQ(outcome.ofEmptyDesk, 0);
        EXPECT_EQ(outcome.withHandOrMoving, 0);
        std::vector<int> expected;
        for (int page = 1; page <= c.pages; ++page)
            expected.push_back(page);
        // One comparison catches a missed page, a page taken twice, such as the one left for 30
        // seconds, and a wrong order.
        EXPECT_EQ(outcome.order, expected);
        EXPECT_LT(outcome.longestDelay, 1000);
    }
}

TEST(SimulatedSession, TheCameraPlaysItOnItsClock) {
    auto now = std::chrono::steady_clock::time_point();
    SimulatedCameraSetup setup;
    setup.preferredWidth = 640;
    setup.preferredHeight = 480;
    setup.session = QStringLiteral("letters10");
    setup.clock = [&now] { return now; };
    CSimulatedCamera camera(setup);
    ASSERT_NE(camera.Session(), nullptr);
    ASSERT_TRUE(camera.TrySetFormat(VideoFormat{QStringLiteral("MJPG"), 640, 480}));
    // Sets the clock before asking for the frame, because the camera reads the time through its
    // hook. The milliseconds count from the clock's value when the camera was made.
    const auto frameAt = [&](int milliseconds) {
        now = std::chrono::steady_clock::time_point() + std::chrono::milliseconds(milliseconds);
        const auto jpeg = camera.NextJpegFrame();
        EXPECT_TRUE(jpeg && !jpeg->isEmpty());
        return QImage::fromData(*jpeg);
    };
    // At the start a hand reaches in over the empty desk; once it is gone the first letter lies there.
    const QImage start = frameAt(0);
    const QImage handIn = frameAt(400);
    const QImage letter = frameAt(1500);
    ASSERT_EQ(letter.size(), QSize(640, 480));
    const auto level = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); };
    EXPECT_LT(level(start, 320, 240), 90);  // the desk
    EXPECT_GT(level(letter, 100, 240), 150); // paper
    EXPECT_NE(handIn, start);
}

// Two pages of one book share their layout: the same margins, lines at the same heights,
// paragraphs of like length; they differ where paragraphs end and lines break. Seen as the
// live view sees them, the camera's full-size JPEG frames, the second is a new page all the
// same, and each stays one photograph however long it lies.
TEST(SimulatedSession, ABookPageLaidOutLikeTheOneBeforeIsANewPage) {
    auto now = std::chrono::steady_clock::time_point();
    SimulatedCameraSetup setup;
    setup.preferredWidth = 1280;
    setup.preferredHeight = 960;
    setup.session = QStringLiteral("book12");
    setup.clock = [&now] { return now; };
    CSimulatedCamera camera(setup);
    ASSERT_NE(camera.Session(), nullptr);
    ASSERT_TRUE(camera.TrySetFormat(VideoFormat{QStringLiteral("MJPG"), 1280, 960}));
    const CSimulatedSessionScript& script = camera.Session()->Script();
    CAutoCaptureWatcher watcher;
    std::vector<int> photographed;
    // Page 1 lies open, then, once the hand that turned it is gone, page 2; the turn itself is
    // left out, so only the likeness of the two pages can stand between page 2 and its photograph.
    const struct {
        // Both ranges are on the same 150 ms grid, 14 looks each. The watcher goes straight from
        // 1950 to 4050 ms and never sees a moving frame between them.
        std::int64_t from, to;
    } stills[] = {{0, 1950}, {4050, 6000}};
    for (const auto& still : stills)
        for (std::int64_t ms = still.from; ms <= still.to; ms += kLookMilliseconds) {
            // These guard the chosen ranges: if the book's timing changed, a hand or a turn in
            // view would set the pages apart and the test would no longer be about their likeness.
            ASSERT_FALSE(script.At(ms).HandInView());
            ASSERT_LT(script.At(ms).turn, 0.0);
            now = std::chrono::steady_clock::time_point() + std::chrono::milliseconds(ms);
            const auto jpeg = camera.NextJpegFrame();
            ASSERT_TRUE(jpeg && !jpeg->isEmpty());
            // Decoding a JPEG does not yield the three-byte layout that Watched reads, hence the
            // conversion.
            if (watcher.Feed(Watched(QImage::fromData(*jpeg).convertToFormat(QImage::Format_RGB888)), ms))
                photographed.push_back(script.At(ms).page);
        }
    EXPECT_EQ(photographed, (std::vector<int>{1, 2}));
}

TEST(SimulatedSession, AnOpenBookOfTwelveSpreadsGivesTwentyFourPagesInOrder) {
    auto script = CSimulatedSessionScript::BuiltIn("spreads12");
    ASSERT_TRUE(script);
    CSimulatedSession session(std::move(*script), SimulatedPageLook());
    CAutoCaptureWatcher watcher;
    std::vector<int> pages;
    unsigned seed = 1;
    for (std::int64_t now = 0; now < session.Script().Length() + 2000; now += kLookMilliseconds) {
        const QImage frame = session.Draw(now, 640, 480, seed++);
        if (!watcher.Feed(Watched(frame), now))
            continue;
        const SessionMoment moment = session.Script().At(now);
        EXPECT_FALSE(moment.HandInView());
        // The spread is cut at its gutter: the pages meet in the middle of the frame.
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(640, 480, 24));
        // Filled from the bottom up, as in Watched: frame row 0 becomes row 479.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                picture.SetPixelColor(x, 479 - y, frame.pixel(x, y));
        EXPECT_NEAR(BookSpread::FindGutter(picture), 320, 16);
        // The script numbers spreads, not pages: spread 3 stands for pages 5 and 6.
        pages.push_back(2 * moment.page - 1);
        pages.push_back(2 * moment.page);
    }
    std::vector<int> expected;
    for (int page = 1; page <= 24; ++page)
        expected.push_back(page);
    EXPECT_EQ(pages, expected);
}

TEST(SimulatedSession, TheRunnerLooksOffTheInterfaceThreadAndTakesThroughItsHook) {
    auto script = CSimulatedSessionScript::BuiltIn("letters10");
    ASSERT_TRUE(script);
    CSimulatedSession session(std::move(*script), SimulatedPageLook());
    std::int64_t now = 0;
    int photographs = 0;
    std::vector<int> pages;
    CAutoCaptureRunner::Hooks hooks;
    // The hooks read the test's own clock and session by reference, without a lock. The seed
    // follows from the time, so it differs from look to look.
    hooks.readFrame = [&] { return Watched(session.Draw(now, 320, 240, unsigned(now) + 1)); };
    hooks.takePhoto = [&] {
        ++photographs;
        pages.push_back(session.Script().At(now).page);
        return true;
    };
    hooks.clock = [&] { return now; };
    CAutoCaptureRunner runner(hooks);
    int confirmations = 0;
    // Connected without a receiver object, the lambda is called directly when the signal is
    // emitted, so no event loop is needed for the count.
    QObject::connect(&runner, &CAutoCaptureRunner::PhotoTaken, [&] { ++confirmations; });
    EXPECT_FALSE(runner.Look()); // off
    runner.SetOn(true);
    for (; now < session.Script().Length() + 2000; now += kLookMilliseconds) {
        ASSERT_TRUE(runner.Look());
        EXPECT_FALSE(runner.Look()) << "one look at a time";
        // The look must be finished before the loop advances the time, since the hooks use that
        // variable and the page list from the runner's side.
        runner.Wait();
    }
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Each photograph taken through the hook is announced once, no more and no less.
    EXPECT_EQ(confirmations, photographs);
    EXPECT_EQ(runner.Taken(), 10);
    EXPECT_EQ(runner.State(), CAutoCaptureWatcher::Waiting::ForNextPage); // the last letter stays
    runner.SetOn(false);
    EXPECT_FALSE(runner.Look());
}
