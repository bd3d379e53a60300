#include "document/picture/ops/ColorAdjust.h"

#include "document/picture/ops/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace PictureOps {

namespace {

// round(numerator / 100) clamped to 0..255; every negative value clamps to 0 anyway, so the
// rounding only has to be right for numerator >= 0.
std::uint8_t RoundedPercentLevel(long long numerator)
{
    if (numerator < 0)
        return 0;
    return std::uint8_t(std::min<long long>(255, (numerator + 50) / 100));
}

std::uint8_t ClampLevel(long value)
{
    return std::uint8_t(std::clamp<long>(value, 0, 255));
}

// Applies `color` to every palette entry, keeping each entry's alpha byte.
template <typename ColorFn>
void MapPalette(CPictureBuffer& picture, ColorFn&& color)
{
    std::vector<QRgb> palette = picture.Palette();
    for (QRgb& entry : palette) {
        const QRgb mapped = color(entry);
        entry = qRgba(qRed(mapped), qGreen(mapped), qBlue(mapped), qAlpha(entry));
    }
    picture.SetPalette(palette);
}

// Applies a level table to the colour bytes of a 24-bit picture (row padding left alone).
void MapLevels(CPictureBuffer& picture, const std::array<std::uint8_t, 256>& table)
{
    const int rowBytes = picture.Width() * 3;
    ForRowBands(picture.Height(), std::size_t(rowBytes), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* row = picture.Row(y);
            for (int i = 0; i < rowBytes; ++i)
                row[i] = table[row[i]];
        }
    });
}

// Runs color() on every pixel of a 24-bit picture (B, G, R in memory).
template <typename ColorFn>
void MapPixels(CPictureBuffer& picture, ColorFn&& color)
{
    const int width = picture.Width();
    ForRowBands(picture.Height(), std::size_t(width) * 8, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* p = picture.Row(y);
            for (int x = 0; x < width; ++x, p += 3)
                color(p[2], p[1], p[0]);
        }
    });
}

// Hsl saturation change. For a fixed hue and lightness every channel lies at lightness +
// saturation * (a constant of the hue), so moving the saturation from S to S' scales each
// channel's distance from the lightness by S'/S. Working that way keeps hue and lightness exact
// and leaves the picture unchanged for amount 0. Pixels without a hue (greys) stay grey: there
// is no colour to strengthen. S'/S depends only on max - min and on min(max + min,
// 510 - max - min), so it comes from a table.
class HslScaleTable {
public:
    explicit HslScaleTable(int amount) : scale(256 * 256, 1.0f)
    {
        for (int spread = 1; spread < 256; ++spread) {
            for (int denominator = spread; denominator < 256; ++denominator) {
                const float saturation = 255.0f * float(spread) / float(denominator);
                const float target = std::clamp(saturation + float(amount), 0.0f, 255.0f);
                scale[std::size_t(spread) * 256 + std::size_t(denominator)] = target / saturation;
            }
        }
    }

    void Apply(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const
    {
        const int high = std::max({red, green, blue});
        const int low = std::min({red, green, blue});
        if (high == low)
            return;
        const int sum = high + low;
        const int denominator = sum <= 255 ? sum : 510 - sum;
        const float factor = scale[std::size_t(high - low) * 256 + std::size_t(denominator)];
        const float lightness = 0.5f * float(sum);
        auto channel = [&](std::uint8_t& value) {
            const float v = std::clamp(lightness + (float(value) - lightness) * factor, 0.0f, 255.0f);
            value = std::uint8_t(v + 0.5f);
        };
        channel(red);
        channel(green);
        channel(blue);
    }

private:
    std::vector<float> scale;
};

// YUV (full range, JPEG coefficients) in 16.16 fixed point.
struct YuvTables {
    int uFromR[256], uFromG[256], uFromB[256];
    int vFromR[256], vFromG[256], vFromB[256];
    std::uint8_t scaled[256]; // U or V -> round((value - 128) * (100 + amount) / 100 + 128)
    // Channel change for a change d of U or V, indexed by d + 255.
    int rFromV[511], gFromU[511], gFromV[511], bFromU[511];

    explicit YuvTables(int amount)
    {
        auto fixed = [](double v) { return int(std::lround(v * 65536.0)); };
        for (int i = 0; i < 256; ++i) {
            uFromR[i] = fixed(-0.168736 * i);
            uFromG[i] = fixed(-0.331264 * i);
            uFromB[i] = fixed(0.5 * i) + (128 << 16) + (1 << 15);
            vFromR[i] = fixed(0.5 * i) + (128 << 16) + (1 << 15);
            vFromG[i] = fixed(-0.418688 * i);
            vFromB[i] = fixed(-0.081312 * i);
            scaled[i] = RoundedPercentLevel((long long)(i - 128) * (100 + amount) + 12800);
        }
        for (int d = -255; d <= 255; ++d) {
            rFromV[d + 255] = fixed(1.402 * d);
            gFromU[d + 255] = fixed(-0.344136 * d);
            gFromV[d + 255] = fixed(-0.714136 * d);
            bFromU[d + 255] = fixed(1.772 * d);
        }
    }

