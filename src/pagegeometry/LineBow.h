#pragma once

#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/RgbPlane.h"

#include <vector>

namespace PageGeom {

// How the text lines of a photographed page bow: the open book's curl lifts the lines in the
// middle of the page (or at its gutter) above their ends. Measured per band of rows as the
// lines' height across the page, a smooth curve through the height differences of
// neighbouring strips of columns.
struct LineBow {
    bool found = false;  // text lines were seen and they bow enough to be worth flattening
    double pitch = 0;    // distance of the text lines, pixels (0: no lines were seen)
    double largest = 0;  // the curves' largest departure from a straight line, pixels
    int width = 0;
    int height = 0;
    std::vector<double> bandCentre;           // row of each band's centre, from the bottom
    std::vector<std::vector<float>> shift;    // per band, per column: rows to read from above

    // Rows above (y, positive) or below the output pixel at column x, row y that the flat
    // page's pixel is read from.
    float ShiftAt(int x, int y) const;
};

// Measures the bow of the page's text lines. Pages without text lines, and pages whose lines
// are straight (a level page), give found == false.
LineBow MeasureLineBow(const GreyPlane& grey);

// Writes the flattened page into `target` (same size as `source`, other pixels): each column
// moved up or down so that the measured lines run straight, rows blended between the two
// nearest. False, and nothing written, when sizes differ or nothing bows.
bool FlattenLineBow(const RgbPlane& source, const LineBow& bow, const RgbPlane& target);

} // namespace PageGeom
