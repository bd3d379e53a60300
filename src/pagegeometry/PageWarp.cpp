/*
 * Turns the four corners of a page in a photograph into an upright rectangle, and fills that
 * rectangle from the picture. The corners give a projective map from the unit square; its local
 * stretch at the middle of a side sets the output size. PlanFlatPage joins that map with a
 * scaling, so WarpToFlatPage can go from each output pixel back to a picture point and blend the
 * four pixels around it. The plan must come first, since the warp does nothing with a FlatPage
 * that is not valid. ShowsLean only compares sides and angles and needs no map.
 */
#include "pagegeometry/PageWarp.h"

#include "pagegeometry/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace PageGeom {

// A point whose divisor w is practically zero lies at infinity; it comes back as (0, 0), so
// callers get no division by zero.
PointF Homography::Map(PointF p) const
{
    const double w = h[6] * p.x + h[7] * p.y + h[8];
    const double iw = std::fabs(w) < 1e-12 ? 0.0 : 1.0 / w;
    return { (h[0] * p.x + h[1] * p.y + h[2]) * iw, (h[3] * p.x + h[4] * p.y + h[5]) * iw };
}

// Divides the adjugate by the determinant. A near-singular matrix returns false and leaves `out`
// as it was. `out` must be a different object, because entries of `h` are still read after the
// first ones of `out` are written.
bool Homography::Inverse(Homography& out) const
{
    const double* m = h;
    const double c0 = m[4] * m[8] - m[5] * m[7], c1 = m[5] * m[6] - m[3] * m[8], c2 = m[3] * m[7] - m[4] * m[6];
    const double det = m[0] * c0 + m[1] * c1 + m[2] * c2;
    if (std::fabs(det) < 1e-15)
        return false;
    const double r = 1.0 / det;
    out.h[0] = c0 * r;
    out.h[1] = (m[2] * m[7] - m[1] * m[8]) * r;
    out.h[2] = (m[1] * m[5] - m[2] * m[4]) * r;
    out.h[3] = c1 * r;
    out.h[4] = (m[0] * m[8] - m[2] * m[6]) * r;
    out.h[5] = (m[2] * m[3] - m[0] * m[5]) * r;
    out.h[6] = c2 * r;
    out.h[7] = (m[1] * m[6] - m[0] * m[7]) * r;
    out.h[8] = (m[0] * m[4] - m[1] * m[3]) * r;
    return true;
}

