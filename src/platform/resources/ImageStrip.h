#pragma once

#include <QColor>
#include <QImage>

#include <vector>

// The colour that toolbar and menu picture strips use for "no picture here".
inline constexpr QRgb kStripTransparentColour = 0xff4db0ec; // RGB(77, 176, 236)

// Cuts a horizontal strip into pictures `pictureWidth` wide (the strip's width divided by
// it; a partial picture at the end is dropped) and turns every pixel of `transparent` into
// full transparency. Empty for a null strip or a width below 1.
std::vector<QImage> CutImageStrip(const QImage& strip, int pictureWidth,
                                  QRgb transparent = kStripTransparentColour);
