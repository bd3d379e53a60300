/*
 * Checks that mirroring, flipping, quarter turns and cropping move colour, alpha and selection
 * together. ExpectMapped works in rows counted from the top and asks a mapping which source pixel
 * each result pixel came from, while Expected builds a whole result in stored rows, which run
 * bottom up, so that raw bytes can be compared. The turn formulas differ between these two views
 * and cannot be copied from one to the other. The operations change a picture in place, so the
 * comparing tests keep an untouched original and give each operation a fresh copy.
 */
#include "PictureTestSupport.h"

#include "document/picture/PictureBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <utility>

using namespace picture_test;

namespace {

// Pixel, alpha included, with rows counted from the top as the picture is seen.
QRgb Seen(const CPictureBuffer& p, int x, int y) { return p.PixelColor(x, p.Height() - 1 - y); }
bool SeenSelected(const CPictureBuffer& p, int x, int y) { return p.SelectionContains(x, p.Height() - 1 - y); }

// A picture of the given depth with alpha and an irregular selection, so that a wrong
// mapping of any plane shows.
CPictureBuffer Sample(int bpp)
{
    // The pattern has to fit the depth: the palettes MakePicture sets at 1, 4 and 8 bits hold just
    // the colours of Mono, Pal16 and Pal64.
    CPictureBuffer p = MakePicture(bpp == 24 ? Pattern::ColourAlpha : (bpp == 1 ? Pattern::Mono : (bpp == 4 ? Pattern::Pal16 : Pattern::Pal64)), bpp);
    if (!p.HasAlpha()) {
        p.AlphaCreate();
        // On the 37 x 23 picture alpha runs from 0 to 36 * 5 + 22 = 202, so it never wraps; y is a
        // stored row here.
        for (int y = 0; y < p.Height(); ++y)
            for (int x = 0; x < p.Width(); ++x)
                p.AlphaRow(y)[x] = std::uint8_t(x * 5 + y);
    }
    p.SelectionAddPolygon({{1, 2}, {30, 4}, {8, 20}});
    // The two resolutions differ so that a turn which fails to swap them is noticed.
    p.SetResolution(300, 150);
    return p;
}

using Mapping = std::function<void(int w, int h, int x, int y, int& sx, int& sy)>;

// Walks the result and lets map name the source pixel for each position, both counted from the
// top; map receives the size of the picture before the operation. Alpha is covered by the colour
// comparison, because Seen returns it in the QRgb. A failed ASSERT leaves only this helper, so the
// calling test still runs on.
void ExpectMapped(const CPictureBuffer& before, const CPictureBuffer& after, bool swapsSides, const Mapping& map,
                  bool sameSize = true)
{
    // A crop changes the size in its own way, so it passes false and its caller checks width and
    // height.
    if (sameSize) {
        ASSERT_EQ(after.Width(), swapsSides ? before.Height() : before.Width());
        ASSERT_EQ(after.Height(), swapsSides ? before.Width() : before.Height());
    }
    ASSERT_EQ(after.Bpp(), before.Bpp());
    ASSERT_TRUE(after.HasAlpha());
    ASSERT_TRUE(after.HasSelection());
    for (int y = 0; y < after.Height(); ++y) {
        for (int x = 0; x < after.Width(); ++x) {
            int sx, sy;
            map(before.Width(), before.Height(), x, y, sx, sy);
            ASSERT_EQ(Seen(after, x, y), Seen(before, sx, sy)) << x << "," << y;
            ASSERT_EQ(SeenSelected(after, x, y), SeenSelected(before, sx, sy)) << x << "," << y;
        }
    }
}

class GeometryTest : public ::testing::TestWithParam<int> {};

// Each formula answers where a result pixel came from, not where a source pixel goes. Swapping the
// two directions would exchange the right and left turns.
TEST_P(GeometryTest, MirrorFlipAndTurnsMoveEveryPlane)
{
    const CPictureBuffer before = Sample(GetParam());
    CPictureBuffer p = before;
    ASSERT_TRUE(p.Mirror());
    ExpectMapped(before, p, false, [](int w, int, int x, int y, int& sx, int& sy) { sx = w - 1 - x; sy = y; });
    p = before;
    ASSERT_TRUE(p.Flip());
    ExpectMapped(before, p, false, [](int, int h, int x, int y, int& sx, int& sy) { sx = x; sy = h - 1 - y; });
    p = before;
    ASSERT_TRUE(p.RotateRight()); // clockwise: the left edge becomes the top
    // For 37 x 23 the result is 23 x 37, and its top left pixel (0, 0) comes from (0, 22), the
    // bottom left of the source.
    ExpectMapped(before, p, true, [](int, int h, int x, int y, int& sx, int& sy) { sx = y; sy = h - 1 - x; });
    // The source has 300 across and 150 down; a quarter turn exchanges the axes, so the
    // resolutions go with them.
    EXPECT_EQ(p.XDpi(), 150);
    EXPECT_EQ(p.YDpi(), 300);
    p = before;
    ASSERT_TRUE(p.RotateLeft()); // counter-clockwise: the left edge becomes the bottom
    // Here the top left pixel of the result comes from (36, 0), the top right of the source.
    ExpectMapped(before, p, true, [](int w, int, int x, int y, int& sx, int& sy) { sx = w - 1 - y; sy = x; });
}

INSTANTIATE_TEST_SUITE_P(Depths, GeometryTest, ::testing::Values(1, 4, 8, 24));

TEST(PictureGeometry, TurnDirectionOnATinyPicture)
{
    CPictureBuffer p;
    ASSERT_TRUE(p.Create(2, 1, 24));
    p.SetPixelColor(0, 0, qRgb(255, 0, 0));
    p.SetPixelColor(1, 0, qRgb(0, 0, 255));
    ASSERT_TRUE(p.RotateRight());
    ASSERT_EQ(p.Width(), 1);
    ASSERT_EQ(p.Height(), 2);
    EXPECT_EQ(Seen(p, 0, 0), qRgb(255, 0, 0)); // red on top after a clockwise turn
    EXPECT_EQ(Seen(p, 0, 1), qRgb(0, 0, 255));
    // The first left turn undoes the right turn, giving red then blue in one row; the second puts
    // the left pixel, red, at the bottom and blue on top.
    ASSERT_TRUE(p.RotateLeft());
    ASSERT_TRUE(p.RotateLeft());
    EXPECT_EQ(Seen(p, 0, 0), qRgb(0, 0, 255));
    // A picture on which Create was never called has nothing to move, and the operations must
    // report that by returning false.
    CPictureBuffer empty;
    EXPECT_FALSE(empty.Mirror());
    EXPECT_FALSE(empty.RotateRight());
    EXPECT_FALSE(empty.Crop(0, 0, 1, 1));
}

// Random bytes in every pixel, alpha and selection byte, padding left zero as Create makes it.
CPictureBuffer RandomPicture(int w, int h, int bpp, std::mt19937& random)
{
    CPictureBuffer p;
    EXPECT_TRUE(p.Create(w, h, bpp));
    // Whole bytes only: the test uses 8 and 24 bits, where a row of w pixels fills exactly w or 3
    // * w bytes. The bytes after them must stay zero for the later comparison of padding.
    const int rowBytes = w * bpp / 8;
    p.AlphaCreate();
    p.SelectionCreate();
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < rowBytes; ++i)
            p.Row(y)[i] = std::uint8_t(random());
        for (int x = 0; x < w; ++x) {
            p.AlphaRow(y)[x] = std::uint8_t(random());
            p.SelectionRow(y)[x] = (random() & 1) ? 255 : 0;
        }
    }
    return p;
}

