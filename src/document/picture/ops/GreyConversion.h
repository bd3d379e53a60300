#pragma once

#include "document/picture/PictureBuffer.h"

namespace PictureOps {

// Turns the picture into an 8-bit picture with the 256-level grey ramp; each pixel's level is
// 0.299 R + 0.587 G + 0.114 B, rounded. Size, alpha, selection, background, resolution and
// type stay. False (last error set) without a picture or memory.
bool ConvertToGrey(CPictureBuffer& picture);

// The grey form of `source` into `out`, leaving `source` as it is.
bool GreyCopy(const CPictureBuffer& source, CPictureBuffer& out);

} // namespace PictureOps
