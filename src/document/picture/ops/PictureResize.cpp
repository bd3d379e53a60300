/*
 * Scales a picture by running one plane scaler over its pixels, then over its alpha and selection
 * when present. Resize chooses between the averaging and the bilinear scaler, and both routes end
 * in Scale, which checks the input and builds the result apart from the original. The picture is
 * replaced only in the last step.
 */
#include "document/picture/ops/PictureResize.h"

#include "document/picture/ops/PixelPlane.h"
#include "document/picture/ops/PlaneScaling.h"

namespace PictureOps {

namespace {

using PlaneScaler = void (*)(const ConstPlane&, const Plane&);

bool Scale(CPictureBuffer& picture, int width, int height, PlaneScaler scale)
{
    if (!picture.IsValid()) {
        picture.SetLastError(QStringLiteral("No picture"));
        return false;
    }
    if (width <= 0 || height <= 0) {
        picture.SetLastError(QStringLiteral("Invalid picture size %1 x %2").arg(width).arg(height));
        return false;
    }
    CPictureBuffer working;
    const CPictureBuffer* source = &picture;
    // Palette indices can't be averaged as colours, so such pictures are converted first and
    // source then points at the converted copy.
    if (!IsInterpolable(picture)) {
        if (!ToInterpolable(picture, working)) {
            picture.SetLastError(working.LastError());
            return false;
        }
        source = &working;
    }
    CPictureBuffer result;
    if (!CreateLike(*source, width, height, source->Bpp(), result)) {
        picture.SetLastError(result.LastError());
        return false;
    }
    // Rows keep their stored order: scaling needs no orientation.
    scale(PixelPlane(*source, false), PixelPlane(result, false));
    // The planes must exist in the result before a view of them is taken; without them the view is
    // empty.
    if (source->HasAlpha()) {
        result.AlphaCreate();
        scale(AlphaPlane(*source, false), AlphaPlane(result, false));
    }
    if (source->HasSelection()) {
        result.SelectionCreate();
        scale(SelectionPlane(*source, false), SelectionPlane(result, false));
    }
    picture = std::move(result);
    return true;
}

} // namespace

bool Shrink(CPictureBuffer& picture, int width, int height)
{
    // An invalid picture passes this test so that Scale reports it.
    if (picture.IsValid() && (width > picture.Width() || height > picture.Height())) {
        picture.SetLastError(QStringLiteral("A shrink cannot enlarge the picture"));
        return false;
    }
    return Scale(picture, width, height, ShrinkPlane);
}

bool Resample(CPictureBuffer& picture, int width, int height)
{
    return Scale(picture, width, height, ResamplePlane);
}

bool Resize(CPictureBuffer& picture, int width, int height)
{
    // Both sides must get smaller: 100 x 100 to 50 x 100 is resampled. A zero size may go either
    // way, and Scale refuses it.
    if (picture.IsValid() && width < picture.Width() && height < picture.Height())
        return Shrink(picture, width, height);
    return Resample(picture, width, height);
}

} // namespace PictureOps
