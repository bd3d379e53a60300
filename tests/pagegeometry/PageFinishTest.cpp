// Evening a page's light and flattening its bowed lines, on drawn pages whose print, light
// and curl are known: the paper comes out white however it was lit, print keeps its colour
// and contrast, bowed lines come out straight, and what has no lines or does not bow is left.
#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/LineBow.h"
#include "pagegeometry/Luma.h"
#include "pagegeometry/PageLight.h"
#include "pagegeometry/RgbPlane.h"
#include "pagegeometry/RowBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace PageGeom;

namespace {

constexpr int kW = 800;
constexpr int kH = 1000;
constexpr double kExposure = 232.0; // the camera's level of bare paper in full light
constexpr int kPitch = 30;          // rows from one text line to the next
constexpr int kPatch[4] = { 100, 600, 320, 800 }; // x0, y0, x1, y1 of the printed colour
constexpr double kPatchColour[3] = { 40, 90, 190 }; // its printed B, G, R

struct Look {
    const char* name;
    double lamp;    // darker by this share at the right edge
    double shadow;  // depth of a band of shadow across the middle rows
    double bow;     // rows the lines rise at the middle of the page above their ends
    bool text = true;
    bool patch = true;
    // The sheet's bottom and top edges bow with its lines, the desk beyond them, as a curled
    // page comes out of the warp that put its corners into the picture's corners.
    bool edges = false;
};

constexpr int kDesk = 40; // the desk's level beyond a bowed edge

// What is printed at (x, y), as the share of light it sends back per channel; ink where
// `ink` is set. Lines are raised by the bow at their column.
double Reflect(const Look& look, int x, int y, int channel, bool* ink = nullptr)
{
    if (ink)
        *ink = false;
    if (look.patch && x >= kPatch[0] && x < kPatch[2] && y >= kPatch[1] && y < kPatch[3])
        return kPatchColour[channel] / 255.0;
    const double u = (x + 0.5) / kW;
    const double raised = y - look.bow * 4.0 * u * (1.0 - u);
    if (look.text && x >= 60 && x < kW - 60 && raised >= 60 && raised < 560) {
        const int inLine = int(std::floor(raised)) % kPitch;
        const bool word = (x / 47) % 6 != 5; // a gap after every five words' worth
        if (word && inLine >= 10 && inLine < 19 && (x % 5) < 2) {
            if (ink)
                *ink = true;
            return 0.10;
        }
    }
    return 1.0;
}

double Light(const Look& look, int x, int y)
{
    double light = 1.0 - look.lamp * x / double(kW);
    const double distance = std::fabs(y - 460.0);
    double depth = 0;
    if (distance < 50)
        depth = 1;
    else if (distance < 110)
        depth = 0.5 + 0.5 * std::cos(std::numbers::pi * (distance - 50) / 60.0);
    return light * (1.0 - look.shadow * depth);
}

struct Page {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    RgbPlane Plane() { return RgbPlane::FromBottomUp(pixels.data(), width, height, std::ptrdiff_t(width) * 3); }
    std::vector<std::uint8_t> Grey() const
    {
        std::vector<std::uint8_t> g(std::size_t(width) * std::size_t(height));
        for (std::size_t i = 0; i < g.size(); ++i)
            g[i] = Luma(pixels[i * 3 + 2], pixels[i * 3 + 1], pixels[i * 3]);
        return g;
    }
    const std::uint8_t* At(int x, int y) const { return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3; }
};

Page Draw(const Look& look)
{
    Page page { std::vector<std::uint8_t>(std::size_t(kW) * kH * 3), kW, kH };
    std::uint32_t noise = 12345;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const double light = Light(look, x, y);
            const double u = (x + 0.5) / kW;
            const double raised = y - look.bow * 4.0 * u * (1.0 - u);
            const bool desk = look.edges && (raised < 0 || raised >= kH);
            for (int ch = 0; ch < 3; ++ch) {
                noise = noise * 1664525u + 1013904223u;
                const double grain = double(noise >> 29) - 3.5; // -3.5 .. 3.5
                const double v = (desk ? kDesk : kExposure * Reflect(look, x, y, ch) * light) + grain;
                page.pixels[(std::size_t(y) * kW + std::size_t(x)) * 3 + std::size_t(ch)] = std::uint8_t(std::clamp(v + 0.5, 0.0, 255.0));
            }
        }
    return page;
}

