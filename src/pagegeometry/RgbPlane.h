#pragma once

#include <cstddef>
#include <cstdint>

namespace PageGeom {

// A colour picture, three bytes a pixel in the order blue, green, red (the picture buffer's),
// rows counted from the bottom like GreyPlane; `stride` is the signed distance in bytes from
// row y to row y + 1. The pixels belong to the caller.
struct RgbPlane {
    std::uint8_t* data = nullptr; // row 0, the bottom row
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return data == nullptr || width <= 0 || height <= 0; }
    std::uint8_t* Row(int y) const { return data + std::ptrdiff_t(y) * stride; }

    static RgbPlane FromBottomUp(std::uint8_t* first, int width, int height, std::ptrdiff_t rowBytes)
    {
        return { first, rowBytes, width, height };
    }
    static RgbPlane FromTopDown(std::uint8_t* first, int width, int height, std::ptrdiff_t rowBytes)
    {
        if (first == nullptr || height <= 0)
            return { nullptr, 0, width, height };
        return { first + std::ptrdiff_t(height - 1) * rowBytes, -rowBytes, width, height };
    }
};

} // namespace PageGeom
