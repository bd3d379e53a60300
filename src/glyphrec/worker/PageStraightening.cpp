#include "PageStraightening.h"

#include "LeptHandle.h"
#include "PageFinders.h"

#include "pagegeometry/PageQuad.h"
#include "pagegeometry/PageWarp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <new>
#include <vector>

namespace glyphrec {

namespace {

constexpr int kMinSide = 100;           // smaller pictures hold no page worth finding
constexpr int kAnalysisSide = 600;      // the edge of the page is cleaned in steps of its scale
constexpr float kMinSkewDegrees = 1.0f; // the recogniser copes with less by itself
constexpr double kPi = 3.14159265358979323846;

// The page flattened when it is seen with a lean; null when it is not, or without memory.
Pix* FlattenLeaningPage(Pix* grey, const PageGeom::GreyPlane& plane, PageGeometry& geometry)
{
    const PageGeom::PageCorners corners = PageGeom::FindPageCorners(plane);
    if (!PageGeom::ShowsLean(corners))
        return nullptr;
    const PageGeom::FlatPage flat =
        PageGeom::PlanFlatPage(corners, plane.width, plane.height, 1.5 * double(plane.width) * double(plane.height));
    if (!flat.valid)
        return nullptr;
    std::vector<std::uint8_t> flattened;
    try {
        flattened.resize(std::size_t(flat.width) * std::size_t(flat.height));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The plane walks the caller's rows top-down from its last row with a negative stride.
    const PageGeom::BytePlane source { const_cast<std::uint8_t*>(plane.Row(plane.height - 1)), -plane.stride, plane.width,
                                       plane.height, 1 };
    PageGeom::WarpToFlatPage(source, flat, { flattened.data(), flat.width, flat.width, flat.height, 1 });
    CPix page(pixCreate(flat.width, flat.height, 8));
    if (!page)
        return nullptr;
    l_uint32* data = pixGetData(page.get());
    const int wpl = pixGetWpl(page.get());
    for (int row = 0; row < flat.height; ++row) {
        RowToPix(flattened.data() + std::size_t(row) * std::size_t(flat.width), data + row * wpl, flat.width);
    }
    pixCopyResolution(page.get(), grey);
    geometry = PageGeometry{};
    geometry.width = flat.width;
    geometry.height = flat.height;
    geometry.darkSurroundings = true;
    geometry.flattened = true;
    std::copy(std::begin(flat.toPicture.h), std::end(flat.toPicture.h), std::begin(geometry.toOriginal));
    return page.release();
}

} // namespace

Pix* StraightenPage(Pix* grey, PageGeometry& geometry)
{
    CDeskPageFinder finder;
    return StraightenPage(grey, geometry, finder);
}

Pix* StraightenPage(Pix* grey, PageGeometry& geometry, CPageFinder& finder)
{
    geometry = PageGeometry{};
    if (!grey || pixGetDepth(grey) != 8)
        return nullptr;
    const int width = pixGetWidth(grey), height = pixGetHeight(grey);
    if (std::min(width, height) < kMinSide)
        return nullptr;
    std::vector<std::uint8_t> levels;
    const PageGeom::GreyPlane plane = PlaneFromPix(grey, levels);
    if (plane.IsEmpty())
        return nullptr;
    if (Pix* flat = FlattenLeaningPage(grey, plane, geometry))
        return flat;
    const PageGeom::FoundPage found = finder.Find(plane);
    const int factor = std::max(1, std::max(width, height) / kAnalysisSide);

    // The page alone, with white where the desk was.
    CPix page;
    if (found.onDesk) {
        const int left = found.x0, top = height - 1 - found.y1;
        CBox box(boxCreate(left, top, found.x1 - found.x0 + 1, found.y1 - found.y0 + 1));
        page.reset(pixClipRectangle(grey, box.get(), nullptr));
        if (!page)
            return nullptr;
        finder.WhiteOutDesk(page.get(), left, top);
        geometry.left = left;
        geometry.top = top;
        geometry.darkSurroundings = true;
    } else {
        page.reset(pixClone(grey));
    }
    geometry.width = pixGetWidth(page.get());
    geometry.height = pixGetHeight(page.get());

    const float skewDegrees = std::fabs(found.turn) >= kMinSkewDegrees ? found.turn : 0.0f;
    if (!geometry.darkSurroundings && skewDegrees == 0.0f) {
        geometry = PageGeometry{};
        return nullptr; // read as it is, exactly as before
    }
    if (skewDegrees != 0.0f) {
        geometry.angle = static_cast<float>(skewDegrees * kPi / 180.0);
        CPix turned(pixRotate(page.get(), geometry.angle, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
        if (!turned) {
            geometry = PageGeometry{};
            return nullptr;
        }
        page.reset(turned.release());
        if (geometry.darkSurroundings) {
            // The crop is the bounding box of the turned page; turned upright, the page is the
            // centred rectangle whose turned bounds are that box. What lies around it is the
            // page's edge, blurred into the desk: white it out, a little into the page too,
            // or a block layout reads the edge as a line of junk.
            const double c = std::cos(geometry.angle), s = std::fabs(std::sin(geometry.angle));
            const double det = c * c - s * s;
            const int w = geometry.width, h = geometry.height;
            const double pageW = (w * c - h * s) / det, pageH = (h * c - w * s) / det;
            const int inset = 2 * factor;
            const int sideX = std::clamp(int(std::ceil((w - pageW) / 2.0)) + inset, 0, w / 4);
            const int sideY = std::clamp(int(std::ceil((h - pageH) / 2.0)) + inset, 0, h / 4);
            if (det > 0.5)
                pixSetOrClearBorder(page.get(), sideX, sideX, sideY, sideY, PIX_SET);
        }
    }
    pixCopyResolution(page.get(), grey);
    return page.release();
}

void MapPointToOriginal(const PageGeometry& geometry, double& x, double& y)
{
    if (geometry.flattened) {
        PageGeom::Homography map;
        std::copy(std::begin(geometry.toOriginal), std::end(geometry.toOriginal), std::begin(map.h));
        const PageGeom::PointF p = map.Map({ x, y });
        x = p.x;
        y = p.y;
        return;
    }
    // Turned back about the crop's centre by the angle the picture was turned by.
    const double cx = geometry.width / 2.0, cy = geometry.height / 2.0;
    const double c = std::cos(geometry.angle), s = std::sin(geometry.angle);
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * c + dy * s + geometry.left;
    y = cy - dx * s + dy * c + geometry.top;
}

void MapBoxToOriginal(const PageGeometry& geometry, int imageWidth, int imageHeight, int& left,
                      int& top, int& right, int& bottom)
{
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const double px : {double(left), double(right) + 1.0})
        for (const double py : {double(top), double(bottom) + 1.0}) {
            double x = px, y = py;
            MapPointToOriginal(geometry, x, y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    left = std::clamp(static_cast<int>(std::floor(minX)), 0, std::max(0, imageWidth - 1));
    top = std::clamp(static_cast<int>(std::floor(minY)), 0, std::max(0, imageHeight - 1));
    right = std::clamp(static_cast<int>(std::ceil(maxX)) - 1, left, std::max(0, imageWidth - 1));
    bottom = std::clamp(static_cast<int>(std::ceil(maxY)) - 1, top, std::max(0, imageHeight - 1));
}

} // namespace glyphrec