bool IsBarePaper(const Look& look, int x, int y)
{
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            const int px = std::clamp(x + dx, 0, kW - 1), py = std::clamp(y + dy, 0, kH - 1);
            if (Reflect(look, px, py, 0) < 1.0 || Reflect(look, px, py, 2) < 1.0)
                return false;
        }
    return true;
}

// Mean grey of bare paper in each of a grid of zones.
std::vector<double> PaperZones(const Page& page, const Look& look)
{
    std::vector<double> zones;
    for (int zy = 0; zy < kH; zy += 100)
        for (int zx = 0; zx < kW; zx += 100) {
            double sum = 0;
            int n = 0;
            for (int y = zy; y < zy + 100; y += 2)
                for (int x = zx; x < zx + 100; x += 2)
                    if (IsBarePaper(look, x, y)) {
                        const std::uint8_t* p = page.At(x, y);
                        sum += Luma(p[2], p[1], p[0]);
                        ++n;
                    }
            if (n > 200)
                zones.push_back(sum / n);
        }
    return zones;
}

// Paper level less ink level around the shadow's middle rows, where the light is lowest.
double TextContrastInShadow(const Page& page, const Look& look)
{
    double paper = 0, ink = 0;
    int np = 0, ni = 0;
    for (int y = 430; y < 490; ++y)
        for (int x = 80; x < kW - 80; ++x) {
            bool isInk = false;
            Reflect(look, x, y, 0, &isInk);
            const std::uint8_t* p = page.At(x, y);
            const int level = Luma(p[2], p[1], p[0]);
            if (isInk && (x % 5) == 0) {
                ink += level;
                ++ni;
            } else if (IsBarePaper(look, x, y)) {
                paper += level;
                ++np;
            }
        }
    return np && ni ? paper / np - ink / ni : 0.0;
}

class PageLightCases : public ::testing::TestWithParam<Look> {};

TEST_P(PageLightCases, PaperComesOutEvenlyWhiteAndPrintKeepsItsColourAndContrast)
{
    const Look look = GetParam();
    Page page = Draw(look);
    const double contrastBefore = TextContrastInShadow(page, look);
    ASSERT_TRUE(EvenPageLight(page.Plane()));

    const std::vector<double> zones = PaperZones(page, look);
    ASSERT_GT(zones.size(), 40u);
    const auto [low, high] = std::minmax_element(zones.begin(), zones.end());
    EXPECT_GE(*low, 247.0) << "paper left grey";
    EXPECT_LE(*high - *low, 5.0) << "paper not even";

    // The printed colour, away from the patch's border, as printed.
    for (int ch = 0; ch < 3; ++ch) {
        double sum = 0;
        int n = 0;
        for (int y = kPatch[1] + 20; y < kPatch[3] - 20; ++y)
            for (int x = kPatch[0] + 20; x < kPatch[2] - 20; ++x) {
                sum += page.At(x, y)[ch];
                ++n;
            }
        EXPECT_NEAR(sum / n, kPatchColour[ch], 6.0) << "channel " << ch;
    }
    EXPECT_GE(TextContrastInShadow(page, look), contrastBefore) << "text lost contrast";
}

INSTANTIATE_TEST_SUITE_P(Light, PageLightCases,
                         ::testing::Values(Look { "even", 0.0, 0.0, 0.0 }, Look { "lamp", 0.30, 0.0, 0.0 },
                                           Look { "shadow", 0.0, 0.40, 0.0 }, Look { "lampAndShadow", 0.30, 0.35, 0.0 }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageLight, BlackAndWhiteSplitsInkFromPaperAfterEvening)
{
    const Look look { "lampAndShadow", 0.30, 0.40, 0.0, true, false };
    Page page = Draw(look);
    ASSERT_TRUE(EvenPageLight(page.Plane()));
    ThresholdEvenedPage(page.Plane());
    int paperWrong = 0, paper = 0, inkBlack = 0, ink = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* p = page.At(x, y);
            ASSERT_TRUE((p[0] == 0 || p[0] == 255) && p[0] == p[1] && p[1] == p[2]);
            bool isInk = false;
            Reflect(look, x, y, 0, &isInk);
            if (isInk && (x % 5) == 0) {
                ++ink;
                inkBlack += p[0] == 0;
            } else if (IsBarePaper(look, x, y)) {
                ++paper;
                paperWrong += p[0] != 255;
            }
        }
    EXPECT_EQ(paperWrong, 0) << "of " << paper << " paper pixels";
    EXPECT_GE(inkBlack * 100, ink * 98) << inkBlack << " of " << ink;
}

