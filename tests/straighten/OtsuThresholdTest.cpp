#include "capture/PageStraightening.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace {

using Histogram = std::array<std::uint32_t, 256>;

Histogram Make(std::initializer_list<std::pair<int, std::uint32_t>> levels)
{
    Histogram h {};
    for (const auto& [level, count] : levels)
        h[static_cast<std::size_t>(level)] = count;
    return h;
}

TEST(OtsuThreshold, SplitsTwoPeaksAtTheDarkerOne)
{
    // Everything at or below the result is dark, so the dark peak itself is the level.
    EXPECT_EQ(OtsuThreshold(Make({ { 40, 1000 }, { 200, 1000 } }).data(), 256), 40);
    // Spread peaks: the split falls between them.
    Histogram h {};
    for (int k = 30; k <= 60; ++k)
        h[static_cast<std::size_t>(k)] = 100;
    for (int k = 180; k <= 220; ++k)
        h[static_cast<std::size_t>(k)] = 120;
    const int t = OtsuThreshold(h.data(), 256);
    EXPECT_GE(t, 60);
    EXPECT_LT(t, 180);
}

TEST(OtsuThreshold, SingleLevelReturnsThatLevel)
{
    EXPECT_EQ(OtsuThreshold(Make({ { 128, 5000 } }).data(), 256), 128);
    EXPECT_EQ(OtsuThreshold(Make({ { 0, 7 } }).data(), 256), 0);
    EXPECT_EQ(OtsuThreshold(Make({ { 255, 7 } }).data(), 256), 255);
}

TEST(OtsuThreshold, EmptyHistogramGivesZero)
{
    Histogram h {};
    EXPECT_EQ(OtsuThreshold(h.data(), 256), 0);
    EXPECT_EQ(OtsuThreshold(nullptr, 256), 0);
}

TEST(OtsuThreshold, SearchStopsOnceNinetyPercentAreBelow)
{
    // The best split over the whole range is at 12, but 91 % of the samples already sit at 10.
    EXPECT_EQ(OtsuThreshold(Make({ { 10, 91 }, { 12, 5 }, { 250, 4 } }).data(), 256), 10);
    // With the peak below 90 % the search goes on and finds 12.
    EXPECT_EQ(OtsuThreshold(Make({ { 10, 80 }, { 12, 16 }, { 250, 4 } }).data(), 256), 12);
}

TEST(OtsuThreshold, EndLevelFallsBackToPercentile)
{
    // Half the samples at 0, the rest at 200..209: the best split is level 0, an end level.
    // The fallback walks down from the top with a falling share f of all samples (0.99,
    // 0.98, ...) until the walk stops on an inner level: at f = 0.49 that is level 200.
    Histogram h {};
    h[0] = 500;
    for (int k = 200; k <= 209; ++k)
        h[static_cast<std::size_t>(k)] = 50;
    EXPECT_EQ(OtsuThreshold(h.data(), 256), 200);

    // Only the two end levels: no inner level qualifies and the walk ends at the top.
    EXPECT_EQ(OtsuThreshold(Make({ { 0, 1000 }, { 255, 1000 } }).data(), 256), 255);
}

} // namespace
