#include "pagegeometry/PageCornersFinder.h"

#include "pagegeometry/PageSkew.h"
#include "pagegeometry/PaperBounds.h"
#include "pagegeometry/SkewEstimate.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <numbers>
#include <vector>

namespace PageGeom {

namespace {

// Darker than any paper: what a turn brings in from outside the picture reads as desk.
constexpr std::uint8_t kOutside = 0;

struct Turn {
    double cosA = 1.0;
    double sinA = 0.0;
    double cx = 0.0;  // centre of the picture as given
    double cy = 0.0;
    double tcx = 0.0; // centre of the turned picture
    double tcy = 0.0;
};

} // namespace

// The page as a turned rectangle: the turn that levels it, then the paper's bounds on the
// levelled grey levels, whose corners are turned back into the picture as given. A page
// seen in perspective comes out as the rectangle around its light area.
PageCorners FindPageCorners(const GreyPlane& grey)
{
    PageCorners result;
    if (grey.IsEmpty())
        return result;
    const int w = grey.width;
    const int h = grey.height;
    const double degrees = SkewCorrection(EstimatePageSkew(grey));
    const double radians = degrees * std::numbers::pi / 180.0;
    Turn t;
    t.cosA = std::cos(radians);
    t.sinA = std::sin(radians);
    const int tw = degrees == 0.0 ? w : int(std::ceil(std::fabs(w * t.cosA) + std::fabs(h * t.sinA) - 1e-6));
    const int th = degrees == 0.0 ? h : int(std::ceil(std::fabs(w * t.sinA) + std::fabs(h * t.cosA) - 1e-6));
    t.cx = w / 2.0;
    t.cy = h / 2.0;
    t.tcx = tw / 2.0;
    t.tcy = th / 2.0;

    // The levelled picture, rows from the bottom as the paper search reads them. Turned
    // clockwise as seen; each pixel takes the source pixel under its centre.
    std::vector<std::uint8_t> levelled;
    try {
        levelled.resize(std::size_t(tw) * std::size_t(th));
    } catch (const std::bad_alloc&) {
        return result;
    }
    for (int ys = 0; ys < th; ++ys) {
        std::uint8_t* row = levelled.data() + std::size_t(th - 1 - ys) * std::size_t(tw);
        const double dy = ys + 0.5 - t.tcy;
        for (int xs = 0; xs < tw; ++xs) {
            const double dx = xs + 0.5 - t.tcx;
            const double sx = t.cx + dx * t.cosA + dy * t.sinA;
            const double sy = t.cy - dx * t.sinA + dy * t.cosA;
            const int ix = int(std::floor(sx));
            const int iy = int(std::floor(sy));
            row[xs] = ix >= 0 && ix < w && iy >= 0 && iy < h ? grey.At(ix, h - 1 - iy) : kOutside;
        }
    }
    const PaperBounds bounds = FindPaperBoundsInGrey(levelled.data(), tw, th);
    if (!bounds.found)
        return result;
    // The search falls back to the whole picture when nothing is light (an empty desk); a
    // page is mostly paper, so bounds that hold mostly dark are no page. The search left the
    // levelled picture binarised: 1 light, 0 dark.
    long long light = 0;
    for (int y = bounds.y0; y <= bounds.y1; ++y) {
        const std::uint8_t* row = levelled.data() + std::size_t(y) * std::size_t(tw);
        for (int x = bounds.x0; x <= bounds.x1; ++x)
            light += row[x];
    }
    const long long area = (long long)(bounds.x1 - bounds.x0 + 1) * (bounds.y1 - bounds.y0 + 1);
    if (2 * light < area)
        return result;

    // Pixel edges of the paper in the levelled picture as seen.
    const double left = bounds.x0;
    const double right = bounds.x1 + 1.0;
    const double top = th - 1.0 - bounds.y1;
    const double bottom = th - double(bounds.y0);
    const PointF levelledCorners[4] = { { left, top }, { right, top }, { right, bottom }, { left, bottom } };
    for (int i = 0; i < 4; ++i) {
        const double dx = levelledCorners[i].x - t.tcx;
        const double dy = levelledCorners[i].y - t.tcy;
        result.corner[i] = { t.cx + dx * t.cosA + dy * t.sinA, t.cy - dx * t.sinA + dy * t.cosA };
    }
    result.found = true;
    result.fillsFrame = degrees == 0.0 && bounds.x0 == 0 && bounds.y0 == 0 && bounds.x1 == w - 1 && bounds.y1 == h - 1;
    return result;
}

} // namespace PageGeom
