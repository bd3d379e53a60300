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
// The same for packed 1- or 4-bit pixels; the last byte that holds pixels keeps its unused
// bits zero.
void MirrorRowsPacked(std::uint8_t* data, std::size_t stride, int width, int height, int bitsPerPixel);

// Writes the quarter turn of a srcWidth x srcHeight plane into dst, which is srcHeight pixels
// wide and srcWidth high. With rows as stored, clockwise is dst(x, y) = src(srcWidth-1-y, x)
// and counter-clockwise is dst(x, y) = src(y, srcHeight-1-x).
void TurnPlane8(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                std::size_t dstStride, bool clockwise);
void TurnPlane24(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                 std::size_t dstStride, bool clockwise);
// The same for packed 1- or 4-bit pixels, the first pixel in the high bits of a byte. The last
// byte of a row that holds pixels is written whole, its unused bits zero.
void TurnPlanePacked(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                     std::size_t dstStride, int bitsPerPixel, bool clockwise);

} // namespace picture_geometry
