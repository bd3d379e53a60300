#pragma once

#include <cstdint>

class CPictureBuffer;

// Automatic clean-up of a photographed page: level it (Deskew), then cut away the desk around
// the paper (TrimToPaper). Both work on a grey copy and change the picture in place; the other
// routines are the building blocks they share, exposed so they can be checked on their own.

// Otsu's between-class variance threshold over the first 90 % of the samples, with a
// percentile fallback when the split lands on the darkest or brightest level.
// Samples with a value greater than the returned level count as light.
int OtsuThreshold(const std::uint32_t* histogram, int levels = 256);

// Speck removal on a two-level map (0 dark, 255 light): every 8-connected component of the
// target level (0 or 255) with fewer than 15 samples is flipped to the other level; the kept
// samples are marked 1 (dark) or 254 (light).
void RemoveSmallComponents(std::uint8_t* map, int rows, int cols, std::uint8_t target);

// Hough vote over the samples equal to 255 with one-degree steps, the winning line's angle
// then refined to a twentieth of a degree (RefineSkewAngle). Returns the normal angle of the
// strongest line minus 90, in [-90, 90); both ends of that range are the same line, so a line
// just off upright reads close to -90 or to 90. Rows are taken in buffer order (bottom-up), so
// a line rising to the right gives a positive angle. An empty map gives -90; 0 when the vote
// tables cannot be allocated.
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

// Raw angle of the picture's page (EstimateSkewAngle on the cleaned, subsampled light/dark map
// of the picture, refined on a finer map). The voted angle is only kept when the page's edges
// line up better at it than on a level page, so a misled vote leaves the page as it is.
float EstimatePictureSkew(const CPictureBuffer& picture);

// A raw angle folded onto the page axis it is closest to: the turn, within +-45 degrees, that
// would level a page whose lines or sides lie at that angle.
float FoldSkew(float rawAngle);

// Turns a raw estimate into the clockwise rotation to apply: 0, 90 and -90 mean "leave it",
// anything steeper than 45 degrees belongs to the other page axis, and turns under a tenth of
// a degree are not worth resampling the picture.
float SkewCorrection(float rawAngle);

// Levels the page. May replace the picture by a rotated, larger one (uncovered corners in the
// picture's background colour). Returns true when the picture was rotated.
bool Deskew(CPictureBuffer& picture);

// Paper area found by TrimToPaper, inclusive bounds in buffer coordinates (rows bottom-up).
struct PaperBounds {
    bool found = false; // false: keep the whole picture
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};
PaperBounds FindPaperBounds(const CPictureBuffer& picture);
// The same search on a map of grey levels, one byte per pixel, rows in buffer order; the map
// is binarised in place (1 light, 0 dark).
PaperBounds FindPaperBoundsInGrey(std::uint8_t* levels, int width, int height);

// Crops the picture to the light paper area. Returns true when it was cropped.
bool TrimToPaper(CPictureBuffer& picture);

// Deskew followed by TrimToPaper, as a photograph goes through them, but only the part of the
// turned picture that the trim keeps is turned in colour: the paper is found on the turned
// grey levels first. Returns true when the picture was changed.
bool DeskewAndTrim(CPictureBuffer& picture);
