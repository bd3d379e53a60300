/*
 * Drives the auto-capture watcher with drawn grey frames instead of a camera and checks when it
 * asks for a photograph. Draw turns a Scene into a frame with repeatable noise; Play walks a list
 * of steps, feeds one frame for each 150 ms of pretended time and records the page and delay of
 * each photograph. Time is passed in with the frame, so seconds of desk activity run without
 * waiting. Further tests cover bad or page-filling frames, the reduction of a colour picture to a
 * small grey one, and the reading and writing of the settings.
 */
#include "capture/AutoCaptureWatcher.h"
#include "config/AutoCaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/picture/PictureBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 180;
constexpr int kStepMilliseconds = 150; // how often the live picture is looked at

// A desk seen from above, drawn straight into the watcher's small grey frame: a dark desk,
// optionally a light page with lines of "print" that differ from page to page, a hand (a
// mid-grey blob) and motion blur (the page smeared sideways).
struct Scene {
    int page = 0;       // 0: empty desk; otherwise which page lies there
    int handX = -1;     // the hand's centre column; -1: no hand
    int blur = 0;       // columns the page is smeared over
    int shiftX = 0;     // where the page lies, relative to its usual place
    int turnedGutter = 0; // a turned book page: its curl shades the left edge
};

// The same scene and seed give the same frame. Noise moves a pixel by up to 3 grey levels either
// way, so two frames of one still scene can differ by up to 6 at a pixel.
WatchedFrame Draw(const Scene& scene, unsigned noiseSeed) {
    WatchedFrame frame;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.grey.assign(std::size_t(kWidth) * kHeight, 40);
    std::mt19937 noise(noiseSeed);
    std::uniform_int_distribution<int> jitter(-3, 3);
    const int x0 = 40 + scene.shiftX, x1 = 200 + scene.shiftX, y0 = 15, y1 = 165;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int v = 40;
            if (scene.page > 0) {
                // The page smeared over `blur` columns: the mean of the sharp picture there.
                int sum = 0;
                // With blur 0 this is one sample, the sharp picture itself; with blur 6 it is the
                // mean of columns x-6 to x, which softens the print and smears the page to the
                // right.
                const int n = scene.blur + 1;
                for (int d = 0; d < n; ++d) {
                    const int sx = x - d;
                    int s = 40;
                    if (sx >= x0 && sx <= x1 && y >= y0 && y <= y1) {
                        s = 225;
                        // Lines of print: every page has its own line lengths and gaps.
                        const int line = (y - y0 - 10) / 7;
                        const bool inLine = y > y0 + 10 && y < y1 - 10 && (y - y0 - 10) % 7 < 3;
                        const std::uint32_t h = std::uint32_t(scene.page) * 2654435761u ^ std::uint32_t(line) * 40503u;
                        const int length = int(h % 120u);
                        const bool gap = (h >> 8) % 5u == 0u;
                        if (inLine && !gap && sx > x0 + 10 && sx < x0 + 10 + length)
                            s = 90;
                        if (scene.turnedGutter && sx < x0 + 12)
                            s -= 60;
                    }
                    sum += s;
                }
                v = sum / n;
            }
            if (scene.handX >= 0) {
                const int dx = x - scene.handX, dy = y - 150;
                if (dx * dx + dy * dy < 30 * 30 || (std::abs(dx) < 18 && y > 150))
                    v = 120;
            }
            frame.grey[std::size_t(y) * kWidth + std::size_t(x)] = std::uint8_t(std::clamp(v + jitter(noise), 0, 255));
        }
    return frame;
}

// A step of a scripted sequence: what the desk shows for how long.
struct Step {
    enum Kind { Empty, Page, HandPasses, Blurred } kind;
    int page = 0;
    int milliseconds = 0;
};

struct PlayResult {
    std::vector<int> photographedPages; // the page in view at each photograph
    std::vector<int> delays;            // from the start of stillness to the photograph, ms
};

