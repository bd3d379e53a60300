#include "capture/PageStraightening.h"

#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/FreeRotation.h"

bool Deskew(CPictureBuffer& picture)
{
    const float angle = SkewCorrection(EstimatePictureSkew(picture));
    if (angle == 0.0f)
        return false;
    // Bilinear, grown to hold the whole page; the uncovered corners take the background colour.
    return PictureOps::RotateFree(picture, angle, false);
}
