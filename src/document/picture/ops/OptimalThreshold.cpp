#include "document/picture/ops/OptimalThreshold.h"

#include "pagegeometry/OtsuThreshold.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace PictureOps {

namespace {

// The -1 in darkest doubles as the mark of an empty histogram; callers test it before using the
// other fields.
struct LevelRange {
    int darkest = -1;
    int brightest = -1;
    double total = 0;
};

LevelRange RangeOf(const GreyHistogram& histogram)
{
    LevelRange range;
    for (int i = 0; i < 256; ++i) {
        if (histogram[std::size_t(i)] == 0)
            continue;
        if (range.darkest < 0)
            range.darkest = i;
        range.brightest = i;
        range.total += histogram[std::size_t(i)];
    }
    return range;
}

// Running sums over the levels 0..t: count, sum of levels, sum of squared levels.
struct Moments {
    // Entry t describes the dark class directly; the light class is entry 255 minus entry t, so
    // each split costs constant time. Doubles hold the squared sums, which would soon overflow 32
    // bits.
    std::array<double, 256> count{}, sum{}, squares{};
    explicit Moments(const GreyHistogram& histogram)
    {
        double c = 0, s = 0, q = 0;
        for (int i = 0; i < 256; ++i) {
            const double n = histogram[std::size_t(i)];
            c += n;
            s += n * i;
            q += n * double(i) * i;
            count[std::size_t(i)] = c;
            sum[std::size_t(i)] = s;
            squares[std::size_t(i)] = q;
        }
    }
};

// The split walk the criteria share: every t from the darkest level present up to the one
// below the brightest, so both classes hold samples. score(t) gives the criterion's value,
// larger being better, or nothing where it has none; the first best split wins.
template <typename Score>
int BestSplit(const LevelRange& range, Score&& score)
{
    int best = -1;
    double bestScore = -std::numeric_limits<double>::infinity();
    for (int t = range.darkest; t < range.brightest; ++t) {
        const std::optional<double> value = score(t);
        if (value && *value > bestScore) {
            bestScore = *value;
            best = t;
        }
    }
    return best;
}

} // namespace

int OtsuThreshold(const GreyHistogram& histogram)
{
    return PageGeom::OtsuSplit(histogram.data(), int(histogram.size()));
}

int MinimumErrorThreshold(const GreyHistogram& histogram)
{
    const LevelRange range = RangeOf(histogram);
    if (range.darkest < 0 || range.darkest == range.brightest)
        return -1;
    const Moments m(histogram);
    const double total = m.count[255];
    // The smallest error is the largest score.
    return BestSplit(range, [&](int t) -> std::optional<double> {
        const double n0 = m.count[std::size_t(t)];
        const double n1 = total - n0;
        if (n0 <= 0 || n1 <= 0)
            return std::nullopt;
        const double s0 = m.sum[std::size_t(t)], s1 = m.sum[255] - s0;
        const double q0 = m.squares[std::size_t(t)], q1 = m.squares[255] - q0;
        const double var0 = q0 / n0 - (s0 / n0) * (s0 / n0);
        const double var1 = q1 / n1 - (s1 / n1) * (s1 / n1);
        // A class of a single level has no spread, and the criterion no value.
        if (var0 <= 1e-9 || var1 <= 1e-9)
            return std::nullopt;
        const double p0 = n0 / total, p1 = n1 / total;
        return -(p0 * std::log(var0) + p1 * std::log(var1) - 2 * (p0 * std::log(p0) + p1 * std::log(p1)));
    });
}

int MaximumEntropyThreshold(const GreyHistogram& histogram)
{
    const LevelRange range = RangeOf(histogram);
    if (range.darkest < 0 || range.darkest == range.brightest)
        return -1;
    const double total = range.total;
    // Cumulative probability and cumulative p ln p.
    std::array<double, 256> cumP{}, cumPLogP{};
    double cp = 0, cpl = 0;
    for (int i = 0; i < 256; ++i) {
        const double p = histogram[std::size_t(i)] / total;
        cp += p;
        if (p > 0)
            cpl += p * std::log(p);
        cumP[std::size_t(i)] = cp;
        cumPLogP[std::size_t(i)] = cpl;
    }
    return BestSplit(range, [&](int t) -> std::optional<double> {
        const double w0 = cumP[std::size_t(t)];
        const double w1 = 1.0 - w0;
        if (w0 <= 0 || w1 <= 1e-12)
            return std::nullopt;
        // Entropy of each class: ln w - (sum p ln p) / w.
        const double h0 = std::log(w0) - cumPLogP[std::size_t(t)] / w0;
        const double h1 = std::log(w1) - (cumPLogP[255] - cumPLogP[std::size_t(t)]) / w1;
        return h0 + h1;
    });
}

// Starts at the overall mean and moves to the midpoint of the two class means until the level
// repeats. Three pixels at 10 and one at 50 start at 20, move to (10 + 50) / 2 = 30 and stay
// there.
int IntermeansThreshold(const GreyHistogram& histogram)
{
    const LevelRange range = RangeOf(histogram);
    if (range.darkest < 0 || range.darkest == range.brightest)
        return -1;
    const Moments m(histogram);
    int t = int(m.sum[255] / m.count[255]);
    // Stopping one below the brightest level keeps the light class from being empty, which would
    // divide by zero.
    t = std::min(std::max(t, range.darkest), range.brightest - 1);
    // The means move monotonically; 256 rounds is more than the levels allow.
    for (int round = 0; round < 256; ++round) {
        const double n0 = m.count[std::size_t(t)];
        const double n1 = m.count[255] - n0;
        if (n0 <= 0 || n1 <= 0)
            return -1;
        const double mean0 = m.sum[std::size_t(t)] / n0;
        const double mean1 = (m.sum[255] - m.sum[std::size_t(t)]) / n1;
        int next = int((mean0 + mean1) / 2);
        next = std::min(std::max(next, range.darkest), range.brightest - 1);
        if (next == t)
            return t;
        t = next;
    }
    return t;
}

int OptimalThreshold(const GreyHistogram& histogram, int method)
{
    const LevelRange range = RangeOf(histogram);
    if (range.darkest < 0)
        return 0;
    const int middle = (range.darkest + range.brightest) / 2;
    using Method = int (*)(const GreyHistogram&);
    // The order is the public method number minus one, so reordering this table changes what
    // callers get.
    static constexpr Method kMethods[] = {OtsuThreshold, MinimumErrorThreshold, MaximumEntropyThreshold,
                                          IntermeansThreshold};
    if (method >= 1 && method <= 4) {
        const int t = kMethods[method - 1](histogram);
        return t < 0 ? middle : t;
    }
    // Reached for every method number outside 1..4, not just 0. With three pixels at 10 and one at
    // 50 the methods give 10, -1, 10 and 30, so the mean is 50 / 3 = 16.
    int sum = 0;
    int found = 0;
    for (Method m : kMethods) {
        const int t = m(histogram);
        if (t >= 0) {
            sum += t;
            ++found;
        }
    }
    if (found == 0)
        return middle;
    const int mean = sum / found;
    if (mean <= range.darkest || mean >= range.brightest)
        return middle;
    return mean;
}

} // namespace PictureOps
