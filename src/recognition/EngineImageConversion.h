#pragma once

#include "recognition/RecognitionArea.h"

#include <cstdint>

class CPictureBuffer;

// How picture pixels become the engine's one byte per pixel, rows from the top down.
namespace EngineImageConversion {

// Cut to the picture: negative left and top become 0, right and bottom beyond the picture
// become its width and height. The result may be empty (right <= left or bottom <= top)
// when the area lies outside the picture.
RecognitionArea ClampArea(const RecognitionArea& area, int width, int height);

// Copies `area` (already clamped, not empty) of an 8-bit or 1-bit picture into `rows`, one
// row pointer per area row of (right - left) bytes. 8-bit bytes go over unchanged; a 1-bit
// pixel whose bit is set becomes 0 and a clear one 255. False for any other depth.
bool CopyArea(const CPictureBuffer& picture, const RecognitionArea& area, std::uint8_t* const* rows);

} // namespace EngineImageConversion
