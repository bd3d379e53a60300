/*
 * Checks brightness and contrast, inversion and saturation, first on single values and then on
 * whole pictures. LightTable, SaturateHsl and SaturateYuv are tested against formulas worked out
 * here, and the picture functions Light and Saturate are then held to exactly those results. At 24
 * bits the pixels change, while the palette tests require the depth to stay and the new colours to
 * show through the palette. The colour conversions below are the tests' own, in floating point, so
 * rounding to 8 bits has to be allowed for when comparing.
 */
#include "document/picture/ops/ColorAdjust.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace PictureOps;

namespace {

struct LightCase {
    int brightness, contrast, level, expected;
};

class LightTableTest : public ::testing::TestWithParam<LightCase> {};

// The expected level is (L - 128) * (1 + contrast / 100) + 128 + brightness, rounded and then held
// within 0..255. Brightness is thus in levels and contrast in percent around 128. No case changes
// both at once, so the order in which they combine is not fixed here.
TEST_P(LightTableTest, FollowsTheRoundedLinearFormula)
{
    const LightCase c = GetParam();
    EXPECT_EQ(LightTable(c.brightness, c.contrast)[std::size_t(c.level)], c.expected)
        << "b=" << c.brightness << " c=" << c.contrast << " L=" << c.level;
}

INSTANTIATE_TEST_SUITE_P(Cases, LightTableTest,
                         ::testing::Values(LightCase{10, 0, 200, 210},   // brighter
                                           LightCase{-10, 0, 200, 190},  // darker
                                           LightCase{10, 0, 250, 255},   // clamped high
                                           LightCase{-10, 0, 5, 0},      // clamped low
                                           LightCase{0, 10, 250, 255},   // 122*1.1+128 = 262.2
                                           LightCase{0, 10, 200, 207},   // 72*1.1+128 = 207.2
                                           LightCase{0, 10, 5, 0},       // -123*1.1+128 = -7.3
                                           LightCase{0, -10, 250, 238},  // 122*0.9+128 = 237.8
                                           LightCase{0, -10, 133, 133},  // 132.5 rounds up
                                           LightCase{0, -10, 123, 124},  // 123.5 rounds up
                                           LightCase{0, 10, 128, 128},   // the pivot stays
                                           LightCase{0, 0, 77, 77}));

TEST(Light, ChangesEveryChannelOfA24BitPicture)
{
    // The largest values are 200, 100 and 40, so adding 10 never reaches the clamp and each
    // channel shows the plain sum.
    CPictureBuffer picture = MakePicture(5, 3, 24, [](int x, int y) { return qRgb(200, 50 * y, 10 * x); });
    ASSERT_TRUE(Light(picture, 10, 0));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(At(picture, x, y), qRgb(210, 50 * y + 10, 10 * x + 10));
        }
    }
}

