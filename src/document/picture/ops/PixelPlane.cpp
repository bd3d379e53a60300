/*
 * Gives the picture operations a uniform view of pixels, alpha and selection as planes, and brings
 * palette pictures into a form whose bytes can be averaged. The plane functions check that the
 * data exists and pass its layout to MakePlane, which sets the row direction. ToInterpolable
 * relies on the two palette tests to choose between a plain copy, 8-bit grey and 24 bits. The
 * planes point into the picture's own memory, so they copy nothing and must not outlive it.
 */
#include "document/picture/ops/PixelPlane.h"

#include <cstring>

namespace PictureOps {

namespace {

// Rows are stored bottom first. For top-down access the plane starts at the last stored row and
// steps backwards: with 3 rows of 8 bytes it starts at offset 16 with a step of -8. Missing data
// or an empty size gives a default plane.
template <typename PlaneT, typename Byte>
PlaneT MakePlane(Byte* bottomRow, std::ptrdiff_t rowBytes, int width, int height, int channels,
                 bool topDown)
{
    if (bottomRow == nullptr || width <= 0 || height <= 0)
        return {};
    if (topDown)
        return {bottomRow + std::ptrdiff_t(height - 1) * rowBytes, -rowBytes, width, height, channels};
    return {bottomRow, rowBytes, width, height, channels};
}

} // namespace

// Only 8 and 24 bits have whole bytes per channel, giving 1 or 3 channels; other depths yield an
// empty plane. The row step is EffWidth, not width times channels.
ConstPlane PixelPlane(const CPictureBuffer& picture, bool topDown)
{
    if (!picture.IsValid() || (picture.Bpp() != 8 && picture.Bpp() != 24))
        return {};
    return MakePlane<ConstPlane>(picture.Bits(), picture.EffWidth(), picture.Width(), picture.Height(),
                                 picture.Bpp() / 8, topDown);
}

Plane PixelPlane(CPictureBuffer& picture, bool topDown)
{
    if (!picture.IsValid() || (picture.Bpp() != 8 && picture.Bpp() != 24))
        return {};
    return MakePlane<Plane>(picture.Bits(), picture.EffWidth(), picture.Width(), picture.Height(),
                            picture.Bpp() / 8, topDown);
}

// The row step is the plain width, unlike that of the pixel rows.
ConstPlane AlphaPlane(const CPictureBuffer& picture, bool topDown)
{
    if (!picture.IsValid() || !picture.HasAlpha())
        return {};
    return MakePlane<ConstPlane>(picture.AlphaRow(0), picture.Width(), picture.Width(), picture.Height(),
                                 1, topDown);
}

Plane AlphaPlane(CPictureBuffer& picture, bool topDown)
{
    if (!picture.IsValid() || !picture.HasAlpha())
        return {};
    return MakePlane<Plane>(picture.AlphaRow(0), picture.Width(), picture.Width(), picture.Height(), 1,
                            topDown);
}

ConstPlane SelectionPlane(const CPictureBuffer& picture, bool topDown)
{
    if (!picture.IsValid() || !picture.HasSelection())
        return {};
    return MakePlane<ConstPlane>(picture.SelectionRow(0), picture.Width(), picture.Width(),
                                 picture.Height(), 1, topDown);
}

// Empty until the picture has a selection, so call SelectionCreate before asking for a plane to
// write to.
Plane SelectionPlane(CPictureBuffer& picture, bool topDown)
{
    if (!picture.IsValid() || !picture.HasSelection())
        return {};
    return MakePlane<Plane>(picture.SelectionRow(0), picture.Width(), picture.Width(), picture.Height(),
                            1, topDown);
}

// Accepts grey entries in any order and number, so the indices need not equal the levels;
// IsInterpolable is the stricter test.
bool HasGreyPalette(const CPictureBuffer& picture)
{
    if (picture.Bpp() > 8 || picture.PaletteSize() == 0)
        return false;
    for (QRgb entry : picture.Palette()) {
        if (qRed(entry) != qGreen(entry) || qGreen(entry) != qBlue(entry))
            return false;
    }
    return true;
}

// True when stored bytes can be blended directly. For 8 bits entry i must be exactly grey i; with
// a reversed ramp, for example, index 0 would mean white and filling with a level would go wrong.
bool IsInterpolable(const CPictureBuffer& picture)
{
    if (picture.Bpp() == 24)
        return true;
    if (picture.Bpp() != 8 || picture.PaletteSize() != 256)
        return false;
    for (int i = 0; i < 256; ++i) {
        const QRgb entry = picture.PaletteColor(i);
        if (qRed(entry) != i || qGreen(entry) != i || qBlue(entry) != i)
            return false;
    }
    return true;
}

// Carries over background, resolution and type only; pixels, alpha and selection are left to the
// caller. On failure the callers read the error from out.
bool CreateLike(const CPictureBuffer& like, int width, int height, int bpp, CPictureBuffer& out)
{
    if (!out.Create(width, height, bpp))
        return false;
    out.SetBackgroundColor(like.BackgroundColor());
    out.SetResolution(like.XDpi(), like.YDpi());
    out.SetType(like.Type());
    return true;
}

// The two arguments must be different pictures, since out is created anew before the pixels of
// source are read.
bool ToInterpolable(const CPictureBuffer& source, CPictureBuffer& out)
{
    if (!source.IsValid()) {
        out.SetLastError(QStringLiteral("No picture"));
        return false;
    }
    if (IsInterpolable(source)) {
        out = source;
        return true;
    }
    const bool grey = HasGreyPalette(source);
    const int w = source.Width();
    const int h = source.Height();
    if (!CreateLike(source, w, h, grey ? 8 : 24, out))
        return false;
    // Palette entry -> pixel bytes once, then a plain index walk per row.
    std::uint8_t lookup[256][3] = {};
    // Bytes go in as blue, green, red. For a grey palette only the first one is used, and it is
    // the level itself. Indices past the palette find zeros and come out black.
    for (int i = 0; i < source.PaletteSize() && i < 256; ++i) {
        const QRgb entry = source.PaletteColor(i);
        lookup[i][0] = std::uint8_t(grey ? qRed(entry) : qBlue(entry));
        lookup[i][1] = std::uint8_t(qGreen(entry));
        lookup[i][2] = std::uint8_t(qRed(entry));
    }
    const int channels = grey ? 1 : 3;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* dst = out.Row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* bytes = lookup[source.PixelIndex(x, y)];
            for (int c = 0; c < channels; ++c)
                dst[std::size_t(x) * std::size_t(channels) + std::size_t(c)] = bytes[c];
        }
    }
    // Conversion keeps the size, so these planes are copied unchanged.
    if (source.HasAlpha()) {
        out.AlphaCreate();
        std::memcpy(out.AlphaRow(0), source.AlphaRow(0), std::size_t(w) * std::size_t(h));
    }
    if (source.HasSelection()) {
        out.SelectionCreate();
        std::memcpy(out.SelectionRow(0), source.SelectionRow(0), std::size_t(w) * std::size_t(h));
    }
    return true;
}

// Fills all three bytes at every depth, so a caller can index them by channel for one or three
// channels. Depths other than 24 get the grey level of the background in each.
void BackgroundBytes(const CPictureBuffer& picture, std::uint8_t out[3])
{
    const QRgb color = picture.BackgroundColor();
    if (picture.Bpp() == 24) {
        out[0] = std::uint8_t(qBlue(color));
        out[1] = std::uint8_t(qGreen(color));
        out[2] = std::uint8_t(qRed(color));
    } else {
        out[0] = out[1] = out[2] = GreyLevel(qRed(color), qGreen(color), qBlue(color));
    }
}

} // namespace PictureOps
