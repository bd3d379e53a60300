#pragma once

// The one writer of Windows bitmap files: the picture codec and the camera's frame file both
// go through it, so the header is laid out in one place. The caller chooses where the bytes
// go (a buffer, a replacing file) and hands over one stored row at a time.

#include <QRgb>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

constexpr std::size_t kBmpHeaderSize = 54; // file header and the 40-byte information header

// What the header records. Rows are stored bottom-up and padded to 4 bytes; a field left at
// zero is written as zero.
struct BmpLayout {
    int width = 0;
    int height = 0;
    int bitCount = 24; // 1, 4, 8, 24, or 32 for B, G, R, alpha
    std::size_t paletteEntries = 0;
    // False leaves the image-size field at 0, which uncompressed bitmaps allow.
    bool recordImageSize = true;
    std::uint32_t xPixelsPerMetre = 0;
    std::uint32_t yPixelsPerMetre = 0;

    std::size_t RowBytes() const { return (std::size_t(width) * std::size_t(bitCount) + 31) / 32 * 4; }
    std::size_t PixelOffset() const { return kBmpHeaderSize + 4 * paletteEntries; }
    std::uint64_t FileSize() const { return PixelOffset() + std::uint64_t(RowBytes()) * std::uint64_t(height); }
    // The header's sizes are 32-bit: a larger file cannot be described.
    bool Fits() const { return width > 0 && height > 0 && FileSize() <= 0xffffffffULL; }
};

// The 54 header bytes of `layout`, little-endian. Only meaningful when layout.Fits().
std::array<std::uint8_t, kBmpHeaderSize> BmpHeader(const BmpLayout& layout);

// Takes `size` bytes of the file in order; false stops the writing.
using BmpSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;
// The stored bytes of row `yFromBottom`, layout.RowBytes() long: either the caller's own
// memory or `scratch`, a row buffer of that length whose bytes start at zero, so a source
// that fills only the pixels leaves the padding zero.
using BmpRowSource = std::function<const std::uint8_t*(int yFromBottom, std::uint8_t* scratch)>;

// Writes the header, `palette` (layout.paletteEntries colours), then every row from the bottom
// up. False when the layout does not fit a bitmap file or the sink refuses a piece.
bool WriteBmp(const BmpLayout& layout, const QRgb* palette, const BmpRowSource& rows, const BmpSink& sink);
