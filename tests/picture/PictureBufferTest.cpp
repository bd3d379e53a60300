/*
 * Tests the in-memory picture: creation, copying, pixel and palette access, depth conversion, the
 * alpha plane, polygon selections and flattening. Each test builds its own small picture, with
 * Create or MakePicture, and checks exact values, so no state passes between tests. Coordinates
 * have row 0 at the bottom throughout, and the expected selection boxes depend on that.
 */
#include "PictureTestSupport.h"

#include "document/picture/PictureBuffer.h"

#include <gtest/gtest.h>

using namespace picture_test;

namespace {

// Rows are padded to a multiple of four bytes. 33 pixels at 1 bit need 5 bytes and take 8; 5
// pixels at 24 bits need 15 and take 16; 4 pixels need 12 and get no padding.
TEST(PictureBuffer, CreateSetsLayoutPaletteAndDefaults)
{
    struct Case {
        int bpp, width, effWidth, paletteSize;
    } cases[] = {{1, 33, 8, 2}, {4, 9, 8, 16}, {8, 5, 8, 256}, {24, 5, 16, 0}, {24, 4, 12, 0}};
    for (const Case& c : cases) {
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(c.width, 3, c.bpp));
        EXPECT_TRUE(picture.IsValid());
        EXPECT_EQ(picture.EffWidth(), c.effWidth) << c.bpp;
        EXPECT_EQ(picture.PaletteSize(), c.paletteSize);
        // The size is 40 fixed bytes, four per palette entry and the padded rows: 40 + 8 + 24 = 72
        // for the 1-bit case.
        EXPECT_EQ(picture.MemorySize(), std::size_t(40 + 4 * c.paletteSize + c.effWidth * 3));
        EXPECT_EQ(picture.XDpi(), 96);
        EXPECT_EQ(picture.BackgroundColor(), qRgb(0, 0, 0));
        EXPECT_FALSE(picture.HasAlpha());
        EXPECT_FALSE(picture.HasSelection());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(picture.PixelColor(x, y), qRgb(0, 0, 0));
    }
    // A new 8-bit picture starts with a grey ramp as its palette, where entry n is the grey of
    // level n.
    CPictureBuffer grey;
    ASSERT_TRUE(grey.Create(2, 2, 8));
    EXPECT_TRUE(grey.IsGrey8());
    EXPECT_EQ(grey.PaletteColor(200), qRgb(200, 200, 200));
}

// Covers an empty side, a negative side, two depths that are not supported, and sizes that are too
// large. 65536 x 4096 is 268435456 pixels; the last case has 10000000000, which does not fit in 32
// bits, so the size check must not wrap around.
TEST(PictureBuffer, CreateRefusesBadSizesWithText)
{
    struct Case {
        int w, h, bpp;
    } cases[] = {{0, 5, 24}, {5, -1, 24}, {5, 5, 2}, {5, 5, 32}, {65536, 4096, 24}, {100000, 100000, 1}};
    for (const Case& c : cases) {
        CPictureBuffer picture;
        EXPECT_FALSE(picture.Create(c.w, c.h, c.bpp)) << c.w << "x" << c.h << "@" << c.bpp;
        EXPECT_FALSE(picture.IsValid());
        EXPECT_FALSE(picture.LastError().isEmpty());
    }
}

// Pixels, the alpha plane and the selection are each changed in the copy and then looked up in the
// original, since sharing any one of these buffers would let an edit leak back.
TEST(PictureBuffer, CopiesAreIndependent)
{
    CPictureBuffer original = MakePicture(Pattern::ColourAlpha, 24);
    original.SelectionAddPolygon({{0, 0}, {10, 0}, {10, 10}});
    original.SetResolution(300, 300);
    CPictureBuffer copy = original;
    EXPECT_EQ(copy.Width(), original.Width());
    EXPECT_TRUE(copy.HasAlpha());
    EXPECT_TRUE(copy.HasSelection());
    EXPECT_EQ(copy.XDpi(), 300);
    EXPECT_NE(copy.Bits(), original.Bits());
    copy.SetPixelColor(0, 0, qRgb(1, 2, 3));
    copy.AlphaRow(0)[0] = 7;
    copy.SelectionClear();
    // The mask drops the top byte, so the comparison rests on red, green and blue alone.
    EXPECT_NE(original.PixelColor(0, 0) & 0xFFFFFF, qRgb(1, 2, 3) & 0xFFFFFF);
    EXPECT_NE(original.AlphaRow(0)[0], 7);
    // (1, 1) lies on the slanting edge of the triangle, which counts as selected.
    EXPECT_TRUE(original.SelectionContains(1, 1));
}

