/*
 * Checks RotateFree, which turns a picture in place, clockwise for positive angles, and
 * RotateFreePart, which puts one rectangle of the same result into a separate picture. Multiples
 * of 90 degrees must move pixels exactly and keep the depth, so those tests compare for equality.
 * Other angles interpolate, grow the picture unless its size is kept, and fill uncovered corners
 * with the background colour. The part tests take the whole turn as their reference, so a change
 * to the result of one must be matched in the other.
 */
#include "document/picture/ops/FreeRotation.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace PictureOps;

namespace {

// Gives each pixel of these small pictures its own colour, so a misplaced pixel cannot pass
// unnoticed. 29 is odd, so green alone tells y for up to 256 rows; with y known, red tells x for
// up to 256 columns.
QRgb Distinct(int x, int y)
{
    return qRgb((x * 17 + y) % 256, (y * 29 + 3) % 256, (x * y) % 256);
}

TEST(RotateFree, RightAnglesAreExactTurns)
{
    const int w = 13, h = 7;
    const CPictureBuffer original = MakePicture(w, h, 24, Distinct);
    struct Case {
        float angle;
        int quarters; // clockwise
    } cases[] = {{90, 1}, {-270, 1}, {450, 1}, {180, 2}, {-180, 2}, {270, 3}, {-90, 3}, {360, 0}, {0, 0}};
    for (const Case& c : cases) {
        CPictureBuffer picture = original;
        ASSERT_TRUE(RotateFree(picture, c.angle, false)) << c.angle;
        const bool swapped = c.quarters % 2 == 1;
        ASSERT_EQ(picture.Width(), swapped ? h : w) << c.angle;
        ASSERT_EQ(picture.Height(), swapped ? w : h) << c.angle;
        for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
                // Work back from the output pixel to its source. For one quarter, output (0, 0)
                // takes source (0, 6), the bottom-left corner; for three quarters it takes source
                // (12, 0), the top-right corner.
                int sx = x, sy = y;
                if (c.quarters == 1) { // clockwise: the left column becomes the top row
                    sx = y;
                    sy = h - 1 - x;
                } else if (c.quarters == 2) {
                    sx = w - 1 - x;
                    sy = h - 1 - y;
                } else if (c.quarters == 3) {
                    sx = w - 1 - y;
                    sy = x;
                }
                ASSERT_EQ(At(picture, x, y), Distinct(sx, sy)) << c.angle << " at " << x << "," << y;
            }
        }
    }
}

