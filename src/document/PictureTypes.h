#pragma once

#include <QString>

// The file types the document opens and writes; the numbers match the picture buffer's type ids.
enum PictureType : int {
    kTypeNone = 0,
    kTypeBmp = 1,
    kTypeJpg = 3,
    kTypePng = 4,
    kTypeTif = 6,
    kTypePdf = 21,
};

// From the end of a name, no dot needed: "bmp", "jpg"/"jpeg", "png", "tif"/"tiff".
int typeFromName(const QString& name);
// From the text after the last dot, by its first three letters: bmp, jpg/jpe/jfi, png, tif.
int typeFromExtension(const QString& path);
