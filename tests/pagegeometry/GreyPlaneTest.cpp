// The row order of a grey plane: the same picture given top row first or bottom row first
// reads the same, and angles are as seen, whichever way the rows are stored.
#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/Luma.h"
#include "pagegeometry/PageSkew.h"
#include "pagegeometry/PaperBounds.h"
#include "pagegeometry/SkewEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

using namespace PageGeom;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A light page with dark text lines on a dark desk, turned counter-clockwise as seen by
// `degrees` about the picture's centre; rows top-down, `rowBytes` apart.
std::vector<std::uint8_t> DrawTopDown(double degrees, int rowBytes)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowBytes) * kHeight, 7);
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Back into the unturned page; y grows downwards, so a counter-clockwise turn as
            // seen is a clockwise one in these coordinates.
            const double dx = x + 0.5 - kWidth / 2.0, dy = y + 0.5 - kHeight / 2.0;
            const double u = dx * c - dy * s, v = dx * s + dy * c;
            std::uint8_t level = 50;
            if (std::fabs(u) < 220 && std::fabs(v) < 170) {
                const bool text = std::fabs(u) < 190 && std::fabs(v) < 150 && std::fmod(v + 1000.0, 24.0) < 7.0;
                level = text ? 30 : 230;
            }
            pixels[static_cast<std::size_t>(y) * rowBytes + x] = level;
        }
    }
    return pixels;
}

// The same picture stored bottom row first.
std::vector<std::uint8_t> Flipped(const std::vector<std::uint8_t>& topDown, int rowBytes)
{
    std::vector<std::uint8_t> out(topDown.size());
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(topDown.data() + static_cast<std::size_t>(kHeight - 1 - y) * rowBytes, rowBytes,
                    out.data() + static_cast<std::size_t>(y) * rowBytes);
    return out;
}

} // namespace

TEST(GreyPlane, BothRowOrdersReadTheSamePicture)
{
    const int rowBytes = kWidth + 3; // rows padded, as most stores keep them
    for (const double degrees : { 0.0, 3.0, -4.5 }) {
        SCOPED_TRACE(degrees);
        const std::vector<std::uint8_t> topDown = DrawTopDown(degrees, rowBytes);
        const std::vector<std::uint8_t> bottomUp = Flipped(topDown, rowBytes);
        const GreyPlane a = GreyPlane::FromTopDown(topDown.data(), kWidth, kHeight, rowBytes);
        const GreyPlane b = GreyPlane::FromBottomUp(bottomUp.data(), kWidth, kHeight, rowBytes);
        ASSERT_EQ(a.At(5, 0), b.At(5, 0));
        ASSERT_EQ(a.At(kWidth / 2, kHeight / 2), b.At(kWidth / 2, kHeight / 2));

        const float turn = SkewCorrection(EstimatePageSkew(a));
        EXPECT_EQ(turn, SkewCorrection(EstimatePageSkew(b)));
        // Turned counter-clockwise as seen, levelled by the clockwise turn of the same size.
        EXPECT_NEAR(turn, degrees, 0.25);

        const PaperBounds pa = FindPaperBounds(a);
        const PaperBounds pb = FindPaperBounds(b);
        EXPECT_EQ(pa.found, pb.found);
        EXPECT_EQ(pa.x0, pb.x0);
        EXPECT_EQ(pa.y0, pb.y0);
        EXPECT_EQ(pa.x1, pb.x1);
        EXPECT_EQ(pa.y1, pb.y1);
        if (degrees == 0.0) {
            // Rows from the bottom: the page lies 70 rows above the bottom edge.
            ASSERT_TRUE(pa.found);
            EXPECT_NEAR(pa.x0, kWidth / 2 - 220, 2);
            EXPECT_NEAR(pa.x1, kWidth / 2 + 219, 2);
            EXPECT_NEAR(pa.y0, kHeight / 2 - 170, 2);
            EXPECT_NEAR(pa.y1, kHeight / 2 + 169, 2);
        }
    }
}

TEST(GreyPlane, EmptyPlanesFindNothing)
{
    const GreyPlane none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(EstimatePageSkew(none), 0.0f);
    EXPECT_FALSE(FindPaperBounds(none).found);
    EXPECT_TRUE(GreyPlane::FromTopDown(nullptr, 10, 10, 10).IsEmpty());
}

TEST(Luma, WeighsTheChannelsAsTelevisionLumaDoes)
{
    EXPECT_EQ(Luma(255, 255, 255), 255);
    EXPECT_EQ(Luma(0, 0, 0), 0);
    EXPECT_EQ(Luma(255, 0, 0), 76);  // 76.245
    EXPECT_EQ(Luma(0, 255, 0), 150); // 149.685, rounded up
    EXPECT_EQ(Luma(0, 0, 255), 29);  // 29.07
}
