#pragma once

#include "document/picture/PictureBuffer.h"

namespace PictureOps {

// New size w x h: box-average shrink when both are smaller than the picture's, bilinear
// resample (edges repeated) otherwise. Palette pictures come out as 8-bit grey when their
// palette is grey, as 24 bits otherwise; alpha and selection are scaled with the pixels.
// False (picture unchanged, last error set) for a size of zero or no memory.
bool Resize(CPictureBuffer& picture, int width, int height);

// The two halves of Resize, usable on their own; Shrink refuses a larger size.
bool Shrink(CPictureBuffer& picture, int width, int height);
bool Resample(CPictureBuffer& picture, int width, int height);

} // namespace PictureOps
