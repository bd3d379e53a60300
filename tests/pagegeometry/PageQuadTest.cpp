// The page finder and the warp on drawn desks: a light sheet with dark lines of "print" on a
// dark desk, seen through a known projective map, with the troubles of real desks added.
#include "pagegeometry/PageQuad.h"
#include "pagegeometry/PageWarp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using PageGeom::PageCorners;
using PageGeom::PointF;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> level; // top row first
    PageGeom::GreyPlane Plane() const { return PageGeom::GreyPlane::FromTopDown(level.data(), width, height, width); }
    std::uint8_t& At(int x, int y) { return level[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The sheet's (u, v) in 0..1 at a picture point, through the inverse of the corners' map.
struct Sheet {
    PageCorners corners;
    int linesOfPrint = 24;
    double margin = 0.08;      // print starts this share of the sheet in from its sides
    bool blackBorder = false;  // a printed frame a little inside the sheet's edge
    // A curled sheet: its lines and its top and bottom edges rise in the middle by this
    // share of its height above the line through their ends (negative: they sink).
    double bow = 0.0;
};

PageCorners Corners(std::initializer_list<PointF> points)
{
    PageCorners c;
    c.found = true;
    int i = 0;
    for (PointF p : points)
        c.corner[i++] = p;
    return c;
}

// The sheet's level at (u, v): paper 225, print 30.
int SheetLevel(const Sheet& sheet, double u, double v)
{
    if (sheet.blackBorder && (u < 0.03 || u > 0.97 || v < 0.03 || v > 0.97) && u > 0.015 && u < 0.985 && v > 0.015 && v < 0.985)
        return 20;
    if (u > sheet.margin && u < 1 - sheet.margin && v > 0.08 && v < 0.92) {
        const double row = (v - 0.08) / 0.84 * sheet.linesOfPrint;
        const double inRow = row - std::floor(row);
        if (inRow > 0.55 && inRow < 0.8 && std::fmod(u * 37.0, 1.0) < 0.8)
            return 30;
    }
    return 225;
}

Picture Draw(int width, int height, const Sheet& sheet, int desk = 45)
{
    Picture picture { width, height, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height)) };
    // Output pixels of the unit square's map are picture points: the inverse takes a point to (u, v).
    PageCorners unit = sheet.corners;
    const PageGeom::FlatPage plan = PageGeom::PlanFlatPage(unit, width, height, 0);
    PageGeom::Homography toSheet;
    EXPECT_TRUE(plan.valid && plan.toPicture.Inverse(toSheet));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sum = 0;
            for (int s = 0; s < 4; ++s) {
                const PointF p = toSheet.Map({ x + 0.25 + 0.5 * (s & 1), y + 0.25 + 0.5 * (s >> 1) });
                const double u = p.x / plan.width, v = p.y / plan.height + sheet.bow * 4.0 * u * (1.0 - u);
                sum += (u >= 0 && u <= 1 && v >= 0 && v <= 1) ? SheetLevel(sheet, u, v) : desk;
            }
            picture.At(x, y) = std::uint8_t(sum / 4);
        }
    return picture;
}

double CornerError(const PageCorners& found, const PageCorners& truth)
{
    double worst = 0.0;
    for (int i = 0; i < 4; ++i)
        worst = std::max(worst, std::hypot(found.corner[i].x - truth.corner[i].x, found.corner[i].y - truth.corner[i].y));
    return worst;
}

std::string Describe(const PageCorners& c)
{
    std::string text;
    for (const PointF& p : c.corner)
        text += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    return text;
}

// A sheet leaning back (far edge 12 % narrower) and turned a little, on a 1200 x 900 desk.
PageCorners Leaning()
{
    return Corners({ { 330, 110 }, { 862, 126 }, { 905, 812 }, { 296, 795 } });
}

