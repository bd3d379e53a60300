#pragma once

#include <array>
#include <cstdint>

namespace PictureOps {

using GreyHistogram = std::array<std::uint32_t, 256>;

// Threshold methods on a grey histogram. A threshold t splits the levels into 0..t (dark) and
// t+1..255 (light); each method returns -1 when it finds no split, which always happens when
// fewer than two levels are present.
int OtsuThreshold(const GreyHistogram& histogram);          // largest between-class variance
int MinimumErrorThreshold(const GreyHistogram& histogram);  // Kittler and Illingworth
int MaximumEntropyThreshold(const GreyHistogram& histogram); // Kapur, Sahoo and Wong
int IntermeansThreshold(const GreyHistogram& histogram);    // Ridler and Calvard, iterated

// Method 1..4: the methods above in that order. Method 0: the integer mean of the methods that
// find a split; when none does, or when that mean is not strictly between the darkest and the
// brightest level present, (darkest + brightest) / 2. For methods 1..4 a method that finds no
// split falls back to the same middle level. An empty histogram gives 0.
int OptimalThreshold(const GreyHistogram& histogram, int method = 0);

} // namespace PictureOps
