#pragma once

#include "capture/CaptureFrame.h"
#include "document/picture/BmpWriter.h"

#include <QString>

// The frame file is a 24-bit bottom-up bitmap whose header records only what a reader needs:
// size, offset, dimensions, 1 plane and 24 bits; the image size, resolution and palette
// fields stay 0.
BmpLayout BmpFrameLayout(int width, int height);

// Writes `frame` as such a file, rows padded to 4 bytes; an existing file is replaced.
// False when the file cannot be written.
bool SaveFrameAsBmp(const QString& path, const CaptureFrame& frame);
