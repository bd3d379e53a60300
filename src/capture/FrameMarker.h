#pragma once

#include "capture/PageGeometry.h"

#include <cstddef>
#include <cstdint>

// Paints the page marker: four bars of pure red, 4 pixels thick, inside `rect` (rows counted
// from the first buffer row). Pixels outside the frame are skipped.
void PaintPageMarker(std::uint8_t* firstRow, std::ptrdiff_t stride, int width, int height,
                     const PageRect& rect);
