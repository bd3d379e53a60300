#include "capture/PageStraightening.h"

#include <cstdint>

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

// Otsu's method (maximum between-class variance), searched over the darker 90 % of samples.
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

    std::uint64_t total = 0;
    std::uint64_t weighted = 0;
    for (int k = lo; k <= hi; ++k) {
        total += h[k];
        weighted += static_cast<std::uint64_t>(k) * h[k];
    }
    const double mean = total != 0 ? static_cast<double>(weighted / total) : 0.0;
    const double totalD = static_cast<double>(total);

    double best = 0.0;
    int result = 0;
    std::uint64_t cum = 0;
    double m = 0.0;
    for (int k = lo; k <= hi; ++k) {
        cum += h[k];
        const double w0 = static_cast<double>(cum) / totalD;
        const double w1 = 1.0 - w0;
        if (cum == 0)
            m = 0.0;
        else
            m += static_cast<double>(h[k]) / totalD * k;
        const double spread = w0 * w1;
        double sigma = 0.0;
        if (spread > 1e-10) {
            const double d = w0 * mean - m;
            sigma = d * d / spread;
        }
        if (sigma > best && spread > 1e-10) {
            best = sigma;
            result = k;
        }
        if (cum * 100 > total * 90)
            break;
    }

    if (result == 0 || result == n - 1)
        result = PercentileFallback(h, n, result);
    return result;
}