TEST(PictureBuffer, PixelAccessCountsRowsFromTheBottom)
{
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(3, 2, 24));
    picture.SetPixelColor(1, 0, qRgb(10, 20, 30));
    // Three bytes per pixel, so x = 1 starts at byte 3 of the row.
    const std::uint8_t* bottom = picture.Row(0) + 3; // stored B, G, R
    EXPECT_EQ(bottom[0], 30);
    EXPECT_EQ(bottom[1], 20);
    EXPECT_EQ(bottom[2], 10);
    EXPECT_EQ(picture.PixelColor(1, 0), qRgb(10, 20, 30));
    EXPECT_TRUE(picture.IsInside(2, 1));
    EXPECT_FALSE(picture.IsInside(3, 0));
    EXPECT_FALSE(picture.IsInside(0, -1));
    // Reading outside the picture gives the background colour instead of failing; writing outside
    // does nothing.
    picture.SetBackgroundColor(qRgb(9, 9, 9));
    EXPECT_EQ(picture.PixelColor(-1, 0), qRgb(9, 9, 9));
    picture.SetPixelColor(5, 5, qRgb(1, 1, 1)); // outside: ignored
}

TEST(PictureBuffer, PackedIndicesAndNearestPaletteEntry)
{
    // 13 pixels end in the middle of a byte at 1 and 4 bits, which exercises the shifts and masks.
    // The indices cycle through the depth's range: 0, 1, 0, 1 at 1 bit, and 0 to 12 at 8 bits.
    // Rows 0 and 2 stay zero unless a write spills over.
    for (int bpp : {1, 4, 8}) {
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(13, 3, bpp));
        const int levels = 1 << bpp;
        for (int x = 0; x < 13; ++x)
            picture.SetPixelIndex(x, 1, std::uint8_t(x % levels));
        for (int x = 0; x < 13; ++x) {
            EXPECT_EQ(picture.PixelIndex(x, 1), x % levels) << bpp;
            EXPECT_EQ(picture.PixelIndex(x, 0), 0); // neighbouring rows untouched
            EXPECT_EQ(picture.PixelIndex(x, 2), 0);
        }
    }
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(2, 1, 4));
    picture.SetPalette({qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)});
    // In a palette picture, setting a colour stores the index of the closest entry: (200, 30, 20)
    // is nearest to red and (10, 10, 180) to blue. Reading back gives the entry's colour, not the
    // one that was set.
    picture.SetPixelColor(0, 0, qRgb(200, 30, 20));
    picture.SetPixelColor(1, 0, qRgb(10, 10, 180));
    EXPECT_EQ(picture.PixelIndex(0, 0), 1);
    EXPECT_EQ(picture.PixelIndex(1, 0), 2);
    EXPECT_EQ(picture.PixelColor(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(picture.PaletteColor(7), qRgb(0, 0, 0)); // past the palette
    // 4 bits can address 16 entries, so the other 284 are dropped.
    picture.SetPalette(std::vector<QRgb>(300, qRgb(1, 1, 1)));
    EXPECT_EQ(picture.PaletteSize(), 16);
}

// Conversion has to look up each index before the palette goes, and carry the alpha plane across.
// The expected pixel is the pattern's red and green with blue 0 and the alpha of 77 set here; a
// maximum difference of 0 allows no rounding.
TEST(PictureBuffer, ConvertTo24KeepsColoursAndPlanes)
{
    CPictureBuffer picture = MakePicture(Pattern::Pal16, 4);
    picture.AlphaCreate(77);
    ASSERT_TRUE(picture.ConvertTo24Bits());
    EXPECT_EQ(picture.Bpp(), 24);
    EXPECT_EQ(picture.PaletteSize(), 0);
    EXPECT_EQ(Compare(picture, [](int x, int y) { return qRgba(qRed(PatternColour(Pattern::Pal16, x, y)), qGreen(PatternColour(Pattern::Pal16, x, y)), 0, 77); }, true).max, 0);
}

TEST(PictureBuffer, SelectionPolygonBoxAndContains)
{
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(20, 10, 24));
    // With no selection made, no pixel counts as selected.
    EXPECT_FALSE(picture.SelectionContains(5, 5));
    EXPECT_FALSE(picture.SelectionAddPolygon({{1, 1}, {5, 5}})); // two points make no area
    // A triangle with rows counted from the bottom: its wide side lies on row 2.
    ASSERT_TRUE(picture.SelectionAddPolygon({{2, 2}, {12, 2}, {7, 7}}));
    ASSERT_TRUE(picture.HasSelection());
    // Row 3 of the triangle runs from x = 3 to 11, while row 6 runs only from 6 to 8, which is why
    // (2, 6) further down is outside.
    EXPECT_TRUE(picture.SelectionContains(7, 3));
    EXPECT_TRUE(picture.SelectionContains(2, 2));  // vertices and outline are inside
    EXPECT_TRUE(picture.SelectionContains(7, 7));
    EXPECT_TRUE(picture.SelectionContains(12, 2));
    EXPECT_FALSE(picture.SelectionContains(2, 6));
    EXPECT_FALSE(picture.SelectionContains(7, 8));
    EXPECT_FALSE(picture.SelectionContains(7, 1));
    EXPECT_FALSE(picture.SelectionContains(-1, 2));
    // The selection is a byte mask with one row per picture row; a selected pixel holds 255.
    EXPECT_EQ(picture.SelectionRow(3)[7], 255);
    int left, top, right, bottom;
    ASSERT_TRUE(picture.SelectionBoundingBox(left, top, right, bottom));
    // Left and bottom are inclusive, right and top are one past the last selected pixel: the
    // vertices reach x = 12 and row 7, so the box gives 13 and 8. Top is the larger number because
    // rows count upwards.
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 13);
    EXPECT_EQ(bottom, 2);
    EXPECT_EQ(top, 8);
    // A second polygon partly outside the picture adds to the first and is clipped.
    ASSERT_TRUE(picture.SelectionAddPolygon({{15, -5}, {40, -5}, {40, 30}, {15, 30}}));
    EXPECT_TRUE(picture.SelectionContains(19, 9));
    EXPECT_TRUE(picture.SelectionContains(7, 3));
    ASSERT_TRUE(picture.SelectionBoundingBox(left, top, right, bottom));
    // Clipping leaves columns 15 to 19 and rows 0 to 9 of the second polygon, so the joint box
    // ends at 20 and 10, the picture's own size.
    EXPECT_EQ(right, 20);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(top, 10);
    // Clearing empties the mask but keeps it, so HasSelection stays true while the bounding box
    // has nothing to report. Only SelectionDelete removes the mask.
    picture.SelectionClear();
    EXPECT_TRUE(picture.HasSelection());
    EXPECT_FALSE(picture.SelectionContains(7, 3));
    EXPECT_FALSE(picture.SelectionBoundingBox(left, top, right, bottom));
    picture.SelectionDelete();
    EXPECT_FALSE(picture.HasSelection());
}

