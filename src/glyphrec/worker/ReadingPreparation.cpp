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

// The dark strokes of grey that a closing with a line of alongX x alongY pixels keeps and a
// closing across them with acrossX x acrossY pixels removes: strokes longer than the first
// line and thinner than the second. `strokes` holds the first closing, `background` the
// second, which is the paper's grey where a stroke was.
struct Strokes {
    CPix strokes;
    CPix background;
};

bool FindStrokes(Pix* grey, int alongX, int alongY, int acrossX, int acrossY, Strokes& out)
{
    // A photographed rule is seldom one row of pixels: it steps from row to row as it runs a
    // little off level. Widened across by a pixel each side it runs unbroken.
    CPix widened(pixErodeGray(grey, alongX > 1 ? 1 : 3, alongY > 1 ? 1 : 3));
    out.strokes.reset(widened ? pixCloseGray(widened.get(), alongX, alongY) : nullptr);
    out.background.reset(out.strokes ? pixCloseGray(out.strokes.get(), acrossX, acrossY) : nullptr);
    return bool(out.background);
}

// Whether the pixel (x, y) lies on a stroke, and the paper's grey there.
bool OnStroke(const Strokes& found, int x, int y, int& paper)
{
    const l_uint32* strokeLine = pixGetData(found.strokes.get()) + y * pixGetWpl(found.strokes.get());
    const l_uint32* bgLine = pixGetData(found.background.get()) + y * pixGetWpl(found.background.get());
    paper = int(GET_DATA_BYTE(bgLine, x));
    return paper - int(GET_DATA_BYTE(strokeLine, x)) > kMinContrast;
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
    // (The strokes are found widened by two pixels.)
    const int thickness = Odd(std::max(5, size / 3) + 2);
    // Both directions are found on the picture as it is: where rules cross, whitening one
    // first would cut the other into pieces too short to count.
    Strokes across, down;
    if (!FindStrokes(grey, horizontal, 1, 1, thickness, across) || !FindStrokes(grey, 1, vertical, thickness, 1, down))
        return;
    const int width = pixGetWidth(grey);
    const int height = pixGetHeight(grey);
    l_uint32* data = pixGetData(grey);
    const int wpl = pixGetWpl(grey);
    for (int y = 0; y < height; ++y) {
        l_uint32* line = data + y * wpl;
        for (int x = 0; x < width; ++x) {
            int paper = 0;
            if (OnStroke(across, x, y, paper) || OnStroke(down, x, y, paper))
                SET_DATA_BYTE(line, x, l_uint32(paper));
        }
    }
}

} // namespace glyphrec