TEST(FindPageCorners, FindsTheSheetDespiteTroubles)
{
    struct Case {
        std::string name;
        Sheet sheet;
        std::function<void(Picture&)> trouble;
        double tolerance;
    };
    const auto none = [](Picture&) {};
    Sheet level { Corners({ { 250, 100 }, { 950, 100 }, { 950, 820 }, { 250, 820 } }) };
    Sheet turned { Corners({ { 300, 80 }, { 915, 145 }, { 846, 800 }, { 231, 735 } }) };
    Sheet leaning { Leaning() };
    Sheet closeText = leaning;
    closeText.margin = 0.006;
    Sheet bordered = leaning;
    bordered.blackBorder = true;
    const std::vector<Case> cases {
        { "level", level, none, 1.5 },
        { "turned 6 degrees", turned, none, 1.5 },
        { "leaning", leaning, none, 1.5 },
        { "text close to the edge", closeText, none, 2.0 },
        { "black border printed on the sheet", bordered, none, 2.0 },
        { "shadow across the top edge", leaning,
          [](Picture& p) {
              for (int y = 0; y < p.height; ++y)
                  for (int x = 0; x < p.width; ++x)
                      if (std::abs((y - 130) + (x - 600) / 8) < 60)
                          p.At(x, y) = std::uint8_t(p.At(x, y) * 0.6);
          },
          2.0 },
        { "dark hand over the right edge", leaning,
          [](Picture& p) {
              for (int y = 0; y < p.height; ++y)
                  for (int x = 0; x < p.width; ++x)
                      if (std::hypot((x - 1010) / 1.6, y - 460.0) < 70 || (x > 1010 && std::abs(y - 460) < 45))
                          p.At(x, y) = 70;
          },
          2.0 },
        { "light hand over the bottom edge", leaning,
          [](Picture& p) {
              for (int y = 0; y < p.height; ++y)
                  for (int x = 0; x < p.width; ++x)
                      if (std::hypot(x - 700.0, (y - 830) / 1.5) < 55 || (y > 830 && std::abs(x - 700) < 40))
                          p.At(x, y) = 200;
          },
          2.0 },
        { "cable across the left edge", leaning,
          [](Picture& p) {
              for (int x = 0; x < 420; ++x)
                  for (int y = 0; y < p.height; ++y)
                      if (std::abs(y - (300 + x / 3)) < 5)
                          p.At(x, y) = 15;
          },
          2.0 },
    };
    for (const Case& c : cases) {
        Picture picture = Draw(1200, 900, c.sheet);
        c.trouble(picture);
        const PageCorners found = PageGeom::FindPageCorners(picture.Plane());
        ASSERT_TRUE(found.found) << c.name;
        EXPECT_FALSE(found.fillsFrame) << c.name;
        EXPECT_LE(CornerError(found, c.sheet.corners), c.tolerance) << c.name << Describe(found);
    }
}

// A curled sheet's top and bottom edges bow, so no straight line lies along them: its corners
// are still where those edges end, neither on a line touching the bow nor lost altogether.
TEST(FindPageCorners, CurledSheetsCornersAreWhereItsBowedEdgesEnd)
{
    struct Case {
        const char* name;
        PageCorners corners;
        double bow;
    };
    const Case cases[] = {
        { "leaning, rising 2 %", Leaning(), 0.02 },
        { "leaning, rising 1 %", Leaning(), 0.01 },
        { "leaning, sinking 1.5 %", Leaning(), -0.015 },
        { "barely leaning, rising 2 %", Corners({ { 300, 90 }, { 902, 80 }, { 915, 812 }, { 290, 818 } }), 0.02 },
        { "level, rising 2 %", Corners({ { 250, 100 }, { 950, 100 }, { 950, 820 }, { 250, 820 } }), 0.02 },
    };
    for (const Case& c : cases) {
        Sheet sheet { c.corners };
        sheet.bow = c.bow;
        const PageCorners found = PageGeom::FindPageCorners(Draw(1200, 900, sheet).Plane());
        ASSERT_TRUE(found.found) << c.name;
        EXPECT_LE(CornerError(found, c.corners), 1.5) << c.name << Describe(found);
    }
}

