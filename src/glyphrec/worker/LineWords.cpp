#include "LineWords.h"

#include "ReadingPreparation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <tesseract/resultiterator.h>

namespace glyphrec {

namespace {

// A line steeper than this is no turned line of text (vertical writing, a mistaken
// baseline): its words keep their upright boxes alone.
constexpr double kMaxSlant = 0.5; // radians, about 29 degrees

// The slant of the line's baseline in the picture the recogniser read, in radians, y down.
double LineSlant(const tesseract::ResultIterator& line)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!line.Baseline(tesseract::RIL_TEXTLINE, &x1, &y1, &x2, &y2) || x2 <= x1)
        return 0.0;
    return std::atan2(double(y2 - y1), double(x2 - x1));
}

// The word's outline along its line's slant, from its glyphs' boxes: each glyph is small
// enough for its upright box to stand for it, where the box of a long word on a slanted line
// would take in the line's rise. In the picture the recogniser read.
void SetOutline(const tesseract::ResultIterator& word, double slant, int wordLeft, int wordTop,
                int wordRight, int wordBottom, RecognizedWord& out)
{
    const double c = std::cos(slant), s = std::sin(slant);
    double minU = 1e18, maxU = -1e18, minV = 1e18, maxV = -1e18;
    auto take = [&](int left, int top, int right, int bottom) {
        for (const int x : {left, right})
            for (const int y : {top, bottom}) {
                const double u = x * c + y * s;  // along the line
                const double v = -x * s + y * c; // across it, downwards
                minU = std::min(minU, u);
                maxU = std::max(maxU, u);
                minV = std::min(minV, v);
                maxV = std::max(maxV, v);
            }
    };
    tesseract::ResultIterator glyph(word);
    const auto level = tesseract::RIL_SYMBOL;
    bool any = false;
    do {
        int left = 0, top = 0, right = 0, bottom = 0;
        if (!glyph.Empty(level) && glyph.BoundingBox(level, &left, &top, &right, &bottom)) {
            take(left, top, right, bottom);
            any = true;
        }
    } while (!glyph.IsAtFinalElement(tesseract::RIL_WORD, level) && glyph.Next(level));
    if (!any)
        take(wordLeft, wordTop, wordRight, wordBottom);
    out.baseX0 = float(minU * c - maxV * s);
    out.baseY0 = float(minU * s + maxV * c);
    out.baseX1 = float(maxU * c - maxV * s);
    out.baseY1 = float(maxU * s + maxV * c);
    out.height = float(maxV - minV);
}

} // namespace

void AppendLineWords(const tesseract::ResultIterator& line, int lineIndex, double scale, bool straightened,
                     const PageGeometry& geometry, int imageWidth, int imageHeight,
                     std::vector<RecognizedWord>& words)
{
    const double slant = LineSlant(line);
    tesseract::ResultIterator it(line);
    const auto level = tesseract::RIL_WORD;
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
        if (std::fabs(slant) <= kMaxSlant) {
            SetOutline(it, slant, left, top, right, bottom, word);
            if (scale != 1.0) {
                word.baseX0 = float(word.baseX0 / scale);
                word.baseY0 = float(word.baseY0 / scale);
                word.baseX1 = float(word.baseX1 / scale);
                word.baseY1 = float(word.baseY1 / scale);
                word.height = float(word.height / scale);
            }
            if (straightened) {
                double x0 = word.baseX0, y0 = word.baseY0, x1 = word.baseX1, y1 = word.baseY1;
                MapPointToOriginal(geometry, x0, y0);
                MapPointToOriginal(geometry, x1, y1);
                word.baseX0 = float(x0);
                word.baseY0 = float(y0);
                word.baseX1 = float(x1);
                word.baseY1 = float(y1);
            }
        }
        UnscaleBox(scale, left, top, right, bottom);
        word.left = left;
        word.top = top;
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
