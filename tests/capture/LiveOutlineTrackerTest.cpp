// The live page outline without a window: which frames are searched, which results are shown,
// and where the outline lies in the pane.
#include "capture/LiveOutlineTracker.h"
#include "document/picture/PictureBuffer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A finder that holds its search until the test lets it go, and says where it ran.
struct HeldFinder {
    // Guards released and ranOn between the test's thread and the searching one. calls is atomic
    // instead, because tests read it without taking this lock.
    std::mutex lock;
    std::condition_variable wake;
    // Nothing sets this back to false, so after one Release each later search runs straight
    // through.
    bool released = false;
    std::atomic<int> calls{0};
    std::thread::id ranOn;
    PageGeom::PageCorners answer;

    // The returned callable keeps a pointer to this object, so the finder must outlive the
    // tracker. The tests declare the finder first, which makes the tracker go first at the end of
    // the scope.
    CLiveOutlineTracker::Finder Finder() {
        return [this](const PageGeom::GreyPlane& grey) {
            std::unique_lock guard(lock);
            ranOn = std::this_thread::get_id();
            // Counted before the wait, so calls tells how many searches were started, not how many
            // ended.
            ++calls;
            // The condition is tested before sleeping, so a Release that came earlier still
            // counts. Without it that wake-up would be lost and the search would hang.
            wake.wait(guard, [this] { return released; });
            PageGeom::PageCorners result = answer;
            // Corners in the reduced frame's pixels: the plane's own corners stand for a page.
            if (result.found && grey.width > 0) {
                // Set in by 10 columns and 20 rows: a 640 x 480 plane gives (10, 20), (630, 20),
                // (630, 460) and (10, 460).
                result.corner[0] = {10, 20};
                result.corner[1] = {double(grey.width) - 10, 20};
                result.corner[2] = {double(grey.width) - 10, double(grey.height) - 20};
                result.corner[3] = {10, double(grey.height) - 20};
            }
            return result;
        };
    }
    void Release() {
        std::lock_guard guard(lock);
        released = true;
        wake.notify_all();
    }
};

CPictureBuffer Frame(int width = 1280, int height = 960) {
    CPictureBuffer frame;
    frame.Create(width, height, 24);
    return frame;
}

// Runs the event loop while it waits, so that results posted to this thread can be delivered.
// After 20 seconds it gives up and returns the condition's last answer, so a stuck search fails
// the assertion instead of hanging.
bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A square of side 10 whose left edge is x, so a test can tell from the first corner which result
// is being shown.
PageGeom::PageCorners Found(double x) {
    PageGeom::PageCorners corners;
    corners.found = true;
    corners.corner[0] = {x, 1};
    corners.corner[1] = {x + 10, 1};
    corners.corner[2] = {x + 10, 11};
    corners.corner[3] = {x, 11};
    return corners;
}

} // namespace

// Because the finder is held, the search is certain to be still running during the offers at 300
// and 600, whatever the machine's speed.
TEST(LiveOutlineTracker, FramesOfferedWhileASearchRunsAreDroppedAndTheResultArrivesOnTheOwnersThread) {
    HeldFinder finder;
    finder.answer.found = true;
    CLiveOutlineTracker tracker(finder.Finder());
    std::thread::id notifiedOn;
    int changes = 0;
    tracker.SetChangedListener([&] {
        notifiedOn = std::this_thread::get_id();
        ++changes;
    });
    const CPictureBuffer frame = Frame();

    EXPECT_TRUE(tracker.WantsFrame(0));
    ASSERT_TRUE(tracker.OfferFrame(frame, 0));
    EXPECT_TRUE(tracker.Busy());
    // Asking is not offering: this refusal leaves the dropped count alone, which is why it is 2
    // after the two offers below.
    EXPECT_FALSE(tracker.WantsFrame(1000));
    EXPECT_FALSE(tracker.OfferFrame(frame, 300));
    EXPECT_FALSE(tracker.OfferFrame(frame, 600));
    EXPECT_EQ(tracker.DroppedFrames(), 2u);
    EXPECT_FALSE(tracker.Outline().visible);

    finder.Release();
    // Waits by way of the event loop, as a window would. The listener must have run by the time
    // Busy turns false, since the count of changes is checked right after.
    ASSERT_TRUE(WaitUntil([&] { return !tracker.Busy(); }));
    EXPECT_EQ(finder.calls.load(), 1);
    EXPECT_NE(finder.ranOn, std::this_thread::get_id());
    EXPECT_EQ(notifiedOn, std::this_thread::get_id());
    EXPECT_EQ(changes, 1);
    const LiveOutline& outline = tracker.Outline();
    ASSERT_TRUE(outline.visible);
    EXPECT_EQ(outline.frame, 1u);
    EXPECT_EQ(outline.frameSize, QSize(1280, 960));
    // Found on the small copy, given back in frame pixels.
    const double scale = 1280.0 / CLiveOutlineTracker::kReducedWidth;
    // The copy's width times scale is the full 1280, so its column width - 10 comes back as 1280 -
    // 10 * scale. Rows use the same factor because the copy keeps the frame's shape.
    ASSERT_EQ(outline.corners.size(), 4);
    EXPECT_DOUBLE_EQ(outline.corners[0].x(), 10 * scale);
    EXPECT_DOUBLE_EQ(outline.corners[0].y(), 20 * scale);
    EXPECT_DOUBLE_EQ(outline.corners[2].x(), 1280 - 10 * scale);
    EXPECT_DOUBLE_EQ(outline.corners[2].y(), 960 - 20 * scale);
}

