// Mirror, flip, quarter turns and crop of CPictureBuffer; alpha and selection follow the pixels.
#include "document/picture/PictureBuffer.h"
#include "document/picture/PictureTranspose.h"

#include <algorithm>
#include <cstring>

namespace {

// Swaps rows in place from the outside inwards. With a height of 5, rows 0 and 4 and then 1 and 3
// change places, and row 2 stays. Whole strides move, padding included, so the pixel depth does
// not matter.
void FlipPlaneRows(std::uint8_t* data, std::size_t stride, int height)
{
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(data + std::size_t(top) * stride, data + std::size_t(top + 1) * stride,
                         data + std::size_t(bottom) * stride);
}

} // namespace

bool CPictureBuffer::Mirror()
{
    if (!IsValid())
        return false;
    // The kernels get the width in pixels besides the stride, so the padding stays at the end of
    // each row. 24-bit pixels need their own kernel because B, G, R must keep their order inside a
    // pixel.
    if (bpp == 24) {
        picture_geometry::MirrorRows24(pixels.data(), std::size_t(effWidth), width, height);
    } else if (bpp == 8) {
        picture_geometry::MirrorRows8(pixels.data(), std::size_t(effWidth), width, height);
    } else {
        // Only 1 and 4 bits may arrive here: MirrorRowsPacked takes everything other than 1 as 4.
        picture_geometry::MirrorRowsPacked(pixels.data(), std::size_t(effWidth), width, height, bpp);
    }
    // The alpha and selection planes have no row padding, so their stride is the width and not
    // effWidth.
    if (HasAlpha())
        picture_geometry::MirrorRows8(alpha.data(), std::size_t(width), width, height);
    if (HasSelection())
        picture_geometry::MirrorRows8(selection.data(), std::size_t(width), width, height);
    return true;
}

bool CPictureBuffer::Flip()
{
    if (!IsValid())
        return false;
    FlipPlaneRows(pixels.data(), std::size_t(effWidth), height);
    if (HasAlpha())
        FlipPlaneRows(alpha.data(), std::size_t(width), height);
    if (HasSelection())
        FlipPlaneRows(selection.data(), std::size_t(width), height);
    return true;
}

namespace {

// Builds the turned picture beside the old one and swaps at the end, so a failed allocation
// changes nothing but the error text. Rows are counted from the bottom throughout: in a clockwise
// turn of a 3 x 2 picture, the new pixel (0, 0) at the bottom left comes from column 2 of row 0,
// the old bottom right.
bool TurnPicture(CPictureBuffer& picture, bool clockwise)
{
    if (!picture.IsValid())
        return false;
    const int w = picture.Width();
    const int h = picture.Height();
    CPictureBuffer turned;
    if (!turned.Create(h, w, picture.Bpp())) {
        picture.SetLastError(turned.LastError());
        return false;
    }
    const std::size_t srcStride = std::size_t(picture.EffWidth());
    const std::size_t dstStride = std::size_t(turned.EffWidth());
    if (picture.Bpp() == 24) {
        picture_geometry::TurnPlane24(picture.Bits(), srcStride, w, h, turned.Bits(), dstStride, clockwise);
    } else if (picture.Bpp() == 8) {
        picture_geometry::TurnPlane8(picture.Bits(), srcStride, w, h, turned.Bits(), dstStride, clockwise);
    } else {
        picture_geometry::TurnPlanePacked(picture.Bits(), srcStride, w, h, turned.Bits(), dstStride, picture.Bpp(),
                                          clockwise);
    }
    if (picture.HasAlpha()) {
        // The plane has to exist before AlphaRow can be written to; the turn then overwrites every
        // byte of the fill. Its stride is h, the width of the turned picture.
        turned.AlphaCreate();
        picture_geometry::TurnPlane8(picture.AlphaRow(0), std::size_t(w), w, h, turned.AlphaRow(0), std::size_t(h), clockwise);
    }
    if (picture.HasSelection()) {
        turned.SelectionCreate();
        picture_geometry::TurnPlane8(picture.SelectionRow(0), std::size_t(w), w, h, turned.SelectionRow(0), std::size_t(h),
                                     clockwise);
    }
    // The pixel indices are copied unchanged, so they need the old palette in place of the grey
    // ramp from Create. A field added to the picture needs its own line here and in Crop, or a
    // turn loses it.
    turned.SetPalette(picture.Palette());
    turned.SetBackgroundColor(picture.BackgroundColor());
    // The axes change places: 200 x 100 dpi becomes 100 x 200, which keeps the printed
    // proportions.
    turned.SetResolution(picture.YDpi(), picture.XDpi());
    turned.SetType(picture.Type());
    picture.Swap(turned);
    return true;
}

} // namespace

bool CPictureBuffer::RotateLeft()
{
    return TurnPicture(*this, false);
}

bool CPictureBuffer::RotateRight()
{
    return TurnPicture(*this, true);
}

// Right and bottom are exclusive. The result is built separately and swapped in last, so every
// failure keeps the old pixels.
bool CPictureBuffer::Crop(int left, int top, int right, int bottom)
{
    if (!IsValid())
        return false;
    left = std::clamp(left, 0, width);
    right = std::clamp(right, 0, width);
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, 0, height);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // A rectangle wholly outside also ends here: with a width of 100, left 150 and right 200 are
    // both clamped to 100.
    if (left == right || top == bottom) {
        lastError = QStringLiteral("The crop rectangle is empty");
        return false;
    }
    const int newWidth = right - left;
    const int newHeight = bottom - top;
    // With a height of 100, top 10 and bottom 30, this is row 70; the 20 kept rows are 70 to 89,
    // and row 89 is row 10 from the top.
    const int firstRow = height - bottom; // lowest kept row, counted from the bottom
    CPictureBuffer cropped;
    if (!cropped.Create(newWidth, newHeight, bpp)) {
        lastError = cropped.lastError;
        return false;
    }
    for (int y = 0; y < newHeight; ++y) {
        const std::uint8_t* src = Row(firstRow + y);
        std::uint8_t* dst = cropped.Row(y);
        if (bpp >= 8) {
            const int bytes = bpp / 8;
            std::memcpy(dst, src + std::size_t(left) * bytes, std::size_t(newWidth) * bytes);
        } else {
            // Below 8 bits the left edge may fall inside a byte, so the pixels are moved one by
            // one.
            for (int x = 0; x < newWidth; ++x)
                cropped.SetPixelIndex(x, y, PixelIndex(left + x, firstRow + y));
        }
    }
    // Reads with the old width as stride and writes with the new one, as these planes are
    // unpadded.
    auto cropPlane = [&](const std::vector<std::uint8_t>& plane, std::vector<std::uint8_t>& out) {
        out.resize(std::size_t(newWidth) * std::size_t(newHeight));
        for (int y = 0; y < newHeight; ++y)
            std::memcpy(out.data() + std::size_t(y) * newWidth,
                        plane.data() + std::size_t(firstRow + y) * width + left, std::size_t(newWidth));
    };
    if (HasAlpha())
        cropPlane(alpha, cropped.alpha);
    if (HasSelection())
        cropPlane(selection, cropped.selection);
    cropped.palette = palette;
    cropped.background = background;
    cropped.xDpi = xDpi;
    cropped.yDpi = yDpi;
    cropped.type = type;
    Swap(cropped);
    return true;
}