TEST(FindPageCorners, SheetFillingTheFrameIsNotCut)
{
    // Reaching over every side of the frame, and over three of them.
    const Sheet over { Corners({ { -40, -30 }, { 1240, -20 }, { 1230, 930 }, { -30, 925 } }) };
    const PageCorners all = PageGeom::FindPageCorners(Draw(1200, 900, over).Plane());
    ASSERT_TRUE(all.found);
    EXPECT_TRUE(all.fillsFrame);
    EXPECT_LE(CornerError(all, Corners({ { 0, 0 }, { 1200, 0 }, { 1200, 900 }, { 0, 900 } })), 0.01);

    const Sheet threeSides { Corners({ { -40, -30 }, { 1000, -20 }, { 1010, 930 }, { -30, 925 } }) };
    const PageCorners three = PageGeom::FindPageCorners(Draw(1200, 900, threeSides).Plane());
    ASSERT_TRUE(three.found);
    // The frame's own edges stand for the sides beyond it; the one seen side is placed.
    EXPECT_NEAR(three.corner[0].x, 0, 0.01);
    EXPECT_NEAR(three.corner[0].y, 0, 0.01);
    EXPECT_NEAR(three.corner[1].x, 1000 + 10.0 * 20 / 950, 1.5);
    EXPECT_NEAR(three.corner[2].x, 1000 + 10.0 * 920 / 950, 1.5);
}

// Pictures that hold no clear page: nothing found (or the whole frame), never a crash, and the
// corners always inside the picture.
TEST(FindPageCorners, BadInputGivesNoPageOrASensibleOne)
{
    std::mt19937 random(7);
    auto noise = [&](int w, int h) {
        Picture p { w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h)) };
        for (auto& v : p.level)
            v = std::uint8_t(random() & 255);
        return p;
    };
    auto flat = [](int w, int h, int level) { return Picture { w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h), std::uint8_t(level)) }; };
    Picture twoPages = Draw(1200, 900, Sheet { Corners({ { 60, 150 }, { 560, 150 }, { 560, 800 }, { 60, 800 } }) });
    const Picture second = Draw(1200, 900, Sheet { Corners({ { 640, 140 }, { 1140, 150 }, { 1135, 800 }, { 635, 790 } }) });
    for (std::size_t i = 0; i < twoPages.level.size(); ++i)
        twoPages.level[i] = std::max(twoPages.level[i], second.level[i]);
    // A dark sheet on a light desk: the desk is the light area.
    Picture darkOnLight = Draw(1200, 900, Sheet { Leaning() });
    for (auto& v : darkOnLight.level)
        v = std::uint8_t(255 - v);
    // A photograph of a photograph: blocks of many greys.
    Picture photo = flat(1200, 900, 0);
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1200; ++x)
            photo.At(x, y) = std::uint8_t(((x / 90) * 37 + (y / 70) * 91 + (x * y / 5000)) % 256);

    // A flattened page read again: paper to every side, a soft shadow band across it and a
    // lamp's fall-off to the right. The band's soft edges are no page edges.
    Picture shadowed = Draw(1200, 900, Sheet { Corners({ { -5, -5 }, { 1205, -5 }, { 1205, 905 }, { -5, 905 } }) });
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1200; ++x) {
            const double across = (y - 740 - (x - 600) * 0.12) / 70.0;
            const double band = 1.0 - 0.65 * std::exp(-across * across);
            shadowed.At(x, y) = std::uint8_t(shadowed.At(x, y) * band * (1.0 - 0.3 * x / 1200.0));
        }
    struct Case {
        std::string name;
        Picture picture;
        bool mayFindPage;
    };
    const std::vector<Case> cases {
        { "one pixel", flat(1, 1, 200), false },
        { "20000 x 300", flat(20000, 300, 128), false },
        { "noise", noise(800, 600), false },
        { "empty desk", flat(640, 480, 40), false },
        { "two pages side by side", twoPages, false },
        { "page to every side under a soft shadow band", shadowed, false },
        { "dark page on a light desk", darkOnLight, true },
        { "photograph of a photograph", photo, true },
    };
    for (const Case& c : cases) {
        const PageCorners found = PageGeom::FindPageCorners(c.picture.Plane());
        if (!c.mayFindPage) {
            EXPECT_TRUE(!found.found || found.fillsFrame) << c.name << Describe(found);
        }
        if (found.found) {
            for (const PointF& p : found.corner) {
                EXPECT_TRUE(p.x >= 0 && p.x <= c.picture.width && p.y >= 0 && p.y <= c.picture.height) << c.name;
            }
        }
    }
    EXPECT_FALSE(PageGeom::FindPageCorners(PageGeom::GreyPlane {}).found);
}

