#pragma once

#include "document/picture/PictureBuffer.h"

namespace PictureOps {

// Black and white by local thresholds. The picture is taken as 8-bit grey; g is the optimal
// threshold (method) of its whole histogram; each boxSize x boxSize block (counted from the
// first stored row, the last ones partial) gets
//     t = (1 - balance) * (optimal threshold of the block) + balance * g + bias,
// clamped to 0..255 and truncated; the grid of block thresholds is scaled up bilinearly by the
// box size and cut to the picture. A pixel above its threshold becomes white, any other black.
// The result is 1 bit with the palette black, white; alpha and selection stay.
// A picture of one single grey level has no contrast to find: it becomes white when that level
// is 128 or more, black otherwise.
bool AdaptiveThreshold(CPictureBuffer& picture, int method = 0, int boxSize = 64, int bias = 0,
                       float balance = 0.5f);

} // namespace PictureOps
