#pragma once

#include "document/picture/ops/PixelPlane.h"

namespace PictureOps {

// Box averaging: every destination pixel is the mean of the source area it covers, each
// source pixel weighted by the part of it that lies in that area; rounded to nearest.
// Source and destination must have the same number of channels.
void ShrinkPlane(const ConstPlane& source, const Plane& destination);

// Bilinear interpolation between pixel centres; positions beyond the outermost centres take
// the edge pixel. Source and destination must have the same number of channels.
void ResamplePlane(const ConstPlane& source, const Plane& destination);

} // namespace PictureOps
