/*
 * Draws the marker by filling four clipped rectangles directly in 24-bit BGR memory, three bytes a
 * pixel.
 */
#include "capture/FrameMarker.h"

#include <algorithm>

namespace {
constexpr int kBar = 4;

void FillRed(std::uint8_t* firstRow, std::ptrdiff_t stride, int width, int height, int left,
             int top, int right, int bottom) {
    // After clipping, a bar wholly outside the frame has left >= right or top >= bottom, and the
    // loops do nothing.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    for (int row = top; row < bottom; ++row) {
        std::uint8_t* pixel = firstRow + row * stride + std::ptrdiff_t(left) * 3;
        for (int x = left; x < right; ++x, pixel += 3) {
            pixel[0] = 0;
            pixel[1] = 0;
            pixel[2] = 255;
        }
    }
}
} // namespace

void PaintPageMarker(std::uint8_t* firstRow, std::ptrdiff_t stride, int width, int height,
                     const PageRect& r) {
    if (r.IsEmpty() || !firstRow)
        return;
    // Right and bottom are exclusive: top 10 paints rows 10 to 13, bottom 100 paints rows 96 to
    // 99. The bars overlap at the corners.
    FillRed(firstRow, stride, width, height, r.left, r.top, r.right, r.top + kBar);
    FillRed(firstRow, stride, width, height, r.left, r.bottom - kBar, r.right, r.bottom);
    FillRed(firstRow, stride, width, height, r.left, r.top, r.left + kBar, r.bottom);
    FillRed(firstRow, stride, width, height, r.right - kBar, r.top, r.right, r.bottom);
}
