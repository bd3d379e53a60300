#pragma once

#include <QRgb>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Type ids of the file formats a picture can be decoded from and encoded to.
enum PictureFileType : int {
    kPictureTypeUnknown = 0,
    kPictureTypeBmp = 1,
    kPictureTypeJpg = 3,
    kPictureTypePng = 4,
    kPictureTypeTif = 6,
};

// Why the last decoding failed, as far as it is known.
enum class PictureLoadFailure {
    None,
    Unreadable,  // the file could not be opened or read
    Truncated,   // empty, or ends before its picture does
    TooLarge,    // more pixels than any picture may hold
    OutOfMemory, // allowed, but the memory left does not hold it
    NotAPicture, // the content is not a picture of the type asked for
    Damaged,     // a picture of that type, broken in some other way
};

// The picture buffer every part of the program passes around: rows stored bottom-up with a
// 4-byte aligned row width, 1, 4, 8 or 24 bits per pixel (24 is B, G, R in memory), a palette
// for up to 8 bits, an optional 8-bit alpha plane and selection mask (same row order, one byte
// per pixel, no padding), a background colour, a resolution and the last-error text.
// Copies are deep and independent.
class CPictureBuffer {
public:
    // No picture may hold 2^28 pixels or more: the same bound the resize refuses, and it keeps
    // every size computation of a decoder far from overflow.
    static constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;

    CPictureBuffer() = default;

    // Allocates w x h at bpp (1, 4, 8, 24), pixels zeroed; 1/4/8 get a grey ramp palette.
    // False (and an invalid picture with a last-error text) for bad sizes or failed allocation.
    bool Create(int width, int height, int bpp);
    void Destroy();
    bool IsValid() const { return width > 0 && height > 0 && !pixels.empty(); }

    int Width() const { return width; }
    int Height() const { return height; }
    int Bpp() const { return bpp; }
    int EffWidth() const { return effWidth; } // bytes per stored row, multiple of 4
    // Row y counted from the bottom (y = 0 is the last row of the picture as seen).
    std::uint8_t* Row(int yFromBottom) { return pixels.data() + std::size_t(yFromBottom) * std::size_t(effWidth); }
    const std::uint8_t* Row(int yFromBottom) const { return pixels.data() + std::size_t(yFromBottom) * std::size_t(effWidth); }
    std::uint8_t* Bits() { return pixels.data(); }
    const std::uint8_t* Bits() const { return pixels.data(); }
    // header (40) + palette (4 bytes per entry) + pixel bytes
    std::size_t MemorySize() const;

    int PaletteSize() const { return static_cast<int>(palette.size()); }
    QRgb PaletteColor(int index) const;
    void SetPalette(const std::vector<QRgb>& colors); // at most 1 << bpp entries are kept
    const std::vector<QRgb>& Palette() const { return palette; }

    bool HasAlpha() const { return !alpha.empty(); }
    void AlphaCreate(std::uint8_t fill = 255);
    void AlphaDelete() { alpha.clear(); alpha.shrink_to_fit(); }
    std::uint8_t* AlphaRow(int yFromBottom) { return alpha.data() + std::size_t(yFromBottom) * std::size_t(width); }
    const std::uint8_t* AlphaRow(int yFromBottom) const { return alpha.data() + std::size_t(yFromBottom) * std::size_t(width); }

    bool HasSelection() const { return !selection.empty(); }
    std::uint8_t* SelectionRow(int yFromBottom) { return selection.data() + std::size_t(yFromBottom) * std::size_t(width); }
    const std::uint8_t* SelectionRow(int yFromBottom) const { return selection.data() + std::size_t(yFromBottom) * std::size_t(width); }

    QRgb BackgroundColor() const { return background; }
    void SetBackgroundColor(QRgb color) { background = color; }

    int XDpi() const { return xDpi; }
    int YDpi() const { return yDpi; }
    void SetResolution(int x, int y) { xDpi = x; yDpi = y; }

    int Type() const { return type; }
    void SetType(int t) { type = t; }
    const QString& LastError() const { return lastError; }
    // After a failed Load or Decode; None after a successful one.
    PictureLoadFailure LoadFailure() const { return loadFailure; }
    void SetLastError(const QString& text) { lastError = text; }

    bool IsInside(int x, int yFromBottom) const { return x >= 0 && yFromBottom >= 0 && x < width && yFromBottom < height; }
    QRgb PixelColor(int x, int yFromBottom) const;                 // palette resolved
    void SetPixelColor(int x, int yFromBottom, QRgb color);        // nearest palette entry below 24 bits
    std::uint8_t NearestPaletteIndex(QRgb color) const;            // by squared RGB distance
    std::uint8_t PixelIndex(int x, int yFromBottom) const;         // 1/4/8 bits only
    void SetPixelIndex(int x, int yFromBottom, std::uint8_t index); // 1/4/8 bits only

    // Everything below is implemented in its own source file next to this one.

    // Decoding and encoding by type id (1 BMP, 3 JPG, 4 PNG, 6 TIF); JPEG written at quality 90
    // unless told otherwise (1..100; the other types are lossless and ignore it).
    bool Load(const QString& path, int fileType);
    bool Decode(const std::uint8_t* data, std::size_t size, int fileType);
    bool Save(const QString& path, int fileType);
    bool Encode(std::vector<std::uint8_t>& out, int fileType, int jpegQuality = 90);

    // Geometry in place; alpha and selection follow.
    bool Mirror();
    bool Flip();
    bool RotateLeft();
    bool RotateRight();
    // Top-left origin rectangle, sides clamped and put in order; empty result fails unchanged.
    bool Crop(int left, int top, int right, int bottom);

    // Selection mask with rows counted from the bottom.
    void SelectionCreate(); // an empty (all unselected) mask when there is none
    void SelectionClear(); // mask kept, every pixel unselected
    // Points are (x, yFromBottom); the outline and the inside are set to 255. Creates the
    // mask when there is none. False for fewer than three points or no picture.
    bool SelectionAddPolygon(const std::vector<std::pair<int, int>>& points);
    // Box of the selected pixels with rows counted from the bottom: left and bottom are the
    // first selected column and row, right and top one past the last (so top > bottom).
    // False when there is no mask or nothing is selected.
    bool SelectionBoundingBox(int& left, int& top, int& right, int& bottom) const;
    bool SelectionContains(int x, int yFromBottom) const; // false without a mask
    void SelectionDelete();

    // Alpha and transparency flattened onto white (before printing).
    void FlattenOntoWhite();

    // Palette pictures become 24 bits, alpha and selection kept. False only when not valid
    // or out of memory.
    bool ConvertTo24Bits();
    // True for an 8-bit picture whose palette is the 256-level grey ramp.
    bool IsGrey8() const;
    void Swap(CPictureBuffer& other) noexcept;

private:
    int width = 0;
    int height = 0;
    int bpp = 0;
    int effWidth = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> alpha;
    std::vector<std::uint8_t> selection;
    QRgb background = qRgb(0, 0, 0);
    int xDpi = 96;
    int yDpi = 96;
    int type = kPictureTypeUnknown;
    QString lastError;
    PictureLoadFailure loadFailure = PictureLoadFailure::None;
};