TEST(Light, PalettePicturesChangeTheirPaletteNotTheirIndices)
{
    for (int bpp : {1, 4, 8}) {
        const int entries = 1 << bpp;
        std::vector<QRgb> palette;
        for (int i = 0; i < entries; ++i)
            palette.push_back(qRgb(250 - i, 200, 100 + i / 2));
        CPictureBuffer picture = MakeIndexed(9, 4, bpp, palette, [&](int x, int y) { return (x + y) % entries; });
        const CPictureBuffer before = picture;
        ASSERT_TRUE(Light(picture, 0, 10));
        EXPECT_EQ(picture.Bpp(), bpp);
        const auto table = LightTable(0, 10);
        for (int i = 0; i < entries; ++i) {
            const QRgb e = before.PaletteColor(i);
            // The mask drops the top byte, so only red, green and blue of an entry are compared.
            EXPECT_EQ(picture.PaletteColor(i) & 0xFFFFFFu,
                      qRgb(table[qRed(e)], table[qGreen(e)], table[qBlue(e)]) & 0xFFFFFFu);
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(picture.PixelIndex(x, y), before.PixelIndex(x, y));
    }
}

TEST(Light, KeepsAlphaAndSelectionAndFailsWithoutPicture)
{
    CPictureBuffer picture = MakePicture(4, 4, 24, [](int, int) { return qRgb(100, 100, 100); });
    picture.AlphaCreate(77);
    picture.SelectionCreate();
    picture.SelectionRow(1)[2] = 255;
    ASSERT_TRUE(Light(picture, -10, 0));
    // Alpha must not pass through the table, which would lower 77 to 67.
    EXPECT_EQ(picture.AlphaRow(3)[3], 77);
    EXPECT_EQ(picture.SelectionRow(1)[2], 255);
    EXPECT_EQ(qRed(At(picture, 0, 0)), 90);
    CPictureBuffer empty;
    EXPECT_FALSE(Light(empty, 10, 0));
}

TEST(Negative, InvertsPixelsOrPaletteAndTwiceRestores)
{
    CPictureBuffer picture = MakePicture(7, 3, 24, [](int x, int y) { return qRgb(x * 30, y * 100, 255 - x); });
    const CPictureBuffer original = picture;
    ASSERT_TRUE(Negative(picture));
    // The pixel starts as (60, 100, 253), so inversion gives (195, 155, 2).
    EXPECT_EQ(At(picture, 2, 1), qRgb(255 - 60, 155, 2));
    ASSERT_TRUE(Negative(picture));
    // 255 - (255 - v) is v, so a second inversion restores each value without loss.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(At(picture, x, y), At(original, x, y));

    CPictureBuffer bw = MakeIndexed(10, 2, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, [](int x, int) { return x & 1; });
    ASSERT_TRUE(Negative(bw));
    EXPECT_EQ(bw.Bpp(), 1);
    // Only depth and visible colours are checked, so inverting either the palette or the indices
    // would pass.
    EXPECT_EQ(At(bw, 0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(At(bw, 1, 0), qRgb(0, 0, 0));
}

// Hue, saturation (0..255 scale) and lightness of a colour, as floats.
struct Hsl {
    double h, s, l;
};

// Hue comes out in degrees from 0 up to 360, while saturation and lightness are scaled to 0..255,
// the scale on which SaturateHsl takes its amount.
Hsl ToHsl(QRgb c)
{
    const double r = qRed(c) / 255.0, g = qGreen(c) / 255.0, b = qBlue(c) / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    // A grey has no hue, and returning here also avoids dividing by a zero difference.
    if (mx == mn)
        return {0, 0, l * 255};
    const double d = mx - mn;
    const double s = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    double h;
    if (mx == r)
        h = std::fmod((g - b) / d + 6, 6);
    else if (mx == g)
        h = (b - r) / d + 2;
    else
        h = (r - g) / d + 4;
    return {h * 60, s * 255, l * 255};
}

TEST(SaturateHsl, MovesSaturationByTheAmountKeepingHueAndLightness)
{
    const QRgb colors[] = {qRgb(200, 100, 100), qRgb(30, 120, 60), qRgb(90, 90, 200), qRgb(240, 220, 10),
                           qRgb(10, 5, 40)};
    for (QRgb c : colors) {
        for (int amount : {25, -20, 60}) {
            const Hsl before = ToHsl(c);
            const Hsl after = ToHsl(SaturateHsl(c, amount));
            const double expected = std::clamp(before.s + amount, 0.0, 255.0);
            // Rounding to 8 bits weighs most on dark colours. For (10, 5, 40) the maximum and
            // minimum add up to 45, so one step in their difference is worth 255 / 45 = 5.7 of
            // saturation and half a step about 2.8.
            EXPECT_NEAR(after.s, expected, 3.0) << std::hex << c << " amount " << std::dec << amount;
            EXPECT_NEAR(after.l, before.l, 1.0);
            // Close to grey the channels differ by so few steps that rounding can swing the hue
            // widely. The comparison does not wrap at 360, so a hue of 0 read back as 359 would
            // fail.
            if (expected > 20) {
                EXPECT_NEAR(after.h, before.h, 2.0);
            }
        }
    }
    // Worked example: (200, 100, 100) has S = 121.4 and L = 150; S' = 146.4 gives 210, 90, 90.
    EXPECT_EQ(SaturateHsl(qRgb(200, 100, 100), 25), qRgb(210, 90, 90));
}

TEST(SaturateHsl, ClampsAndLeavesGreysAlone)
{
    // Greys must be passed through even with a positive amount, since there is no hue along which
    // to add colour.
    EXPECT_EQ(SaturateHsl(qRgb(128, 128, 128), 25), qRgb(128, 128, 128));
    EXPECT_EQ(SaturateHsl(qRgb(0, 0, 0), 100), qRgb(0, 0, 0));
    // Full removal lands on the grey of the same lightness.
    EXPECT_EQ(SaturateHsl(qRgb(200, 100, 100), -255), qRgb(150, 150, 150));
    // A fully saturated colour cannot become more saturated.
    EXPECT_EQ(SaturateHsl(qRgb(255, 0, 0), 25), qRgb(255, 0, 0));
    // An amount of 0 must return the very same colour, with no rounding error from the conversion
    // there and back.
    EXPECT_EQ(SaturateHsl(qRgb(12, 200, 99), 0), qRgb(12, 200, 99));
}

// Full-range YUV of a colour.
void ToYuv(QRgb c, double& y, double& u, double& v)
{
    const double r = qRed(c), g = qGreen(c), b = qBlue(c);
    // The weights of y add up to 1 and those of u and v to 0, so a grey keeps its level as y and
    // has both chroma values at 128.
    y = 0.299 * r + 0.587 * g + 0.114 * b;
    u = -0.168736 * r - 0.331264 * g + 0.5 * b + 128;
    v = 0.5 * r - 0.418688 * g - 0.081312 * b + 128;
}

TEST(SaturateYuv, ScalesChromaAroundItsMiddleAndKeepsLuma)
{
    const QRgb colors[] = {qRgb(200, 100, 100), qRgb(30, 120, 60), qRgb(90, 90, 200), qRgb(128, 140, 120)};
    for (QRgb c : colors) {
        double y0, u0, v0, y1, u1, v1;
        ToYuv(c, y0, u0, v0);
        // A negative amount pulls the colours towards grey, so no channel leaves 0..255 and luma
        // can be kept.
        ToYuv(SaturateYuv(c, -20), y1, u1, v1);
        // The amount is a percentage here, so -20 means a factor of 0.8. For (200, 100, 100) u is
        // 111.1, rounded to 111, and (111 - 128) * 0.8 + 128 = 114.4 gives 114.
        const double expectU = std::round((std::round(u0) - 128) * 0.8 + 128);
        const double expectV = std::round((std::round(v0) - 128) * 0.8 + 128);
        EXPECT_NEAR(u1, expectU, 1.5) << std::hex << c;
        EXPECT_NEAR(v1, expectV, 1.5) << std::hex << c;
        EXPECT_NEAR(y1, y0, 1.0) << std::hex << c;
    }
    EXPECT_EQ(SaturateYuv(qRgb(77, 77, 77), 50), qRgb(77, 77, 77));
    EXPECT_EQ(SaturateYuv(qRgb(12, 200, 99), 0), qRgb(12, 200, 99));
    // -100 removes all colour: the grey of the same luma.
    const QRgb grey = SaturateYuv(qRgb(200, 100, 100), -100);
    // The luma of (200, 100, 100) is 59.8 + 58.7 + 11.4 = 129.9.
    EXPECT_NEAR(qRed(grey), 130, 1);
    EXPECT_NEAR(qGreen(grey), 130, 1);
    EXPECT_NEAR(qBlue(grey), 130, 1);
}

TEST(Saturate, PictureMatchesTheSingleColourFormInBothSpacesAndPalettes)
{
    auto color = [](int x, int y) { return qRgb((x * 37) % 256, (y * 91) % 256, (x * y * 13) % 256); };
    for (SaturationSpace space : {SaturationSpace::Hsl, SaturationSpace::Yuv}) {
        // The same parameter has two units: levels added to saturation in HSL, a percentage of
        // chroma in YUV.
        const int amount = space == SaturationSpace::Hsl ? 25 : -20;
        CPictureBuffer picture = MakePicture(16, 9, 24, color);
        ASSERT_TRUE(Saturate(picture, amount, space));
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb expected = space == SaturationSpace::Hsl ? SaturateHsl(color(x, y), amount)
                                                                    : SaturateYuv(color(x, y), amount);
                // No tolerance: the picture form must give exactly what the single colour form
                // gives.
                EXPECT_EQ(At(picture, x, y), expected);
            }
        }
        CPictureBuffer indexed = MakeIndexed(4, 4, 4, {qRgb(200, 100, 100), qRgb(10, 20, 30)},
                                             [](int x, int) { return x & 1; });
        ASSERT_TRUE(Saturate(indexed, amount, space));
        EXPECT_EQ(indexed.Bpp(), 4);
        const QRgb first = space == SaturationSpace::Hsl ? SaturateHsl(qRgb(200, 100, 100), amount)
                                                         : SaturateYuv(qRgb(200, 100, 100), amount);
        // Pixel (0, 0) has index 0, so it shows the first palette entry after the change.
        EXPECT_EQ(At(indexed, 0, 0), first);
    }
}

} // namespace