namespace {

// The map of the unit square onto the corners (0,0) -> top left, (1,0) -> top right,
// (1,1) -> bottom right, (0,1) -> bottom left.
Homography SquareToCorners(const PageCorners& c)
{
    const double x0 = c.corner[0].x, y0 = c.corner[0].y, x1 = c.corner[1].x, y1 = c.corner[1].y;
    const double x2 = c.corner[2].x, y2 = c.corner[2].y, x3 = c.corner[3].x, y3 = c.corner[3].y;
    const double dx1 = x1 - x2, dx2 = x3 - x2, dx3 = x0 - x1 + x2 - x3;
    const double dy1 = y1 - y2, dy2 = y3 - y2, dy3 = y0 - y1 + y2 - y3;
    double g = 0.0, k = 0.0;
    const double det = dx1 * dy2 - dx2 * dy1;
    // For a parallelogram dx3 and dy3 vanish, g and k stay 0 and the map is affine. For the
    // corners (0,0), (4,0), (3,2), (1,2), det is -4, g is 0 and k is 1; (1,1) then has w = 2 and
    // maps to (6/2, 4/2) = (3,2), the third corner.
    if ((std::fabs(dx3) > 1e-9 || std::fabs(dy3) > 1e-9) && std::fabs(det) > 1e-12) {
        g = (dx3 * dy2 - dx2 * dy3) / det;
        k = (dx1 * dy3 - dx3 * dy1) / det;
    }
    Homography m;
    m.h[0] = x1 - x0 + g * x1;
    m.h[1] = x3 - x0 + k * x3;
    m.h[2] = x0;
    m.h[3] = y1 - y0 + g * y1;
    m.h[4] = y3 - y0 + k * y3;
    m.h[5] = y0;
    m.h[6] = g;
    m.h[7] = k;
    m.h[8] = 1.0;
    return m;
}

// Picture pixels a step of the square's u and v covers at (u, v).
void Stretch(const Homography& m, double u, double v, double& alongU, double& alongV)
{
    // Forward differences over a tiny step, divided by it again, so the results read as pixels per
    // whole side of the square.
    constexpr double e = 1e-4;
    const PointF p = m.Map({ u, v }), pu = m.Map({ u + e, v }), pv = m.Map({ u, v + e });
    alongU = std::hypot(pu.x - p.x, pu.y - p.y) / e;
    alongV = std::hypot(pv.x - p.x, pv.y - p.y) / e;
}

// Where the page is seen largest: the middle of the side nearest the camera. There the view
// is closest to straight on, so a step across the page and a step down it look alike.
void NearestSideMiddle(const Homography& m, double& u, double& v)
{
    const std::array<std::array<double, 2>, 4> middles { { { 0.5, 0.0 }, { 1.0, 0.5 }, { 0.5, 1.0 }, { 0.0, 0.5 } } };
    // Starting below zero lets even a zero area win the first round. On a tie the earlier middle
    // stays, top first. If no product compares greater, as with NaN, u and v keep the values the
    // caller preset.
    double largest = -1.0;
    for (const auto& p : middles) {
        double a = 0.0, b = 0.0;
        Stretch(m, p[0], p[1], a, b);
        if (a * b > largest) {
            largest = a * b;
            u = p[0];
            v = p[1];
        }
    }
}

// Opposite sides this close to parallel and of one length are a rectangle, turned at most.
constexpr double kParallelDegrees = 0.3;
// Relative to the longer side: a 1000 pixel side may differ from its opposite by up to 6 pixels.
constexpr double kSameLengthShare = 0.006;

double SideAngle(const PointF& a, const PointF& b) { return std::atan2(b.y - a.y, b.x - a.x); }
double SideLength(const PointF& a, const PointF& b) { return std::hypot(b.x - a.x, b.y - a.y); }

double DegreesBetween(double a, double b)
{
    constexpr double kPi = 3.14159265358979323846;
    double d = std::fmod(std::fabs(a - b), kPi);
    d = std::min(d, kPi - d);
    return d * 180.0 / kPi;
}

// The map's point for (px, py), as Homography::Map works it out, inlined for the pixel loops.
struct MapPoint {
    double x;
    double y;
};
inline MapPoint MapAt(const double* h, double px, double py)
{
    const double w = h[6] * px + h[7] * py + h[8];
    const double iw = std::fabs(w) < 1e-12 ? 0.0 : 1.0 / w;
    return { (h[0] * px + h[1] * py + h[2]) * iw, (h[3] * px + h[4] * py + h[5]) * iw };
}

// One bilinear sample of every channel at the picture point p, added into sum.
template <int Channels>
inline void AddSample(const BytePlane& source, double maxX, double maxY, MapPoint p, double* sum)
{
    const int sw = source.width, sh = source.height;
    // Pixel centres sit at half coordinates, hence the shift: p.x = 10.75 gives fx = 10.25, which
    // weighs column 10 by 0.75 and column 11 by 0.25. The clamp repeats the border pixels for
    // points outside the picture.
    const double fx = std::clamp(p.x - 0.5, 0.0, maxX), fy = std::clamp(p.y - 0.5, 0.0, maxY);
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
    const double ax = fx - x0, ay = fy - y0;
    // The row offset is computed signed, so a negative stride works.
    const std::uint8_t* a0 = source.data + std::ptrdiff_t(y0) * source.stride + x0 * Channels;
    const std::uint8_t* a1 = source.data + std::ptrdiff_t(y0) * source.stride + x1 * Channels;
    const std::uint8_t* b0 = source.data + std::ptrdiff_t(y1) * source.stride + x0 * Channels;
    const std::uint8_t* b1 = source.data + std::ptrdiff_t(y1) * source.stride + x1 * Channels;
    for (int c = 0; c < Channels; ++c) {
        const double top = a0[c] + (a1[c] - a0[c]) * ax;
        const double bottom = b0[c] + (b1[c] - b0[c]) * ax;
        sum[c] += top + (bottom - top) * ay;
    }
}

template <int Channels>
void WarpRows(const BytePlane& source, const Homography& m, int samples, const BytePlane& target, int begin, int end)
{
    const double maxX = source.width - 1, maxY = source.height - 1;
    const double step = 1.0 / samples;
    const double weight = 1.0 / (samples * samples);
    const double* h = m.h;
    const int width = target.width;
    for (int y = begin; y < end; ++y) {
        std::uint8_t* out = target.data + std::ptrdiff_t(y) * target.stride;
        if (samples == 1) {
            // One sample a pixel, at its centre; the sum is the sample and its weight one.
            const double py = y + 0.5;
            for (int x = 0; x < width; ++x, out += Channels) {
                double sum[Channels] = {};
                AddSample<Channels>(source, maxX, maxY, MapAt(h, x + 0.5, py), sum);
                for (int c = 0; c < Channels; ++c)
                    out[c] = std::uint8_t(std::clamp(sum[c] + 0.5, 0.0, 255.0));
            }
            continue;
        }
        for (int x = 0; x < width; ++x, out += Channels) {
            double sum[Channels] = {};
            // The samples sit at the centres of equal sub-cells: with two a side, at 0.25 and 0.75
            // of the pixel.
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    AddSample<Channels>(source, maxX, maxY, MapAt(h, x + (sx + 0.5) * step, y + (sy + 0.5) * step), sum);
            for (int c = 0; c < Channels; ++c)
                out[c] = std::uint8_t(std::clamp(sum[c] * weight + 0.5, 0.0, 255.0));
        }
    }
}

} // namespace

