#pragma once

#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/PageCorners.h"

namespace PageGeom {

// The page of a photograph as a quadrilateral: the light paper on the darker desk, whatever
// the camera's lean and the page's turn. The paper is looked for on a reduced copy (so the
// work is bounded by a fixed number of pixels whatever the picture's size, apart from one pass
// over it), its outline's four sides are then placed on the full picture's grey edges and fitted
// robustly, so a shadow across an edge, a hand or a cable at the border or text near the edge
// moves no corner. Nothing is found (`found` false) on a picture without one clear page: too
// small, no light area, two pages of like size apart, a shape that is no quadrilateral. A page
// that reaches the frame on every side is found with `fillsFrame` and the frame's corners.
PageCorners FindPageCorners(const GreyPlane& grey);

} // namespace PageGeom