// A frame whose seen top-left `share` of the width is white, the rest black.
static CPictureBuffer FrameLitTo(double share, int width = 640, int height = 480) {
    // The share is cut to whole columns: 0.5 of 640 lights columns 0 to 319, and 0.51 gives 326.4,
    // so columns 0 to 325.
    CPictureBuffer frame = Frame(width, height);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < int(share * width); ++x)
            frame.SetPixelColor(x, row, qRgb(255, 255, 255));
    return frame;
}

TEST(LiveOutlineTracker, LooksAtMostFourTimesASecond) {
    HeldFinder finder;
    finder.Release();
    CLiveOutlineTracker tracker(finder.Finder());
    // The same frame is offered twice here. Without this switch the second offer would be turned
    // away as unchanged and the test would say nothing about time.
    tracker.SetSearchUnchanged(true);
    const CPictureBuffer frame = Frame(640, 480);
    ASSERT_TRUE(tracker.OfferFrame(frame, 1000));
    tracker.Wait();
    EXPECT_FALSE(tracker.WantsFrame(1100));
    EXPECT_FALSE(tracker.OfferFrame(frame, 1100));
    EXPECT_EQ(tracker.DroppedFrames(), 0u); // too early is not dropped while busy
    // The interval runs from the time passed with the last accepted offer, and its end is
    // included. The finder does hardly any work, so the shortest interval applies.
    EXPECT_TRUE(tracker.OfferFrame(frame, 1000 + CLiveOutlineTracker::kIntervalMs));
    tracker.Wait();
    EXPECT_EQ(finder.calls.load(), 2);
}

TEST(LiveOutlineTracker, APictureUnchangedSinceTheLastSearchKeepsItsOutlineWithoutASearch) {
    HeldFinder finder;
    finder.answer.found = true;
    finder.Release();
    CLiveOutlineTracker tracker(finder.Finder());
    ASSERT_TRUE(tracker.OfferFrame(FrameLitTo(0.5), 0));
    tracker.Wait();
    ASSERT_TRUE(tracker.Outline().visible);
    // The same picture, and one with a few pixels changed (noise): looked at, not searched.
    EXPECT_FALSE(tracker.OfferFrame(FrameLitTo(0.5), 300));
    CPictureBuffer speckled = FrameLitTo(0.5);
    // Lights columns 400 to 599 of a single dark row, 200 of 307200 pixels or under 0.07 percent.
    // The step to 0.51 further down changes 6 x 480 = 2880 pixels, nearly one percent, and that is
    // enough for a search.
    for (int i = 0; i < 200; ++i)
        speckled.SetPixelColor(400 + i, 100, qRgb(255, 255, 255));
    EXPECT_FALSE(tracker.OfferFrame(speckled, 600));
    EXPECT_EQ(tracker.UnchangedFrames(), 2u);
    EXPECT_EQ(finder.calls.load(), 1);
    EXPECT_TRUE(tracker.Outline().visible);
    EXPECT_EQ(tracker.Outline().frame, 1u);
    // The page moved by a few pixels of the copy: searched again.
    EXPECT_TRUE(tracker.OfferFrame(FrameLitTo(0.51), 900));
    tracker.Wait();
    EXPECT_EQ(finder.calls.load(), 2);
    // The offers at 0, 300, 600 and 900 are numbered 1 to 4. An unchanged frame uses up a number
    // although no search follows, so the second search belongs to frame 4.
    EXPECT_EQ(tracker.Outline().frame, 4u);
    // After a reset even the same picture is searched.
    tracker.Reset();
    EXPECT_TRUE(tracker.OfferFrame(FrameLitTo(0.51), 1200));
    tracker.Wait();
    EXPECT_EQ(finder.calls.load(), 3);
}

