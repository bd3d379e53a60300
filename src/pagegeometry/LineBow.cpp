#include "pagegeometry/LineBow.h"

#include "pagegeometry/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>

namespace PageGeom {

namespace {

constexpr int kMinSide = 160;        // smaller pictures hold too few lines to measure
constexpr double kMinCorrelation = 0.55;
constexpr double kMinContrast = 2.5; // darkness spread of a strip that holds text, grey levels

// Mean darkness (255 - grey) of every row within the columns [x0, x1), every other column.
std::vector<float> Darkness(const GreyPlane& grey, int x0, int x1)
{
    std::vector<float> d(std::size_t(grey.height), 0.0f);
    const int step = x1 - x0 > 64 ? 2 : 1;
    const int count = (x1 - x0 + step - 1) / step;
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t* row = grey.Row(y);
        unsigned sum = 0;
        for (int x = x0; x < x1; x += step)
            sum += 255u - row[x];
        d[std::size_t(y)] = float(sum) / float(std::max(1, count));
    }
    return d;
}

// Where the print of the columns [x0, x1) lies across them, in each of `bands` bands of rows:
// the mean column of their darkness above that of the strip's lightest column. That is the
// strip's middle where print fills it, and lies towards the print where only part of the
// strip holds any, as at the ends of the lines: the height the strip's lines are measured at
// is theirs there, not at the strip's middle.
std::vector<double> InkCentres(const GreyPlane& grey, int x0, int x1, int bands)
{
    const int step = x1 - x0 > 64 ? 2 : 1;
    const int h = grey.height;
    std::vector<double> centres(std::size_t(bands), (x0 + x1) / 2.0);
    std::vector<unsigned> sum(std::size_t((x1 - x0 + step - 1) / step));
    for (int band = 0; band < bands; ++band) {
        std::fill(sum.begin(), sum.end(), 0u);
        for (int y = band * h / bands; y < (band + 1) * h / bands; ++y) {
            const std::uint8_t* row = grey.Row(y);
            for (int x = x0, i = 0; x < x1; x += step, ++i)
                sum[std::size_t(i)] += 255u - row[x];
        }
        const unsigned lightest = *std::min_element(sum.begin(), sum.end());
        double weight = 0, moment = 0;
        for (int x = x0, i = 0; x < x1; x += step, ++i) {
            const double ink = double(sum[std::size_t(i)] - lightest);
            weight += ink;
            moment += ink * (x + 0.5);
        }
        if (weight > 0)
            centres[std::size_t(band)] = moment / weight;
    }
    return centres;
}

// The profile less its moving mean over `radius` rows either side: what remains are the
// lines and the gaps between them, without the page's shading.
void HighPass(std::vector<float>& p, int radius)
{
    const int n = int(p.size());
    std::vector<double> sum(static_cast<std::size_t>(n) + 1, 0.0);
    for (int i = 0; i < n; ++i)
        sum[std::size_t(i) + 1] = sum[std::size_t(i)] + p[std::size_t(i)];
    std::vector<float> out(p.size());
    for (int i = 0; i < n; ++i) {
        const int a = std::max(0, i - radius), b = std::min(n, i + radius + 1);
        out[std::size_t(i)] = p[std::size_t(i)] - float((sum[std::size_t(b)] - sum[std::size_t(a)]) / double(b - a));
    }
    p.swap(out);
}

double Spread(const std::vector<float>& p, int a, int b)
{
    double s = 0;
    for (int i = a; i < b; ++i)
        s += double(p[std::size_t(i)]) * p[std::size_t(i)];
    return b > a ? std::sqrt(s / double(b - a)) : 0.0;
}

// The distance of the text lines: the first clear peak of the profile's autocorrelation.
double LinePitch(const std::vector<float>& p, int a, int b)
{
    const int n = b - a;
    const int longest = std::min(n / 3, 400);
    if (longest < 8)
        return 0;
    std::vector<double> ac(static_cast<std::size_t>(longest) + 2, 0.0);
    for (int lag = 0; lag <= longest + 1; ++lag) {
        double s = 0;
        for (int i = a; i + lag < b; ++i)
            s += double(p[std::size_t(i)]) * p[std::size_t(i + lag)];
        ac[std::size_t(lag)] = s / double(n - lag);
    }
    if (ac[0] <= 0)
        return 0;
    for (int lag = 4; lag <= longest; ++lag)
        if (ac[std::size_t(lag)] > ac[std::size_t(lag - 1)] && ac[std::size_t(lag)] >= ac[std::size_t(lag + 1)]
            && ac[std::size_t(lag)] > 0.3 * ac[0])
            return lag;
    return 0;
}

// The shift (rows) that best lays profile `q` over profile `p` within rows [a, b): q[y + s]
// matches p[y]. Empty when they do not match well.
std::optional<double> Shift(const std::vector<float>& p, const std::vector<float>& q, int a, int b, int most)
{
    const int n = int(p.size());
    std::vector<double> score(std::size_t(2 * most + 1), -2.0);
    for (int s = -most; s <= most; ++s) {
        const int lo = std::max(a, -s), hi = std::min(b, n - s);
        if (hi - lo < 16)
            continue;
        double pq = 0, pp = 0, qq = 0;
        for (int y = lo; y < hi; ++y) {
            const double u = p[std::size_t(y)], v = q[std::size_t(y + s)];
            pq += u * v;
            pp += u * u;
            qq += v * v;
        }
        if (pp > 0 && qq > 0)
            score[std::size_t(s + most)] = pq / std::sqrt(pp * qq);
    }
    int best = 0;
    for (int i = 1; i < int(score.size()); ++i)
        if (score[std::size_t(i)] > score[std::size_t(best)])
            best = i;
    if (score[std::size_t(best)] < kMinCorrelation || best == 0 || best == int(score.size()) - 1)
        return std::nullopt; // weak, or at the edge of the search: no trustworthy match
    const double l = score[std::size_t(best - 1)], c = score[std::size_t(best)], r = score[std::size_t(best + 1)];
    const double d = l - 2 * c + r;
    const double part = d < 0 ? std::clamp(0.5 * (l - r) / d, -0.5, 0.5) : 0.0;
    return double(best - most) + part;
}

// Weighted least squares of a polynomial of degree `degree` through (t, v); t in [-1, 1].
bool Fit(const std::vector<double>& t, const std::vector<double>& v, int degree, std::array<double, 4>& c)
{
    const int m = degree + 1;
    double a[4][5] = {};
    for (std::size_t i = 0; i < t.size(); ++i) {
        double pw[4] = { 1, t[i], t[i] * t[i], t[i] * t[i] * t[i] };
        for (int r = 0; r < m; ++r) {
            for (int k = 0; k < m; ++k)
                a[r][k] += pw[r] * pw[k];
            a[r][m] += pw[r] * v[i];
        }
    }
    for (int col = 0; col < m; ++col) {
        int pivot = col;
        for (int r = col + 1; r < m; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col]))
                pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-9)
            return false;
        for (int k = 0; k <= m; ++k)
            std::swap(a[col][k], a[pivot][k]);
        for (int r = 0; r < m; ++r) {
            if (r == col)
                continue;
            const double f = a[r][col] / a[col][col];
            for (int k = col; k <= m; ++k)
                a[r][k] -= f * a[col][k];
        }
    }
    c = { 0, 0, 0, 0 };
    for (int r = 0; r < m; ++r)
        c[std::size_t(r)] = a[r][m] / a[r][r];
    return true;
}

