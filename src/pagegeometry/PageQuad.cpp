#include "pagegeometry/PageQuad.h"

#include "pagegeometry/RowBands.h"
#include "pagegeometry/OtsuThreshold.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace PageGeom {

namespace {

constexpr int kReducedSide = 640;        // longer side of the copy the paper is looked for on
constexpr int kMinReducedSide = 24;      // a thinner copy holds no page worth flattening
constexpr double kMinPageShare = 0.04;   // of the frame
constexpr double kRivalShare = 0.4;      // a second light area this large: two pages, or none
constexpr double kFillsFrameShare = 0.97;
constexpr double kMinDeskShare = 0.03;   // less desk than this: the page fills the frame
constexpr int kMinContrast = 35;         // grey levels between paper and desk
constexpr double kMinQuadFill = 0.82;    // the paper's share of its quadrilateral
constexpr int kMinEdgeStep = 14;         // grey levels across a paper edge on the full picture

struct Vec {
    double x = 0.0;
    double y = 0.0;
};
Vec operator+(Vec a, Vec b) { return { a.x + b.x, a.y + b.y }; }
Vec operator-(Vec a, Vec b) { return { a.x - b.x, a.y - b.y }; }
Vec operator*(Vec a, double s) { return { a.x * s, a.y * s }; }
double Cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

// A line through `point` along the unit vector `along`.
struct Line {
    Vec point;
    Vec along;
};

bool Intersect(const Line& a, const Line& b, Vec& out)
{
    const double d = Cross(a.along, b.along);
    if (std::fabs(d) < 1e-9)
        return false;
    const double t = Cross(b.point - a.point, b.along) / d;
    out = a.point + a.along * t;
    return true;
}

// The picture top-down, bilinear between pixel centres, the edge pixels repeated outside.
class TopDownGrey {
public:
    explicit TopDownGrey(const GreyPlane& plane) : grey(plane) {}
    int Width() const { return grey.width; }
    int Height() const { return grey.height; }
    int At(int x, int y) const { return grey.At(x, grey.height - 1 - y); }
    double Sample(double x, double y) const
    {
        const double fx = std::clamp(x - 0.5, 0.0, double(grey.width - 1));
        const double fy = std::clamp(y - 0.5, 0.0, double(grey.height - 1));
        const int x0 = int(fx), y0 = int(fy);
        const int x1 = std::min(x0 + 1, grey.width - 1), y1 = std::min(y0 + 1, grey.height - 1);
        const double ax = fx - x0, ay = fy - y0;
        const double top = At(x0, y0) * (1 - ax) + At(x1, y0) * ax;
        const double bottom = At(x0, y1) * (1 - ax) + At(x1, y1) * ax;
        return top * (1 - ay) + bottom * ay;
    }

private:
    GreyPlane grey;
};

// Block means of the picture, top-down, `factor` pixels a side.
struct Reduced {
    int width = 0;
    int height = 0;
    int factor = 1;
    std::vector<std::uint8_t> level;
    std::uint8_t At(int x, int y) const { return level[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

bool Reduce(const GreyPlane& plane, Reduced& out)
{
    const int longer = std::max(plane.width, plane.height);
    out.factor = std::max(1, (longer + kReducedSide - 1) / kReducedSide);
    out.width = plane.width / out.factor;
    out.height = plane.height / out.factor;
    if (out.width < kMinReducedSide || out.height < kMinReducedSide)
        return false;
    const int f = out.factor;
    out.level.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    // The block rows in bands on every core: this is the one pass over the whole picture.
    ForRowBands(out.height, std::size_t(plane.width) * std::size_t(f), [&](int begin, int end) {
        std::vector<std::uint32_t> sums(std::size_t(out.width), 0);
        const std::uint32_t n = std::uint32_t(f) * std::uint32_t(f);
        for (int by = begin; by < end; ++by) {
            std::fill(sums.begin(), sums.end(), 0u);
            for (int y = by * f; y < (by + 1) * f; ++y) {
                const std::uint8_t* row = plane.Row(plane.height - 1 - y);
                for (int bx = 0; bx < out.width; ++bx) {
                    std::uint32_t s = 0;
                    for (int x = bx * f; x < (bx + 1) * f; ++x)
                        s += row[x];
                    sums[std::size_t(bx)] += s;
                }
            }
            std::uint8_t* level = out.level.data() + std::size_t(by) * std::size_t(out.width);
            for (int bx = 0; bx < out.width; ++bx)
                level[bx] = std::uint8_t((sums[std::size_t(bx)] + n / 2) / n);
        }
    });
    return true;
}

// Monotone chain over points given in order of x then y; the hull in the order the chain
// walks it.
std::vector<Vec> ConvexHull(std::vector<Vec> points)
{
    std::sort(points.begin(), points.end(), [](Vec a, Vec b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3)
        return points;
    std::vector<Vec> hull(points.size() * 2);
    std::size_t k = 0;
    for (const Vec& p : points) {
        while (k >= 2 && Cross(hull[k - 1] - hull[k - 2], p - hull[k - 2]) <= 0)
            --k;
        hull[k++] = p;
    }
    const std::size_t lower = k + 1;
    for (std::size_t i = points.size() - 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 1] - hull[k - 2], points[i] - hull[k - 2]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

double PolygonArea(const std::vector<Vec>& p)
{
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i)
        a += Cross(p[i], p[(i + 1) % p.size()]);
    return std::fabs(a) / 2.0;
}

// The quadrilateral of hull vertices with the largest area: the hull cut down to four
// vertices, each time dropping the one whose triangle with its neighbours is smallest, then
// each corner moved along the hull between its neighbours while that gains area.
std::vector<Vec> FourCorners(const std::vector<Vec>& hull)
{
    const std::size_t n = hull.size();
    if (n < 4)
        return hull;
    std::vector<std::size_t> kept(n);
    for (std::size_t i = 0; i < n; ++i)
        kept[i] = i;
    while (kept.size() > 4) {
        std::size_t drop = 0;
        double smallest = 1e300;
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const Vec& a = hull[kept[(i + kept.size() - 1) % kept.size()]];
            const Vec& c = hull[kept[(i + 1) % kept.size()]];
            const double area = std::fabs(Cross(hull[kept[i]] - a, c - a));
            if (area < smallest) {
                smallest = area;
                drop = i;
            }
        }
        kept.erase(kept.begin() + std::ptrdiff_t(drop));
    }
    auto area = [&](const std::vector<std::size_t>& k) {
        return PolygonArea({ hull[k[0]], hull[k[1]], hull[k[2]], hull[k[3]] });
    };
    double best = area(kept);
    for (int round = 0; round < 8; ++round) {
        bool moved = false;
        for (std::size_t c = 0; c < 4; ++c) {
            const std::size_t before = kept[(c + 3) % 4], after = kept[(c + 1) % 4];
            for (std::size_t i = (before + 1) % n; i != after; i = (i + 1) % n) {
                std::vector<std::size_t> trial = kept;
                trial[c] = i;
                const double a = area(trial);
                if (a > best + 1e-9) {
                    best = a;
                    kept = trial;
                    moved = true;
                }
            }
        }
        if (!moved)
            break;
    }
    return { hull[kept[0]], hull[kept[1]], hull[kept[2]], hull[kept[3]] };
}

// Corners clockwise as seen (x right, y down), starting at the top left one.
void OrderCorners(std::vector<Vec>& q)
{
    Vec centre;
    for (const Vec& p : q)
        centre = centre + p * 0.25;
    std::sort(q.begin(), q.end(), [centre](Vec a, Vec b) {
        return std::atan2(a.y - centre.y, a.x - centre.x) < std::atan2(b.y - centre.y, b.x - centre.x);
    });
    std::size_t first = 0;
    for (std::size_t i = 1; i < q.size(); ++i)
        if (q[i].x + q[i].y < q[first].x + q[first].y)
            first = i;
    std::rotate(q.begin(), q.begin() + std::ptrdiff_t(first), q.end());
}

// A line through the points: the line through two of them that most of the others lie close
// to, then fitted by total least squares to those, so a bump, a notch or a second edge along
// the side (a border printed near the paper's edge) does not tilt it. False with too few;
// `keptOut` receives how many points lie close to the line.
bool RobustLine(const std::vector<Vec>& points, std::size_t minKept, Line& line, std::size_t* keptOut = nullptr)
{
    const std::size_t n = points.size();
    if (n < std::max<std::size_t>(minKept, 2))
        return false;
    constexpr double kClose = 1.25;
    std::size_t bestCount = 0;
    Line best;
    const std::size_t stride = std::max<std::size_t>(1, n / 48);
    for (std::size_t i = 0; i < n; i += stride)
        for (std::size_t j = i + std::max<std::size_t>(1, n / 4); j < n; j += stride) {
            const Vec d = points[j] - points[i];
            const double length = Length(d);
            if (length < 1e-6)
                continue;
            const Line candidate { points[i], d * (1.0 / length) };
            std::size_t count = 0;
            for (const Vec& p : points)
                count += std::fabs(Cross(p - candidate.point, candidate.along)) <= kClose;
            if (count > bestCount) {
                bestCount = count;
                best = candidate;
            }
        }
    if (bestCount < minKept)
        return false;
    line = best;
    for (int round = 0; round < 2; ++round) {
        Vec mean;
        std::size_t kept = 0;
        for (const Vec& p : points)
            if (std::fabs(Cross(p - line.point, line.along)) <= kClose) {
                mean = mean + p;
                ++kept;
            }
        if (kept < minKept)
            return false;
        mean = mean * (1.0 / double(kept));
        double sxx = 0, sxy = 0, syy = 0;
        for (const Vec& p : points)
            if (std::fabs(Cross(p - line.point, line.along)) <= kClose) {
                const Vec d = p - mean;
                sxx += d.x * d.x;
                sxy += d.x * d.y;
                syy += d.y * d.y;
            }
        const double angle = 0.5 * std::atan2(2 * sxy, sxx - syy);
        Vec along { std::cos(angle), std::sin(angle) };
        if (Dot(along, best.along) < 0)
            along = along * -1.0; // keep the direction of the points' order
        line = { mean, along };
    }
    if (keptOut) {
        *keptOut = 0;
        for (const Vec& p : points)
            *keptOut += std::fabs(Cross(p - line.point, line.along)) <= kClose;
    }
    return true;
}

// A side of the page: a straight line, or the gentle curve of a curled sheet's edge, given
// as its offset across `line` (to the left of `along`), bend(t) = c0 + c1 t + c2 t^2 at
// t pixels along it from line.point.
struct Side {
    Line line;
    bool curved = false;
    double c0 = 0.0, c1 = 0.0, c2 = 0.0;

    Vec Across() const { return { -line.along.y, line.along.x }; }
    double Bend(double t) const { return c0 + t * (c1 + t * c2); }
    Vec At(double t) const { return line.point + line.along * t + Across() * Bend(t); }
    // The straight line touching the side where it passes `near`.
    Line TangentNear(Vec near) const
    {
        if (!curved)
            return line;
        const double t = Dot(near - line.point, line.along);
        const Vec d = line.along + Across() * (c1 + 2.0 * c2 * t);
        return { At(t), d * (1.0 / Length(d)) };
    }
};

// Where two sides meet: for a curved side, the tangent near the meeting point, found again
// from there a few times (the curves bend gently, so this settles at once).
bool Intersect(const Side& a, const Side& b, Vec start, Vec& out)
{
    Vec at = start;
    if (!Intersect(a.TangentNear(at), b.TangentNear(at), at))
        return false;
    for (int round = 0; round < 6 && (a.curved || b.curved); ++round)
        if (!Intersect(a.TangentNear(at), b.TangentNear(at), at))
            return false;
    out = at;
    return true;
}

// The points' offsets across `line` and positions along it.
void InFrame(const std::vector<Vec>& points, const Line& line, std::vector<double>& t, std::vector<double>& e)
{
    const Vec across { -line.along.y, line.along.x };
    t.resize(points.size());
    e.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        t[i] = Dot(points[i] - line.point, line.along);
        e[i] = Dot(points[i] - line.point, across);
    }
}

// Least squares e = c0 + c1 t + c2 t^2 through the points close to `side`'s present curve
// (t scaled by `scale` while solving, for a well-conditioned system).
bool FitBend(const std::vector<double>& t, const std::vector<double>& e, double scale, double close, Side& side)
{
    double a[3][4] = {};
    std::size_t used = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (std::fabs(e[i] - side.Bend(t[i])) > close)
            continue;
        const double u = t[i] / scale;
        const double p[3] = { 1.0, u, u * u };
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k)
                a[r][k] += p[r] * p[k];
            a[r][3] += p[r] * e[i];
        }
        ++used;
    }
    if (used < 3)
        return false;
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 3; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-12)
            return false;
        for (int k = 0; k < 4; ++k)
            std::swap(a[col][k], a[pivot][k]);
        for (int r = 0; r < 3; ++r)
            if (r != col) {
                const double f = a[r][col] / a[col][col];
                for (int k = col; k < 4; ++k)
                    a[r][k] -= f * a[col][k];
            }
    }
    side.c0 = a[0][3] / a[0][0];
    side.c1 = a[1][3] / a[1][1] / scale;
    side.c2 = a[2][3] / a[2][2] / (scale * scale);
    return true;
}

