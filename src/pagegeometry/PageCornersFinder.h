#pragma once

#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/PageCorners.h"

namespace PageGeom {

// The four corners of the page in a grey picture, as seen (top-left origin), or not found.
// Bounded work: a fixed number of passes over the plane, whatever it shows.
PageCorners FindPageCorners(const GreyPlane& grey);

} // namespace PageGeom