TEST(RotateFree, QuarterTurnKeepingSizeCentresTheTurnedPicture)
{
    CPictureBuffer picture = MakePicture(10, 4, 24, Distinct);
    picture.SetBackgroundColor(qRgb(1, 2, 3));
    ASSERT_TRUE(RotateFree(picture, 90, true));
    ASSERT_EQ(picture.Width(), 10);
    ASSERT_EQ(picture.Height(), 4);
    // The turned picture is 4 wide and 10 high: columns 3..6, its rows 3..6 visible.
    EXPECT_EQ(At(picture, 0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(At(picture, 9, 3), qRgb(1, 2, 3));
    // Centring shifts the turned picture by (10 - 4) / 2 = 3 columns and (4 - 10) / 2 = -3 rows.
    // Output (3, 0) is therefore turned pixel (0, 3), which came from source (3, 3).
    for (int y = 0; y < 4; ++y)
        for (int x = 3; x < 7; ++x)
            EXPECT_EQ(At(picture, x, y), Distinct(y + 3, 4 - 1 - (x - 3))) << x << "," << y;
}

TEST(RotateFree, QuarterTurnsKeepPaletteDepth)
{
    for (int bpp : {1, 4, 8}) {
        CPictureBuffer picture = MakeIndexed(9, 5, bpp, {qRgb(10, 0, 0), qRgb(0, 20, 0)},
                                             [](int x, int y) { return (x * y) & 1; });
        // A quarter turn only moves indices, so no new colours arise and the depth can stay.
        // Output (x, y) comes from source (8 - y, x).
        ASSERT_TRUE(RotateFree(picture, -90, false));
        EXPECT_EQ(picture.Bpp(), bpp);
        EXPECT_EQ(picture.Width(), 5);
        // Counter-clockwise: the top row's right end moves to the top-left corner.
        EXPECT_EQ(picture.PixelIndex(0, picture.Height() - 1), (8 * 0) & 1);
        EXPECT_EQ(At(picture, 1, 1), qRgb(0, 20, 0)); // source (7, 1)
        EXPECT_EQ(At(picture, 1, 0), qRgb(10, 0, 0)); // source (8, 1)
    }
}

TEST(RotateFree, FreeAngleGrowsAndFillsCornersWithTheBackground)
{
    CPictureBuffer picture = MakePicture(200, 100, 24, [](int, int) { return qRgb(200, 180, 160); });
    picture.SetBackgroundColor(qRgb(0, 0, 255));
    ASSERT_TRUE(RotateFree(picture, 30, false));
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    // The size is the bounding box of the turned rectangle, rounded up: 173.2 + 50 gives 224
    // columns and 100 + 86.6 gives 187 rows.
    EXPECT_EQ(picture.Width(), int(std::ceil(200 * c + 100 * s)));
    EXPECT_EQ(picture.Height(), int(std::ceil(200 * s + 100 * c)));
    EXPECT_EQ(picture.Bpp(), 24);
    const int W = picture.Width(), H = picture.Height();
    EXPECT_EQ(At(picture, 0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(At(picture, W - 1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(At(picture, 0, H - 1), qRgb(0, 0, 255));
    EXPECT_EQ(At(picture, W - 1, H - 1), qRgb(0, 0, 255));
    EXPECT_EQ(At(picture, W / 2, H / 2), qRgb(200, 180, 160));
}

TEST(RotateFree, PositiveAnglesTurnClockwiseAsSeen)
{
    // A bright spot right of the centre goes below the centre under a clockwise turn.
    CPictureBuffer picture = MakePicture(101, 101, 24, [](int x, int y) {
        return (x >= 85 && x <= 95 && y >= 45 && y <= 55) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    });
    ASSERT_TRUE(RotateFree(picture, 45, true));
    ASSERT_EQ(picture.Width(), 101);
    // (40, 0) from the centre turned by 45 degrees clockwise: (28.3, 28.3), lower right.
    EXPECT_EQ(At(picture, 50 + 28, 50 + 28), qRgb(255, 255, 255));
    // A counter-clockwise turn would have put the spot here, and no turn at all would have left it
    // at (90, 50), checked next.
    EXPECT_EQ(At(picture, 50 + 28, 50 - 28), qRgb(0, 0, 0));
    EXPECT_EQ(At(picture, 90, 50), qRgb(0, 0, 0));
}

TEST(RotateFree, InterpolatesBilinearly)
{
    // A horizontal ramp turned by a tiny angle about its centre hardly changes near the centre.
    CPictureBuffer picture = MakePicture(64, 64, 8, [](int x, int) { return qRgb(x * 4, x * 4, x * 4); });
    ASSERT_TRUE(RotateFree(picture, 0.5f, true));
    for (int x = 20; x < 44; ++x) {
        // The source column is the distance from the centre line at 32, times the cosine of half a
        // degree. Row 32 lies half a pixel below the centre, which shifts the column by about
        // 0.004, or 0.02 levels; the tolerance absorbs that as well as rounding.
        const double expected = 4 * ((x + 0.5 - 32) * std::cos(std::numbers::pi / 360) + 32 - 0.5);
        EXPECT_NEAR(GreyAt(picture, x, 32), expected, 1.01) << x;
    }
    EXPECT_EQ(picture.Bpp(), 8);
}

TEST(RotateFree, PalettePicturesAreInterpolatedAsGreyOrColour)
{
    CPictureBuffer bw = MakeIndexed(40, 40, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, [](int x, int) { return x >= 20; });
    ASSERT_TRUE(RotateFree(bw, 10, false));
    EXPECT_EQ(bw.Bpp(), 8);
    CPictureBuffer coloured = MakeIndexed(40, 40, 4, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, [](int x, int) { return x >= 20; });
    ASSERT_TRUE(RotateFree(coloured, 10, false));
    EXPECT_EQ(coloured.Bpp(), 24);
    // The colour border runs through the centre, tilted by 10 degrees. Eight pixels to either side
    // are clear of the blended zone, so the pure palette colours must survive the interpolation.
    const int cx = coloured.Width() / 2;
    EXPECT_EQ(At(coloured, cx - 8, coloured.Height() / 2), qRgb(255, 0, 0));
    EXPECT_EQ(At(coloured, cx + 8, coloured.Height() / 2), qRgb(0, 0, 255));
}

TEST(RotateFree, AlphaAndSelectionFollowAndBadInputFails)
{
    CPictureBuffer picture = MakePicture(50, 30, 24, Distinct);
    // Alpha starts at 0 and the selection is filled with 255, the opposites of what the uncovered
    // corners must get, so the corner checks prove that those pixels were filled and not copied.
    picture.AlphaCreate(0);
    picture.SelectionCreate();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x)
            picture.SelectionRow(y)[x] = 255;
    ASSERT_TRUE(RotateFree(picture, 20, false));
    ASSERT_TRUE(picture.HasAlpha());
    ASSERT_TRUE(picture.HasSelection());
    EXPECT_EQ(picture.AlphaRow(0)[0], 255); // corner outside: opaque background
    EXPECT_EQ(picture.AlphaRow(picture.Height() / 2)[picture.Width() / 2], 0);
    EXPECT_EQ(picture.SelectionRow(0)[0], 0);
    EXPECT_EQ(picture.SelectionRow(picture.Height() / 2)[picture.Width() / 2], 255);

    CPictureBuffer unchanged = MakePicture(5, 5, 24, Distinct);
    // NaN fails before anything is changed: size and pixels stay, and LastError holds a text.
    EXPECT_FALSE(RotateFree(unchanged, std::numeric_limits<float>::quiet_NaN(), false));
    EXPECT_FALSE(unchanged.LastError().isEmpty());
    EXPECT_EQ(unchanged.Width(), 5);
    EXPECT_EQ(At(unchanged, 1, 2), Distinct(1, 2));
    CPictureBuffer none;
    EXPECT_FALSE(RotateFree(none, 30, false));
}

// A part of the turned picture is exactly the same pixels as that rectangle of the whole turn,
// for colour, grey, palette pictures with alpha and selection, and quarter turns.
TEST(RotateFreePart, MatchesTheWholeTurnCutToThePart)
{
    struct Case {
        int bpp;
        float angle;
        QRect part; // in the turned picture, top-left origin
    };
    const Case cases[] = {{24, 4.0f, QRect(9, 5, 40, 21)}, {24, -33.3f, QRect(0, 0, 12, 9)}, {8, 12.5f, QRect(20, 3, 17, 30)},
                          {1, -7.0f, QRect(2, 11, 45, 6)}, {24, 90.0f, QRect(3, 4, 20, 30)}, {24, 0.5f, QRect(0, 0, 1, 1)}};
    for (const Case& c : cases) {
        CPictureBuffer picture = c.bpp == 24 ? MakePicture(61, 43, 24, Distinct)
                                             : MakeIndexed(61, 43, c.bpp, {qRgb(10, 10, 10), qRgb(240, 240, 240)},
                                                           [](int x, int y) { return (x / 3 + y / 5) % 2; });
        if (c.bpp == 24) {
            picture.AlphaCreate(90);
            picture.SelectionCreate();
            for (int y = 10; y < 30; ++y)
                for (int x = 5; x < 40; ++x)
                    picture.SelectionRow(y)[x] = 255;
        }
        picture.SetBackgroundColor(qRgb(200, 30, 60));
        // RotateFree works in place, so the whole turn needs its own copy; picture must stay
        // unturned as the source for RotateFreePart.
        CPictureBuffer whole = picture;
        ASSERT_TRUE(RotateFree(whole, c.angle, false)) << c.angle;
        EXPECT_EQ(RotatedSize(61, 43, c.angle), QSize(whole.Width(), whole.Height())) << c.angle;
        CPictureBuffer part;
        ASSERT_TRUE(RotateFreePart(picture, c.angle, c.part, part)) << c.angle;
        ASSERT_EQ(part.Width(), c.part.width());
        ASSERT_EQ(part.Height(), c.part.height());
        EXPECT_EQ(part.Bpp(), whole.Bpp());
        EXPECT_EQ(part.HasAlpha(), whole.HasAlpha());
        EXPECT_EQ(part.HasSelection(), whole.HasSelection());
        for (int y = 0; y < c.part.height(); ++y) {
            // The part rectangle counts rows from the top, the buffers from the bottom, and the
            // two pictures differ in height, so each needs its own flip. With top 5, the part's
            // first row is the whole picture's row Height() - 6.
            const int wy = whole.Height() - 1 - (c.part.top() + y);
            const int py = part.Height() - 1 - y;
            for (int x = 0; x < c.part.width(); ++x) {
                const int wx = c.part.left() + x;
                ASSERT_EQ(part.PixelColor(x, py), whole.PixelColor(wx, wy)) << c.angle << " at " << x << "," << y;
                if (whole.HasAlpha()) {
                    ASSERT_EQ(part.AlphaRow(py)[x], whole.AlphaRow(wy)[wx]) << c.angle;
                }
                if (whole.HasSelection()) {
                    ASSERT_EQ(part.SelectionRow(py)[x], whole.SelectionRow(wy)[wx]) << c.angle;
                }
            }
        }
    }
}

TEST(RotateFreePart, RefusesPartsOutsideTheTurnedPicture)
{
    const CPictureBuffer picture = MakePicture(30, 20, 24, Distinct);
    const QSize size = RotatedSize(30, 20, 10.0f);
    CPictureBuffer out;
    // The calls fail in turn for a part one column too wide, a negative left edge, a zero width,
    // an angle that is not a number and an empty source. In each case out must remain the empty
    // picture it was.
    EXPECT_FALSE(RotateFreePart(picture, 10.0f, QRect(0, 0, size.width() + 1, 5), out));
    EXPECT_FALSE(RotateFreePart(picture, 10.0f, QRect(-1, 0, 5, 5), out));
    EXPECT_FALSE(RotateFreePart(picture, 10.0f, QRect(0, 0, 0, 5), out));
    EXPECT_FALSE(RotateFreePart(picture, std::numeric_limits<float>::quiet_NaN(), QRect(0, 0, 5, 5), out));
    EXPECT_FALSE(RotateFreePart(CPictureBuffer(), 10.0f, QRect(0, 0, 5, 5), out));
    EXPECT_FALSE(out.IsValid());
    EXPECT_TRUE(RotatedSize(0, 20, 10.0f).isEmpty());
}

} // namespace