    // Rounded, clamped U and V of a colour, their new values, and the colour moved by the
    // difference: the same as converting (Y, U', V') back, without the rounding of Y, U and V
    // disturbing the pixels whose chroma does not change.
    void Apply(std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) const
    {
        const int u = std::clamp((uFromR[red] + uFromG[green] + uFromB[blue]) >> 16, 0, 255);
        const int v = std::clamp((vFromR[red] + vFromG[green] + vFromB[blue]) >> 16, 0, 255);
        const int du = scaled[u] - u + 255;
        const int dv = scaled[v] - v + 255;
        constexpr int kHalf = 1 << 15;
        red = ClampLevel(red + ((rFromV[dv] + kHalf) >> 16));
        green = ClampLevel(green + ((gFromU[du] + gFromV[dv] + kHalf) >> 16));
        blue = ClampLevel(blue + ((bFromU[du] + kHalf) >> 16));
    }
};

} // namespace

std::array<std::uint8_t, 256> LightTable(int brightness, int contrast)
{
    std::array<std::uint8_t, 256> table{};
    const long long factor = 100LL + contrast;
    const long long offset = (128LL + brightness) * 100;
    for (int level = 0; level < 256; ++level)
        table[std::size_t(level)] = RoundedPercentLevel((level - 128) * factor + offset);
    return table;
}

bool Light(CPictureBuffer& picture, int brightness, int contrast)
{
    if (!picture.IsValid())
        return false;
    const auto table = LightTable(brightness, contrast);
    if (picture.Bpp() <= 8) {
        MapPalette(picture, [&](QRgb c) {
            return qRgb(table[std::size_t(qRed(c))], table[std::size_t(qGreen(c))],
                        table[std::size_t(qBlue(c))]);
        });
    } else {
        MapLevels(picture, table);
    }
    return true;
}

QRgb SaturateHsl(QRgb color, int amount)
{
    const HslScaleTable table(amount);
    std::uint8_t r = std::uint8_t(qRed(color)), g = std::uint8_t(qGreen(color)),
                 b = std::uint8_t(qBlue(color));
    table.Apply(r, g, b);
    return qRgba(r, g, b, qAlpha(color));
}

QRgb SaturateYuv(QRgb color, int amount)
{
    const YuvTables tables(amount);
    std::uint8_t r = std::uint8_t(qRed(color)), g = std::uint8_t(qGreen(color)),
                 b = std::uint8_t(qBlue(color));
    tables.Apply(r, g, b);
    return qRgba(r, g, b, qAlpha(color));
}

bool Saturate(CPictureBuffer& picture, int amount, SaturationSpace space)
{
    if (!picture.IsValid())
        return false;
    if (space == SaturationSpace::Hsl) {
        const HslScaleTable table(amount);
        if (picture.Bpp() <= 8) {
            MapPalette(picture, [&](QRgb c) {
                std::uint8_t r = std::uint8_t(qRed(c)), g = std::uint8_t(qGreen(c)), b = std::uint8_t(qBlue(c));
                table.Apply(r, g, b);
                return qRgb(r, g, b);
            });
        } else {
            MapPixels(picture, [&table](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
                table.Apply(r, g, b);
            });
        }
        return true;
    }
    const YuvTables tables(amount);
    if (picture.Bpp() <= 8) {
        MapPalette(picture, [&](QRgb c) {
            std::uint8_t r = std::uint8_t(qRed(c)), g = std::uint8_t(qGreen(c)), b = std::uint8_t(qBlue(c));
            tables.Apply(r, g, b);
            return qRgb(r, g, b);
        });
    } else {
        MapPixels(picture, [&tables](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
            tables.Apply(r, g, b);
        });
    }
    return true;
}

bool Negative(CPictureBuffer& picture)
{
    if (!picture.IsValid())
        return false;
    if (picture.Bpp() <= 8) {
        MapPalette(picture, [](QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); });
        return true;
    }
    const int rowBytes = picture.Width() * 3;
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int i = 0; i < rowBytes; ++i)
            row[i] = std::uint8_t(~row[i]);
    }
    return true;
}

} // namespace PictureOps
