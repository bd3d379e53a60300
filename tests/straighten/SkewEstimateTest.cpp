#include "capture/PageStraightening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Edge map with one straight line through (cx, cy) at `degrees`, rows counted bottom-up.
std::vector<std::uint8_t> LineMap(int rows, int cols, double degrees)
{
    std::vector<std::uint8_t> e(static_cast<std::size_t>(rows * cols), 0);
    const double a = degrees * M_PI / 180.0;
    const double cx = cols / 2.0;
    const double cy = rows / 2.0;
    for (double t = -cols; t <= cols; t += 0.25) {
        const int c = static_cast<int>(std::lround(cx + t * std::cos(a)));
        const int r = static_cast<int>(std::lround(cy + t * std::sin(a)));
        if (r >= 0 && r < rows && c >= 0 && c < cols)
            e[static_cast<std::size_t>(r * cols + c)] = 255;
    }
    return e;
}

// Distance between two raw angles as lines: 180 degrees apart is the same line.
double LineDistance(double a, double b)
{
    const double d = std::fmod(std::fabs(a - b), 180.0);
    return std::min(d, 180.0 - d);
}

TEST(EstimateSkewAngle, RefinesTheVotedAngleOfAStraightLine)
{
    struct Case {
        double lineDegrees;
        float expected;
        double tolerance;
    };
    // A line rising to the right (rows grow upwards in buffer order) gives a positive angle;
    // near-vertical lines come out near -90 or +90, which the caller folds back. Angles between
    // whole degrees are found to a tenth once the line crosses a few rows of the map; a line
    // within half a degree of level or upright stays within a row or column of a 120-sample
    // map, so there the map only tells the side, and the picture's finer grey map does the rest.
    const Case cases[] = { { 0, 0, 0.1 }, { 3, 3, 0.1 }, { -7, -7, 0.1 }, { 10, 10, 0.1 }, { 30, 30, 0.1 },
        { 50, 50, 0.1 }, { 90, -90, 0.1 }, { 95, -85, 0.1 }, { 85, 85, 0.1 }, { 3.459, 3.459f, 0.1 },
        { 2.46, 2.46f, 0.1 }, { 2.58, 2.58f, 0.1 }, { -1, -1, 0.1 }, { 30.4, 30.4f, 0.1 }, { -0.4, -0.4f, 0.45 },
        { 0.3, 0.3f, 0.35 }, { 89.4, 89.4f, 0.6 }, { 90.6, -89.4f, 0.6 }, { 91, -89, 0.2 }, { 89, 89, 0.2 } };
    for (const Case& c : cases) {
        const auto e = LineMap(100, 120, c.lineDegrees);
        const float found = EstimateSkewAngle(e.data(), 100, 120);
        EXPECT_LE(LineDistance(found, c.expected), c.tolerance) << c.lineDegrees << " found " << found;
        EXPECT_GE(found, -90.0f) << c.lineDegrees;
        EXPECT_LT(found, 90.0f) << c.lineDegrees;
    }
}

TEST(EstimateSkewAngle, LinesAtWholeDegreesStayWhole)
{
    // Level and upright lines must give exactly the values that mean "leave it".
    EXPECT_EQ(SkewCorrection(EstimateSkewAngle(LineMap(100, 120, 0).data(), 100, 120)), 0.0f);
    EXPECT_EQ(SkewCorrection(EstimateSkewAngle(LineMap(100, 120, 90).data(), 100, 120)), 0.0f);
}

TEST(EstimateSkewAngle, EmptyMapGivesMinusNinety)
{
    std::vector<std::uint8_t> e(80 * 106, 0);
    EXPECT_EQ(EstimateSkewAngle(e.data(), 80, 106), -90.0f);
    EXPECT_EQ(EstimateSkewAngle(e.data(), 0, 106), -90.0f);
    EXPECT_EQ(EstimateSkewAngle(e.data(), 0, 0), -90.0f);
}

