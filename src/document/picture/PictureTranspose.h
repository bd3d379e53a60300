#pragma once

// Pixel kernels behind the mirror and the quarter turns of CPictureBuffer, on planes of one
// byte (8-bit pixels, alpha, selection) or three bytes (24-bit B, G, R) per pixel. Rows are
// `stride` bytes apart; the padding bytes after the last pixel of a row are never written.

#include <cstddef>
#include <cstdint>

namespace picture_geometry {

// Reverses the pixel order of every row in place.
void MirrorRows8(std::uint8_t* data, std::size_t stride, int width, int height);
void MirrorRows24(std::uint8_t* data, std::size_t stride, int width, int height);

// Writes the quarter turn of a srcWidth x srcHeight plane into dst, which is srcHeight pixels
// wide and srcWidth high. With rows as stored, clockwise is dst(x, y) = src(srcWidth-1-y, x)
// and counter-clockwise is dst(x, y) = src(y, srcHeight-1-x).
void TurnPlane8(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                std::size_t dstStride, bool clockwise);
void TurnPlane24(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                 std::size_t dstStride, bool clockwise);

} // namespace picture_geometry