TEST(PictureBuffer, ConcaveAndFarAwayPolygons)
{
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(30, 30, 8));
    // A "U": the notch between the arms stays unselected.
    ASSERT_TRUE(picture.SelectionAddPolygon({{0, 0}, {29, 0}, {29, 29}, {20, 29}, {20, 10}, {10, 10}, {10, 29}, {0, 29}}));
    EXPECT_TRUE(picture.SelectionContains(5, 20));
    EXPECT_TRUE(picture.SelectionContains(25, 20));
    // The notch runs between x = 10 and x = 20 above row 10. At row 20 the point lies between the
    // arms; at row 5 it lies in the base that joins them.
    EXPECT_FALSE(picture.SelectionContains(15, 20));
    EXPECT_TRUE(picture.SelectionContains(15, 5));
    CPictureBuffer other;
    ASSERT_TRUE(other.Create(10, 10, 8));
    // Each coordinate fits in a 32-bit int, but the difference between two of them reaches
    // 4000000000 and does not, so the edge arithmetic needs a wider type. The triangle covers the
    // whole picture.
    ASSERT_TRUE(other.SelectionAddPolygon({{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}}));
    EXPECT_TRUE(other.SelectionContains(5, 5));
}

TEST(PictureBuffer, FlattenOntoWhite)
{
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(3, 1, 24));
    picture.SetPixelColor(0, 0, qRgb(0, 0, 0));
    picture.SetPixelColor(1, 0, qRgb(0, 0, 0));
    picture.SetPixelColor(2, 0, qRgb(100, 50, 0));
    picture.AlphaCreate();
    // Alpha 0 becomes plain white. Alpha 128 over black leaves 255 - 128 = 127 of the white. The
    // third pixel keeps its colour, so AlphaCreate without an argument must fill the plane as
    // opaque.
    picture.AlphaRow(0)[0] = 0;
    picture.AlphaRow(0)[1] = 128;
    picture.FlattenOntoWhite();
    EXPECT_FALSE(picture.HasAlpha());
    EXPECT_EQ(picture.PixelColor(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(picture.PixelColor(1, 0), qRgb(127, 127, 127));
    EXPECT_EQ(picture.PixelColor(2, 0), qRgb(100, 50, 0));

    // Here transparency sits in the palette entry and not in an alpha plane. Pixel 0 was never set
    // and still has index 0, the transparent entry, so it turns white.
    CPictureBuffer palette;
    ASSERT_TRUE(palette.Create(2, 1, 1));
    palette.SetPalette({qRgba(0, 0, 0, 0), qRgb(0, 0, 0)});
    palette.SetPixelIndex(1, 0, 1);
    palette.FlattenOntoWhite();
    EXPECT_EQ(palette.PixelColor(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(palette.PixelColor(1, 0), qRgb(0, 0, 0));

    // With an alpha plane, two pixels of the same index can blend to different colours, which a
    // palette cannot promise to hold; the result is therefore 24 bits.
    CPictureBuffer palettedAlpha = MakePicture(Pattern::Pal64, 8);
    palettedAlpha.AlphaCreate(0);
    palettedAlpha.FlattenOntoWhite();
    EXPECT_EQ(palettedAlpha.Bpp(), 24);
    EXPECT_EQ(palettedAlpha.PixelColor(4, 4), qRgb(255, 255, 255));
}

} // namespace