TEST(EstimateSkewAngle, OnlyFullValueSamplesVote)
{
    auto e = LineMap(60, 60, 20);
    for (auto& v : e)
        if (v == 255)
            v = 254;
    EXPECT_EQ(EstimateSkewAngle(e.data(), 60, 60), -90.0f);
}

TEST(SkewCorrection, FoldsSteepAnglesAndSkipsRightAngles)
{
    struct Case {
        float raw;
        float applied;
    };
    const Case cases[] = { { 3, 3 }, { -3, -3 }, { 50, -40 }, { -50, 40 }, { 45, 45 }, { -45, -45 }, { 46, -44 },
        { 89, -1 }, { -89, 1 }, { 0, 0 }, { 90, 0 }, { -90, 0 },
        // Refined angles: both ends of the range are the same line, so just off upright
        // either way is a small turn of the matching sign.
        { 89.4f, -0.6f }, { -89.4f, 0.6f }, { 2.46f, 2.46f }, { -0.3f, -0.3f }, { 50.5f, -39.5f },
        // Turns under a tenth of a degree are left alone.
        { 0.05f, 0 }, { -0.09f, 0 }, { 89.95f, 0 }, { -89.92f, 0 }, { 0.1f, 0.1f } };
    for (const Case& c : cases)
        EXPECT_NEAR(SkewCorrection(c.raw), c.applied, 1e-4) << c.raw;
}

TEST(FoldSkew, BringsAnyAngleWithinFortyFiveDegreesOfLevel)
{
    struct Case {
        float raw;
        float folded;
    };
    const Case cases[] = { { 0, 0 }, { -90, 0 }, { 90, 0 }, { 179.5f, -0.5f }, { -179.5f, 0.5f }, { 50, -40 },
        { -46, 44 }, { 120, 30 }, { 0.04f, 0.04f } };
    for (const Case& c : cases)
        EXPECT_NEAR(FoldSkew(c.raw), c.folded, 1e-4) << c.raw;
}

TEST(RefineSkewAngle, SharperAtTheTrueAngleThanAwayFromIt)
{
    const auto e = LineMap(100, 120, 4.3);
    const SkewRefinement near = RefineSkewAngle(e.data(), 100, 120, 4.0f, 1.0f);
    EXPECT_NEAR(near.angle, 4.3, 0.1);
    // Looking only far from the line finds less sharpness; a window that cannot reach the
    // line ends at its edge nearest to it.
    const SkewRefinement far = RefineSkewAngle(e.data(), 100, 120, 10.0f, 1.0f);
    EXPECT_LT(far.sharpness, near.sharpness);
    EXPECT_LT(far.angle, 9.5f);
    // No samples: the raw angle comes back unchanged.
    const std::vector<std::uint8_t> empty(100 * 120, 0);
    const SkewRefinement none = RefineSkewAngle(empty.data(), 100, 120, 7.0f, 1.0f);
    EXPECT_EQ(none.angle, 7.0f);
    EXPECT_EQ(none.sharpness, 0.0);
}

TEST(SkewSampleGrid, LargerSideGetsAboutOneHundredSamples)
{
    struct Case {
        int w, h, step, rows, cols;
    };
    const Case cases[] = {
        { 640, 480, 6, 80, 106 },
        { 2592, 1944, 25, 77, 103 },
        { 150, 120, 1, 120, 150 },
        { 1, 1, 1, 1, 1 },
        { 1, 5000, 50, 100, 0 },
        { 5000, 1, 50, 0, 100 },
    };
    for (const Case& c : cases) {
        const SkewSampleGrid g = SkewSampleGridFor(c.w, c.h);
        EXPECT_EQ(g.step, c.step) << c.w << "x" << c.h;
        EXPECT_EQ(g.rows, c.rows) << c.w << "x" << c.h;
        EXPECT_EQ(g.cols, c.cols) << c.w << "x" << c.h;
    }
}

} // namespace
