#pragma once

#include "document/picture/PictureBuffer.h"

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

} // namespace PictureOps