// The clock runs on across steps, and a step is rounded up to whole frames: 1000 ms yields seven
// frames and moves the clock by 1050 ms. The noise seed changes with each frame, so the watcher
// has to accept noisy frames of a still scene as still.
PlayResult Play(const std::vector<Step>& steps, int sensitivity = 2, int stillMilliseconds = 800) {
    CAutoCaptureWatcher watcher;
    watcher.SetSensitivity(sensitivity);
    watcher.SetStillMilliseconds(stillMilliseconds);
    PlayResult run;
    std::int64_t now = 0;
    unsigned seed = 1;
    int lastPage = -1;
    std::int64_t stillFrom = 0;
    for (const Step& step : steps) {
        for (int t = 0; t < step.milliseconds; t += kStepMilliseconds, now += kStepMilliseconds) {
            Scene scene;
            bool moving = false;
            switch (step.kind) {
            case Step::Empty:
                break;
            case Step::Page:
                scene.page = step.page;
                break;
            case Step::HandPasses:
                // The hand sweeps across the page and back out.
                scene.page = step.page;
                // In a step of 1500 ms the centre moves 32 columns a frame, from -40 to 248. Draw
                // shows no hand at a negative centre, so the first two of these frames show the
                // page alone though they count as moving.
                scene.handX = -40 + (t * 320) / std::max(1, step.milliseconds);
                moving = true;
                break;
            case Step::Blurred:
                scene.page = step.page;
                scene.blur = 6;
                // Neighbouring frames lie 8 columns apart, so the page does not rest during this
                // step.
                scene.shiftX = (t / kStepMilliseconds) % 2 ? 4 : -4;
                moving = true;
                break;
            }
            // Stillness is counted from the frame after a change, as the first frame of a new
            // picture still differs from the one before. A page first shown at 1050 ms gives
            // stillFrom 1200, so a photograph at 1950 is recorded as a delay of 750.
            if (moving || scene.page != lastPage)
                stillFrom = now + kStepMilliseconds;
            // -1 matches no page, so the first still frame after movement starts the count anew
            // even when the same page is back.
            lastPage = moving ? -1 : scene.page;
            if (watcher.Feed(Draw(scene, seed++), now)) {
                EXPECT_FALSE(moving) << "photographed at " << now << " ms while the picture moved";
                run.photographedPages.push_back(scene.page);
                run.delays.push_back(int(now - stillFrom));
            }
        }
    }
    return run;
}

} // namespace