// The interval is a hundred times the processor time of the last search, which keeps searching
// near one percent of a core: 4 gives 400 and 15 gives 1500. The result is held between the
// shortest and the longest interval, so 2, which would give 200, gets the shortest.
TEST(LiveOutlineTracker, SearchesAreSpacedToASmallShareOfOneCore) {
    const std::pair<double, int> cases[] = {
        {0.0, CLiveOutlineTracker::kIntervalMs},
        {2.0, CLiveOutlineTracker::kIntervalMs},
        {4.0, 400},
        {15.0, 1500},
        {1e6, CLiveOutlineTracker::kLongestIntervalMs},
    };
    for (const auto& [cpu, interval] : cases)
        EXPECT_EQ(CLiveOutlineTracker::IntervalAfter(cpu), interval) << cpu;
    // A NaN compares false with everything, so it needs an answer of its own instead of relying on
    // the limits.
    EXPECT_EQ(CLiveOutlineTracker::IntervalAfter(std::nan("")), CLiveOutlineTracker::kIntervalMs);
}

// Results are handed in directly through Accept, so their order is fixed by the test and the
// finder is never run.
TEST(LiveOutlineTracker, OnlyNewerResultsReplaceTheOutlineAndANotFoundPageHidesIt) {
    CLiveOutlineTracker tracker([](const PageGeom::GreyPlane&) { return PageGeom::PageCorners{}; });
    const QSize size(640, 480);
    tracker.Accept(5, size, Found(100), 1.0, 1.0);
    ASSERT_TRUE(tracker.Outline().visible);
    tracker.Accept(3, size, Found(300), 1.0, 1.0); // an older frame's search ended late
    // An equal number is refused as well: a result must be strictly newer than the one shown.
    tracker.Accept(5, size, Found(300), 1.0, 1.0);
    EXPECT_EQ(tracker.Outline().frame, 5u);
    EXPECT_EQ(tracker.Outline().corners[0], QPointF(100, 1));
    tracker.Accept(6, size, Found(200), 1.0, 1.0);
    EXPECT_EQ(tracker.Outline().corners[0], QPointF(200, 1));
    tracker.Accept(7, size, PageGeom::PageCorners{}, 1.0, 1.0);
    EXPECT_FALSE(tracker.Outline().visible);
    EXPECT_TRUE(tracker.Outline().corners.isEmpty());
}

// The search is held across the reset or switch-off and released only afterwards, so its result, a
// found page, surely arrives too late to count.
TEST(LiveOutlineTracker, ASearchStartedBeforeAResetOrASwitchOffIsNeverShown) {
    for (const bool switchOff : {false, true}) {
        HeldFinder finder;
        finder.answer.found = true;
        CLiveOutlineTracker tracker(finder.Finder());
        const CPictureBuffer frame = Frame();
        ASSERT_TRUE(tracker.OfferFrame(frame, 0));
        if (switchOff)
            tracker.SetEnabled(false);
        else
            tracker.Reset();
        finder.Release();
        tracker.Wait();
        EXPECT_FALSE(tracker.Outline().visible) << switchOff;
        // Time 10 is well within the interval after the offer at 0, so a reset must also forget
        // when the last search took place.
        EXPECT_EQ(tracker.WantsFrame(10), !switchOff) << switchOff;
        EXPECT_EQ(tracker.OfferFrame(frame, 10), !switchOff) << switchOff;
        tracker.Wait();
        EXPECT_EQ(tracker.Outline().visible, !switchOff) << switchOff;
    }
}

