#pragma once

#include <cstdint>

namespace PageGeom {

// The skew search on edge maps: rows x cols bytes without padding, rows counted from the
// bottom (see GreyPlane), a sample equal to 255 marking an edge.

// Hough vote over the samples equal to 255 with one-degree steps, the winning line's angle
// then refined to a twentieth of a degree (RefineSkewAngle). Returns the normal angle of the
// strongest line minus 90, in [-90, 90); both ends of that range are the same line, so a line
// just off upright reads close to -90 or to 90. A line rising to the right gives a positive
// angle. An empty map gives -90; 0 when the vote tables cannot be allocated.
float EstimateSkewAngle(const std::uint8_t* edges, int rows, int cols);

// A raw skew angle brought into [-90, 90), the range EstimateSkewAngle reports in.
float NormaliseRawSkew(float raw);

// A raw angle refined to better than a tenth of a degree, with how sharply the edge samples
// line up at it (larger is sharper; only compared between refinements of the same map).
struct SkewRefinement {
    float angle = 0.0f;
    double sharpness = 0.0;
};

// Looks within +-window degrees of rawAngle for the angle at which the samples equal to 255,
// projected across lines of that angle and of the angle at right angles to it, pile up most
// sharply. A raw angle and the one 90 degrees from it describe the same page, so they give
// the same sharpness. With no samples the raw angle comes back with sharpness 0.
SkewRefinement RefineSkewAngle(const std::uint8_t* edges, int rows, int cols, float rawAngle, float window);

// Sampling grid used by the skew estimate: every step-th pixel, the larger side ending up
// with about 100 samples.
struct SkewSampleGrid {
    int step = 1;
    int rows = 0;
    int cols = 0;
};
SkewSampleGrid SkewSampleGridFor(int width, int height);

// A raw angle folded onto the page axis it is closest to: the turn, within +-45 degrees, that
// would level a page whose lines or sides lie at that angle.
float FoldSkew(float rawAngle);

// Turns a raw estimate into the clockwise rotation to apply: 0, 90 and -90 mean "leave it",
// anything steeper than 45 degrees belongs to the other page axis, and turns under a tenth of
// a degree are not worth resampling the picture.
float SkewCorrection(float rawAngle);

} // namespace PageGeom
