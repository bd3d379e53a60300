// The page's corners as the live outline and the warp read them: a turned page on a dark desk
// gives its four corners in reading order, a picture without a page gives none.
#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/PageQuad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

using namespace PageGeom;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kHalfWidth = 200.0;  // the page's half sides before the turn
constexpr double kHalfHeight = 150.0;

// The page's corner (su, sv) = (+-1, +-1) turned counter-clockwise as seen by `degrees`
// about the picture's centre; y grows downwards.
PointF TurnedCorner(double degrees, double su, double sv)
{
    const double a = degrees * std::numbers::pi / 180.0;
    const double u = su * kHalfWidth, v = sv * kHalfHeight;
    return { kWidth / 2.0 + u * std::cos(a) + v * std::sin(a), kHeight / 2.0 - u * std::sin(a) + v * std::cos(a) };
}

// A light page with dark text lines on a dark desk, turned counter-clockwise as seen; rows
// top-down.
std::vector<std::uint8_t> DrawPage(double degrees)
{
    std::vector<std::uint8_t> pixels(std::size_t(kWidth) * kHeight);
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const double dx = x + 0.5 - kWidth / 2.0, dy = y + 0.5 - kHeight / 2.0;
            const double u = dx * c - dy * s, v = dx * s + dy * c;
            std::uint8_t level = 45;
            if (std::fabs(u) < kHalfWidth && std::fabs(v) < kHalfHeight) {
                const bool text = std::fabs(u) < kHalfWidth - 30 && std::fabs(v) < kHalfHeight - 25 &&
                                  std::fmod(v + 1000.0, 22.0) < 6.0;
                level = text ? 35 : 225;
            }
            pixels[std::size_t(y) * kWidth + x] = level;
        }
    return pixels;
}

GreyPlane Plane(const std::vector<std::uint8_t>& pixels)
{
    return GreyPlane::FromTopDown(pixels.data(), kWidth, kHeight, kWidth);
}

} // namespace

class PageCornersFinderTurn : public ::testing::TestWithParam<double> {};

TEST_P(PageCornersFinderTurn, FindsTheTurnedPageCornersInReadingOrder)
{
    const double degrees = GetParam();
    const std::vector<std::uint8_t> pixels = DrawPage(degrees);
    const PageCorners found = FindPageCorners(Plane(pixels));
    ASSERT_TRUE(found.found);
    EXPECT_FALSE(found.fillsFrame);
    const PointF expected[4] = { TurnedCorner(degrees, -1, -1), TurnedCorner(degrees, 1, -1),
                                 TurnedCorner(degrees, 1, 1), TurnedCorner(degrees, -1, 1) };
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(found.corner[i].x, expected[i].x, 5.0) << "corner " << i;
        EXPECT_NEAR(found.corner[i].y, expected[i].y, 5.0) << "corner " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Turns, PageCornersFinderTurn, ::testing::Values(0.0, 4.0, -6.5));

TEST(PageCornersFinder, FindsNoPageWhereThereIsNone)
{
    EXPECT_FALSE(FindPageCorners(GreyPlane {}).found);
    const std::vector<std::uint8_t> desk(std::size_t(kWidth) * kHeight, 40);
    EXPECT_FALSE(FindPageCorners(Plane(desk)).found);
}

TEST(PageCornersFinder, NoiseGivesAnAnswerWithoutFault)
{
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(std::size_t(kWidth) * kHeight);
    for (std::uint8_t& p : noise)
        p = std::uint8_t(random() & 0xff);
    const PageCorners found = FindPageCorners(Plane(noise));
    for (int i = 0; found.found && i < 4; ++i) {
        EXPECT_GE(found.corner[i].x, -kWidth);
        EXPECT_LE(found.corner[i].x, 2.0 * kWidth);
    }
    const std::vector<std::uint8_t> one(1, 200);
    EXPECT_FALSE(FindPageCorners(GreyPlane::FromTopDown(one.data(), 1, 1, 1)).found);
}
