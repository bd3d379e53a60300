// Mirror, flip, quarter turns and crop of CPictureBuffer; alpha and selection follow the pixels.
#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows of one plane: data, bytes per stored row, bytes per pixel (0 for packed 1/4-bit rows).
struct Plane {
    std::uint8_t* data;
    std::size_t stride;
};

struct ConstPlane {
    const std::uint8_t* data;
    std::size_t stride;
};

// Quarter turn of a byte-addressed plane, in 64x64 tiles so that both the reads down a
// source column and the writes along a destination row stay in cache.
template <int N>
void TurnPlane(ConstPlane src, int srcWidth, int srcHeight, Plane dst, bool clockwise)
{
    constexpr int kTile = 64;
    const int dstWidth = srcHeight;
    const int dstHeight = srcWidth;
    for (int ty = 0; ty < dstHeight; ty += kTile) {
        const int yEnd = std::min(ty + kTile, dstHeight);
        for (int tx = 0; tx < dstWidth; tx += kTile) {
            const int xEnd = std::min(tx + kTile, dstWidth);
            for (int y = ty; y < yEnd; ++y) {
                // Clockwise: dst(x, y) = src(W-1-y, x); counter-clockwise: dst(x, y) = src(y, H-1-x).
                const int sx = clockwise ? srcWidth - 1 - y : y;
                std::uint8_t* d = dst.data + std::size_t(y) * dst.stride + std::size_t(tx) * N;
                const std::uint8_t* s = src.data + std::size_t(sx) * N;
                if (clockwise) {
                    for (int x = tx; x < xEnd; ++x, d += N)
                        std::memcpy(d, s + std::size_t(x) * src.stride, N);
                } else {
                    for (int x = tx; x < xEnd; ++x, d += N)
                        std::memcpy(d, s + std::size_t(srcHeight - 1 - x) * src.stride, N);
                }
            }
        }
    }
}

void MirrorRow24(std::uint8_t* row, int width)
{
    std::uint8_t* a = row;
    std::uint8_t* b = row + std::size_t(width - 1) * 3;
    for (; a < b; a += 3, b -= 3) {
        const std::uint8_t a0 = a[0], a1 = a[1], a2 = a[2];
        a[0] = b[0];
        a[1] = b[1];
        a[2] = b[2];
        b[0] = a0;
        b[1] = a1;
        b[2] = a2;
    }
}

void MirrorPlaneRows(std::uint8_t* data, std::size_t stride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = data + std::size_t(y) * stride;
        std::reverse(row, row + width);
    }
}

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
    if (bpp == 24) {
        for (int y = 0; y < height; ++y)
            MirrorRow24(Row(y), width);
    } else if (bpp == 8) {
        MirrorPlaneRows(pixels.data(), std::size_t(effWidth), width, height);
    } else {
        // Packed rows: read the indices backwards into a fresh row.
        std::vector<std::uint8_t> indices(std::size_t(width), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                indices[std::size_t(x)] = PixelIndex(width - 1 - x, y);
            for (int x = 0; x < width; ++x)
                SetPixelIndex(x, y, indices[std::size_t(x)]);
        }
    }
    if (HasAlpha())
        MirrorPlaneRows(alpha.data(), std::size_t(width), width, height);
    if (HasSelection())
        MirrorPlaneRows(selection.data(), std::size_t(width), width, height);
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
    const ConstPlane src{picture.Bits(), std::size_t(picture.EffWidth())};
    const Plane dst{turned.Bits(), std::size_t(turned.EffWidth())};
    if (picture.Bpp() == 24) {
        TurnPlane<3>(src, w, h, dst, clockwise);
    } else if (picture.Bpp() == 8) {
        TurnPlane<1>(src, w, h, dst, clockwise);
    } else {
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x)
                turned.SetPixelIndex(x, y, clockwise ? picture.PixelIndex(w - 1 - y, x) : picture.PixelIndex(y, h - 1 - x));
    }
    if (picture.HasAlpha()) {
        turned.AlphaCreate();
        TurnPlane<1>({picture.AlphaRow(0), std::size_t(w)}, w, h, {turned.AlphaRow(0), std::size_t(h)}, clockwise);
    }
    if (picture.HasSelection()) {
        turned.SelectionCreate();
        TurnPlane<1>({picture.SelectionRow(0), std::size_t(w)}, w, h, {turned.SelectionRow(0), std::size_t(h)}, clockwise);
    }
    turned.SetPalette(picture.Palette());
    turned.SetBackgroundColor(picture.BackgroundColor());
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
    if (left == right || top == bottom) {
        lastError = QStringLiteral("The crop rectangle is empty");
        return false;
    }
    const int newWidth = right - left;
    const int newHeight = bottom - top;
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
            for (int x = 0; x < newWidth; ++x)
                cropped.SetPixelIndex(x, y, PixelIndex(left + x, firstRow + y));
        }
    }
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
