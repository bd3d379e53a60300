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

// Hough vote over the samples equal to 255 with one-degree steps; returns the normal angle of
// the strongest line minus 90, in whole degrees (-90..89). Rows are taken in buffer order
// (bottom-up), so a line rising to the right gives a positive angle. Returns 0 when the vote
// tables cannot be allocated.
float EstimateSkewAngle(const std::uint8_t* edges, int rows, int cols);

// Sampling grid used by the skew estimate: every step-th pixel, the larger side ending up
// with about 100 samples.
struct SkewSampleGrid {
    int step = 1;
    int rows = 0;
    int cols = 0;
};
SkewSampleGrid SkewSampleGridFor(int width, int height);

// Raw angle of the picture's strongest edge line (EstimateSkewAngle on the cleaned,
// subsampled light/dark map of the picture).
float EstimatePictureSkew(const CPictureBuffer& picture);

// Turns a raw estimate into the clockwise rotation to apply: 0, 90 and -90 mean "leave it",
// anything steeper than 45 degrees belongs to the other page axis.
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

// Crops the picture to the light paper area. Returns true when it was cropped.
bool TrimToPaper(CPictureBuffer& picture);
