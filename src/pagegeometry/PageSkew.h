#pragma once

#include "pagegeometry/GreyPlane.h"

namespace PageGeom {

// Raw angle of the page in a grey picture (EstimateSkewAngle on the cleaned, subsampled
// light/dark map of the picture, refined on a finer map of grey edges). The voted angle is
// only kept when the page's edges line up better at it than on a level page, so a misled
// vote leaves the page as it is. SkewCorrection turns it into the turn to apply.
float EstimatePageSkew(const GreyPlane& grey);

} // namespace PageGeom
