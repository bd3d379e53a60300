// The arithmetic of the picture view's tools: coordinate rules, the rectangle tracker, the
// lasso and its outline, the cut-out, the wheel zoom and the scaling of the visible part.
#include "document/picture/PictureBuffer.h"
#include "views/LassoCutOut.h"
#include "views/LassoRecorder.h"
#include "views/MarchingAnts.h"
#include "views/RectTracker.h"
#include "views/ViewGeometry.h"
#include "views/VisiblePictureScaler.h"
#include "views/WheelZoom.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both factors are odd, so red differs for each of the first 256 columns and green for each of the
// first 256 rows. In the small pictures here a colour therefore names one pixel, and a copy that
// is off by one shows up.
QRgb Pattern(int x, int y) {
    return qRgb((x * 7) & 0xFF, (y * 13) & 0xFF, (x + y) & 0xFF);
}

// Rows are filled through height - 1 - y because the buffer counts them from the bottom while
// Pattern counts from the top. Below 24 bits the pixel holds a palette index, and the modulo keeps
// it within range: 0 to 15 at 4 bits, a chequerboard of 0 and 1 at 1 bit.
CPictureBuffer MakePicture(int width, int height, int bpp = 24) {
    CPictureBuffer picture;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one.
    EXPECT_TRUE(picture.Create(width, height, bpp));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (bpp == 24)
                picture.SetPixelColor(x, height - 1 - y, Pattern(x, y));
            else
                picture.SetPixelIndex(x, height - 1 - y,
                                      static_cast<std::uint8_t>((x + 3 * y) % (1 << bpp)));
        }
    return picture;
}

// Colour of picture pixel (x, y) counted from the top.
QRgb At(const CPictureBuffer& picture, int x, int y) {
    // The same flip that MakePicture writes with. The two must change together, or tests would
    // compare mirrored rows.
    return picture.PixelColor(x, picture.Height() - 1 - y);
}

// The scroll offset is added before dividing by the zoom: client 10 with scroll 5 at zoom 0.5 is
// image 30. The negative case tells truncation from rounding down, which would turn -0.5 into -1.
TEST(ViewGeometryTest, ConversionsTruncateTowardZero) {
    struct Case {
        QPoint client, scroll;
        float zoom;
        QPoint image;
    } cases[] = {
        {{0, 0}, {0, 0}, 1.0f, {0, 0}},     {{10, 20}, {5, 7}, 1.0f, {15, 27}},
        {{10, 20}, {5, 7}, 0.5f, {30, 54}}, {{9, 9}, {0, 0}, 1.25f, {7, 7}}, // 7.2 -> 7
        {{11, 0}, {0, 0}, 3.0f, {3, 0}},                                     // 3.67 -> 3
        {{-3, -1}, {0, 0}, 2.0f, {-1, 0}}, // -1.5 -> -1, -0.5 -> 0 (toward zero)
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewGeometry::ClientToImage(c.client, c.scroll, c.zoom), c.image)
            << c.client.x() << "," << c.zoom;
    // Truncating both ways loses the round trip: client 9 became image 7 above, and image 7 comes
    // back as client 8.
    EXPECT_EQ(ViewGeometry::ImageToClient({7, 7}, {0, 0}, 1.25f), QPoint(8, 8)); // 8.75 -> 8
    EXPECT_EQ(ViewGeometry::ImageToClient({30, 54}, {5, 7}, 0.5f), QPoint(10, 20));
    EXPECT_EQ(ViewGeometry::ScaledSize({2592, 1944}, 0.25f), QSize(648, 486));
    EXPECT_EQ(ViewGeometry::ScaledSize({3, 3}, 1.25f), QSize(3, 3));
}