// The curve through three of the points that most of the others lie close to, then fitted
// to those: the edge of a curled sheet bows, and no straight line lies along all of it. The
// curve is taken only where it is plainly one (it bends by more than the edge's own
// roughness, gently, and it holds clearly more points than the best straight line); else
// false and the side stays straight.
bool RobustCurve(const std::vector<Vec>& points, const Line& straight, std::size_t straightKept, Side& side)
{
    constexpr double kClose = 1.25;
    constexpr double kMinBend = 2.5;      // pixels off the chord: less is the edge's own roughness
    constexpr double kMaxBendShare = 0.05; // of the side's length: more is no page's edge
    const std::size_t n = points.size();
    if (n < 12)
        return false;
    std::vector<double> t, e;
    InFrame(points, straight, t, e);
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return t[a] < t[b]; });
    const double span = t[order.back()] - t[order.front()];
    if (span < 16.0)
        return false;
    const double scale = span / 2.0;
    Side best;
    best.line = straight;
    best.curved = true;
    std::size_t bestCount = 0;
    const std::size_t stride = std::max<std::size_t>(1, n / 48);
    for (std::size_t i = 0; i < n; i += stride)
        for (std::size_t j = i + std::max<std::size_t>(2, n / 3); j < n; j += stride) {
            const std::size_t a = order[i], m = order[(i + j) / 2], b = order[j];
            // The parabola through the three points, by divided differences.
            const double ta = t[a], tm = t[m], tb = t[b];
            if (tm - ta < 1.0 || tb - tm < 1.0)
                continue;
            const double d1 = (e[m] - e[a]) / (tm - ta), d2 = (e[b] - e[m]) / (tb - tm);
            Side trial = best;
            trial.c2 = (d2 - d1) / (tb - ta);
            trial.c1 = d1 - trial.c2 * (ta + tm);
            trial.c0 = e[a] - trial.c1 * ta - trial.c2 * ta * ta;
            std::size_t count = 0;
            for (std::size_t k = 0; k < n; ++k)
                count += std::fabs(e[k] - trial.Bend(t[k])) <= kClose;
            if (count > bestCount) {
                bestCount = count;
                best = trial;
            }
        }
    if (bestCount < 3)
        return false;
    for (int round = 0; round < 2; ++round)
        if (!FitBend(t, e, scale, kClose, best))
            return false;
    std::size_t kept = 0;
    double first = 1e300, last = -1e300;
    for (std::size_t k = 0; k < n; ++k)
        if (std::fabs(e[k] - best.Bend(t[k])) <= kClose) {
            ++kept;
            first = std::min(first, t[k]);
            last = std::max(last, t[k]);
        }
    // The bend off the chord between the kept points at the two ends, at its middle.
    const double middle = (first + last) / 2.0;
    const double bend = std::fabs(best.Bend(middle) - (best.Bend(first) + best.Bend(last)) / 2.0);
    if (kept < straightKept + std::max<std::size_t>(8, n / 10) || double(kept) < 0.75 * double(n)
        || last - first < 0.7 * span || bend < kMinBend || bend > kMaxBendShare * span)
        return false;
    side = best;
    return true;
}

