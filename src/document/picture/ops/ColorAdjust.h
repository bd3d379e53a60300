#pragma once

// Per-pixel colour operations. Palette pictures (1, 4, 8 bits) change their palette only, so
// the pixel indices, the bits per pixel, alpha and selection all stay as they are.

#include "document/picture/PictureBuffer.h"

#include <array>
#include <cstdint>

namespace PictureOps {

enum class SaturationSpace { Hsl, Yuv };

// Level table of light: L -> round((L - 128) * (100 + contrast) / 100 + 128 + brightness),
// clamped to 0..255.
std::array<std::uint8_t, 256> LightTable(int brightness, int contrast);

// Brightness and contrast through LightTable on every colour channel. False without a picture.
bool Light(CPictureBuffer& picture, int brightness, int contrast);

// Hsl: the saturation on a 0..255 scale moves by `amount`, hue and lightness stay.
// Yuv: U and V move away from (or towards) 128 by (100 + amount) / 100, Y stays.
bool Saturate(CPictureBuffer& picture, int amount, SaturationSpace space);

// Every colour channel L becomes 255 - L.
bool Negative(CPictureBuffer& picture);

// Single-colour forms of the same operations, used for palettes and by the tests.
QRgb SaturateHsl(QRgb color, int amount);
QRgb SaturateYuv(QRgb color, int amount);

} // namespace PictureOps