// What each operation must leave, byte for byte (padding included), built one pixel at a
// time with rows as stored: the plain reading of the four geometry operations.
enum class Op { Mirror, Flip, RotateRight, RotateLeft };

// Works for 8 and 24 bits only, since a pixel is copied as Bpp() / 8 whole bytes, which would be
// zero at 1 or 4 bits. The result keeps zero padding because only pixel bytes are written after
// Create.
CPictureBuffer Expected(const CPictureBuffer& src, Op op)
{
    const int w = src.Width();
    const int h = src.Height();
    const bool turns = op == Op::RotateRight || op == Op::RotateLeft;
    CPictureBuffer out;
    EXPECT_TRUE(out.Create(turns ? h : w, turns ? w : h, src.Bpp()));
    out.AlphaCreate();
    out.SelectionCreate();
    const int n = src.Bpp() / 8;
    for (int y = 0; y < out.Height(); ++y) {
        for (int x = 0; x < out.Width(); ++x) {
            int sx = x, sy = y;
            switch (op) {
            case Op::Mirror: sx = w - 1 - x; break;
            case Op::Flip: sy = h - 1 - y; break;
            // In stored rows y grows upwards as seen, so the clockwise turn has the shape that the
            // left turn has when rows are counted from the top. For a 2 x 1 picture, stored row 1
            // (the top) takes sx = 2 - 1 - 1 = 0, the left pixel.
            case Op::RotateRight: sx = w - 1 - y; sy = x; break;
            case Op::RotateLeft: sx = y; sy = h - 1 - x; break;
            }
            std::memcpy(out.Row(y) + x * n, src.Row(sy) + sx * n, std::size_t(n));
            out.AlphaRow(y)[x] = src.AlphaRow(sy)[sx];
            out.SelectionRow(y)[x] = src.SelectionRow(sy)[sx];
        }
    }
    return out;
}

