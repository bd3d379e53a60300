/*
 * Scales interleaved 8-bit planes, either by exact area averaging or by bilinear interpolation.
 * Each entry point builds one table per axis that maps destination positions to source positions
 * and weights, then hands bands of destination rows to a row worker. The bands share the tables
 * read-only, write separate rows and keep their own scratch buffers. All pixel arithmetic is in
 * integers, and each value is rounded to 8 bits once, at the very end.
 */
#include "document/picture/ops/PlaneScaling.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace PictureOps {

namespace {

// Coverage of destination cells by source cells along one axis. Measured in units where a
// source cell is `to` long and a destination cell `from` long (both divided by their common
// divisor), so every overlap is a whole number and each destination's weights sum to `total`.
struct Coverage {
    std::vector<int> first;     // first source index of destination i
    std::vector<int> offset;    // where destination i's weights start in `weights`
    std::vector<int> count;     // how many source cells destination i covers
    std::vector<std::uint32_t> weights;
    std::uint64_t total = 0;

    Coverage(int from, int to)
    {
        // Going from 5 cells to 2, the divisor is 1, a source cell is 2 long and a destination
        // cell 5. Destination 0 spans 0..5 and gets weights 2, 2, 1 from sources 0 to 2;
        // destination 1 spans 5..10 and gets 1, 2, 2 from sources 2 to 4. Source 2 is shared, and
        // both sets sum to 5.
        const std::int64_t divisor = std::gcd(std::int64_t(from), std::int64_t(to));
        const std::int64_t sourceCell = to / divisor;
        const std::int64_t destCell = from / divisor;
        total = std::uint64_t(destCell);
        first.resize(std::size_t(to));
        offset.resize(std::size_t(to));
        count.resize(std::size_t(to));
        for (int d = 0; d < to; ++d) {
            const std::int64_t begin = d * destCell;
            const std::int64_t end = begin + destCell;
            const int s0 = int(begin / sourceCell);
            first[std::size_t(d)] = s0;
            offset[std::size_t(d)] = int(weights.size());
            int n = 0;
            // Spans are half-open, so a source cell that merely touches `end` is not counted and
            // no weight is zero.
            for (std::int64_t s = s0; s < from && s * sourceCell < end; ++s, ++n) {
                const std::int64_t overlap = std::min(end, (s + 1) * sourceCell) - std::max(begin, s * sourceCell);
                weights.push_back(std::uint32_t(overlap));
            }
            count[std::size_t(d)] = n;
        }
    }
};

// round(sum / divisor) for exact integers, through a double estimate corrected by one step.
struct RoundedDivider {
    std::uint64_t divisor;
    double inverse;
    explicit RoundedDivider(std::uint64_t d) : divisor(d), inverse(1.0 / double(d)) {}
    std::uint8_t operator()(std::uint64_t sum) const
    {
        // Adding half the divisor turns the floor division into rounding: with divisor 25, a sum
        // of 62 gives 74 / 25 = 2 and 63 gives 75 / 25 = 3.
        const std::uint64_t numerator = sum + divisor / 2;
        // The product with the inverse can land just beside a whole number, so the integer checks
        // below move the quotient to the true floor.
        std::uint64_t q = std::uint64_t(double(numerator) * inverse);
        if (q * divisor > numerator)
            --q;
        else if ((q + 1) * divisor <= numerator)
            ++q;
        return std::uint8_t(std::min<std::uint64_t>(q, 255));
    }
};

// Sums each destination row exactly over the source rows it covers and divides only once, after
// both axes are weighted. `begin` and `end` are destination rows.
template <int C>
void ShrinkRows(const ConstPlane& src, const Plane& dst, const Coverage& across, const Coverage& down,
                int begin, int end)
{
    const int w = dst.width;
    // Horizontal weights sum to `across.total` and row weights to `down.total`, so a pixel's
    // combined weight is their product: 5 to 2 on both axes divides by 25.
    const RoundedDivider divide(across.total * down.total);
    // Allocated per call, which gives each band an accumulator of its own. It is cleared for each
    // destination row, since the sums are only ever added to.
    std::vector<std::uint64_t> acc(std::size_t(w) * C);
    for (int y = begin; y < end; ++y) {
        std::fill(acc.begin(), acc.end(), 0);
        const int rows = down.count[std::size_t(y)];
        for (int k = 0; k < rows; ++k) {
            const std::uint8_t* s = src.Row(down.first[std::size_t(y)] + k);
            const std::uint64_t rowWeight = down.weights[std::size_t(down.offset[std::size_t(y)] + k)];
            // Horizontal sums of this source row, weighted by its share of the destination row.
            for (int x = 0; x < w; ++x) {
                const std::uint32_t* weight = &across.weights[std::size_t(across.offset[std::size_t(x)])];
                const std::uint8_t* p = s + std::size_t(across.first[std::size_t(x)]) * C;
                std::uint64_t sum[C] = {};
                for (int n = across.count[std::size_t(x)]; n > 0; --n, ++weight, p += C) {
                    for (int c = 0; c < C; ++c)
                        sum[c] += std::uint64_t(*weight) * p[c];
                }
                for (int c = 0; c < C; ++c)
                    acc[std::size_t(x) * C + c] += sum[c] * rowWeight;
            }
        }
        std::uint8_t* d = dst.Row(y);
        for (std::size_t i = 0; i < acc.size(); ++i)
            d[i] = divide(acc[i]);
    }
}

// Source index and 8-bit weight of the right/lower neighbour for each destination position.
struct Taps {
    std::vector<int> first, second;
    std::vector<std::uint16_t> weight;

