#pragma once

#include "../common/WorkerProtocol.h"
#include "PageStraightening.h"

#include <vector>

namespace tesseract {
class ResultIterator;
}

namespace glyphrec {

// Appends the words of the text line the iterator stands on, boxes moved back into the
// caller's picture when it was straightened or enlarged by scale before it was read (as the
// lines' boxes are), each marked with lineIndex. The iterator itself does not move.
void AppendLineWords(const tesseract::ResultIterator& line, int lineIndex, double scale, bool straightened,
                     const PageGeometry& geometry, int imageWidth, int imageHeight,
                     std::vector<RecognizedWord>& words);

} // namespace glyphrec
