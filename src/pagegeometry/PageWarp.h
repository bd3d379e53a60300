#pragma once

#include "pagegeometry/PageCorners.h"

#include <cstddef>
#include <cstdint>

namespace PageGeom {

// A plane projective map, x' = (h0 x + h1 y + h2) / (h6 x + h7 y + h8), y' likewise with h3..h5.
struct Homography {
    double h[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    PointF Map(PointF p) const;
    bool Inverse(Homography& out) const;
};

// Whether the corners show a page seen with a lean (its opposite sides not parallel or not of
// one length), rather than a rectangle that is at most turned, which needs no warp.
bool ShowsLean(const PageCorners& corners);

// The upright rectangle a found page is flattened onto, and the map from it to the picture.
struct FlatPage {
    bool valid = false;
    int width = 0;  // pixels of the flattened page
    int height = 0;
    Homography toPicture; // output pixel edge coordinates -> picture coordinates (top-down)
};

// The page's real width over its height from the corners seen through a pinhole camera
// looking at the picture's centre (the focal length follows from the corners themselves);
// where the view is too close to straight on for that, from the mean lengths of opposite sides.
double PageAspect(const PageCorners& corners, int pictureWidth, int pictureHeight);

// The rectangle of the page's real proportions, as wide as its longer top or bottom side (so the
// far, narrower side is not squeezed), no larger in area than `maxArea` pixels.
FlatPage PlanFlatPage(const PageCorners& corners, int pictureWidth, int pictureHeight, double maxArea);

// Interleaved bytes, `channels` a pixel; rows top-down from `data` with `stride` bytes between them
// (negative for a picture stored bottom row first, given by its top row).
struct BytePlane {
    std::uint8_t* data = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int channels = 1;
};

// Fills `target` (the flat page's size) from `source` through the flat page's map: bilinear,
// and where the page is shrunk by more than a little, the mean of several bilinear samples a
// pixel so small print does not alias. Rows in bands on every core.
void WarpToFlatPage(const BytePlane& source, const FlatPage& page, const BytePlane& target);

} // namespace PageGeom
