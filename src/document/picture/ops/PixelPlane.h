#pragma once

// Shared plumbing of the picture operations: byte planes with a signed row step (so a picture
// stored bottom-up can be walked top-down), the working form of palette pictures, and the
// two-band row split of the heavy operations.

#include "document/picture/PictureBuffer.h"
#include "pagegeometry/Luma.h"
#include "pagegeometry/RowBands.h"

#include <cstddef>
#include <cstdint>

namespace PictureOps {

// Rows of interleaved 8-bit channels; `step` may be negative.
struct ConstPlane {
    const std::uint8_t* data = nullptr;
    std::ptrdiff_t step = 0;
    int width = 0;
    int height = 0;
    int channels = 1;
    const std::uint8_t* Row(int y) const { return data + std::ptrdiff_t(y) * step; }
};

struct Plane {
    std::uint8_t* data = nullptr;
    std::ptrdiff_t step = 0;
    int width = 0;
    int height = 0;
    int channels = 1;
    std::uint8_t* Row(int y) const { return data + std::ptrdiff_t(y) * step; }
    operator ConstPlane() const { return {data, step, width, height, channels}; }
};

// Pixels of an 8- or 24-bit picture, first row at the top when topDown is set.
ConstPlane PixelPlane(const CPictureBuffer& picture, bool topDown);
Plane PixelPlane(CPictureBuffer& picture, bool topDown);
// The alpha or selection plane (one byte per pixel); empty plane when the picture has none.
ConstPlane AlphaPlane(const CPictureBuffer& picture, bool topDown);
Plane AlphaPlane(CPictureBuffer& picture, bool topDown);
ConstPlane SelectionPlane(const CPictureBuffer& picture, bool topDown);
Plane SelectionPlane(CPictureBuffer& picture, bool topDown);

// True when every palette entry is a grey (red = green = blue).
bool HasGreyPalette(const CPictureBuffer& picture);

// The form interpolating operations work on: 24 bits stay as they are, pictures with a grey
// palette become 8-bit grey-ramp pictures (index = level), other palette pictures 24 bits.
// Alpha, selection, background, resolution and type are kept. False with a last error text on
// failure.
bool ToInterpolable(const CPictureBuffer& source, CPictureBuffer& out);
// Whether `picture` already is in that form.
bool IsInterpolable(const CPictureBuffer& picture);

// Creates `out` as w x h at bpp with the grey ramp (8 bits) and takes over background,
// resolution and type of `like`. False with `like`'s error text convention on failure.
bool CreateLike(const CPictureBuffer& like, int width, int height, int bpp, CPictureBuffer& out);

// The background colour as the bytes of one pixel of an interpolable picture (B, G, R or grey).
void BackgroundBytes(const CPictureBuffer& picture, std::uint8_t out[3]);

// Grey level of a colour (luma), the same everywhere in Tessel.
inline std::uint8_t GreyLevel(int red, int green, int blue)
{
    return PageGeom::Luma(red, green, blue);
}

// Runs body(begin, end) over [0, rows), in two bands on two threads when the work is large.
using PageGeom::ForRowBands;

} // namespace PictureOps
