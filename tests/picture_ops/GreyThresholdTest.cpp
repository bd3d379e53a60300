#include "document/picture/ops/AdaptiveThreshold.h"
#include "document/picture/ops/GreyConversion.h"
#include "document/picture/ops/OptimalThreshold.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

using namespace PictureOps;

namespace {

TEST(Grey, WeightsChannelsAndKeepsEverythingElse)
{
    CPictureBuffer picture = MakePicture(3, 2, 24, [](int x, int y) {
        const QRgb colors[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                   {qRgb(255, 255, 255), qRgb(10, 20, 30), qRgb(1, 1, 1)}};
        return colors[y][x];
    });
    picture.AlphaCreate(200);
    picture.SetResolution(300, 300);
    picture.SetBackgroundColor(qRgb(9, 8, 7));
    ASSERT_TRUE(ConvertToGrey(picture));
    EXPECT_EQ(picture.Bpp(), 8);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(GreyAt(picture, 0, 0), 76);  // 76.245
    EXPECT_EQ(GreyAt(picture, 1, 0), 150); // 149.685
    EXPECT_EQ(GreyAt(picture, 2, 0), 29);  // 29.07
    EXPECT_EQ(GreyAt(picture, 0, 1), 255);
    EXPECT_EQ(GreyAt(picture, 1, 1), 18); // 2.99 + 11.74 + 3.42 = 18.15
    EXPECT_EQ(picture.PaletteColor(77) & 0xFFFFFFu, qRgb(77, 77, 77) & 0xFFFFFFu);
    EXPECT_TRUE(picture.HasAlpha());
    EXPECT_EQ(picture.AlphaRow(0)[1], 200);
    EXPECT_EQ(picture.XDpi(), 300);
    EXPECT_EQ(picture.BackgroundColor() & 0xFFFFFFu, qRgb(9, 8, 7) & 0xFFFFFFu);
}

TEST(Grey, PalettePicturesOfAnyDepthBecome8BitGrey)
{
    for (int bpp : {1, 4, 8}) {
        CPictureBuffer picture = MakeIndexed(11, 3, bpp, {qRgb(255, 0, 0), qRgb(0, 0, 255)},
                                             [](int x, int) { return x % 2; });
        ASSERT_TRUE(ConvertToGrey(picture)) << bpp;
        EXPECT_EQ(picture.Bpp(), 8);
        EXPECT_EQ(GreyAt(picture, 0, 2), 76);
        EXPECT_EQ(GreyAt(picture, 1, 2), 29);
        EXPECT_EQ(GreyAt(picture, 10, 0), 76);
    }
}

GreyHistogram Bimodal(int darkLevel, int lightLevel, int spread)
{
    GreyHistogram h{};
    for (int d = -spread; d <= spread; ++d) {
        h[std::size_t(darkLevel + d)] += 100 - 10 * std::abs(d);
        h[std::size_t(lightLevel + d)] += 300 - 30 * std::abs(d);
    }
    return h;
}

TEST(OptimalThreshold, EachMethodSplitsTwoSeparatedPeaks)
{
    const GreyHistogram h = Bimodal(50, 200, 5);
    for (auto method : {OtsuThreshold, MinimumErrorThreshold, MaximumEntropyThreshold, IntermeansThreshold}) {
        const int t = method(h);
        EXPECT_GE(t, 55);
        EXPECT_LT(t, 195);
    }
    const int combined = OptimalThreshold(h, 0);
    EXPECT_GE(combined, 55);
    EXPECT_LT(combined, 195);
    const int mean = (OtsuThreshold(h) + MinimumErrorThreshold(h) + MaximumEntropyThreshold(h)
                      + IntermeansThreshold(h)) / 4;
    EXPECT_EQ(combined, mean);
}

TEST(OptimalThreshold, FallsBackToTheMiddleOfThePresentLevels)
{
    GreyHistogram single{};
    single[90] = 500;
    for (auto method : {OtsuThreshold, MinimumErrorThreshold, MaximumEntropyThreshold, IntermeansThreshold})
        EXPECT_EQ(method(single), -1);
    EXPECT_EQ(OptimalThreshold(single, 0), 90);

    // Two neighbouring levels: no mean lies strictly between them.
    GreyHistogram two{};
    two[100] = 5;
    two[101] = 7;
    EXPECT_EQ(OptimalThreshold(two, 0), 100);

    // Two distant single levels: the minimum-error method finds no spread, the others split.
    GreyHistogram spikes{};
    spikes[20] = 10;
    spikes[220] = 10;
    EXPECT_EQ(MinimumErrorThreshold(spikes), -1);
    const int t = OptimalThreshold(spikes, 0);
    EXPECT_GT(t, 20);
    EXPECT_LT(t, 220);

    EXPECT_EQ(OptimalThreshold(GreyHistogram{}, 0), 0);
}

// A page: light paper with dark strokes, lit unevenly from the left.
QRgb Page(int x, int y)
{
    const int light = 120 + x * 120 / 300;      // 120 .. 240 across the page
    const bool ink = (x % 23 < 3) || (y % 31 < 2);
    const int level = ink ? light - 90 : light;
    return qRgb(level, level, level);
}

TEST(AdaptiveThreshold, FollowsUnevenLightingWhereOneThresholdCannot)
{
    CPictureBuffer picture = MakePicture(300, 200, 24, Page);
    picture.SetResolution(200, 200);
    ASSERT_TRUE(AdaptiveThreshold(picture));
    ASSERT_EQ(picture.Bpp(), 1);
    EXPECT_EQ(picture.PaletteColor(0) & 0xFFFFFFu, 0u);
    EXPECT_EQ(picture.PaletteColor(1) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(picture.XDpi(), 200);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            const bool ink = (x % 23 < 3) || (y % 31 < 2);
            const bool black = At(picture, x, y) == qRgb(0, 0, 0);
            wrong += ink != black;
        }
    }
    // Dark paper at the left (120) is darker than ink at the right (150): one global
    // threshold gets a large part wrong; the local ones get (almost) every pixel right.
    EXPECT_LT(wrong, 300 * 200 / 100);
}

