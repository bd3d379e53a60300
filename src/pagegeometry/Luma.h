#pragma once

#include <cstdint>

namespace PageGeom {

// The grey level of a colour, 0.299 R + 0.587 G + 0.114 B rounded: the weights of television
// luma, which every grey view of a picture in Tessel uses, so the page finder, the grey
// conversion and the black-and-white operations agree on every level.
constexpr int kLumaRed = 299, kLumaGreen = 587, kLumaBlue = 114, kLumaScale = 1000; // thousandths

constexpr std::uint8_t Luma(int red, int green, int blue)
{
    return static_cast<std::uint8_t>((red * kLumaRed + green * kLumaGreen + blue * kLumaBlue + kLumaScale / 2) / kLumaScale);
}

} // namespace PageGeom
