#pragma once

#include <cstdint>

namespace PageGeom {

// Otsu's method: the split of a histogram with the largest between-class variance. A split t
// puts the levels 0..t in the dark class and t+1.. in the light one.
struct OtsuOptions {
    // The search stops at the first level at or below which more than this percentage of the
    // samples lie, so a large light area cannot draw the split into its own slope.
    int searchPercent = 100;
    // false: the variance from the two class means. true: the page finder's form, measured
    // against the overall mean rounded down to a whole level; its split can lie a level away.
    bool wholeLevelMean = false;
};

// The split of `levels` histogram entries; -1 when fewer than two levels are present or no
// split separates two classes.
int OtsuSplit(const std::uint32_t* histogram, int levels, const OtsuOptions& options = {});

// The page finder's threshold: the split over the darker 90 % of the samples against the whole
// mean level, with a percentile fallback when it lands on the darkest or brightest level.
// Samples with a value greater than the returned level count as light. A single level gives
// that level, an empty histogram 0.
int OtsuThreshold(const std::uint32_t* histogram, int levels = 256);

} // namespace PageGeom