// The word-wide mirror and the tiled, blocked turns meet single pixels at the row ends and at
// the picture edges: single rows and columns, sizes off the block and tile multiples, and
// every amount of row padding.
TEST(PictureGeometry, WideKernelsMatchPixelByPixelOnAwkwardSizes)
{
    const std::pair<int, int> sizes[] = {{1, 1},  {1, 70},  {70, 1},  {2, 3},    {3, 5},    {5, 9},  {7, 8},
                                         {8, 7},  {9, 16},  {17, 4},  {31, 33},  {64, 64},  {65, 63}, {67, 130},
                                         {130, 67}, {200, 9}, {9, 200}, {128, 129}};
    // A fixed seed repeats the same pictures in every run, so a failing size can be reproduced.
    std::mt19937 random(11);
    for (int bpp : {8, 24}) {
        for (auto [w, h] : sizes) {
            const CPictureBuffer before = RandomPicture(w, h, bpp, random);
            for (Op op : {Op::Mirror, Op::Flip, Op::RotateRight, Op::RotateLeft}) {
                CPictureBuffer p = before;
                switch (op) {
                case Op::Mirror: ASSERT_TRUE(p.Mirror()); break;
                case Op::Flip: ASSERT_TRUE(p.Flip()); break;
                case Op::RotateRight: ASSERT_TRUE(p.RotateRight()); break;
                case Op::RotateLeft: ASSERT_TRUE(p.RotateLeft()); break;
                }
                const CPictureBuffer want = Expected(before, op);
                const auto where = ::testing::Message() << bpp << " bits, " << w << " x " << h << ", operation " << int(op);
                ASSERT_EQ(p.Width(), want.Width()) << where;
                ASSERT_EQ(p.Height(), want.Height()) << where;
                ASSERT_EQ(p.EffWidth(), want.EffWidth()) << where;
                const std::size_t bytes = std::size_t(want.EffWidth()) * std::size_t(want.Height());
                // Alpha and selection are compared as one run of w * h bytes from row 0, without
                // padding between rows. A turn swaps the sides but leaves this product the same.
                const std::size_t planeBytes = std::size_t(w) * std::size_t(h);
                EXPECT_EQ(0, std::memcmp(p.Bits(), want.Bits(), bytes)) << where;
                // Both planes must exist before their rows are read below.
                ASSERT_TRUE(p.HasAlpha() && p.HasSelection()) << where;
                EXPECT_EQ(0, std::memcmp(p.AlphaRow(0), want.AlphaRow(0), planeBytes)) << where;
                EXPECT_EQ(0, std::memcmp(p.SelectionRow(0), want.SelectionRow(0), planeBytes)) << where;
            }
        }
    }
}

// The sides are left, top, right and bottom counted from the top of the picture, with right and
// bottom exclusive: 5 to 15 and 3 to 10 leave 10 x 7 pixels.
TEST(PictureGeometry, CropClampsOrdersAndRefusesEmpty)
{
    struct Case {
        int l, t, r, b;
        int el, et, ew, eh; // expected left, top, width, height
    } cases[] = {
        {5, 3, 15, 10, 5, 3, 10, 7},
        {15, 10, 5, 3, 5, 3, 10, 7},     // swapped sides
        {-10, -10, 1000, 1000, 0, 0, 37, 23}, // clamped to the picture
        {30, -5, 100, 2, 30, 0, 7, 2},
        {36, 22, 37, 23, 36, 22, 1, 1},
    };
    // At 1 and 4 bits a left side of 5 falls inside a byte, so the crop has to shift pixels and
    // not just copy bytes.
    for (int bpp : {1, 4, 8, 24}) {
        const CPictureBuffer before = Sample(bpp);
        for (const Case& c : cases) {
            CPictureBuffer p = before;
            ASSERT_TRUE(p.Crop(c.l, c.t, c.r, c.b)) << c.l << "," << c.t << "," << c.r << "," << c.b;
            // The mapping adds the expected corner, not the one passed in: for left 30 and top -5
            // the result pixel (0, 0) is source (30, 0).
            ExpectMapped(before, p, false, [&](int, int, int x, int y, int& sx, int& sy) { sx = x + c.el; sy = y + c.et; }, false);
            ASSERT_EQ(p.Width(), c.ew);
            ASSERT_EQ(p.Height(), c.eh);
            EXPECT_EQ(p.XDpi(), 300);
            EXPECT_EQ(p.PaletteSize(), before.PaletteSize());
        }
        // Three ways to leave nothing: no width, wholly to the right of the 37 columns, and wholly
        // above the top row.
        for (const Case& c : {Case{5, 5, 5, 9, 0, 0, 0, 0}, Case{40, 0, 50, 10, 0, 0, 0, 0}, Case{0, -9, 10, -1, 0, 0, 0, 0}}) {
            CPictureBuffer p = before;
            EXPECT_FALSE(p.Crop(c.l, c.t, c.r, c.b));
            EXPECT_FALSE(p.LastError().isEmpty());
            // A refused crop must leave size, pixels, alpha and selection as they were.
            ExpectMapped(before, p, false, [](int, int, int x, int y, int& sx, int& sy) { sx = x; sy = y; });
        }
    }
}

} // namespace