TEST(AdaptiveThreshold, BlockThresholdsMixLocalAndGlobalOptimum)
{
    // Left block (64 columns) levels 0/100, right block 150/250: global threshold between 100
    // and 150, left block's own at 0..99, so the left threshold is about half way: level 100
    // stays white there, level 150 on the right turns black only if below its own threshold.
    CPictureBuffer picture = MakePicture(128, 64, 8, [](int x, int y) {
        const int base = x < 64 ? 0 : 150;
        const int level = base + (((x + y) & 1) ? 100 : 0);
        return qRgb(level, level, level);
    });
    GreyHistogram whole{};
    whole[0] = whole[100] = whole[150] = whole[250] = 2048;
    GreyHistogram left{};
    left[0] = left[100] = 2048;
    const int global = OptimalThreshold(whole, 0);
    const int local = OptimalThreshold(left, 0);
    const int t = int(0.5f * local + 0.5f * global);
    ASSERT_TRUE(AdaptiveThreshold(picture));
    // Left of the first block's centre the grid repeats its edge: exactly the block's own
    // threshold. The level-100 pixels there are above it, the level-0 ones not.
    for (int x = 0; x < 32; ++x) {
        for (int y = 0; y < 64; ++y) {
            const int level = ((x + y) & 1) ? 100 : 0;
            ASSERT_EQ(At(picture, x, y) == qRgb(255, 255, 255), level > t) << x << "," << y;
        }
    }
    EXPECT_GT(t, 0);
    EXPECT_LT(t, 100);
}

TEST(AdaptiveThreshold, PartialBlocksAndEveryDepth)
{
    for (int bpp : {1, 4, 8, 24}) {
        CPictureBuffer picture = MakePicture(130, 70, bpp, [](int x, int y) {
            const int level = ((x / 5 + y / 7) & 1) ? 255 : 0;
            return qRgb(level, level, level);
        });
        picture.AlphaCreate(128);
        ASSERT_TRUE(AdaptiveThreshold(picture)) << bpp;
        EXPECT_EQ(picture.Bpp(), 1);
        EXPECT_EQ(picture.Width(), 130);
        EXPECT_EQ(picture.Height(), 70);
        EXPECT_TRUE(picture.HasAlpha());
        for (int y = 0; y < 70; y += 3)
            for (int x = 0; x < 130; x += 3)
                EXPECT_EQ(At(picture, x, y) == qRgb(255, 255, 255), ((x / 5 + y / 7) & 1) != 0) << x << "," << y;
    }
}

TEST(AdaptiveThreshold, UniformPicturesKeepTheirLook)
{
    CPictureBuffer white = MakePicture(20, 20, 24, [](int, int) { return qRgb(255, 255, 255); });
    ASSERT_TRUE(AdaptiveThreshold(white));
    EXPECT_EQ(At(white, 7, 7), qRgb(255, 255, 255));
    CPictureBuffer dark = MakePicture(20, 20, 8, [](int, int) { return qRgb(40, 40, 40); });
    ASSERT_TRUE(AdaptiveThreshold(dark));
    EXPECT_EQ(At(dark, 19, 0), qRgb(0, 0, 0));
    CPictureBuffer none;
    EXPECT_FALSE(AdaptiveThreshold(none));
}

} // namespace
