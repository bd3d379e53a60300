#pragma once

#include "document/picture/PictureBuffer.h"

#include <QSize>
#include <QString>

// Reads a picture that is only going to be shown small: JPEG files are decoded at 1/2, 1/4 or
// 1/8 of their size by the codec itself, the smallest that still covers the picture fitted
// into `box`; other types are decoded whole. False when the file cannot be read or decoded.
bool LoadReducedPicture(const QString& path, int fileType, QSize box, CPictureBuffer& out);