bool ShowsLean(const PageCorners& c)
{
    if (!c.found || c.fillsFrame)
        return false;
    const PointF* p = c.corner;
    const double top = SideLength(p[0], p[1]), right = SideLength(p[1], p[2]);
    const double bottom = SideLength(p[2], p[3]), left = SideLength(p[3], p[0]);
    // Both sides of each pair are taken in the same direction, left to right or top to bottom.
    const bool parallel = DegreesBetween(SideAngle(p[0], p[1]), SideAngle(p[3], p[2])) < kParallelDegrees
                          && DegreesBetween(SideAngle(p[0], p[3]), SideAngle(p[1], p[2])) < kParallelDegrees;
    const bool sameLength = std::fabs(top - bottom) <= kSameLengthShare * std::max(top, bottom)
                            && std::fabs(left - right) <= kSameLengthShare * std::max(left, right);
    return !(parallel && sameLength);
}

// The ratio of the two stretches at the chosen side middle; 0 means no usable ratio.
double PageAspect(const PageCorners& corners, int, int)
{
    const Homography m = SquareToCorners(corners);
    double u = 0.5, v = 0.5, alongU = 0.0, alongV = 0.0;
    NearestSideMiddle(m, u, v);
    Stretch(m, u, v, alongU, alongV);
    return alongV > 1e-9 ? alongU / alongV : 0.0;
}

FlatPage PlanFlatPage(const PageCorners& corners, int pictureWidth, int pictureHeight, double maxArea)
{
    FlatPage page;
    if (!corners.found || pictureWidth <= 0 || pictureHeight <= 0)
        return page;
    const Homography square = SquareToCorners(corners);
    double u = 0.5, v = 0.5, alongU = 0.0, alongV = 0.0;
    NearestSideMiddle(square, u, v);
    Stretch(square, u, v, alongU, alongV);
    // Written as a negation so that NaN is rejected too, along with pages under one pixel either
    // way.
    if (!(alongU >= 1.0 && alongV >= 1.0) || !std::isfinite(alongU * alongV))
        return page;
    // Pixels as large as where the page is seen largest: no part of it is squeezed.
    double width = alongU, height = alongV;
    // Zero or less means no limit. Both sides shrink by one factor, which keeps the proportions:
    // 4000 x 3000 with a limit of 3,000,000 gives s = 0.5 and 2000 x 1500.
    if (maxArea > 0.0 && width * height > maxArea) {
        const double s = std::sqrt(maxArea / (width * height));
        width *= s;
        height *= s;
    }
    page.width = std::max(1, int(std::lround(width)));
    page.height = std::max(1, int(std::lround(height)));
    Homography scale;
    // Uses the rounded sizes, so the output's outer edges land on the page's corners.
    scale.h[0] = 1.0 / page.width;
    scale.h[4] = 1.0 / page.height;
    // square (u, v) = (X / width, Y / height)
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double s = 0.0;
            // The scaling is the right-hand factor, so it acts on the output point first.
            for (int k = 0; k < 3; ++k)
                s += square.h[r * 3 + k] * scale.h[k * 3 + c];
            page.toPicture.h[r * 3 + c] = s;
        }
    page.valid = true;
    return page;
}

// `target` must have the plan's width and height, because the map is scaled for them; the sizes
// are not compared here.
void WarpToFlatPage(const BytePlane& source, const FlatPage& page, const BytePlane& target)
{
    if (!page.valid || !source.data || !target.data || source.width <= 0 || source.height <= 0
        || target.width <= 0 || target.height <= 0 || source.channels != target.channels)
        return;
    // Where the page is shrunk most (at a corner of the output), that many samples a side.
    double shrink = 0.0;
    // Measures how far one output pixel step, taken inwards from each corner, moves in the
    // picture.
    for (const auto& p : { PointF { 0, 0 }, PointF { double(target.width), 0 }, PointF { double(target.width), double(target.height) },
                           PointF { 0, double(target.height) } }) {
        const PointF a = page.toPicture.Map(p);
        const PointF b = page.toPicture.Map({ p.x + (p.x > 0 ? -1.0 : 1.0), p.y });
        const PointF c = page.toPicture.Map({ p.x, p.y + (p.y > 0 ? -1.0 : 1.0) });
        shrink = std::max({ shrink, std::hypot(b.x - a.x, b.y - a.y), std::hypot(c.x - a.x, c.y - a.y) });
    }
    // A shrink of 1.3 still takes one sample, 1.31 takes 2 a side, 2.4 takes 3, and anything above
    // 3 takes 4, so at most 16 samples a pixel.
    const int samples = shrink > 1.3 ? std::clamp(int(std::ceil(shrink)), 2, 4) : 1;
    const std::size_t workPerRow = std::size_t(target.width) * std::size_t(samples * samples) * std::size_t(target.channels) * 4;
    // Bands can run side by side because each writes only its own target rows and the source is
    // only read.
    ForRowBands(target.height, workPerRow, [&](int begin, int end) {
        // The channel count becomes a template argument here, which fixes the inner loops' length;
        // other counts leave the target untouched.
        switch (source.channels) {
        case 1: WarpRows<1>(source, page.toPicture, samples, target, begin, end); break;
        case 3: WarpRows<3>(source, page.toPicture, samples, target, begin, end); break;
        case 4: WarpRows<4>(source, page.toPicture, samples, target, begin, end); break;
        default: break;
        }
    });
}

} // namespace PageGeom
