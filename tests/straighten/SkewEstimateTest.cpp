#include "capture/PageStraightening.h"

#include <gtest/gtest.h>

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

TEST(EstimateSkewAngle, FindsTheAngleOfAStraightLine)
{
    struct Case {
        double lineDegrees;
        float expected;
    };
    // A line rising to the right (rows grow upwards in buffer order) gives a positive angle;
    // near-vertical lines come out near -90 or +90, which the caller folds back.
    const Case cases[] = { { 0, 0 }, { 3, 3 }, { -7, -7 }, { 10, 10 }, { 30, 30 }, { 50, 50 }, { 90, -90 }, { 95, -85 }, { 85, 85 } };
    for (const Case& c : cases) {
        const auto e = LineMap(100, 120, c.lineDegrees);
        EXPECT_EQ(EstimateSkewAngle(e.data(), 100, 120), c.expected) << c.lineDegrees;
    }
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
        { 89, -1 }, { -89, 1 }, { 0, 0 }, { 90, 0 }, { -90, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(SkewCorrection(c.raw), c.applied) << c.raw;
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
