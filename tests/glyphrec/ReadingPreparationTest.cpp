// Preparing a picture for the recogniser, on pictures drawn with Leptonica: the size of its
// print measured, small print enlarged, table rules whitened and boxes moved back.
#include "worker/ReadingPreparation.h"

#include <leptonica/allheaders.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace glyphrec;

namespace {

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

void FillRect(Pix* pix, int x, int y, int w, int h, int value)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            pixSetPixel(pix, col, row, l_uint32(value));
}

PixPtr WhitePage(int width, int height)
{
    PixPtr page(pixCreate(width, height, 8));
    pixSetAllArbitrary(page.get(), 250);
    return page;
}

// Rows of "letters" glyphHeight high on a white page: marks of letter width with a letter's
// gap between them, every fourth one taller as an ascender is, a wider gap between words.
void DrawPrint(Pix* page, int left, int top, int right, int bottom, int glyphHeight)
{
    const int width = std::max(2, glyphHeight * 2 / 3);
    const int gap = std::max(1, glyphHeight / 5);
    for (int y = top + glyphHeight; y + glyphHeight < bottom; y += glyphHeight * 2) {
        int n = 0;
        for (int x = left; x + width < right; x += width + gap + ((n % 6 == 5) ? width : 0), ++n) {
            const int h = (n % 4 == 3) ? glyphHeight * 3 / 2 : glyphHeight;
            FillRect(page, x, y + glyphHeight - h, width, h, 30);
        }
    }
}

int Grey(Pix* pix, int x, int y)
{
    l_uint32 value = 0;
    pixGetPixel(pix, x, y, &value);
    return int(value);
}

} // namespace

// The median mark height is that of the body glyphs, whatever the size of the print; a
// picture without print has none.
TEST(ReadingPreparation, MedianGlyphHeightIsTheBodyPrintsHeight)
{
    for (const int glyph : {6, 9, 14, 24}) {
        PixPtr page = WhitePage(900, 700);
        DrawPrint(page.get(), 40, 40, 860, 660, glyph);
        EXPECT_NEAR(MedianGlyphHeight(page.get()), glyph, 1) << glyph;
    }
    PixPtr blank = WhitePage(900, 700);
    EXPECT_EQ(MedianGlyphHeight(blank.get()), 0);
    // A few marks say nothing about the size of print.
    FillRect(blank.get(), 100, 100, 8, 12, 30);
    FillRect(blank.get(), 130, 100, 8, 12, 30);
    EXPECT_EQ(MedianGlyphHeight(blank.get()), 0);
}

// Small print is enlarged to a height read well, print of that height or more is not, nor a
// picture without print, and an enlargement stays within a bounded number of pixels.
TEST(ReadingPreparation, OnlySmallPrintIsEnlargedWithinBounds)
{
    struct Case {
        int glyph, width, height;
        double low, high;
    };
    const Case cases[] = {
        {9, 1150, 1630, 1.9, 2.1},    // 9 point print on a photographed A4 page
        {10, 1150, 1630, 1.7, 1.9},
        {12, 1150, 1630, 1.45, 1.55},
        {5, 1150, 1630, 2.5, 2.5},    // no more than two and a half times
        {13, 1150, 1630, 1.0, 1.0},   // read well as it is
        {25, 2480, 3508, 1.0, 1.0},   // a 300 dpi scan
        {0, 1150, 1630, 1.0, 1.0},    // no print found
        {9, 9000, 9000, 1.0, 1.0},    // already as large as a reading may be
        {9, 5000, 5000, 1.5, 1.56},   // enlarged only up to that bound
    };
    for (const Case& c : cases) {
        const double scale = ReadingScale(c.glyph, c.width, c.height);
        EXPECT_GE(scale, c.low) << c.glyph << " " << c.width;
        EXPECT_LE(scale, c.high) << c.glyph << " " << c.width;
        if (scale > 1.0) {
            EXPECT_LE(scale * scale * c.width * c.height, 60.0e6 + 1.0) << c.glyph << " " << c.width;
        }
    }
}

// The rules of a table, across and down, are whitened; the print in its cells, a heading's
// thick strokes and short dashes stay as they were.
TEST(ReadingPreparation, TableRulesAreWhitenedAndPrintIsKept)
{
    for (const int glyph : {9, 14}) {
        PixPtr page = WhitePage(900, 600);
        const int rowHeight = glyph * 3;
        const int top = 100, left = 60, right = 840, rows = 3;
        const int bottom = top + rows * rowHeight;
        DrawPrint(page.get(), 40, 10, 860, 90, glyph);
        std::vector<char> rule(900 * 600, 0);
        auto drawRule = [&](int x, int y, int w, int h) {
            FillRect(page.get(), x, y, w, h, 60);
            for (int row = y; row < y + h; ++row)
                for (int col = x; col < x + w; ++col)
                    rule[size_t(row * 900 + col)] = 1;
        };
        // Rules across step by a row every 15 pixels, as a photographed rule a little off level.
        for (int r = 0; r <= rows; ++r)
            for (int x = left; x < right; x += 15)
                drawRule(x, top + r * rowHeight + ((x - left) / 15) % 2, std::min(15, right - x), 2);
        for (const int x : {left, 330, 590, right - 2})
            drawRule(x, top, 2, bottom - top + 3);
        for (int r = 0; r < rows; ++r)
            for (const int x : {left + 8, 338, 598})
                // A pixel of paper between the tallest letters and the rule above them.
                DrawPrint(page.get(), x, top + r * rowHeight + 4 - glyph / 2, x + 150,
                          top + r * rowHeight + 4 + glyph * 2, glyph);
        // A heading's thick upright stroke and a dash under the table.
        FillRect(page.get(), 200, 420, glyph / 2 + 6, glyph * 4, 30);
        FillRect(page.get(), 300, 440, glyph * 2, 2, 30);
        PixPtr before(pixCopy(nullptr, page.get()));

        RemoveRules(page.get(), MedianGlyphHeight(page.get()));

        int ink = 0, kept = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 900; ++x) {
                if (rule[size_t(y * 900 + x)]) {
                    EXPECT_GT(Grey(page.get(), x, y), 200) << glyph << ": rule at " << x << "," << y;
                    continue;
                }
                if (Grey(before.get(), x, y) < 128) {
                    ++ink;
                    if (Grey(page.get(), x, y) < 128)
                        ++kept;
                }
            }
        ASSERT_GT(ink, 1000);
        EXPECT_EQ(kept, ink) << glyph;
    }
}

// A box of the enlarged picture goes back to the smallest box of whole pixels that holds it.
TEST(ReadingPreparation, BoxesGoBackOntoThePictureBeforeTheEnlargement)
{
    struct Case {
        double scale;
        int in[4];
        int out[4];
    };
    const Case cases[] = {
        {1.0, {3, 4, 10, 12}, {3, 4, 10, 12}},
        {2.0, {20, 10, 41, 30}, {10, 5, 21, 15}},
        {1.5, {0, 3, 15, 16}, {0, 2, 10, 11}},
        {2.5, {1, 1, 2, 2}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        int l = c.in[0], t = c.in[1], r = c.in[2], b = c.in[3];
        UnscaleBox(c.scale, l, t, r, b);
        EXPECT_EQ(l, c.out[0]) << c.scale;
        EXPECT_EQ(t, c.out[1]) << c.scale;
        EXPECT_EQ(r, c.out[2]) << c.scale;
        EXPECT_EQ(b, c.out[3]) << c.scale;
    }
}
