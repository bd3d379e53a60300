#pragma once

#include "pagegeometry/RgbPlane.h"

#include <cstdint>
#include <vector>

namespace PageGeom {

// How a photographed page comes out: as the camera saw it, as a document (the light evened so
// the paper is white all over), or in black and white (evened, then split into ink and paper).
enum class PageLook { Original = 0, Document = 1, BlackAndWhite = 2 };

// The paper's brightness across a page, on a grid of square tiles: per tile the blue, green
// and red level of the bare paper there, filled in from the paper around it where the tile
// holds no bare paper (a printed photograph, a table, the desk at a border).
struct PaperLight {
    int tile = 0;             // tile side in pixels
    int columns = 0;          // tiles across
    int rows = 0;             // tiles up, from the bottom
    std::vector<float> level; // columns * rows * 3, row by row from the bottom, B G R
    bool found = false;       // some paper was seen; without it nothing is evened

    const float* At(int column, int row) const { return level.data() + (std::size_t(row) * std::size_t(columns) + std::size_t(column)) * 3; }
};

// Estimates the paper's light. Paper is what each tile's brightest tenth looks like where
// much of the tile is that bright. It is followed from the brightest tiles to neighbours of
// like brightness and the same tint, so the light may fall off across the page (a lamp, the
// soft edge of a shadow) while a printed photograph or colour, whose border is a step in
// brightness or tint, is not taken for paper.
PaperLight EstimatePaperLight(const RgbPlane& page);

// Divides the paper's light out of the page in place: bare paper becomes white, and ink,
// photographs and colours keep their share of the paper's light, so their contrast and colour
// are what was printed. False (and the page untouched) when no paper was found.
bool EvenPageLight(const RgbPlane& page);

// Splits an evened page into black ink and white paper in place (all three channels 0 or 255).
// The paper is flat after evening, so one level found from the page's grey levels serves
// everywhere.
void ThresholdEvenedPage(const RgbPlane& page);

} // namespace PageGeom
