#pragma once

#include "pagegeometry/GreyPlane.h"

#include <cstdint>

namespace PageGeom {

// The light paper area of a level page on a darker desk, inclusive bounds in plane
// coordinates (rows from the bottom).
struct PaperBounds {
    bool found = false; // false: keep the whole picture
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
};

// The search on a map of grey levels, width x height bytes without padding; the map is
// binarised in place (1 light, 0 dark). Nothing is found when there is no memory for the
// profiles.
PaperBounds FindPaperBoundsInGrey(std::uint8_t* levels, int width, int height);

// The same search on a copy of the plane; nothing is found without memory for the copy.
PaperBounds FindPaperBounds(const GreyPlane& grey);

} // namespace PageGeom