TEST(AutoCaptureWatcher, PhotographsEachNewStillPageOnce) {
    using S = Step;
    // A page shown for 600 ms gives four frames spanning 450 ms, short of the 800 ms of stillness.
    // A page already photographed is not taken again after a hand or an empty desk, which is why
    // page 4, laid twice, is expected once.
    const struct Case {
        std::string name;
        std::vector<Step> steps;
        std::vector<int> pages;
    } cases[] = {
        {"empty desk", {{S::Empty, 0, 5000}}, {}},
        {"page placed", {{S::Empty, 0, 1000}, {S::Page, 1, 2000}}, {1}},
        {"page left 30 s", {{S::Page, 1, 30000}}, {1}},
        {"too short to be still", {{S::Page, 1, 600}, {S::Empty, 0, 1000}}, {}},
        {"hand passes over the same page",
         {{S::Page, 1, 2000}, {S::HandPasses, 1, 1500}, {S::Page, 1, 3000}}, {1}},
        {"hand brings the next page",
         {{S::Page, 1, 2000}, {S::HandPasses, 1, 1200}, {S::Page, 2, 2000}, {S::HandPasses, 2, 900},
          {S::Page, 3, 1500}},
         {1, 2, 3}},
        {"desk emptied between pages", {{S::Page, 1, 1500}, {S::Empty, 0, 1500}, {S::Page, 2, 1500}}, {1, 2}},
        {"the same page laid again", {{S::Page, 4, 1500}, {S::Empty, 0, 1500}, {S::Page, 4, 1500}}, {4}},
        {"blurred while settling", {{S::Blurred, 1, 3000}, {S::Page, 1, 1200}}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayResult run = Play(c.steps);
        EXPECT_EQ(run.photographedPages, c.pages);
        for (int delay : run.delays) {
            // Delays are multiples of 150 ms, so the bounds of 650 and 1150 let through 750, 900
            // and 1050.
            EXPECT_GE(delay, 800 - kStepMilliseconds);
            EXPECT_LT(delay, 1000 + kStepMilliseconds);
        }
    }
}

TEST(AutoCaptureWatcher, SaysWhatItWaitsFor) {
    CAutoCaptureWatcher watcher;
    std::int64_t now = 0;
    const auto feed = [&](const Scene& scene) {
        const bool taken = watcher.Feed(Draw(scene, unsigned(now) + 7), now);
        now += kStepMilliseconds;
        return taken;
    };
    feed(Scene{});
    EXPECT_EQ(watcher.State(), CAutoCaptureWatcher::Waiting::ForPage);
    Scene page;
    page.page = 5;
    feed(page);
    EXPECT_EQ(watcher.State(), CAutoCaptureWatcher::Waiting::ForStillness);
    int photographs = 0;
    // With the frame fed above, the page is in view for 1500 ms; the frames after the photograph
    // must not add a second one.
    for (int i = 0; i < 10; ++i)
        photographs += feed(page) ? 1 : 0;
    EXPECT_EQ(photographs, 1);
    EXPECT_EQ(watcher.State(), CAutoCaptureWatcher::Waiting::ForNextPage);
    EXPECT_EQ(watcher.Taken(), 1);
    watcher.Reset();
    EXPECT_EQ(watcher.Taken(), 0);
    EXPECT_EQ(watcher.State(), CAutoCaptureWatcher::Waiting::ForPage);
}

TEST(AutoCaptureWatcher, TellsAPageFromABareDeskOrABareLightSurface) {
    EXPECT_FALSE(CAutoCaptureWatcher::LookAtPage(Draw(Scene{}, 1)).present);
    Scene page;
    page.page = 2;
    EXPECT_TRUE(CAutoCaptureWatcher::LookAtPage(Draw(page, 1)).present);
    WatchedFrame white;
    white.width = kWidth;
    white.height = kHeight;
    white.grey.assign(std::size_t(kWidth) * kHeight, 230);
    EXPECT_FALSE(CAutoCaptureWatcher::LookAtPage(white).present);
    EXPECT_FALSE(CAutoCaptureWatcher::LookAtPage(WatchedFrame()).present);
}

TEST(AutoCaptureWatcher, BadFramesAreNeverPhotographedAndAPageLargerThanTheViewIsOnce) {
    const auto frameOf = [](const std::function<int(int x, int y)>& level) {
        WatchedFrame frame;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.grey.resize(std::size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame.grey[std::size_t(y) * kWidth + std::size_t(x)] = std::uint8_t(std::clamp(level(x, y), 0, 255));
        return frame;
    };
    // Lines of print: every eighth row darker over most of the width.
    const auto printed = [](int x, int y, int paper) { return (y % 8 < 2 && x % 40 > 4) ? paper - 120 : paper; };
    // These levels carry no noise. `printed` darkens two rows in eight by 120, except in the first
    // five columns of each forty, so paper at 255 still has print at 135; that contrast sets the
    // last case apart from the plain white one.
    const struct {
        const char* name;
        std::function<int(int, int)> level;
        int photographs;
    } cases[] = {
        {"black (lens covered, lamp off)", [](int, int) { return 0; }, 0},
        {"very dark desk with a faint page", [](int x, int y) { return x > 40 && x < 200 && y > 15 && y < 165 ? 22 : 12; }, 0},
        {"white (overexposed)", [](int, int) { return 255; }, 0},
        {"overexposed page on an overexposed desk",
         [](int x, int y) { return x > 40 && x < 200 && y > 15 && y < 165 ? 255 : 250; }, 0},
        {"a printed page larger than the view", [&](int x, int y) { return printed(x, y, 215); }, 1},
        {"an overexposed printed page larger than the view", [&](int x, int y) { return printed(x, y, 255); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CAutoCaptureWatcher watcher;
        const WatchedFrame frame = frameOf(c.level);
        int photographs = 0;
        // The identical frame is fed 34 times over nearly 5 s, so stillness is given in each case
        // and the content decides.
        for (std::int64_t now = 0; now < 5000; now += kStepMilliseconds)
            photographs += watcher.Feed(frame, now) ? 1 : 0;
        EXPECT_EQ(photographs, c.photographs);
    }
    // Frames of another size, or none at all, in the middle of a session are let go.
    CAutoCaptureWatcher watcher;
    WatchedFrame odd;
    odd.width = 3;
    odd.height = 1;
    odd.grey = {255, 0, 255};
    // An empty frame comes first and then the two kinds alternate, so neighbouring frames differ
    // in size.
    for (std::int64_t now = 0; now < 3000; now += kStepMilliseconds)
        EXPECT_FALSE(watcher.Feed((now / kStepMilliseconds) % 2 ? odd : WatchedFrame(), now));
}

TEST(AutoCaptureWatcher, ReducesABottomUpColourFrameToTopDownGrey) {
    CPictureBuffer frame;
    ASSERT_TRUE(frame.Create(480, 360, 24));
    // The top quarter as seen (the last stored rows) white, the rest black.
    for (int row = 0; row < 360; ++row) {
        std::uint8_t* bits = frame.Bits() + std::size_t(row) * std::size_t(frame.EffWidth());
        // Rows 270 to 359 are the last 90 stored, which a bottom-up picture shows at the top.
        // After halving to 240 by 180 they fill rows 0 to 44, so row 10 is white and row 100
        // black.
        std::fill(bits, bits + 480 * 3, row >= 270 ? 255 : 0);
    }
    const WatchedFrame small = WatchedFrame::Reduce(frame, 240);
    ASSERT_EQ(small.width, 240);
    ASSERT_EQ(small.height, 180);
    EXPECT_EQ(small.At(10, 10), 255);
    EXPECT_EQ(small.At(10, 100), 0);
    EXPECT_TRUE(WatchedFrame::Reduce(CPictureBuffer(), 240).IsEmpty());
}

TEST(AutoCaptureSettings, ReadsDefaultsAndBoundsAndWritesBack) {
    CConfigFile config;
    EXPECT_EQ(AutoCaptureSettings::Read(config), AutoCaptureSettings());
    // Numbers out of range are brought to the nearest bound, such as a spread of -1 to 0 and 5 to
    // 2, while a still time that is no number gives the default. Of the sound texts here "0" turns
    // it off; "7" and "no" leave it on.
    const struct {
        const char* still;
        const char* sensitivity;
        const char* sound;
        const char* spread;
        int stillMs;
        int level;
        bool on;
        int split;
    } cases[] = {
        {"1500", "3", "0", "2", 1500, 3, false, 2},
        {"50", "0", "1", "-1", AutoCaptureSettings::kStillMin, 1, true, 0},
        {"999999", "9", "7", "5", AutoCaptureSettings::kStillMax, 3, true, 2},
        {"x", "", "no", "", AutoCaptureSettings::kStillDefault, AutoCaptureSettings::kSensitivityDefault, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.still);
        // One config serves all cases, so each sets all four keys and leaves nothing over from the
        // case before.
        config.SetString(QStringLiteral("TAKE_PHOTOS_SET"), AutoCaptureSettings::kStillTimeKey, QString::fromLatin1(c.still));
        config.SetString(QStringLiteral("TAKE_PHOTOS_SET"), AutoCaptureSettings::kSensitivityKey,
                         QString::fromLatin1(c.sensitivity));
        config.SetString(QStringLiteral("TAKE_PHOTOS_SET"), AutoCaptureSettings::kSoundKey, QString::fromLatin1(c.sound));
        config.SetString(QStringLiteral("TAKE_PHOTOS_SET"), AutoCaptureSettings::kBookSpreadKey,
                         QString::fromLatin1(c.spread));
        const AutoCaptureSettings read = AutoCaptureSettings::Read(config);
        EXPECT_EQ(read.stillMilliseconds, c.stillMs);
        EXPECT_EQ(read.sensitivity, c.level);
        EXPECT_EQ(read.sound, c.on);
        EXPECT_EQ(read.bookSpread, c.split);
    }
    // The last case left sound on and the spread at 0, so a Write that skipped either one would be
    // caught here.
    AutoCaptureSettings chosen;
    chosen.stillMilliseconds = 1200;
    chosen.sensitivity = 1;
    chosen.sound = false;
    chosen.bookSpread = 1;
    chosen.Write(config);
    EXPECT_EQ(AutoCaptureSettings::Read(config), chosen);
}
