// Finding a turned page on a dark desk before recognition, on pictures drawn with Leptonica:
// rows of dark word blocks on a white page, turned and laid on a dark desk.
#include "worker/PageFinders.h"
#include "worker/PageStraightening.h"

#include <leptonica/allheaders.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>
#include <memory>

using namespace glyphrec;

namespace {

constexpr double kPi = 3.14159265358979323846;

struct PixDeleter {
    void operator()(Pix* pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

void FillRect(Pix* pix, int x, int y, int w, int h, int value)
{
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            pixSetPixel(pix, col, row, static_cast<l_uint32>(value));
}

// A white page with lines of "words": dark blocks of varying width, like text at a distance.
PixPtr TextPage(int width, int height)
{
    PixPtr page(pixCreate(width, height, 8));
    pixSetAllArbitrary(page.get(), 255);
    for (int y = 40; y + 14 < height - 40; y += 30) {
        int x = 40;
        for (int word = 0; x < width - 80; ++word) {
            const int w = 20 + (word * 37 + y) % 60;
            FillRect(page.get(), x, y, std::min(w, width - 40 - x), 14, 20);
            x += w + 14;
        }
    }
    return page;
}

// The page laid on a dark desk at (x, y), the whole picture then turned by degrees.
PixPtr OnDesk(Pix* page, int deskWidth, int deskHeight, int x, int y, double degrees)
{
    PixPtr desk(pixCreate(deskWidth, deskHeight, 8));
    pixSetAllArbitrary(desk.get(), 45);
    pixRasterop(desk.get(), x, y, pixGetWidth(page), pixGetHeight(page), PIX_SRC, page, 0, 0);
    if (degrees == 0.0)
        return desk;
    return PixPtr(pixRotate(desk.get(), static_cast<float>(degrees * kPi / 180.0), L_ROTATE_AREA_MAP,
                            L_BRING_IN_BLACK, 0, 0));
}

} // namespace

// The grey bytes of a row go into a Pix and come back as Leptonica's own pixel calls see them,
// for every width's remainder of four.
TEST(PageStraightening, RowsCopyIntoAPixAndBackByteForByte)
{
    for (int width : {1, 2, 3, 4, 5, 7, 8, 13}) {
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < width * 3; ++i)
            bytes.push_back(static_cast<std::uint8_t>(i * 37 + 11));
        PageGeom::GreyPlane plane = PageGeom::GreyPlane::FromTopDown(bytes.data(), width, 3, width);
        PixPtr pix(PixFromPlane(plane));
        ASSERT_TRUE(pix);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < width; ++col) {
                l_uint32 value = 0;
                pixGetPixel(pix.get(), col, row, &value);
                EXPECT_EQ(value, bytes[std::size_t(row * width + col)]) << width << ": " << col << "," << row;
            }
        std::vector<std::uint8_t> back;
        const PageGeom::GreyPlane again = PlaneFromPix(pix.get(), back);
        EXPECT_EQ(again.width, width);
        EXPECT_EQ(back, bytes) << width;
    }
}

