/*
 * Turns stored pixels into grey bytes, for one pixel, one row or a whole picture. The reader works
 * out the palette's grey levels once when it is built, so decoding a palette pixel is then only a
 * table lookup. The whole-picture read shares one such reader among its row bands, which works
 * because reading is const and each band writes its own rows.
 */
#include "capture/PictureGreyReader.h"

#include "document/picture/PictureBuffer.h"
#include "pagegeometry/RowBands.h"

#include <new>

CPictureGreyReader::CPictureGreyReader(const CPictureBuffer& source)
    : picture(source)
{
    // Indices beyond the palette read as black, like an unset palette entry.
    const auto& colors = picture.Palette();
    const std::size_t count = colors.size() < paletteGrey.size() ? colors.size() : paletteGrey.size();
    for (std::size_t i = 0; i < count; ++i) {
        const QRgb c = colors[i];
        paletteGrey[i] = Luma(static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                              static_cast<std::uint8_t>(qBlue(c)));
    }
}

std::uint8_t CPictureGreyReader::At(int x, int y) const
{
    const std::uint8_t* row = picture.Row(y);
    switch (picture.Bpp()) {
    case 24: {
        const std::uint8_t* p = row + 3 * x;
        return Luma(p[2], p[1], p[0]);
    }
    case 8:
        return paletteGrey[row[x]];
    case 4:
        // The high half of a byte is the left pixel: x = 5 reads the low half of byte 2.
        return paletteGrey[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)];
    case 1:
        // The top bit is the leftmost pixel: x = 10 reads bit 5 of byte 1.
        return paletteGrey[(row[x >> 3] >> (7 - (x & 7))) & 1];
    default:
        return 0;
    }
}

void CPictureGreyReader::ReadRow(int y, std::uint8_t* out) const
{
    const int width = picture.Width();
    const std::uint8_t* row = picture.Row(y);
    switch (picture.Bpp()) {
    case 24:
        for (int x = 0; x < width; ++x, row += 3)
            out[x] = Luma(row[2], row[1], row[0]);
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            out[x] = paletteGrey[row[x]];
        break;
    default:
        for (int x = 0; x < width; ++x)
            out[x] = At(x, y);
        break;
    }
}

bool CPictureGreyLevels::Read(const CPictureBuffer& picture)
{
    // Emptied first and sized only at the end, so a failed read leaves no old levels behind and a
    // size of 0 x 0.
    levels.reset();
    width = 0;
    height = 0;
    if (!picture.IsValid())
        return false;
    const int w = picture.Width();
    const int h = picture.Height();
    try {
        // Both sides are widened before multiplying, since 50000 x 50000 would overflow an int.
        levels = std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const CPictureGreyReader reader(picture);
    // About eight steps a pixel.
    PageGeom::ForRowBands(h, static_cast<std::size_t>(w) * 8, [&](int begin, int end) {
        for (int y = begin; y < end; ++y)
            reader.ReadRow(y, levels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
    });
    width = w;
    height = h;
    return true;
}
