#include "capture/PageStraightening.h"

#include "capture/PictureGreyReader.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/FreeRotation.h"
#include "document/picture/ops/PixelPlane.h"
#include "pagegeometry/PageSkew.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace {

// Grey level TrimToPaper would read for the background colour the turn fills the corners with.
std::uint8_t BackgroundGrey(const CPictureBuffer& picture)
{
    const QRgb c = picture.BackgroundColor();
    return PageGeom::Luma(qRed(c), qGreen(c), qBlue(c));
}

// Where the paper lies in the picture turned by `degrees`, found on the turned grey levels:
// one byte a pixel instead of three, and the colour turn is left for the part that is kept.
// Turning the grey levels rounds once where turning the colours and then taking grey rounds
// twice, so a level can differ by one; the bounds do not move for that.
bool FindTurnedPaper(const CPictureBuffer& picture, const CPictureGreyLevels& grey, float degrees, int turnedWidth,
                     int turnedHeight, PaperBounds& bounds)
{
    const int w = grey.Width();
    const int h = grey.Height();
    // The turn writes every level, the corners outside the picture included.
    std::unique_ptr<std::uint8_t[]> turned;
    try {
        turned = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(turnedWidth) * static_cast<std::size_t>(turnedHeight));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Both maps keep the picture's bottom-up row order; the planes walk them top-down.
    const PageGeom::GreyPlane levels = grey.Plane();
    const PictureOps::ConstPlane source { levels.Row(h - 1),
                                          -static_cast<std::ptrdiff_t>(w), w, h, 1 };
    const PictureOps::Plane target { turned.get() + static_cast<std::size_t>(turnedHeight - 1) * static_cast<std::size_t>(turnedWidth),
                                     -static_cast<std::ptrdiff_t>(turnedWidth), turnedWidth, turnedHeight, 1 };
    PictureOps::RotateGreyFree(source, degrees, BackgroundGrey(picture), target);
    bounds = FindPaperBoundsInGrey(turned.get(), turnedWidth, turnedHeight);
    return true;
}

} // namespace

// The grey levels are read once: the skew is estimated on them, and they are turned to find
// the paper (or searched as they are when the page is level).
bool DeskewAndTrim(CPictureBuffer& picture)
{
    CPictureGreyLevels grey;
    if (!grey.Read(picture))
        return false; // without memory for the grey levels the photograph is kept as it is
    return DeskewAndTrim(picture, grey);
}

bool DeskewAndTrim(CPictureBuffer& picture, CPictureGreyLevels& grey)
{
    if (!picture.IsValid() || grey.Width() != picture.Width() || grey.Height() != picture.Height())
        return false;
    const float angle = SkewCorrection(PageGeom::EstimatePageSkew(grey.Plane()));
    if (angle == 0.0f)
        return CropToPaper(picture, FindPaperBoundsInGrey(grey.Data(), grey.Width(), grey.Height()));
    const QSize size = PictureOps::RotatedSize(picture.Width(), picture.Height(), angle);
    PaperBounds bounds;
    if (size.isEmpty() || !FindTurnedPaper(picture, grey, angle, size.width(), size.height(), bounds)) {
        // No memory for the turned grey map: the plain way, which needs less at once.
        if (!PictureOps::RotateFree(picture, angle, false))
            return false;
        TrimToPaper(picture);
        return true;
    }
    if (!bounds.found)
        return PictureOps::RotateFree(picture, angle, false);
    // Buffer rows count from the bottom; the part is given from the top-left corner.
    const QRect part(bounds.x0, size.height() - 1 - bounds.y1, bounds.x1 - bounds.x0 + 1, bounds.y1 - bounds.y0 + 1);
    CPictureBuffer kept;
    if (!PictureOps::RotateFreePart(picture, angle, part, kept)) {
        picture.SetLastError(kept.LastError());
        return false;
    }
    picture = std::move(kept);
    return true;
}