double Eval(const std::array<double, 4>& c, double t) { return c[0] + t * (c[1] + t * (c[2] + t * c[3])); }

} // namespace

float LineBow::ShiftAt(int x, int y) const
{
    if (!found || bandCentre.empty())
        return 0.0f;
    const std::size_t n = bandCentre.size();
    if (n == 1 || y <= bandCentre.front())
        return shift.front()[std::size_t(x)];
    if (y >= bandCentre.back())
        return shift.back()[std::size_t(x)];
    std::size_t k = 0;
    while (k + 2 < n && y > bandCentre[k + 1])
        ++k;
    const double f = (y - bandCentre[k]) / (bandCentre[k + 1] - bandCentre[k]);
    return float(shift[k][std::size_t(x)] * (1.0 - f) + shift[k + 1][std::size_t(x)] * f);
}

namespace {

LineBow MeasureOnce(const GreyPlane& grey, double leastBow)
{
    LineBow bow;
    if (grey.IsEmpty() || grey.width < kMinSide || grey.height < kMinSide)
        return bow;
    const int w = grey.width, h = grey.height;
    const int strips = std::clamp(w / 80, 8, 32);
    std::vector<std::vector<float>> profile;
    try {
        profile.resize(std::size_t(strips));
    } catch (const std::bad_alloc&) {
        return bow;
    }
    const int radius = std::max(8, h / 25);
    const int bands = h >= 900 ? 3 : (h >= 450 ? 2 : 1);
    std::vector<std::vector<double>> inkCentre(static_cast<std::size_t>(strips));
    ForRowBands(strips, std::size_t(w / strips) * std::size_t(h) * 2, [&](int begin, int end) {
        for (int s = begin; s < end; ++s) {
            profile[std::size_t(s)] = Darkness(grey, s * w / strips, (s + 1) * w / strips);
            HighPass(profile[std::size_t(s)], radius);
            inkCentre[std::size_t(s)] = InkCentres(grey, s * w / strips, (s + 1) * w / strips, bands);
        }
    });

    // The lines' distance, from the middle strips together.
    std::vector<float> middle(static_cast<std::size_t>(h), 0.0f);
    for (int s = strips / 2 - 1; s <= strips / 2; ++s)
        for (int y = 0; y < h; ++y)
            middle[std::size_t(y)] += profile[std::size_t(s)][std::size_t(y)];
    bow.pitch = LinePitch(middle, h / 10, h - h / 10);
    if (bow.pitch <= 0)
        return bow;
    const int most = std::max(2, int(bow.pitch * 0.4));

    std::vector<std::optional<std::array<double, 4>>> curve(static_cast<std::size_t>(bands));
    std::vector<std::pair<double, double>> span(static_cast<std::size_t>(bands));
    double largest = 0;
    for (int band = 0; band < bands; ++band) {
        const int a = band * h / bands, b = (band + 1) * h / bands;
        std::vector<bool> text(static_cast<std::size_t>(strips));
        for (int s = 0; s < strips; ++s)
            text[std::size_t(s)] = Spread(profile[std::size_t(s)], a, b) >= kMinContrast;
        // Chains of height differences from the middle outwards; a strip without text (a
        // margin, a photograph) is stepped over, up to a few strips.
        std::vector<std::optional<double>> at(static_cast<std::size_t>(strips));
        int start = -1;
        for (int d = 0; d < strips && start < 0; ++d)
            for (int s : { strips / 2 - d, strips / 2 + d })
                if (start < 0 && s >= 0 && s < strips && text[std::size_t(s)])
                    start = s;
        if (start < 0)
            continue;
        at[std::size_t(start)] = 0.0;
        for (int dir : { -1, 1 }) {
            int previous = start;
            for (int s = start + dir; s >= 0 && s < strips; s += dir) {
                if (std::abs(s - previous) > 3)
                    break;
                if (!text[std::size_t(s)])
                    continue;
                const auto step = Shift(profile[std::size_t(previous)], profile[std::size_t(s)], a, b, most);
                if (!step)
                    continue;
                at[std::size_t(s)] = *at[std::size_t(previous)] + *step;
                previous = s;
            }
        }
        std::vector<double> t, v;
        for (int s = 0; s < strips; ++s)
            if (at[std::size_t(s)]) {
                t.push_back((inkCentre[std::size_t(s)][std::size_t(band)] - w / 2.0) / (w / 2.0));
                v.push_back(*at[std::size_t(s)]);
            }
        if (t.size() < 5 || t.back() - t.front() < 1.0)
            continue;
        std::array<double, 4> c {};
        if (!Fit(t, v, t.size() >= 8 ? 3 : 2, c))
            continue;
        double residual = 0;
        for (std::size_t i = 0; i < t.size(); ++i)
            residual += (Eval(c, t[i]) - v[i]) * (Eval(c, t[i]) - v[i]);
        if (std::sqrt(residual / double(t.size())) > 0.3 * bow.pitch)
            continue; // the strips do not tell one smooth story
        const double t0 = t.front(), t1 = t.back();
        const double f0 = Eval(c, t0), f1 = Eval(c, t1);
        for (int i = 0; i <= 64; ++i) {
            const double tt = t0 + (t1 - t0) * i / 64.0;
            const double chord = f0 + (f1 - f0) * (tt - t0) / (t1 - t0);
            largest = std::max(largest, std::fabs(Eval(c, tt) - chord));
        }
        curve[std::size_t(band)] = c;
        span[std::size_t(band)] = { t0, t1 };
    }
    bow.largest = largest;
    if (largest < leastBow)
        return bow;

    bow.width = w;
    bow.height = h;
    const double limit = h / 10.0;
    for (int band = 0; band < bands; ++band) {
        int k = band;
        for (int d = 1; !curve[std::size_t(k)] && d < bands; ++d)
            for (int j : { band - d, band + d })
                if (j >= 0 && j < bands && curve[std::size_t(j)] && !curve[std::size_t(k)])
                    k = j;
        if (!curve[std::size_t(k)])
            continue;
        const auto& c = *curve[std::size_t(k)];
        // Beyond the measured strips the curve goes on along its tangent, not its cubic.
        const double t0 = span[std::size_t(k)].first, t1 = span[std::size_t(k)].second;
        auto value = [&](double t) {
            const double e = 1e-3;
            if (t < t0)
                return Eval(c, t0) + (t - t0) * (Eval(c, t0 + e) - Eval(c, t0)) / e;
            if (t > t1)
                return Eval(c, t1) + (t - t1) * (Eval(c, t1) - Eval(c, t1 - e)) / e;
            return Eval(c, t);
        };
        // The shift is nought at the page's left and right edges, where the page (found by its
        // corners) already lies as it would flat: the lines' ends stay put and their middles
        // come to them. Measured from the columns' mean instead, the page's top and bottom
        // edges would move inwards by the mean bow and uncover that much desk.
        std::vector<float> column(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            column[std::size_t(x)] = float(value(((x + 0.5) - w / 2.0) / (w / 2.0)));
        const double ends = (double(column.front()) + double(column.back())) / 2.0;
        for (float& f : column)
            f = float(std::clamp(double(f) - ends, -limit, limit));
        bow.bandCentre.push_back((band + 0.5) * h / bands);
        bow.shift.push_back(std::move(column));
    }
    bow.found = !bow.shift.empty();
    return bow;
}

} // namespace

LineBow MeasureLineBow(const GreyPlane& grey)
{
    // Bows of a pixel or two are the measurement's own noise and matter to nobody.
    LineBow bow = MeasureOnce(grey, std::max(2.0, grey.height * 0.0012));
    if (!bow.found)
        return bow;
    // The strips' heights are measured on lines that slant within each strip, which takes a
    // little off a strong bow: what is left is measured again on the page flattened by the
    // first measure (its grey levels only) and added.
    const int w = grey.width, h = grey.height;
    std::vector<std::uint8_t> flat;
    try {
        flat.resize(std::size_t(w) * std::size_t(h));
    } catch (const std::bad_alloc&) {
        return bow;
    }
    ForRowBands(h, std::size_t(w), [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* out = flat.data() + std::size_t(y) * std::size_t(w);
            for (int x = 0; x < w; ++x) {
                const float from = std::clamp(float(y) + bow.ShiftAt(x, y), 0.0f, float(h - 1));
                const int y0 = int(from);
                const int y1 = std::min(y0 + 1, h - 1);
                const float f = from - float(y0);
                out[x] = std::uint8_t(float(grey.At(x, y0)) * (1.0f - f) + float(grey.At(x, y1)) * f + 0.5f);
            }
        }
    });
    const LineBow rest = MeasureOnce(GreyPlane::FromBottomUp(flat.data(), w, h, w), 1.0);
    // What is left of a sound first measure is a small share of it (about a tenth); more is
    // no residual but another reading of the lines, and the first is kept.
    constexpr double kMostResidual = 0.25;
    if (!rest.found || rest.bandCentre != bow.bandCentre || rest.largest > kMostResidual * bow.largest)
        return bow;
    const double limit = h / 10.0;
    for (std::size_t band = 0; band < bow.shift.size(); ++band)
        for (int x = 0; x < w; ++x) {
            float& f = bow.shift[band][std::size_t(x)];
            f = float(std::clamp(double(f) + double(rest.shift[band][std::size_t(x)]), -limit, limit));
        }
    bow.largest += rest.largest;
    return bow;
}

bool FlattenLineBow(const RgbPlane& source, const LineBow& bow, const RgbPlane& target)
{
    if (!bow.found || source.IsEmpty() || target.IsEmpty() || source.width != target.width
        || source.height != target.height || source.width != bow.width || source.height != bow.height)
        return false;
    const int w = source.width, h = source.height;
    ForRowBands(h, std::size_t(w) * 4, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* out = target.Row(y);
            for (int x = 0; x < w; ++x, out += 3) {
                const float from = std::clamp(float(y) + bow.ShiftAt(x, y), 0.0f, float(h - 1));
                const int y0 = int(from);
                const int y1 = std::min(y0 + 1, h - 1);
                const float f = from - float(y0);
                const std::uint8_t* a = source.Row(y0) + std::ptrdiff_t(x) * 3;
                const std::uint8_t* b = source.Row(y1) + std::ptrdiff_t(x) * 3;
                for (int ch = 0; ch < 3; ++ch)
                    out[ch] = std::uint8_t(float(a[ch]) * (1.0f - f) + float(b[ch]) * f + 0.5f);
            }
        }
    });
    return true;
}

} // namespace PageGeom
