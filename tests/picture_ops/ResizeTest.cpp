/*
 * Checks that Resize picks its method from the target size: a box average when both sides shrink,
 * bilinear sampling when either side grows, and no change for equal sizes. The source pictures
 * follow formulas simple enough to work out the expected pixels by hand. The last test covers
 * depth changes, alpha, selection and refused sizes.
 */
#include "document/picture/ops/PictureResize.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

using namespace PictureOps;

namespace {

TEST(Resize, BothSmallerShrinksByBoxAverage)
{
    // 6 x 3 to 2 x 1: each output pixel is the rounded mean of a 3 x 3 block. Bilinear
    // sampling would have taken the block's middle pixel instead.
    CPictureBuffer picture = MakePicture(6, 3, 24, [](int x, int y) { return qRgb(x * 10 + y, 0, (x == 1 && y == 1) ? 90 : 0); });
    ASSERT_TRUE(Resize(picture, 2, 1));
    ASSERT_EQ(picture.Width(), 2);
    ASSERT_EQ(picture.Height(), 1);
    EXPECT_EQ(At(picture, 0, 0), qRgb(11, 0, 10)); // red mean (0+10+20)*3+(0+1+2)*3 / 9 = 11
    // Columns 3 to 5 average 40 and the rows add 1. The lone blue 90 lies in the first block,
    // giving 90 / 9 = 10 there and 0 here.
    EXPECT_EQ(At(picture, 1, 0), qRgb(41, 0, 0));
}

TEST(Resize, FractionalShrinkWeighsPartlyCoveredPixels)
{
    // 3 columns into 2: output 0 covers column 0 fully and half of column 1.
    CPictureBuffer picture = MakePicture(3, 3, 8, [](int x, int) {
        const int level[] = {0, 90, 240};
        return qRgb(level[x], level[x], level[x]);
    });
    ASSERT_TRUE(Resize(picture, 2, 2));
    EXPECT_EQ(GreyAt(picture, 0, 0), 30);  // (0 * 1 + 90 * 0.5) / 1.5
    EXPECT_EQ(GreyAt(picture, 1, 0), 190); // (90 * 0.5 + 240) / 1.5
    EXPECT_EQ(GreyAt(picture, 1, 1), 190);
}

TEST(Resize, ScaleHalfOfACameraSizedPicture)
{
    // Red and green are constant in each 2 x 2 block and blue holds two 200s and two 100s, so
    // output (x, y) is simply (x, y, 150).
    CPictureBuffer picture = MakePicture(400, 300, 24, [](int x, int y) { return qRgb((x / 2) % 256, (y / 2) % 256, ((x + y) & 1) ? 200 : 100); });
    ASSERT_TRUE(Resize(picture, 200, 150));
    EXPECT_EQ(picture.Width(), 200);
    EXPECT_EQ(picture.Height(), 150);
    EXPECT_EQ(At(picture, 37, 91), qRgb(37, 91, 150));
}

TEST(Resize, EnlargingResamplesBilinearlyWithRepeatedEdges)
{
    CPictureBuffer picture = MakePicture(2, 1, 8, [](int x, int) { return x ? qRgb(200, 200, 200) : qRgb(0, 0, 0); });
    ASSERT_TRUE(Resize(picture, 8, 2));
    ASSERT_EQ(picture.Width(), 8);
    // Output centres at source positions -0.375, -0.125, 0.125, ..., 1.375.
    const int expected[] = {0, 0, 25, 75, 125, 175, 200, 200};
    // Output x maps to (x + 0.5) * 2 / 8 - 0.5: x = 3 gives 0.375, so 0.375 * 200 = 75. Positions
    // below 0 or above 1 take the edge pixel.
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(GreyAt(picture, x, 0), expected[x]) << x;
        EXPECT_EQ(GreyAt(picture, x, 1), expected[x]) << x;
    }
}

TEST(Resize, OneSideLargerResamplesAndSameSizeChangesNothing)
{
    auto ramp = [](int x, int y) { return qRgb(x * 20, y * 20, 7); };
    CPictureBuffer picture = MakePicture(9, 9, 24, ramp);
    ASSERT_TRUE(Resize(picture, 9, 9));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(At(picture, x, y), ramp(x, y));
    // Width shrinks, height grows: bilinear, so column 1 samples source position 2.875
    // (red 57.5) instead of averaging columns 2.25..4.5 (red 67.5).
    ASSERT_TRUE(Resize(picture, 4, 18));
    EXPECT_EQ(picture.Width(), 4);
    EXPECT_EQ(picture.Height(), 18);
    EXPECT_NEAR(qRed(At(picture, 1, 5)), 57.5, 1.0);
}

TEST(Resize, PalettePicturesAlphaSelectionAndFailures)
{
    CPictureBuffer bw = MakeIndexed(8, 8, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, [](int x, int) { return x & 1; });
    bw.AlphaCreate(100);
    bw.SelectionCreate();
    // Black and white mix to 127.5, a level the two-entry palette lacks, so a grey palette becomes
    // 8 bit; the coloured one below becomes 24 bit.
    ASSERT_TRUE(Resize(bw, 4, 4));
    EXPECT_EQ(bw.Bpp(), 8);
    EXPECT_EQ(GreyAt(bw, 2, 2), 128); // black and white columns averaged
    EXPECT_TRUE(bw.HasAlpha());
    EXPECT_EQ(bw.AlphaRow(1)[1], 100);
    EXPECT_TRUE(bw.HasSelection());

    CPictureBuffer coloured = MakeIndexed(4, 4, 4, {qRgb(255, 0, 0), qRgb(0, 0, 255)}, [](int, int) { return 1; });
    ASSERT_TRUE(Resize(coloured, 8, 8));
    EXPECT_EQ(coloured.Bpp(), 24);
    EXPECT_EQ(At(coloured, 5, 5), qRgb(0, 0, 255));

    CPictureBuffer picture = MakePicture(4, 4, 24, [](int, int) { return qRgb(1, 2, 3); });
    EXPECT_FALSE(Resize(picture, 0, 4));
    EXPECT_FALSE(picture.LastError().isEmpty());
    EXPECT_FALSE(Resize(picture, 65536, 4096)); // 2^28 pixels
    EXPECT_EQ(picture.Width(), 4);
    // Shrink refuses when even one side would grow, here the width from 4 to 5, although the
    // height would shrink.
    EXPECT_FALSE(Shrink(picture, 5, 2));
    EXPECT_EQ(picture.Width(), 4);
}

} // namespace
