/*
 * Walks the words of one text line and appends those that have text and a box. It works on a copy
 * of the iterator, so the caller's loop over lines keeps its place.
 */
#include "LineWords.h"

#include <memory>
#include <tesseract/resultiterator.h>

namespace glyphrec {

void AppendLineWords(const tesseract::ResultIterator& line, int lineIndex, bool straightened,
                     const PageGeometry& geometry, int imageWidth, int imageHeight,
                     std::vector<RecognizedWord>& words)
{
    tesseract::ResultIterator it(line);
    const auto level = tesseract::RIL_WORD;
    // A continue jumps to the loop condition, so skipped words still advance, and the
    // final-element test stops before the next line.
    do {
        if (it.Empty(level))
            continue;
        std::unique_ptr<char[]> raw(it.GetUTF8Text(level));
        if (!raw || raw[0] == '\0')
            continue;
        RecognizedWord word;
        word.text = raw.get();
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!it.BoundingBox(level, &left, &top, &right, &bottom))
            continue;
        word.left = left;
        word.top = top;
        // Tesseract's right and bottom edges are exclusive: 40 becomes 39.
        word.right = right - 1;
        word.bottom = bottom - 1;
        if (straightened)
            MapBoxToOriginal(geometry, imageWidth, imageHeight, word.left, word.top, word.right,
                             word.bottom);
        word.confidence = it.Confidence(level);
        word.lineIndex = lineIndex;
        words.push_back(std::move(word));
    } while (!it.IsAtFinalElement(tesseract::RIL_TEXTLINE, level) && it.Next(level));
}

} // namespace glyphrec
