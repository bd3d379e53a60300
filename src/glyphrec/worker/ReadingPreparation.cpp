#include "ReadingPreparation.h"

#include "LeptHandle.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace glyphrec {

namespace {

constexpr int kMinGlyphHeight = 3;  // smaller marks are specks, dots and commas
constexpr int kMinGlyphs = 20;      // fewer marks say nothing about the print's size
// The recogniser reads print well from about this median glyph height up; smaller print is
// enlarged to kTargetGlyphHeight.
constexpr int kSmallGlyphHeight = 13;
constexpr double kTargetGlyphHeight = 18.0;
constexpr double kMaxScale = 2.5;
constexpr double kMinScale = 1.15;              // less gains nothing worth the time
constexpr double kMaxScaledPixels = 60.0e6;     // about a 300 dpi A3 page
constexpr int kMinContrast = 48;
constexpr int kMinRuleLength = 15;

// Whitens the dark strokes of grey that a closing with a line of `along` pixels keeps and a
// closing across them with `across` pixels removes: strokes longer than `along` and thinner
// than `across`, in the direction of the first closing.
void WhitenStrokes(Pix* grey, int alongX, int alongY, int acrossX, int acrossY)
{
    CPix strokes(pixCloseGray(grey, alongX, alongY));
    CPix background(strokes ? pixCloseGray(strokes.get(), acrossX, acrossY) : nullptr);
    if (!background)
        return;
    const int width = pixGetWidth(grey);
    const int height = pixGetHeight(grey);
    l_uint32* dst = pixGetData(grey);
    const l_uint32* strokeData = pixGetData(strokes.get());
    const l_uint32* bgData = pixGetData(background.get());
    const int wpl = pixGetWpl(grey), strokeWpl = pixGetWpl(strokes.get()), bgWpl = pixGetWpl(background.get());
    for (int y = 0; y < height; ++y) {
        l_uint32* line = dst + y * wpl;
        const l_uint32* strokeLine = strokeData + y * strokeWpl;
        const l_uint32* bgLine = bgData + y * bgWpl;
        for (int x = 0; x < width; ++x) {
            const int bg = int(GET_DATA_BYTE(bgLine, x));
            if (bg - int(GET_DATA_BYTE(strokeLine, x)) > kMinContrast)
                SET_DATA_BYTE(line, x, l_uint32(bg));
        }
    }
}

int Odd(int n) { return n | 1; }

} // namespace

int MedianGlyphHeight(Pix* grey)
{
    if (!grey || pixGetDepth(grey) != 8)
        return 0;
    const int width = pixGetWidth(grey), height = pixGetHeight(grey);
    if (width < 16 || height < 16)
        return 0;
    Pix* rawBinary = nullptr;
    // One tile over the whole picture: the global Otsu level.
    if (pixOtsuAdaptiveThreshold(grey, width, height, 0, 0, 0.0f, nullptr, &rawBinary) != 0)
        return 0;
    CPix binary(rawBinary);
    CBoxa boxes(pixConnCompBB(binary.get(), 8));
    if (!boxes)
        return 0;
    std::vector<int> heights;
    const int count = boxaGetCount(boxes.get());
    heights.reserve(size_t(std::max(0, count)));
    const int maxHeight = std::max(kMinGlyphHeight, height / 8);
    for (int i = 0; i < count; ++i) {
        l_int32 x = 0, y = 0, w = 0, h = 0;
        if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) != 0)
            continue;
        // Letters, or a few of them touching; not rules, frames, pictures or the page's border.
        if (h >= kMinGlyphHeight && h <= maxHeight && w <= 4 * h)
            heights.push_back(h);
    }
    if (int(heights.size()) < kMinGlyphs)
        return 0;
    auto middle = heights.begin() + std::ptrdiff_t(heights.size() / 2);
    std::nth_element(heights.begin(), middle, heights.end());
    return *middle;
}

double ReadingScale(int glyphHeight, int width, int height)
{
    if (glyphHeight <= 0 || glyphHeight >= kSmallGlyphHeight || width <= 0 || height <= 0)
        return 1.0;
    double scale = std::min(kMaxScale, kTargetGlyphHeight / double(glyphHeight));
    scale = std::min(scale, std::sqrt(kMaxScaledPixels / (double(width) * double(height))));
    return scale >= kMinScale ? scale : 1.0;
}

void UnscaleBox(double scale, int& left, int& top, int& right, int& bottom)
{
    if (scale == 1.0 || scale <= 0.0)
        return;
    left = int(std::floor(left / scale));
    top = int(std::floor(top / scale));
    right = int(std::ceil(right / scale));
    bottom = int(std::ceil(bottom / scale));
}

void RemoveRules(Pix* grey, int glyphHeight)
{
    if (!grey || pixGetDepth(grey) != 8)
        return;
    // Without print to measure, as long as the rules the recogniser's own layout expects.
    const int size = glyphHeight > 0 ? glyphHeight : 12;
    // A row of print may run through a few touching serifs; no letter is three glyphs high.
    const int horizontal = Odd(std::max(kMinRuleLength, 5 * size));
    const int vertical = Odd(std::max(kMinRuleLength, 3 * size));
    // Rules are thinner than a third of a glyph's height; a heading's strokes are thicker.
    const int thickness = Odd(std::max(5, size / 3));
    WhitenStrokes(grey, horizontal, 1, 1, thickness);
    WhitenStrokes(grey, 1, vertical, thickness, 1);
}

} // namespace glyphrec