// Flattened, the leaning sheet has its real proportions and its lines of print are level.
TEST(WarpToFlatPage, LeaningSheetComesOutUprightAndLevel)
{
    // A sheet of 0.75 width over height seen by a camera leaning back: rows shrink by
    // 1 + s * depth, as a tilted view does, so its far edge is 15 % narrower.
    const double pw = 600, ph = 800, cx = 600, near = 880, lean = 0.15;
    const double s = lean / ((1 - lean) * ph);
    auto seen = [&](double x, double y) {
        const double depth = near - y, w = 1 + s * depth;
        return PointF { cx + (x - cx) / w, near - depth / w };
    };
    const Sheet sheet { Corners({ seen(cx - pw / 2, near - ph), seen(cx + pw / 2, near - ph), seen(cx + pw / 2, near), seen(cx - pw / 2, near) }) };
    const Picture picture = Draw(1200, 900, sheet);
    const PageCorners found = PageGeom::FindPageCorners(picture.Plane());
    ASSERT_TRUE(found.found);
    const PageGeom::FlatPage flat = PageGeom::PlanFlatPage(found, 1200, 900, 0);
    ASSERT_TRUE(flat.valid);
    EXPECT_NEAR(double(flat.width) / flat.height, pw / ph, 0.01);
    EXPECT_NEAR(flat.width, pw, 3); // as wide as the near edge: nothing squeezed

    Picture out { flat.width, flat.height, std::vector<std::uint8_t>(std::size_t(flat.width) * std::size_t(flat.height)) };
    PageGeom::WarpToFlatPage({ const_cast<std::uint8_t*>(picture.level.data()), picture.width, picture.width, picture.height, 1 }, flat,
                             { out.level.data(), out.width, out.width, out.height, 1 });
    // Every line of print: the dark rows' centre in the left and the right third lie level.
    const int lines = sheet.linesOfPrint;
    double worstDegrees = 0.0;
    for (int line = 1; line + 1 < lines; ++line) {
        const double v0 = 0.08 + 0.84 * (line + 0.4) / lines, v1 = 0.08 + 0.84 * (line + 0.95) / lines;
        auto centre = [&](int x0, int x1) {
            double sum = 0, weight = 0;
            for (int y = int(v0 * out.height); y < int(v1 * out.height); ++y)
                for (int x = x0; x < x1; ++x) {
                    const double ink = 225.0 - out.At(x, y);
                    sum += ink * (y + 0.5);
                    weight += ink;
                }
            return weight > 0 ? sum / weight : 0.0;
        };
        const int w = out.width;
        const double left = centre(int(0.1 * w), int(0.35 * w)), right = centre(int(0.65 * w), int(0.9 * w));
        worstDegrees = std::max(worstDegrees, std::fabs(std::atan2(right - left, 0.55 * w) * 180.0 / 3.14159265358979));
    }
    EXPECT_LT(worstDegrees, 0.15);
    // No desk left at the corners: paper a few pixels in.
    for (auto [x, y] : { std::pair { 3, 3 }, { out.width - 4, 3 }, { 3, out.height - 4 }, { out.width - 4, out.height - 4 } }) {
        EXPECT_GT(out.At(x, y), 200) << x << "," << y;
    }
}

// Shrunk much, small print is averaged rather than picked: fine stripes come out mid-grey.
TEST(WarpToFlatPage, ShrinkingAveragesFinePrint)
{
    Picture stripes { 400, 400, std::vector<std::uint8_t>(400 * 400) };
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            stripes.At(x, y) = (x % 2) ? 255 : 0;
    const PageCorners all = Corners({ { 0, 0 }, { 400, 0 }, { 400, 400 }, { 0, 400 } });
    const PageGeom::FlatPage flat = PageGeom::PlanFlatPage(all, 400, 400, 133.0 * 133.0);
    ASSERT_TRUE(flat.valid);
    Picture out { flat.width, flat.height, std::vector<std::uint8_t>(std::size_t(flat.width) * std::size_t(flat.height)) };
    PageGeom::WarpToFlatPage({ stripes.level.data(), 400, 400, 400, 1 }, flat, { out.level.data(), out.width, out.width, out.height, 1 });
    for (int x = 2; x < out.width - 2; ++x) {
        EXPECT_NEAR(out.At(x, out.height / 2), 128, 40) << x;
    }
}

} // namespace
