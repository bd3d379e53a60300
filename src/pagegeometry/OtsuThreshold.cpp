#include "pagegeometry/OtsuThreshold.h"

namespace PageGeom {

namespace {

// When the split lands on an end level, take the level below which about (1 - f) of the
// samples lie, lowering f by one percent until the level is an inner one.
int PercentileFallback(const std::uint32_t* h, int n, int result)
{
    std::uint64_t all = 0;
    for (int k = 0; k < n; ++k)
        all += h[k];
    double f = 1.01;
    while ((result == 0 || result == n - 1) && f > 0.0) {
        f -= 0.01;
        const double limit = f * static_cast<double>(all);
        std::uint64_t sum = 0;
        for (int k = n - 1; k >= 0; --k) {
            sum += h[k];
            if (static_cast<double>(sum) > limit) {
                result = k;
                break;
            }
        }
    }
    return result;
}

} // namespace

// One walk over the splits for both forms of the between-class variance. The class-means form
// w0 w1 (m0 - m1)^2 takes counts and exact level sums; the page finder's form
// (w0 mean - m)^2 / (w0 w1) takes shares and a running share-weighted level sum m, and needs
// no class means. The light class is empty at the brightest level, which no form takes.
int OtsuSplit(const std::uint32_t* h, int n, const OtsuOptions& options)
{
    if (h == nullptr || n <= 0)
        return -1;
    int lo = 0;
    while (lo < n && h[lo] == 0)
        ++lo;
    if (lo == n)
        return -1;
    int hi = n - 1;
    while (hi > lo && h[hi] == 0)
        --hi;
    if (lo == hi)
        return -1;

    std::uint64_t total = 0;
    std::uint64_t weighted = 0;
    for (int k = lo; k <= hi; ++k) {
        total += h[k];
        weighted += static_cast<std::uint64_t>(k) * h[k];
    }
    const double totalD = static_cast<double>(total);
    const double wholeMean = static_cast<double>(weighted / total);

    double best = 0.0;
    int result = -1;
    std::uint64_t cum = 0;
    std::uint64_t cumWeighted = 0;
    double m = 0.0;
    for (int k = lo; k <= hi; ++k) {
        cum += h[k];
        cumWeighted += static_cast<std::uint64_t>(k) * h[k];
        double sigma = 0.0;
        if (options.wholeLevelMean) {
            const double w0 = static_cast<double>(cum) / totalD;
            const double w1 = 1.0 - w0;
            m += static_cast<double>(h[k]) / totalD * k;
            const double spread = w0 * w1;
            if (spread > 1e-10) {
                const double d = w0 * wholeMean - m;
                sigma = d * d / spread;
            }
        } else if (cum < total) {
            const double w0 = static_cast<double>(cum);
            const double w1 = static_cast<double>(total - cum);
            const double mean0 = static_cast<double>(cumWeighted) / w0;
            const double mean1 = static_cast<double>(weighted - cumWeighted) / w1;
            sigma = w0 * w1 * (mean0 - mean1) * (mean0 - mean1);
        }
        // Every true split has some variance; the first largest wins.
        if (sigma > best) {
            best = sigma;
            result = k;
        }
        if (cum * 100 > total * static_cast<std::uint64_t>(options.searchPercent))
            break;
    }
    return result;
}

int OtsuThreshold(const std::uint32_t* h, int n)
{
    if (h == nullptr || n <= 0)
        return 0;
    int lo = 0;
    while (lo < n && h[lo] == 0)
        ++lo;
    if (lo == n)
        return 0; // no samples at all
    int hi = n - 1;
    while (hi > lo && h[hi] == 0)
        --hi;
    if (lo == hi)
        return lo;
    OtsuOptions page;
    page.searchPercent = 90;
    page.wholeLevelMean = true;
    int result = OtsuSplit(h, n, page);
    if (result < 0)
        result = 0; // no split with any variance: as if it lay on the first level
    if (result == 0 || result == n - 1)
        result = PercentileFallback(h, n, result);
    return result;
}

} // namespace PageGeom
