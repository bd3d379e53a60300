#pragma once

#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/TextStampSettings.h"

#include <QImage>
#include <QSize>

namespace PictureOps {

// Text is laid out at 96 dots per inch whatever the picture's resolution, so a stamp looks
// the same size on the picture as on the screen at 100 %. Lines break at line feeds.

// Height of one line of the stamp's font.
int TextStampLineHeight(const TextStampSettings& settings);
// Size of the whole text block: the widest line by the number of lines times the line height.
QSize TextStampExtent(const TextStampSettings& settings);

// Draws the stamp with the left edge of the block at x and the bottom of its first line at y
// (picture coordinates, rows from the top), so (x, y - line height) is the block's top-left.
// The background box, when `opaque`, covers exactly the text block. Palette pictures keep their
// palette: drawn pixels take the nearest entry. Drawn pixels become opaque in the alpha plane.
// Parts outside the picture are cut off. False only without a picture or a GUI application
// (fonts need one).
bool DrawTextStamp(CPictureBuffer& picture, int x, int y, const TextStampSettings& settings);

// The stamp as the image view drags it over the picture: a premultiplied ARGB image of
// exactly TextStampExtent(settings), the text and (when `opaque`) its box as they will be
// drawn; the box's transparency is the weight the picture keeps under it, corners cut by the
// rounding are transparent, and so is all around the text without a box. Null when the text
// is empty or no GUI application runs.
QImage TextStampDragImage(const TextStampSettings& settings);

} // namespace PictureOps
