#include "capture/PageStraightening.h"

#include "capture/PictureGreyReader.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/FreeRotation.h"
#include "document/picture/ops/PixelPlane.h"

#include <cstddef>
#include <new>
#include <vector>

namespace {

// Grey level TrimToPaper would read for the background colour the turn fills the corners with.
std::uint8_t BackgroundGrey(const CPictureBuffer& picture)
{
    const QRgb c = picture.BackgroundColor();
    return CPictureGreyReader::Luma(static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                                    static_cast<std::uint8_t>(qBlue(c)));
}

// Where the paper lies in the picture turned by `degrees`, found on the turned grey levels:
// one byte a pixel instead of three, and the colour turn is left for the part that is kept.
// Turning the grey levels rounds once where turning the colours and then taking grey rounds
// twice, so a level can differ by one; the bounds do not move for that.
bool FindTurnedPaper(const CPictureBuffer& picture, float degrees, int turnedWidth, int turnedHeight,
                     PaperBounds& bounds)
{
    const int w = picture.Width();
    const int h = picture.Height();
    std::vector<std::uint8_t> grey;
    std::vector<std::uint8_t> turned;
    try {
        grey.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        turned.resize(static_cast<std::size_t>(turnedWidth) * static_cast<std::size_t>(turnedHeight));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const CPictureGreyReader reader(picture);
    PictureOps::ForRowBands(h, static_cast<std::size_t>(w), [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            reader.ReadRow(y, grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
    });
    // Both maps keep the picture's bottom-up row order; the planes walk them top-down.
    const PictureOps::ConstPlane source { grey.data() + static_cast<std::size_t>(h - 1) * static_cast<std::size_t>(w),
                                          -static_cast<std::ptrdiff_t>(w), w, h, 1 };
    const PictureOps::Plane target { turned.data() + static_cast<std::size_t>(turnedHeight - 1) * static_cast<std::size_t>(turnedWidth),
                                     -static_cast<std::ptrdiff_t>(turnedWidth), turnedWidth, turnedHeight, 1 };
    PictureOps::RotateGreyFree(source, degrees, BackgroundGrey(picture), target);
    bounds = FindPaperBoundsInGrey(turned.data(), turnedWidth, turnedHeight);
    return true;
}

} // namespace

bool DeskewAndTrim(CPictureBuffer& picture)
{
    const float angle = SkewCorrection(EstimatePictureSkew(picture));
    if (angle == 0.0f)
        return TrimToPaper(picture);
    const QSize size = PictureOps::RotatedSize(picture.Width(), picture.Height(), angle);
    PaperBounds bounds;
    if (size.isEmpty() || !FindTurnedPaper(picture, angle, size.width(), size.height(), bounds)) {
        // No memory for the grey maps: the plain way, which needs less at once.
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