// Rows of each text line's ink in column strips of the page; the line's straightness is the
// spread of its rows across the strips.
double WorstLineSpread(const Page& page)
{
    const std::vector<std::uint8_t> grey = page.Grey();
    double worst = 0;
    for (int line = 1; line < 15; ++line) {
        // The line's row in the middle strip, then the same line in the others.
        // Ink-weighted mean row within half a pitch of `around`, moved onto the line it finds
        // until it stays, so a window that starts between two lines settles on one.
        auto centroid = [&](int x0, int x1, double around) {
            double at = around;
            for (int settle = 0; settle < 4 && at >= 0; ++settle) {
                double sum = 0, weight = 0;
                for (int y = int(at) - kPitch / 2; y < int(at) + kPitch / 2; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const double ink = 255.0 - grey[std::size_t(y) * kW + std::size_t(x)];
                        if (ink > 60) {
                            sum += ink * y;
                            weight += ink;
                        }
                    }
                at = weight > 0 ? sum / weight : -1.0;
            }
            return at;
        };
        const double middle = centroid(kW / 2 - 40, kW / 2 + 40, 60 + line * kPitch + 14.5);
        if (middle < 0)
            continue;
        double low = middle, high = middle;
        for (int x0 = 80; x0 + 40 <= kW - 80; x0 += 40) {
            const double c = centroid(x0, x0 + 40, middle);
            if (c < 0)
                continue;
            low = std::min(low, c);
            high = std::max(high, c);
        }
        worst = std::max(worst, high - low);
    }
    return worst;
}

TEST(LineBow, BowedLinesComeOutStraight)
{
    for (double bow : { 8.0, 20.0, -14.0 }) {
        SCOPED_TRACE(bow);
        const Look look { "curl", 0.0, 0.0, bow, true, false };
        Page page = Draw(look);
        const double before = WorstLineSpread(page);
        ASSERT_GT(before, std::fabs(bow) * 0.5);
        const std::vector<std::uint8_t> grey = page.Grey();
        const LineBow measured = MeasureLineBow(GreyPlane::FromBottomUp(grey.data(), kW, kH, kW));
        ASSERT_TRUE(measured.found);
        EXPECT_NEAR(measured.pitch, kPitch, 1.0);
        Page flat { std::vector<std::uint8_t>(page.pixels.size()), kW, kH };
        ASSERT_TRUE(FlattenLineBow(page.Plane(), measured, flat.Plane()));

        EXPECT_LE(WorstLineSpread(flat), 2.0);
    }
}

// The page's left and right edges are where the corners put them, and its bowed top and bottom
// edges meet them there: flattened, the edges come out straight along the picture's own, with
// no band of desk uncovered along either.
TEST(LineBow, BowedEdgesComeOutAlongThePicturesEdges)
{
    for (double bow : { 20.0, -14.0 }) {
        SCOPED_TRACE(bow);
        const Look look { "curled page", 0.0, 0.0, bow, true, false, true };
        Page page = Draw(look);
        const std::vector<std::uint8_t> grey = page.Grey();
        const LineBow measured = MeasureLineBow(GreyPlane::FromBottomUp(grey.data(), kW, kH, kW));
        ASSERT_TRUE(measured.found);
        // The lines' rise at the middle over their ends, as drawn: measured at the strips'
        // middles, the end strips (print in only part of them) squeezed it by a sixth.
        EXPECT_NEAR(measured.ShiftAt(kW / 2, 300) - measured.ShiftAt(0, 300), bow, 0.1 * std::fabs(bow));
        Page flat { std::vector<std::uint8_t>(page.pixels.size()), kW, kH };
        ASSERT_TRUE(FlattenLineBow(page.Plane(), measured, flat.Plane()));
        EXPECT_LE(WorstLineSpread(flat), 2.0);
        // Desk in the rows beyond the print: two rows' worth at most, where the blend meets the
        // edge and the measured bow falls a pixel short of the drawn one. Measured from the
        // columns' mean, the shift left a band as deep as the mean bow (13 rows here).
        const std::vector<std::uint8_t> out = flat.Grey();
        int desk = 0;
        for (int y = 0; y < kH; ++y)
            if (y < 50 || y > 600)
                for (int x = 0; x < kW; ++x)
                    desk += out[std::size_t(y) * kW + std::size_t(x)] < (kDesk + kExposure) / 2;
        EXPECT_LE(desk, 2 * kW) << "desk pixels";
    }
}

