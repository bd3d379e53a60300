#pragma once

struct Pix;

namespace glyphrec {

// How the picture handed to the recogniser relates to the caller's: a crop at (left, top),
// turned about its centre by angle radians (clockwise positive, as Leptonica turns).
struct PageGeometry {
    int left = 0;
    int top = 0;
    int width = 0;  // of the crop, which turning keeps
    int height = 0;
    float angle = 0.0f;
    bool darkSurroundings = false;
    // A page seen with a lean is flattened instead: `toOriginal` takes a point of the
    // flattened page to the caller's picture (a plane projective map, row-major 3 x 3).
    bool flattened = false;
    double toOriginal[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
};

// Photographs opened from disk often show the page turned by a few degrees and lying on a
// dark desk; the layout analysis then splits or loses lines. Finds the page (a large bright
// area with dark surroundings) and the skew of its text. Returns a straightened copy of the
// 8-bit grey picture, cropped to the page with white around it, when either was found;
// null when the picture is best read as it is (upright scans, clean pages, nothing found).
// A page seen with a lean (its outline a quadrilateral, not a turned rectangle) is warped
// onto an upright rectangle of its real proportions instead, by the photograph path's finder.
Pix* StraightenPage(Pix* grey, PageGeometry& geometry);
// The same with the page found by `finder` instead of the desk finder the helper reads with.
class CPageFinder;
Pix* StraightenPage(Pix* grey, PageGeometry& geometry, CPageFinder& finder);

// Moves a point of the straightened picture (in pixel edges) back into the caller's picture.
void MapPointToOriginal(const PageGeometry& geometry, double& x, double& y);

// Moves a box (inclusive pixel bounds) found in the straightened picture back into the
// caller's picture, as the bounding box of its turned corners clamped to imageWidth x
// imageHeight.
void MapBoxToOriginal(const PageGeometry& geometry, int imageWidth, int imageHeight, int& left,
                      int& top, int& right, int& bottom);

} // namespace glyphrec