TEST(ViewGeometryTest, SelectionAndCropClamp) {
    // Each edge is shifted by the scroll and then divided by the zoom: left (10 + 30) / 2 = 20,
    // bottom (60 + 40) / 2 = 50.
    const EdgeRect image = ViewGeometry::SelectionToImage({10, 20, 110, 60}, {30, 40}, 2.0f);
    EXPECT_EQ(image, (EdgeRect{20, 30, 70, 50}));

    // Only a left or top edge beyond the 200 x 100 picture refuses the crop. A start exactly on
    // the edge passes with zero width, so a returned value alone does not promise a non-empty
    // rectangle.
    struct Case {
        EdgeRect rect;
        bool cropped;
        EdgeRect expected;
    } cases[] = {
        {{10, 10, 50, 40}, true, {10, 10, 50, 40}},     // inside
        {{150, 20, 300, 80}, true, {150, 20, 200, 80}}, // past the right edge
        {{10, 50, 40, 400}, true, {10, 50, 40, 100}},   // past the bottom
        {{-5, -7, 30, 30}, true, {0, 0, 30, 30}},       // before the corner
        {{200, 10, 250, 30}, true, {200, 10, 200, 30}}, // starting on the edge: kept, empty
        {{201, 10, 250, 30}, false, {}},                // beyond the right edge
        {{10, 101, 50, 130}, false, {}},                // beyond the bottom
    };
    for (const Case& c : cases) {
        const auto crop = ViewGeometry::ClampCrop(c.rect, 200, 100);
        ASSERT_EQ(crop.has_value(), c.cropped) << c.rect.left << "," << c.rect.top;
        if (crop) {
            EXPECT_EQ(*crop, c.expected);
        }
    }
}

