#pragma once

#include <QString>

class QIODevice;

// What a PDF image needs to know of a JPEG it carries as it is.
struct JpegFrame {
    int width = 0;
    int height = 0;
    int components = 0; // 1 grey, 3 YCbCr
};

// True when the file is a JPEG that a PDF viewer can show as it is: 8-bit baseline, extended
// or progressive, grey or YCbCr. CMYK files are left out because their inverted Adobe variant
// needs a decode array the PDF writer does not write.
bool IsEmbeddableJpeg(const QString& path);
// The same test on a device open for reading, from its current position, which it leaves
// somewhere after the frame header; the frame when true.
bool ReadEmbeddableJpegFrame(QIODevice& file, JpegFrame& frame);
