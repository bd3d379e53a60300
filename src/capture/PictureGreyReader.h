#pragma once

#include <array>
#include <cstdint>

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

    // Rounded 0.299 R + 0.587 G + 0.114 B, the same levels the picture's grey conversion gives.
    static std::uint8_t Luma(std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        return static_cast<std::uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
    }

private:
    const CPictureBuffer& picture;
    std::array<std::uint8_t, 256> paletteGrey {};
};