// Along the side from `from` to `to` (picture pixels, page clockwise), at `samples` places,
// the outermost step from light (inside) to dark (outside) within `reach` of the rough side:
// where the paper's edge is seen.
std::vector<Vec> EdgePoints(const TopDownGrey& grey, Vec from, Vec to, double reach, int samples)
{
    const Vec d = to - from;
    const double length = Length(d);
    const Vec along = d * (1.0 / length);
    const Vec outward { along.y, -along.x };
    const int steps = int(std::ceil(reach));
    std::vector<double> profile(std::size_t(2 * steps + 3));
    std::vector<Vec> found;
    for (int i = 0; i < samples; ++i) {
        const double t = 0.08 + 0.84 * (i + 0.5) / samples;
        const Vec centre = from + d * t;
        for (int s = -steps - 1; s <= steps + 1; ++s) {
            const Vec p = centre + outward * double(s);
            double sum = 0.0;
            for (int k = -1; k <= 1; ++k) {
                const Vec q = p + along * (1.5 * k);
                sum += grey.Sample(q.x, q.y);
            }
            profile[std::size_t(s + steps + 1)] = sum / 3.0;
        }
        auto step = [&](int s) { return profile[std::size_t(s + steps)] - profile[std::size_t(s + steps + 2)]; };
        double strongest = 0.0;
        for (int s = -steps; s <= steps; ++s)
            strongest = std::max(strongest, step(s));
        if (strongest < kMinEdgeStep)
            continue;
        int best = steps + 1;
        for (int s = steps; s >= -steps; --s)
            if (step(s) >= 0.5 * strongest && (s == -steps || step(s) >= step(s - 1)) && (s == steps || step(s) >= step(s + 1))) {
                best = s;
                break;
            }
        if (best > steps)
            continue;
        // Beyond a paper edge the desk stays dark; beyond the edge of a letter near it, or of
        // print seen through a soft shadow, the paper comes back.
        auto level = [&](double s) {
            double sum = 0.0;
            for (int k = -1; k <= 1; ++k) {
                const Vec q = centre + outward * s + along * (1.5 * k);
                sum += grey.Sample(q.x, q.y);
            }
            return sum / 3.0;
        };
        const double inside = level(best - 3.0), near = level(best + 3.0), far = level(best + 9.0);
        if (far > near + 0.35 * (inside - near))
            continue;
        double offset = best;
        if (best > -steps && best < steps) {
            const double a = step(best - 1), b = step(best), c = step(best + 1);
            const double denominator = a - 2 * b + c;
            if (denominator < 0)
                offset += std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
        }
        found.push_back(centre + outward * offset);
    }
    return found;
}

