/*
 * Builds test pictures from a colour or index function and reads pixels back for comparison. Rows
 * in the picture buffer count from the bottom, so writers and readers here both flip y. Tests that
 * call AlphaRow or PixelIndex directly have to flip it themselves.
 */
#pragma once

#include "document/picture/PictureBuffer.h"

#include <functional>

// Synthetic pictures for the operation tests, addressed top-down as they are seen.
inline CPictureBuffer MakePicture(int width, int height, int bpp, const std::function<QRgb(int, int)>& color)
{
    CPictureBuffer picture;
    picture.Create(width, height, bpp);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixelColor(x, height - 1 - y, color(x, y));
    return picture;
}

inline CPictureBuffer MakeIndexed(int width, int height, int bpp, const std::vector<QRgb>& palette,
                                  const std::function<int(int, int)>& index)
{
    CPictureBuffer picture;
    picture.Create(width, height, bpp);
    picture.SetPalette(palette);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixelIndex(x, height - 1 - y, std::uint8_t(index(x, y)));
    return picture;
}

// Colour at (x, y) counted from the top, without alpha.
inline QRgb At(const CPictureBuffer& picture, int x, int y)
{
    return picture.PixelColor(x, picture.Height() - 1 - y) | 0xFF000000u;
}

// Reads red alone, which stands for the level only where all three channels are equal.
inline int GreyAt(const CPictureBuffer& picture, int x, int y)
{
    return qRed(At(picture, x, y));
}