    Taps(int from, int to)
    {
        first.resize(std::size_t(to));
        second.resize(std::size_t(to));
        weight.resize(std::size_t(to));
        const double scale = double(from) / double(to);
        for (int d = 0; d < to; ++d) {
            // Pixel centres lie at half positions. Going from 4 to 8, destination 1 falls on 1.5 *
            // 0.5 - 0.5 = 0.25, which is source 0 with weight 64 of 256 for source 1. Destination
            // 0 falls on -0.25 and is moved to the edge below.
            const double position = (d + 0.5) * scale - 0.5;
            int s0 = int(std::floor(position));
            int f = int(std::lround((position - s0) * 256.0));
            // A fraction rounded up to a full 256 is the next pixel with weight 0. This comes
            // before the edge checks because the raised index may now be the last one.
            if (f == 256) {
                ++s0;
                f = 0;
            }
            if (s0 < 0) {
                s0 = 0;
                f = 0;
            }
            if (s0 >= from - 1) {
                s0 = from - 1;
                f = 0;
            }
            first[std::size_t(d)] = s0;
            // Held inside the row because the neighbour is read even when its weight is 0.
            second[std::size_t(d)] = std::min(s0 + 1, from - 1);
            weight[std::size_t(d)] = std::uint16_t(f);
        }
    }
};

// Blends two source rows into one row with 8 fractional bits, then interpolates along it. The
// largest blended value, 255 * 256 = 65280, still fits 16 bits.
template <int C>
void ResampleRows(const ConstPlane& src, const Plane& dst, const Taps& across, const Taps& down,
                  int begin, int end)
{
    const std::size_t rowValues = std::size_t(src.width) * C;
    std::vector<std::uint16_t> blended(rowValues);
    for (int y = begin; y < end; ++y) {
        const std::uint8_t* a = src.Row(down.first[std::size_t(y)]);
        const std::uint8_t* b = src.Row(down.second[std::size_t(y)]);
        const unsigned fy = down.weight[std::size_t(y)];
        const unsigned gy = 256 - fy;
        // Vertical blend of the two source rows first: a plain loop the compiler vectorises.
        for (std::size_t i = 0; i < rowValues; ++i)
            blended[i] = std::uint16_t(a[i] * gy + b[i] * fy);
        std::uint8_t* d = dst.Row(y);
        const std::uint16_t* row = blended.data();
        const int* first = across.first.data();
        const int* second = across.second.data();
        const std::uint16_t* weight = across.weight.data();
        for (int x = 0; x < dst.width; ++x, d += C) {
            const std::uint16_t* p = row + std::size_t(first[x]) * C;
            const std::uint16_t* q = row + std::size_t(second[x]) * C;
            const std::uint32_t fx = weight[x];
            const std::uint32_t gx = 256 - fx;
            std::uint8_t out[C];
            // The two weightings scale the value by 65536, and 32768 is the rounding half. Blended
            // values 25600 and 51200 (levels 100 and 200) with fx = 64 give 8192000, which comes
            // out as 125.
            for (int c = 0; c < C; ++c)
                out[c] = std::uint8_t((p[c] * gx + q[c] * fx + 32768) >> 16);
            for (int c = 0; c < C; ++c)
                d[c] = out[c];
        }
    }
}

} // namespace

void ShrinkPlane(const ConstPlane& source, const Plane& destination)
{
    if (source.width <= 0 || destination.width <= 0 || source.height <= 0 || destination.height <= 0)
        return;
    const Coverage across(source.width, destination.width);
    const Coverage down(source.height, destination.height);
    // Source values read per destination row, with the row count rounded up: 5 rows to 2 counts 3.
    // It only decides whether a second thread is used.
    const std::size_t work = std::size_t(source.width) * std::size_t(source.channels)
                             * std::size_t((source.height + destination.height - 1) / destination.height);
    // The body captures the tables by reference, which holds because both bands have finished when
    // this call returns.
    ForRowBands(destination.height, work, [&](int begin, int end) {
        if (source.channels == 3)
            ShrinkRows<3>(source, destination, across, down, begin, end);
        else
            ShrinkRows<1>(source, destination, across, down, begin, end);
    });
}

void ResamplePlane(const ConstPlane& source, const Plane& destination)
{
    if (source.width <= 0 || destination.width <= 0 || source.height <= 0 || destination.height <= 0)
        return;
    const Taps across(source.width, destination.width);
    const Taps down(source.height, destination.height);
    // The vertical blend runs over the source width and the horizontal pass over the destination
    // width, hence the sum.
    const std::size_t work = std::size_t(source.width + destination.width) * std::size_t(source.channels);
    ForRowBands(destination.height, work, [&](int begin, int end) {
        if (source.channels == 3)
            ResampleRows<3>(source, destination, across, down, begin, end);
        else
            ResampleRows<1>(source, destination, across, down, begin, end);
    });
}

} // namespace PictureOps
