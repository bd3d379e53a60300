#pragma once

#include <cstddef>
#include <cstdint>

// How the pixels of a frame lie in memory.
enum class CaptureLayout {
    Bgr,  // 24-bit B, G, R: firstRow and stride below
    I420, // planar Y, then U and V at half width and half height: the planes below
    Yuy2, // packed Y0 U Y1 V per two pixels in plane 0
};

// From a decoder's Y, Cb, Cr to R, G, B, in units of 1/65536: the camera's matrix and range
// as its stream declares them (a JPEG decoder's full-range BT.601, a raw camera's studio
// range).
struct YuvToRgb {
    std::int32_t yScale = 65536; // per level of Y above yOffset
    std::int32_t yOffset = 0;
    std::int32_t rFromV = 91881;
    std::int32_t gFromU = -22554;
    std::int32_t gFromV = -46802;
    std::int32_t bFromU = 116130;
};

// One frame as the capture graph hands it on. A 24-bit B, G, R frame is seen through
// firstRow and stride: rows from the bottom of the picture to the top, `stride` the step
// from one buffer row to the next (negative when the rows lie top-down in memory). A frame
// in a decoder's layout (I420, YUY2) is seen through its planes, rows top-down, and is
// converted only where somebody looks at it.
struct CaptureFrame {
    const std::uint8_t* firstRow = nullptr; // the bottom row of the picture
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    CaptureLayout layout = CaptureLayout::Bgr;
    const std::uint8_t* planes[3] = {nullptr, nullptr, nullptr}; // top row first
    std::ptrdiff_t planeStrides[3] = {0, 0, 0};
    YuvToRgb matrix{};
    // The framework's hold on the frame's memory: while kept, the planes (or rows) stay valid
    // after the call that handed the frame on; `keep` and `release` are paired. `toBgr` writes
    // the whole frame as 24-bit bottom-up rows at `target` (the bottom row), `targetStride`
    // apart, exactly as the framework's own colour conversion would. Null: the frame can only
    // be looked at during the call, and `toBgr` is not offered.
    const void* token = nullptr;
    void (*keep)(const void* token) = nullptr;
    void (*release)(const void* token) = nullptr;
    bool (*toBgr)(const void* token, std::uint8_t* target, std::ptrdiff_t targetStride) = nullptr;

    const std::uint8_t* Row(int bufferRow) const { return firstRow + bufferRow * stride; }
    // Bytes of one row as a bottom-up bitmap stores it: width x 3 rounded up to 4.
    std::size_t PackedRowBytes() const { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }
};