// The side from `from` to `to` placed on the paper's edge in the full picture: the edge's
// places within `reach` of the rough side fitted robustly by a line. Where no line lies along
// most of them, the sheet may be curled: its edge is then looked for further off the rough
// side, where it bows, and fitted by a gentle curve if that plainly is one.
bool PlaceSide(const TopDownGrey& grey, Vec from, Vec to, double reach, Side& side)
{
    constexpr double kStraightShare = 0.9; // of the places on one line: a straight edge
    constexpr double kBowReach = 0.04;     // of the side's length, beyond `reach`, for a bowing edge
    const double length = Length(to - from);
    if (length < 8.0)
        return false;
    const int samples = std::clamp(int(length / 6.0), 12, 160);
    const std::size_t minKept = std::max<std::size_t>(8, std::size_t(samples) / 4);
    Line line;
    std::size_t kept = 0;
    const bool straight = RobustLine(EdgePoints(grey, from, to, reach, samples), minKept, line, &kept);
    if (straight && double(kept) >= kStraightShare * samples) {
        side = { line };
        return true;
    }
    const std::vector<Vec> wide = EdgePoints(grey, from, to, reach + kBowReach * length, samples);
    Line wideLine;
    std::size_t wideKept = 0;
    if (!RobustLine(wide, std::min<std::size_t>(minKept, 3), wideLine, &wideKept))
        wideKept = 0;
    if (wideKept > 0 && RobustCurve(wide, wideLine, wideKept, side))
        return true;
    if (!straight)
        return false;
    side = { line };
    return true;
}

