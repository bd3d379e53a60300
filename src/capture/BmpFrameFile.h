#pragma once

#include "capture/CaptureFrame.h"

#include <QString>

#include <array>
#include <cstdint>

// The 54-byte header of a 24-bit bottom-up BMP file of width x height with `dataSize` bytes
// of pixels: file header ("BM", size, 0, offset 54) and a 40-byte information header (positive
// height, 1 plane, 24 bits, every other field 0), little-endian.
std::array<std::uint8_t, 54> BmpFrameHeader(int width, int height, std::uint32_t dataSize);

// Writes `frame` as such a file, rows padded to 4 bytes; an existing file is replaced.
// False when the file cannot be written.
bool SaveFrameAsBmp(const QString& path, const CaptureFrame& frame);