TEST(PageStraightening, UprightPicturesAreReadAsTheyAre)
{
    PixPtr page = TextPage(700, 900);
    PixPtr blank(pixCreate(600, 400, 8));
    pixSetAllArbitrary(blank.get(), 255);
    PixPtr desk(pixCreate(600, 400, 8));
    pixSetAllArbitrary(desk.get(), 45);
    PixPtr tiny(pixCreate(1, 1, 8));
    PixPtr strip = TextPage(20000, 120); // one long line, far wider than any page
    PixPtr thin = TextPage(4000, 300);
    const struct {
        const char* name;
        Pix* pix;
    } cases[] = {{"clean upright page", page.get()}, {"blank", blank.get()},
                 {"all desk", desk.get()},           {"1 x 1", tiny.get()},
                 {"20000 x 120", strip.get()},       {"4000 x 300", thin.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageGeometry geometry;
        geometry.left = 99;
        Pix* out = StraightenPage(c.pix, geometry);
        EXPECT_EQ(out, nullptr);
        pixDestroy(&out);
        EXPECT_EQ(geometry.left, 0);
        EXPECT_EQ(geometry.angle, 0.0f);
    }
    PageGeometry geometry;
    EXPECT_EQ(StraightenPage(nullptr, geometry), nullptr);
}

namespace {

// Both finders behind the helper's straightening find these pages the same way.
void ExpectTurnedPagesAndDarkDesksFound(CPageFinder& finder)
{
    PixPtr page = TextPage(600, 760);
    const struct {
        const char* name;
        double degrees;
        bool desk;
        int deskWidth, deskHeight; // the page lies at its centre
    } cases[] = {{"upright on a desk", 0.0, true, 900, 1000},
                 {"turned 3 degrees on a desk", 3.0, true, 900, 1000},
                 {"turned -2 degrees on a desk", -2.0, true, 900, 1000},
                 // a small page (a twelfth of the picture) lying far off on a large desk
                 {"turned 2 degrees on a large desk", 2.0, true, 2400, 1900},
                 {"turned 2.5 degrees, no desk", 2.5, false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixPtr picture;
        if (c.desk) {
            picture = OnDesk(page.get(), c.deskWidth, c.deskHeight, (c.deskWidth - 600) / 2,
                             (c.deskHeight - 760) / 2, c.degrees);
        } else {
            picture.reset(pixRotate(page.get(), static_cast<float>(c.degrees * kPi / 180.0),
                                    L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
        }
        ASSERT_TRUE(picture);
        PageGeometry geometry;
        PixPtr out(StraightenPage(picture.get(), geometry, finder));
        ASSERT_TRUE(out);
        EXPECT_EQ(geometry.darkSurroundings, c.desk);
        // Turning it back undoes the turn.
        EXPECT_NEAR(geometry.angle * 180.0 / kPi, -c.degrees, 0.3);
        if (c.desk) {
            // Cropped to the bounds of the turned page, which share the desk's centre.
            const double rad = std::fabs(c.degrees) * kPi / 180.0;
            const int slack = c.deskWidth > 1000 ? 12 : 6; // found at a coarser scale
            EXPECT_NEAR(geometry.left, c.deskWidth / 2 - (600 * std::cos(rad) + 760 * std::sin(rad)) / 2, slack);
            EXPECT_NEAR(geometry.top, c.deskHeight / 2 - (760 * std::cos(rad) + 600 * std::sin(rad)) / 2, slack);
            EXPECT_LT(pixGetWidth(out.get()), 600 + 100);
            EXPECT_GE(pixGetWidth(out.get()), 600 - 10);
            // Nothing of the desk is left: the straightened page's corners are white.
            l_uint32 corner = 0;
            pixGetPixel(out.get(), 2, 2, &corner);
            EXPECT_GT(corner, 200u);
            pixGetPixel(out.get(), pixGetWidth(out.get()) - 3, pixGetHeight(out.get()) - 3, &corner);
            EXPECT_GT(corner, 200u);
        }
    }
}

} // namespace

TEST(PageStraightening, TurnedPagesAndDarkDesksAreFound)
{
    CDeskPageFinder desk;
    ExpectTurnedPagesAndDarkDesksFound(desk);
    PixPtr page = TextPage(600, 760);
    PageGeometry geometry;
    PixPtr out(StraightenPage(page.get(), geometry, desk));
    EXPECT_FALSE(out) << "a clean upright page is read as it is";
}

TEST(PageStraightening, ThePhotographPathsFinderFindsThemToo)
{
    CEdgePageFinder edges;
    ExpectTurnedPagesAndDarkDesksFound(edges);
    PixPtr page = TextPage(700, 900);
    PageGeometry geometry;
    PixPtr out(StraightenPage(page.get(), geometry, edges));
    EXPECT_FALSE(out) << "a clean upright page is read as it is";
}

TEST(PageStraightening, BoxesGoBackToThePicturesCoordinates)
{
    const struct {
        int left, top;
        float angle;
    } cases[] = {{0, 0, 0.0f}, {0, 0, 0.06f}, {37, 21, -0.05f}, {120, 5, 0.03f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.angle);
        // A dark square at (300, 60) of a crop taken at (left, top) of a larger picture ...
        PixPtr crop(pixCreate(400, 300, 8));
        pixSetAllArbitrary(crop.get(), 255);
        FillRect(crop.get(), 300, 60, 12, 12, 0);
        // ... turned as the straightening turns it, then looked for there.
        PixPtr turned(pixRotate(crop.get(), c.angle, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
        ASSERT_TRUE(turned);
        int minX = 10000, minY = 10000, maxX = -1, maxY = -1;
        for (int y = 0; y < pixGetHeight(turned.get()); ++y)
            for (int x = 0; x < pixGetWidth(turned.get()); ++x) {
                l_uint32 value = 255;
                pixGetPixel(turned.get(), x, y, &value);
                if (value < 128) {
                    minX = std::min(minX, x);
                    minY = std::min(minY, y);
                    maxX = std::max(maxX, x);
                    maxY = std::max(maxY, y);
                }
            }
        ASSERT_GE(maxX, 0);
        PageGeometry geometry;
        geometry.left = c.left;
        geometry.top = c.top;
        geometry.width = 400;
        geometry.height = 300;
        geometry.angle = c.angle;
        MapBoxToOriginal(geometry, 1000, 800, minX, minY, maxX, maxY);
        EXPECT_NEAR(minX, c.left + 300, 3);
        EXPECT_NEAR(minY, c.top + 60, 3);
        EXPECT_NEAR(maxX, c.left + 311, 3);
        EXPECT_NEAR(maxY, c.top + 71, 3);
    }
    // Boxes reaching past the picture are cut at its edges.
    PageGeometry geometry;
    geometry.width = 100;
    geometry.height = 100;
    geometry.left = 50;
    int left = 60, top = -5, right = 99, bottom = 99;
    MapBoxToOriginal(geometry, 120, 90, left, top, right, bottom);
    EXPECT_EQ(left, 110);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(right, 119);
    EXPECT_EQ(bottom, 89);
}

// A page seen with a lean is flattened, and points of the flattened page go back to where the
// page lies in the photograph (its proportions are the page-geometry tests' matter).
TEST(PageStraightening, LeaningPageIsFlattenedAndMapsBack)
{
    PixPtr page = TextPage(600, 760);
    PixPtr desk = OnDesk(page.get(), 1000, 900, 200, 70, 0.0);
    // The far (top) edge 14 % narrower than the near one, and the page a little turned.
    const double seen[4][2] = {{262, 92}, {776, 70}, {836, 838}, {188, 842}};
    const double laid[4][2] = {{200, 70}, {800, 70}, {800, 830}, {200, 830}};
    std::unique_ptr<PTA, void (*)(PTA*)> to(ptaCreate(4), [](PTA* p) { ptaDestroy(&p); });
    std::unique_ptr<PTA, void (*)(PTA*)> from(ptaCreate(4), [](PTA* p) { ptaDestroy(&p); });
    for (int i = 0; i < 4; ++i) {
        ptaAddPt(to.get(), float(seen[i][0]), float(seen[i][1]));
        ptaAddPt(from.get(), float(laid[i][0]), float(laid[i][1]));
    }
    PixPtr photo(pixProjectivePtaGray(desk.get(), to.get(), from.get(), 45));
    ASSERT_TRUE(photo);
    PageGeometry geometry;
    PixPtr out(StraightenPage(photo.get(), geometry));
    ASSERT_TRUE(out);
    EXPECT_TRUE(geometry.flattened);
    const int w = pixGetWidth(out.get()), h = pixGetHeight(out.get());
    const double corners[4][2] = {{0, 0}, {double(w), 0}, {double(w), double(h)}, {0, double(h)}};
    for (int i = 0; i < 4; ++i) {
        double x = corners[i][0], y = corners[i][1];
        MapPointToOriginal(geometry, x, y);
        EXPECT_NEAR(x, seen[i][0], 3.0) << i;
        EXPECT_NEAR(y, seen[i][1], 3.0) << i;
    }
}
