// The row splitter: every row in exactly one band, bands in order, each band its own slot.
#include "pagegeometry/RowBands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

namespace {

TEST(RowBands, EveryRowOnceInItsBand)
{
    struct Case {
        int rows;
        std::size_t bands;
        std::size_t expectedBands;
    };
    for (const Case& c : { Case { 100, 7, 7 }, Case { 5, 16, 5 }, Case { 1, 4, 1 }, Case { 0, 3, 1 }, Case { 1000, 1, 1 },
                           Case { 33, 2, 2 } }) {
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(c.rows));
        std::vector<std::atomic<int>> firstRow(c.bands + 1);
        std::vector<std::atomic<int>> endRow(c.bands + 1);
        for (auto& f : firstRow)
            f = -1;
        std::atomic<int> calls { 0 };
        PageGeom::ForRowBandsIndexed(c.rows, c.bands, [&](std::size_t band, int begin, int end) {
            ++calls;
            ASSERT_LT(band, c.expectedBands);
            firstRow[band] = begin;
            endRow[band] = end;
            for (int y = begin; y < end; ++y)
                ++seen[static_cast<std::size_t>(y)];
        });
        EXPECT_EQ(calls.load(), int(c.expectedBands)) << c.rows << " rows in " << c.bands;
        for (int y = 0; y < c.rows; ++y)
            EXPECT_EQ(seen[static_cast<std::size_t>(y)].load(), 1) << "row " << y << " of " << c.rows;
        // Band k starts where band k - 1 ends: slots added in band order add rows in order.
        EXPECT_EQ(firstRow[0].load(), 0);
        for (std::size_t band = 1; band < c.expectedBands; ++band)
            EXPECT_EQ(firstRow[band].load(), endRow[band - 1].load()) << band;
        EXPECT_EQ(endRow[c.expectedBands - 1].load(), c.rows);
    }
}

TEST(RowBands, CountFollowsWorkAndCores)
{
    EXPECT_EQ(PageGeom::RowBandCount(0, 1000), 1u);
    EXPECT_EQ(PageGeom::RowBandCount(10, 10), 1u); // too little work for a thread
    const std::size_t cores = PageGeom::UsableCores();
    EXPECT_GE(cores, 1u);
    EXPECT_EQ(PageGeom::RowBandCount(4000, 1 << 20), std::min<std::size_t>(cores, 4000));
    EXPECT_EQ(PageGeom::RowBandCount(3, std::size_t(1) << 24), std::min<std::size_t>(cores, 3));
}

} // namespace
