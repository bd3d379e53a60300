#include "capture/PageStraightening.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Maps written as text: '#' dark (0), '.' light (255).
struct Map {
    int rows = 0;
    int cols = 0;
    std::vector<std::uint8_t> v;

    explicit Map(const std::vector<std::string>& lines)
        : rows(static_cast<int>(lines.size()))
        , cols(static_cast<int>(lines.front().size()))
    {
        for (const std::string& line : lines)
            for (char c : line)
                v.push_back(c == '#' ? 0 : 255);
    }
    std::uint8_t At(int r, int c) const { return v[static_cast<std::size_t>(r * cols + c)]; }
};

TEST(RemoveSmallComponents, DarkSpecksBelowFifteenSamplesTurnLight)
{
    Map m({
        "....................",
        ".#######....#######.", // 14 dark samples on the left, 15 on the right
        ".#######....########",
        "....................",
    });
    RemoveSmallComponents(m.v.data(), m.rows, m.cols, 0);
    EXPECT_EQ(m.At(1, 1), 255); // small: flipped to light
    EXPECT_EQ(m.At(2, 7), 255);
    EXPECT_EQ(m.At(1, 12), 1); // kept and marked
    EXPECT_EQ(m.At(2, 19), 1);
    EXPECT_EQ(m.At(0, 0), 255); // the other level is untouched in this pass
}

TEST(RemoveSmallComponents, DiagonalNeighboursJoinAComponent)
{
    // Fifteen samples touching only at corners form one component and survive.
    std::vector<std::string> lines(15, std::string(15, '.'));
    for (int i = 0; i < 15; ++i)
        lines[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = '#';
    Map m(lines);
    RemoveSmallComponents(m.v.data(), m.rows, m.cols, 0);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(m.At(i, i), 1) << i;
}

TEST(RemoveSmallComponents, LightPassRunsAfterDarkPass)
{
    Map m({
        "####################",
        "#...################", // a light speck of 3 inside dark
        "####################",
        "#################...",
        "########............", // light region of 3 + 12 = 15 samples: kept
    });
    RemoveSmallComponents(m.v.data(), m.rows, m.cols, 0);
    RemoveSmallComponents(m.v.data(), m.rows, m.cols, 255);
    EXPECT_EQ(m.At(1, 2), 0);   // light speck flipped to dark
    EXPECT_EQ(m.At(4, 12), 254); // large light region kept
    EXPECT_EQ(m.At(3, 19), 254);
    EXPECT_EQ(m.At(0, 0), 1);   // dark kept from the first pass
}

TEST(RemoveSmallComponents, DegenerateMapsAreLeftAlone)
{
    std::vector<std::uint8_t> one { 0 };
    RemoveSmallComponents(one.data(), 1, 1, 0);
    EXPECT_EQ(one[0], 255); // a single dark sample is a speck
    RemoveSmallComponents(one.data(), 0, 0, 0);
    RemoveSmallComponents(nullptr, 5, 5, 0);
    EXPECT_EQ(one[0], 255);
}

} // namespace