// Right and bottom edges are exclusive: (79, 69) is the last inside pixel and (80, 70) already
// belongs to the bottom right handle. Side handles sit at the middle of their edge, so (50, 29)
// hits the top one while (35, 29) on the same row hits nothing.
TEST(RectTrackerTest, HitCodesOfHandlesInsideAndOutside) {
    CRectTracker tracker;
    EXPECT_EQ(tracker.HitTest({0, 0}), CRectTracker::kNothing); // no selection
    tracker.SetRect({20, 30, 80, 70});
    // Points near the outer rim of a handle are derived from its size, so they move along with the
    // constant.
    const int s = CRectTracker::kHandleSize;
    struct Case {
        QPoint at;
        int hit;
    } cases[] = {
        {{20 - s / 2 - 1, 30 - s / 2 - 1}, CRectTracker::kTopLeft},
        {{80 + s / 2, 30 - 1}, CRectTracker::kTopRight},
        {{80, 70}, CRectTracker::kBottomRight},
        {{19, 70}, CRectTracker::kBottomLeft},
        {{50, 29}, CRectTracker::kTop},
        {{80, 50}, CRectTracker::kRight},
        {{50, 70}, CRectTracker::kBottom},
        {{19, 50}, CRectTracker::kLeft},
        {{20, 30}, CRectTracker::kInside},
        {{79, 69}, CRectTracker::kInside},
        {{35, 29}, CRectTracker::kNothing}, // above the top edge, beside its handle
        {{20 - s - 1, 30}, CRectTracker::kNothing},
        {{200, 200}, CRectTracker::kNothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tracker.HitTest(c.at), c.hit) << c.at.x() << "," << c.at.y();
    // The handles lie wholly outside the rectangle.
    for (int hit = CRectTracker::kTopLeft; hit <= CRectTracker::kLeft; ++hit) {
        // The loop relies on the eight handle codes being consecutive from kTopLeft to kLeft. The
        // last pixel of a handle is at right - 1 and bottom - 1.
        const EdgeRect h = tracker.HandleRect(hit);
        EXPECT_EQ(h.Width(), s);
        EXPECT_FALSE(tracker.Rect().Contains({h.left, h.top}) &&
                     tracker.Rect().Contains({h.right - 1, h.bottom - 1}))
            << hit;
    }
}

// Dragged works from the rectangle at the start of the drag and the whole pointer travel, not from
// the previous move. With from at the origin, the pointer position equals the offset: 5 right and
// 4 up. A corner moves two edges, a side one, and the inside all four.
TEST(RectTrackerTest, DraggingMovesTheHitEdges) {
    const EdgeRect start{20, 30, 80, 70};
    const QPoint from{0, 0};
    const QPoint by{5, -4};
    struct Case {
        int hit;
        EdgeRect expected;
    } cases[] = {
        {CRectTracker::kTopLeft, {25, 26, 80, 70}},
        {CRectTracker::kTopRight, {20, 26, 85, 70}},
        {CRectTracker::kBottomRight, {20, 30, 85, 66}},
        {CRectTracker::kBottomLeft, {25, 30, 80, 66}},
        {CRectTracker::kTop, {20, 26, 80, 70}},
        {CRectTracker::kRight, {20, 30, 85, 70}},
        {CRectTracker::kBottom, {20, 30, 80, 66}},
        {CRectTracker::kLeft, {25, 30, 80, 70}},
        {CRectTracker::kInside, {25, 26, 85, 66}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CRectTracker::Dragged(start, c.hit, from, by), c.expected) << c.hit;
    // Dragged past the opposite edge it turns inside out until normalised.
    const EdgeRect flipped = CRectTracker::Dragged(start, CRectTracker::kRight, {80, 50}, {10, 50});
    EXPECT_EQ(flipped.right, 10);
    EXPECT_EQ(flipped.Normalized(), (EdgeRect{10, 30, 20, 70}));
    // The second corner lies above and to the left of the first, yet the result comes out ordered
    // without a separate call to Normalized.
    EXPECT_EQ(CRectTracker::RubberBand({50, 60}, {10, 20}), (EdgeRect{10, 20, 50, 60}));
    EXPECT_TRUE(CRectTracker::RubberBand({50, 60}, {50, 60}).IsEmpty());
}

TEST(LassoRecorderTest, FreehandStopsTwoBelowCapacityAndOverwritesTheLast) {
    std::vector<QPoint> points(8000);
    int count = 0;
    // The recorder works on the caller's vector and counter, so the checks below read its state
    // directly from these two variables.
    CLassoRecorder lasso(points, count);
    for (int i = 0; i < 9000; ++i)
        lasso.AddFreehand({i, 1});
    // Indices 0 to 7997 are counted. Later moves write to slot 7998 without raising the count,
    // which leaves that slot free for the closing point.
    EXPECT_EQ(count, 7998);
    EXPECT_EQ(points[7997], QPoint(7997, 1));
    EXPECT_EQ(points[7998], QPoint(8999, 1)); // the last point, overwritten on every move
    EXPECT_TRUE(lasso.Close());
    // Closing puts a copy of the first point in slot 7998, replacing the last pointer position,
    // and only then counts it.
    EXPECT_EQ(count, 7999);
    EXPECT_EQ(points[7998], points[0]);
}

TEST(LassoRecorderTest, ShiftRectangleAndClosing) {
    std::vector<QPoint> points(8000);
    int count = 0;
    CLassoRecorder lasso(points, count);
    // The first call sets the anchor. Each later one rewrites the other corners and the closing
    // point, so (40, 25) leaves no trace once (50, 60) arrives and the count stays at 5.
    lasso.SetRectangleCorner({10, 20});
    EXPECT_EQ(count, 1);
    lasso.SetRectangleCorner({40, 25});
    lasso.SetRectangleCorner({50, 60});
    ASSERT_EQ(count, 5);
    const std::vector<QPoint> expected{{10, 20}, {50, 20}, {50, 60}, {10, 60}, {10, 20}};
    EXPECT_EQ(std::vector<QPoint>(points.begin(), points.begin() + 5), expected);

    // Resetting the shared counter is enough to start a new outline; the old points remain in the
    // vector but are no longer counted.
    count = 0;
    lasso.AddFreehand({1, 1});
    lasso.AddFreehand({2, 2});
    EXPECT_FALSE(lasso.Close()); // two points are no polygon
    EXPECT_EQ(count, 2);
    lasso.AddFreehand({1, 3});
    EXPECT_TRUE(lasso.Close());
    // Three drawn points plus the repeated first one.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(points[3], QPoint(1, 1));
}

TEST(MarchingAntsTest, DashesRunOnAcrossSegments) {
    EXPECT_TRUE(MarchingAntsPixels({{0, 0}, {5, 0}}, 0).white.isEmpty()); // below three points
    // 6 + 6 pixels along two segments (each end excluded), then back.
    const std::vector<QPoint> points{{0, 0}, {6, 0}, {6, 6}, {0, 0}};
    // At phase 0 the outline starts with four white pixels, then four black, and index 8 at (6, 2)
    // is white again.
    const MarchingAnts ants = MarchingAntsPixels(points, 0);
    auto isWhite = [&](QPoint p) { return ants.white.contains(p); };
    auto isBlack = [&](QPoint p) { return ants.black.contains(p); };
    for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(isWhite({x, 0})) << x;
    EXPECT_TRUE(isBlack({4, 0}));
    EXPECT_TRUE(isBlack({5, 0}));
    // The phase goes on round the corner: pixels 7 and 8 of the outline are black, 9 white.
    EXPECT_TRUE(isBlack({6, 0}));
    EXPECT_TRUE(isBlack({6, 1}));
    EXPECT_TRUE(isWhite({6, 2}));
    // Three segments of six pixels each. Because each segment leaves out its end point, corners
    // are not counted twice.
    EXPECT_EQ(ants.white.size() + ants.black.size(), 18);
    // Advancing the phase by one shifts the pattern by one pixel.
    const MarchingAnts moved = MarchingAntsPixels(points, 1);
    // Index 3 now takes the colour that index 4 had, the first black one, while index 0 takes that
    // of index 1 and stays white.
    EXPECT_TRUE(moved.black.contains(QPoint(3, 0)));
    EXPECT_TRUE(moved.white.contains(QPoint(0, 0)));
}

TEST(LassoCutOutTest, KeepsThePolygonAndWhitensTheRestOfItsBox) {
    const CPictureBuffer picture = MakePicture(60, 40);
    // A copy taken beforehand, so the byte comparison below can show that cutting leaves the
    // source picture unchanged.
    const CPictureBuffer before(picture);
    const std::vector<QPoint> triangle{{10, 5}, {50, 5}, {10, 35}, {10, 5}};
    CPictureBuffer cut;
    ASSERT_TRUE(CutOutAlongPolygon(picture, triangle, cut));
    // The box includes both extremes: 50 - 10 + 1 = 41 wide and 35 - 5 + 1 = 31 high. Pixel (0, 0)
    // of the cut is (10, 5) of the picture, and (40, 30) is (50, 35), across the slanted side.
    EXPECT_EQ(cut.Width(), 41);
    EXPECT_EQ(cut.Height(), 31);
    EXPECT_EQ(At(cut, 0, 0), Pattern(10, 5) | 0xFF000000u);  // the corner on the polygon
    EXPECT_EQ(At(cut, 5, 5), Pattern(15, 10) | 0xFF000000u); // inside
    EXPECT_EQ(At(cut, 40, 30), qRgb(255, 255, 255));         // outside, in the box
    EXPECT_FALSE(cut.HasSelection());
    EXPECT_FALSE(picture.HasSelection());
    EXPECT_EQ(std::vector<std::uint8_t>(picture.Bits(),
                                        picture.Bits() + picture.EffWidth() * picture.Height()),
              std::vector<std::uint8_t>(before.Bits(),
                                        before.Bits() + before.EffWidth() * before.Height()));

    CPictureBuffer untouched;
    // Two points enclose nothing, so the call fails and the output buffer remains invalid.
    EXPECT_FALSE(CutOutAlongPolygon(picture, {{1, 1}, {5, 5}}, untouched));
    EXPECT_FALSE(untouched.IsValid());
}

TEST(LassoCutOutTest, PalettePicturesTakeTheirWhiteEntry) {
    const CPictureBuffer picture = MakePicture(30, 20, 8); // grey ramp palette
    CPictureBuffer cut;
    // The outline is left open here and still accepted. Its box covers the whole picture, and
    // pixel (29, 19) held index 29 + 3 * 19 = 86 before, so the white checked below comes from the
    // fill and not from the copy.
    ASSERT_TRUE(CutOutAlongPolygon(picture, {{0, 0}, {29, 0}, {0, 19}}, cut));
    EXPECT_EQ(cut.Bpp(), 8);
    EXPECT_EQ(At(cut, 29, 19), qRgb(255, 255, 255));
}

// Scrolling keeps the picture point under the pointer in place. Zooming in: (500 + 100) * 1.25 -
// 100 = 650. Zooming out: (500 + 100) * 0.8 - 100 = 380. A picture that fits the client needs no
// scroll, wherever the pointer is. Off a larger picture, zooming in still goes ahead without a
// scroll, but zooming out does nothing.
TEST(WheelZoomTest, PlansTheStepAndTheScroll) {
    const QSize client{400, 300};
    struct Case {
        const char* what;
        bool towardUser;
        float zoom;
        QSize scaled;
        QPoint pointer, scroll;
        WheelZoomStep::Zoom zoom_;
        // Empty when the step plans no scroll, which is different from scrolling to (0, 0).
        std::optional<QPoint> scrollTo;
    } cases[] = {
        {"in, larger",
         true,
         1.0f,
         {2000, 1500},
         {100, 80},
         {500, 400},
         WheelZoomStep::kIn,
         QPoint(650, 520)},
        {"in, fits", true, 0.2f, {400, 300}, {100, 80}, {0, 0}, WheelZoomStep::kIn, std::nullopt},
        {"in, at the limit",
         true,
         16.0f,
         {2000, 1500},
         {100, 80},
         {0, 0},
         WheelZoomStep::kIn,
         std::nullopt},
        {"in, off the picture",
         true,
         1.0f,
         {2000, 100},
         {100, 200},
         {0, 0},
         WheelZoomStep::kIn,
         std::nullopt},
        {"out, fits",
         false,
         0.5f,
         {300, 200},
         {350, 250},
         {0, 0},
         WheelZoomStep::kOut,
         std::nullopt},
        {"out, larger",
         false,
         1.0f,
         {2000, 1500},
         {100, 80},
         {500, 400},
         WheelZoomStep::kOut,
         QPoint(380, 304)},
        {"out, off the picture",
         false,
         1.0f,
         {2000, 100},
         {100, 200},
         {0, 0},
         WheelZoomStep::kNone,
         std::nullopt},
    };
    for (const Case& c : cases) {
        const WheelZoomStep step =
            PlanWheelZoom(c.towardUser, c.zoom, c.scaled, client, c.pointer, c.scroll);
        EXPECT_EQ(step.zoom, c.zoom_) << c.what;
        EXPECT_EQ(step.scrollTo, c.scrollTo) << c.what;
    }
}

TEST(VisiblePictureScalerTest, EveryPixelFollowsThePointerRule) {
    // 24 bits exercises direct colours; the other depths go through palette indices.
    for (int bpp : {24, 8, 4, 1}) {
        const CPictureBuffer picture = MakePicture(37, 23, bpp);
        for (float zoom : {1.0f, 0.5f, 1.25f, 4.0f, 0.3f}) {
            const QSize scaled = ViewGeometry::ScaledSize({37, 23}, zoom);
            // Clipping keeps each source pixel inside the picture. At zoom 0.3 the scaled size is
            // only 11 x 6, which cuts the area to 8 x 4 at (3, 2).
            const QRect area = QRect(3, 2, 30, 15).intersected(QRect(QPoint(0, 0), scaled));
            QImage out;
            ScaleVisiblePart(picture, zoom, area, out);
            // Must hold before the loops read pixels by the area's coordinates.
            ASSERT_EQ(out.size(), area.size());
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x) {
                    // The area's corner plays the part of the scroll offset. At zoom 4, output
                    // pixel (1, 2) is (1 + 3, 2 + 2) / 4, that is source pixel (1, 1). Sharing
                    // this rule with the pointer means a click lands on the pixel that is drawn
                    // there.
                    const QPoint source = ViewGeometry::ClientToImage({x, y}, area.topLeft(), zoom);
                    ASSERT_EQ(out.pixel(x, y), At(picture, source.x(), source.y()) | 0xFF000000u)
                        << "bpp " << bpp << " zoom " << zoom << " at " << x << "," << y;
                }
        }
    }
}

} // namespace
