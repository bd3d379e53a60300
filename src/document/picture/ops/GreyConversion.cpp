/*
 * Reduces a picture to one 8-bit grey level per pixel, carrying alpha and selection over
 * unchanged. GreyCopy does the work: 24-bit pixels go through per-channel lookup tables, palette
 * pixels through a level worked out once per palette entry. ConvertToGrey wraps it for in-place
 * use, replacing the picture only once the copy has succeeded.
 */
#include "document/picture/ops/GreyConversion.h"

#include "document/picture/ops/PixelPlane.h"
#include "pagegeometry/Luma.h"

#include <array>
#include <cstring>

namespace PictureOps {

namespace {

// The luma's weighted sums, looked up per channel; the rounding half rides on red.
struct GreyTables {
    // Half the scale is added in one table only, so each three-way sum gets it once and the
    // truncating division rounds to nearest.
    std::array<int, 256> red{}, green{}, blue{};
    GreyTables()
    {
        for (int i = 0; i < 256; ++i) {
            red[std::size_t(i)] = i * PageGeom::kLumaRed + PageGeom::kLumaScale / 2;
            green[std::size_t(i)] = i * PageGeom::kLumaGreen;
            blue[std::size_t(i)] = i * PageGeom::kLumaBlue;
        }
    }
};

} // namespace

bool GreyCopy(const CPictureBuffer& source, CPictureBuffer& out)
{
    if (!source.IsValid()) {
        out.SetLastError(QStringLiteral("No picture"));
        return false;
    }
    if (IsInterpolable(source) && source.Bpp() == 8) {
        out = source;
        return true;
    }
    const int w = source.Width();
    const int h = source.Height();
    CPictureBuffer grey;
    if (!CreateLike(source, w, h, 8, grey)) {
        out.SetLastError(grey.LastError());
        return false;
    }
    if (source.Bpp() == 24) {
        // Built once, before the row bands start; the bands then only read it and write separate
        // rows.
        static const GreyTables tables;
        ForRowBands(h, std::size_t(w) * 3, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const std::uint8_t* s = source.Row(y);
                std::uint8_t* d = grey.Row(y);
                for (int x = 0; x < w; ++x, s += 3)
                    d[x] = std::uint8_t((tables.blue[s[0]] + tables.green[s[1]] + tables.red[s[2]]) / PageGeom::kLumaScale);
            }
        });
    } else {
        // Zero-filled, so an index past the palette's end reads as level 0.
        std::array<std::uint8_t, 256> level{};
        for (int i = 0; i < source.PaletteSize() && i < 256; ++i) {
            const QRgb c = source.PaletteColor(i);
            level[std::size_t(i)] = GreyLevel(qRed(c), qGreen(c), qBlue(c));
        }
        for (int y = 0; y < h; ++y) {
            std::uint8_t* d = grey.Row(y);
            if (source.Bpp() == 8) {
                const std::uint8_t* s = source.Row(y);
                for (int x = 0; x < w; ++x)
                    d[x] = level[s[x]];
            } else {
                for (int x = 0; x < w; ++x)
                    d[x] = level[source.PixelIndex(x, y)];
            }
        }
    }
    // One block copy per plane relies on rows of exactly w bytes, unpadded, starting at row 0.
    const std::size_t planeBytes = std::size_t(w) * std::size_t(h);
    if (source.HasAlpha()) {
        grey.AlphaCreate();
        std::memcpy(grey.AlphaRow(0), source.AlphaRow(0), planeBytes);
    }
    if (source.HasSelection()) {
        grey.SelectionCreate();
        std::memcpy(grey.SelectionRow(0), source.SelectionRow(0), planeBytes);
    }
    out = std::move(grey);
    return true;
}

bool ConvertToGrey(CPictureBuffer& picture)
{
    // An invalid picture falls through to GreyCopy, which supplies the error text.
    if (picture.IsValid() && picture.Bpp() == 8 && IsInterpolable(picture))
        return true;
    CPictureBuffer grey;
    if (!GreyCopy(picture, grey)) {
        // The message was set on the local buffer, so it must be handed on before that goes away.
        picture.SetLastError(grey.LastError());
        return false;
    }
    picture = std::move(grey);
    return true;
}

} // namespace PictureOps