TEST(LineBow, PagesWithoutLinesOrWithStraightLinesAreLeft)
{
    const Look cases[] = {
        { "level", 0.0, 0.0, 0.0, true, true },
        { "levelInLamplight", 0.3, 0.3, 0.0, true, true },
        { "photographOnly", 0.0, 0.0, 0.0, false, true },
        { "blank", 0.2, 0.0, 0.0, false, false },
    };
    for (const Look& look : cases) {
        SCOPED_TRACE(look.name);
        const Page page = Draw(look);
        const std::vector<std::uint8_t> grey = page.Grey();
        const LineBow measured = MeasureLineBow(GreyPlane::FromBottomUp(grey.data(), kW, kH, kW));
        EXPECT_FALSE(measured.found) << "bow " << measured.largest;
        Page target { std::vector<std::uint8_t>(page.pixels.size(), 7), kW, kH };
        Page source = page;
        EXPECT_FALSE(FlattenLineBow(source.Plane(), measured, target.Plane()));
        EXPECT_EQ(target.pixels, std::vector<std::uint8_t>(page.pixels.size(), 7));
    }
}

TEST(RowBands, EveryRowIsDoneOnceInBandsThatTileTheRows)
{
    for (int rows : { 0, 1, 2, 7, 1000, 4099 }) {
        for (std::size_t work : { std::size_t(1), std::size_t(1) << 20 }) {
            std::vector<std::atomic<int>> done(static_cast<std::size_t>(rows));
            ForRowBands(rows, work, [&](int begin, int end) {
                for (int r = begin; r < end; ++r)
                    done[std::size_t(r)]++;
            });
            for (int r = 0; r < rows; ++r)
                ASSERT_EQ(done[std::size_t(r)].load(), 1) << rows << " rows, row " << r;
        }
    }
}

TEST(PageFinishBadInput, NeverCrashesNorChangesWhatIsNotAPage)
{
    struct Case {
        const char* name;
        int width, height;
        int fill; // -1: noise, -2: dark desk
    };
    const Case cases[] = {
        { "onePixel", 1, 1, 200 }, { "longStrip", 20000, 300, 230 }, { "noise", 600, 500, -1 },
        { "allBlack", 400, 400, 0 }, { "allWhite", 400, 400, 255 }, { "thinColumn", 3, 2000, 128 },
        { "darkDeskWithoutAPage", 640, 480, -2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page { std::vector<std::uint8_t>(std::size_t(c.width) * std::size_t(c.height) * 3), c.width, c.height };
        std::uint32_t seed = 99;
        for (std::uint8_t& v : page.pixels) {
            seed = seed * 1664525u + 1013904223u;
            if (c.fill == -1)
                v = std::uint8_t(seed >> 24);
            else if (c.fill == -2)
                v = std::uint8_t(40 + (seed >> 29)); // a dark desk, a little grain
            else
                v = std::uint8_t(c.fill);
        }
        const std::vector<std::uint8_t> grey = page.Grey();
        const LineBow bow = MeasureLineBow(GreyPlane::FromBottomUp(grey.data(), c.width, c.height, c.width));
        EXPECT_FALSE(bow.found);
        const std::vector<std::uint8_t> before = page.pixels;
        EvenPageLight(page.Plane());
        if (c.fill == 0 || c.fill == 255 || c.fill == -2) { // no paper to be seen, or paper already white
            EXPECT_EQ(page.pixels, before);
        }
        ThresholdEvenedPage(page.Plane());
    }
    // Empty planes.
    EXPECT_FALSE(EvenPageLight(RgbPlane {}));
    ThresholdEvenedPage(RgbPlane {});
    EXPECT_FALSE(MeasureLineBow(GreyPlane {}).found);
}

} // namespace
