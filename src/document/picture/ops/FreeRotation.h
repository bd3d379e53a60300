#pragma once

#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/PixelPlane.h"

#include <QRect>
#include <QSize>

#include <cstdint>

namespace PictureOps {

// Turns the picture by `degrees`, positive clockwise as the picture is seen. Whole multiples
// of 90 are exact quarter turns (bits per pixel kept); any other angle interpolates
// bilinearly, with palette pictures worked on as 8-bit grey (grey palettes) or 24 bits.
// What lies outside the source takes the background colour and is opaque; the selection is
// turned with the pixels, empty outside. Without keepSize the picture grows to hold the whole
// turned picture, with it the size stays and the turned picture is centred.
// False (picture unchanged, last error set) for no picture, an angle that is not a number, or
// no memory.
bool RotateFree(CPictureBuffer& picture, float degrees, bool keepSize);

// Size of the picture RotateFree makes of a width x height picture without keepSize; empty
// for no size or an angle that is not a number.
QSize RotatedSize(int width, int height, float degrees);

// The rectangle `part` (top-left origin) of what RotateFree(picture, degrees, false) makes,
// pixel for pixel, without turning the rest: cheaper when only part of the turned picture is
// kept. False (last error of `out` set) for no picture, a part outside the turned picture or
// no memory.
bool RotateFreePart(const CPictureBuffer& picture, float degrees, const QRect& part, CPictureBuffer& out);

// The same free turn (not a quarter turn) of a plane of grey levels into `turned`, which has
// the size RotatedSize gives; what lies outside the source reads `outside`.
void RotateGreyFree(const ConstPlane& source, float degrees, std::uint8_t outside, const Plane& turned);

} // namespace PictureOps
