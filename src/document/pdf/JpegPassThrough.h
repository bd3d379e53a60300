#pragma once

#include <QString>

// True when the file is a JPEG that a PDF viewer can show as it is: 8-bit baseline, extended
// or progressive, grey or YCbCr. CMYK files are left out because their inverted Adobe variant
// needs a decode array the PDF library does not write.
bool IsEmbeddableJpeg(const QString& path);
