#pragma once

#include <cstddef>
#include <cstdint>

namespace PageGeom {

// A grey picture, one byte per pixel (0 black .. 255 white), as the page finder reads it.
// Rows are counted from the bottom of the picture as seen (row 0 is the lowest), so angles
// and bounds come out the way the picture buffer counts them: a line rising to the right has
// a positive angle. `stride` is the signed distance in bytes from row y to row y + 1; a
// picture stored top-down is given by its last row and a negative stride (FromTopDown).
struct GreyPlane {
    const std::uint8_t* data = nullptr; // row 0, the bottom row
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return data == nullptr || width <= 0 || height <= 0; }
    const std::uint8_t* Row(int y) const { return data + std::ptrdiff_t(y) * stride; }
    std::uint8_t At(int x, int y) const { return Row(y)[x]; }

    // Rows stored bottom row first (the picture buffer's order).
    static GreyPlane FromBottomUp(const std::uint8_t* first, int width, int height, std::ptrdiff_t rowBytes)
    {
        return { first, rowBytes, width, height };
    }
    // Rows stored top row first (Leptonica's, OpenCV's and most files' order).
    static GreyPlane FromTopDown(const std::uint8_t* first, int width, int height, std::ptrdiff_t rowBytes)
    {
        if (first == nullptr || height <= 0)
            return { nullptr, 0, width, height };
        return { first + std::ptrdiff_t(height - 1) * rowBytes, -rowBytes, width, height };
    }
};

} // namespace PageGeom
