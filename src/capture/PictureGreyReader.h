#pragma once

#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/Luma.h"

#include <array>
#include <cstdint>
#include <memory>

class CPictureBuffer;

// Reads grey levels (0 black .. 255 white) straight out of a picture of any supported depth
// (1, 4, 8 bits through the palette, 24 bits B,G,R), so callers that only look at some pixels
// need not convert the whole picture first. Rows are counted from the bottom.
class CPictureGreyReader {
public:
    explicit CPictureGreyReader(const CPictureBuffer& picture);

    std::uint8_t At(int x, int yFromBottom) const;
    // Writes Width() grey levels of one row.
    void ReadRow(int yFromBottom, std::uint8_t* out) const;

    // The same levels the picture's grey conversion gives.
    static std::uint8_t Luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return PageGeom::Luma(r, g, b); }

private:
    const CPictureBuffer& picture;
    std::array<std::uint8_t, 256> paletteGrey {};
};

// The grey levels of a whole picture, one byte a pixel, rows in buffer order (bottom row
// first) without padding: what the page finder works on.
class CPictureGreyLevels {
public:
    // Reads every row, in bands of rows on every core. False, and empty, without memory.
    bool Read(const CPictureBuffer& picture);

    PageGeom::GreyPlane Plane() const
    {
        return PageGeom::GreyPlane::FromBottomUp(levels.get(), width, height, width);
    }
    std::uint8_t* Data() { return levels.get(); }
    int Width() const { return width; }
    int Height() const { return height; }

private:
    // Every level is written by Read: the memory is not cleared first.
    std::unique_ptr<std::uint8_t[]> levels;
    int width = 0;
    int height = 0;
};
