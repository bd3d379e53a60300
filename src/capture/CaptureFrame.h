#pragma once

#include <cstddef>
#include <cstdint>

// One frame as the capture graph hands it on: 24-bit B, G, R pixels, rows from the bottom
// of the picture to the top. `stride` is the step from one buffer row to the next and may
// be negative when the rows lie top-down in memory.
struct CaptureFrame {
    const std::uint8_t* firstRow = nullptr; // the bottom row of the picture
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    const std::uint8_t* Row(int bufferRow) const { return firstRow + bufferRow * stride; }
    // Bytes of one row as a bottom-up bitmap stores it: width x 3 rounded up to 4.
    std::size_t PackedRowBytes() const { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }
};