TEST(LiveOutlineTracker, SwitchingOffHidesTheOutlineShown) {
    CLiveOutlineTracker tracker;
    int changes = 0;
    tracker.SetChangedListener([&] { ++changes; });
    tracker.Accept(1, QSize(640, 480), Found(10), 1.0, 1.0);
    ASSERT_TRUE(tracker.Outline().visible);
    tracker.SetEnabled(false);
    EXPECT_FALSE(tracker.Outline().visible);
    // One change for the outline appearing and one for its being hidden.
    EXPECT_EQ(changes, 2);
    tracker.Accept(2, QSize(640, 480), Found(10), 1.0, 1.0);
    EXPECT_FALSE(tracker.Outline().visible);
}

// A point goes to point * drawn / frame + origin - scroll. In the first case (1024, 384) * 800 /
// 2048 is (400, 150), and the origin moves it to (500, 150).
TEST(LiveOutlineTracker, TheOutlineFollowsFitZoomAndScroll) {
    struct Case {
        const char* name;
        QSize drawn;
        QPoint origin;
        QPoint scroll;
        QPointF expected; // where frame point (1024, 384) of a 2048 x 1536 frame lies
    };
    const Case cases[] = {
        {"fitted in a wider pane", QSize(800, 600), QPoint(100, 0), QPoint(0, 0), QPointF(500, 150)},
        {"fitted in a taller pane", QSize(640, 480), QPoint(0, 60), QPoint(0, 0), QPointF(320, 180)},
        {"zoomed and scrolled", QSize(1600, 1200), QPoint(0, 0), QPoint(300, 200), QPointF(500, 100)},
        {"actual size", QSize(2048, 1536), QPoint(0, 0), QPoint(1000, 0), QPointF(24, 384)},
    };
    const QPolygonF corners{QPointF(0, 0), QPointF(1024, 384)};
    for (const Case& c : cases) {
        const QPolygonF view = CLiveOutlineTracker::ToView(corners, QSize(2048, 1536), c.drawn, c.origin, c.scroll);
        ASSERT_EQ(view.size(), 2) << c.name;
        EXPECT_EQ(view[0], QPointF(c.origin - c.scroll)) << c.name;
        EXPECT_DOUBLE_EQ(view[1].x(), c.expected.x()) << c.name;
        EXPECT_DOUBLE_EQ(view[1].y(), c.expected.y()) << c.name;
    }
    // A frame without a size gives no scale to divide by, so the answer is an empty polygon.
    EXPECT_TRUE(CLiveOutlineTracker::ToView(corners, QSize(), QSize(800, 600), {}, {}).isEmpty());
}

TEST(LiveOutlineTracker, TheReducedFrameIsGreyAsSeenAndNarrow) {
    // Bottom-up rows: the picture's seen top-left quarter white, the rest black.
    CPictureBuffer frame = Frame(2048, 1536);
    for (int row = 768; row < 1536; ++row)
        for (int x = 0; x < 1024; ++x)
            frame.SetPixelColor(x, row, qRgb(255, 255, 255));
    const ReducedFrame reduced = CLiveOutlineTracker::Reduce(frame, 640);
    ASSERT_EQ(reduced.width, 640);
    ASSERT_EQ(reduced.height, 480);
    EXPECT_EQ(reduced.frameSize, QSize(2048, 1536));
    const PageGeom::GreyPlane plane = reduced.Plane();
    // The plane counts rows from the bottom: seen row 0 is plane row 479.
    EXPECT_EQ(plane.At(10, 470), 255);
    // Column 330 stands for about frame column 1056, just right of the white quarter's edge at
    // 1024.
    EXPECT_EQ(plane.At(330, 470), 0);
    EXPECT_EQ(plane.At(10, 10), 0);
    // A frame narrower than the copy stays as it is; other depths are not read.
    EXPECT_EQ(CLiveOutlineTracker::Reduce(Frame(320, 240), 640).width, 320);
    CPictureBuffer grey;
    grey.Create(64, 48, 8);
    EXPECT_TRUE(CLiveOutlineTracker::Reduce(grey, 640).levels.empty());
}