bool Convex(const std::array<Vec, 4>& q, double minDegrees)
{
    const double minSin = std::sin(minDegrees * 3.14159265358979323846 / 180.0);
    for (int i = 0; i < 4; ++i) {
        const Vec a = q[std::size_t((i + 3) % 4)] - q[std::size_t(i)];
        const Vec b = q[std::size_t((i + 1) % 4)] - q[std::size_t(i)];
        const double la = Length(a), lb = Length(b);
        if (la < 1e-6 || lb < 1e-6)
            return false;
        // Clockwise as seen: each turn has the same sign, and no corner is too sharp or flat.
        if (Cross(b, a) / (la * lb) < minSin)
            return false;
    }
    return true;
}

PageCorners FrameCorners(int width, int height)
{
    PageCorners c;
    c.found = true;
    c.fillsFrame = true;
    c.corner[0] = { 0, 0 };
    c.corner[1] = { double(width), 0 };
    c.corner[2] = { double(width), double(height) };
    c.corner[3] = { 0, double(height) };
    return c;
}

PageCorners Find(const GreyPlane& plane)
{
    const TopDownGrey grey(plane);
    Reduced small;
    if (!Reduce(plane, small))
        return {};
    const int w = small.width, h = small.height;
    const std::size_t total = std::size_t(w) * std::size_t(h);

    std::array<std::uint32_t, 256> histogram {};
    for (std::uint8_t v : small.level)
        ++histogram[v];
    const int split = OtsuThreshold(histogram.data(), 256);

    // The desk: the dark pixels reached from the frame's edge through dark pixels. All else
    // is paper with what is printed on it, a dark picture on the page included.
    std::vector<std::uint8_t> desk(total, 0);
    std::vector<std::uint32_t> queue;
    queue.reserve(total / 4);
    auto seed = [&](int x, int y) {
        const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
        if (!desk[i] && small.level[i] <= split) {
            desk[i] = 1;
            queue.push_back(std::uint32_t(i));
        }
    };
    for (int x = 0; x < w; ++x) {
        seed(x, 0);
        seed(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        seed(0, y);
        seed(w - 1, y);
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int x = int(queue[head] % std::uint32_t(w)), y = int(queue[head] / std::uint32_t(w));
        if (x > 0) seed(x - 1, y);
        if (x + 1 < w) seed(x + 1, y);
        if (y > 0) seed(x, y - 1);
        if (y + 1 < h) seed(x, y + 1);
    }
    const std::size_t deskCount = queue.size();

    // The light areas, each with its holes, by size.
    std::vector<std::int32_t> label(total, -1);
    std::vector<std::size_t> areas;
    for (std::size_t start = 0; start < total; ++start) {
        if (desk[start] || label[start] >= 0)
            continue;
        const std::int32_t id = std::int32_t(areas.size());
        queue.clear();
        queue.push_back(std::uint32_t(start));
        label[start] = id;
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::size_t i = queue[head];
            const int x = int(i % std::size_t(w)), y = int(i / std::size_t(w));
            auto visit = [&](std::size_t j) {
                if (!desk[j] && label[j] < 0) {
                    label[j] = id;
                    queue.push_back(std::uint32_t(j));
                }
            };
            if (x > 0) visit(i - 1);
            if (x + 1 < w) visit(i + 1);
            if (y > 0) visit(i - std::size_t(w));
            if (y + 1 < h) visit(i + std::size_t(w));
        }
        areas.push_back(queue.size());
    }
    if (areas.empty())
        return {};
    const std::size_t page = std::size_t(std::max_element(areas.begin(), areas.end()) - areas.begin());
    const std::size_t area = areas[page];
    std::size_t rival = 0;
    for (std::size_t i = 0; i < areas.size(); ++i)
        if (i != page)
            rival = std::max(rival, areas[i]);
    if (double(area) >= kFillsFrameShare * double(total) || double(deskCount) < kMinDeskShare * double(total))
        return FrameCorners(grey.Width(), grey.Height());
    if (double(area) < kMinPageShare * double(total) || double(rival) >= kRivalShare * double(area))
        return {};

    // Paper clearly lighter than the desk around it.
    std::uint64_t paperSum = 0, deskSum = 0;
    std::vector<Vec> outline;
    for (int y = 0; y < h; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(w) + std::size_t(x);
            if (label[i] == std::int32_t(page)) {
                paperSum += small.level[i];
                if (left < 0)
                    left = x;
                right = x;
            } else if (desk[i]) {
                deskSum += small.level[i];
            }
        }
        if (left >= 0) {
            outline.push_back({ double(left), double(y) });
            outline.push_back({ double(left), double(y + 1) });
            outline.push_back({ double(right + 1), double(y) });
            outline.push_back({ double(right + 1), double(y + 1) });
        }
    }
    if (double(paperSum) / double(area) - double(deskSum) / double(deskCount) < kMinContrast)
        return {};

    std::vector<Vec> rough = FourCorners(ConvexHull(std::move(outline)));
    if (rough.size() != 4 || double(area) < kMinQuadFill * PolygonArea(rough))
        return {};
    OrderCorners(rough);

    // Each side on the full picture; a side along the frame's edge (the page goes on beyond
    // it) stays the frame's edge.
    const double f = small.factor;
    const double W = grey.Width(), H = grey.Height();
    std::array<Vec, 4> roughFull;
    for (std::size_t i = 0; i < 4; ++i)
        roughFull[i] = rough[i] * f;
    std::array<Side, 4> sides;
    int onFrame = 0;
    const double nearFrame = 1.5 * f;
    for (std::size_t i = 0; i < 4; ++i) {
        const Vec a = roughFull[i], b = roughFull[(i + 1) % 4];
        auto both = [&](auto near) { return near(a) && near(b); };
        if (both([&](Vec p) { return p.y <= nearFrame; }))
            sides[i] = { { { 0, 0 }, { 1, 0 } } };
        else if (both([&](Vec p) { return p.y >= H - nearFrame - f; }))
            sides[i] = { { { 0, H }, { 1, 0 } } };
        else if (both([&](Vec p) { return p.x <= nearFrame; }))
            sides[i] = { { { 0, 0 }, { 0, 1 } } };
        else if (both([&](Vec p) { return p.x >= W - nearFrame - f; }))
            sides[i] = { { { W, 0 }, { 0, 1 } } };
        else {
            // A side with no sharp straight step along it is no paper edge (the soft edge of
            // a shadow band, say): then this is no page.
            if (!PlaceSide(grey, a, b, 3.0 * f + 6.0, sides[i]))
                return {};
            continue;
        }
        ++onFrame;
    }
    if (onFrame == 4)
        return FrameCorners(grey.Width(), grey.Height());

    std::array<Vec, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        Vec c;
        if (!Intersect(sides[(i + 3) % 4], sides[i], roughFull[i], c) || Length(c - roughFull[i]) > 4.0 * f + 6.0)
            c = roughFull[i];
        corners[i] = { std::clamp(c.x, 0.0, W), std::clamp(c.y, 0.0, H) };
    }
    if (!Convex(corners, 40.0))
        return {};
    PageCorners result;
    result.found = true;
    for (std::size_t i = 0; i < 4; ++i)
        result.corner[i] = { corners[i].x, corners[i].y };
    return result;
}

} // namespace

PageCorners FindPageCorners(const GreyPlane& grey)
{
    if (grey.IsEmpty())
        return {};
    try {
        return Find(grey);
    } catch (const std::bad_alloc&) {
        return {}; // without memory for the reduced copy the photograph is kept as it is
    }
}

} // namespace PageGeom
