#include "pagegeometry/SkewProjection.h"

#include "pagegeometry/RowBands.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

namespace PageGeom {

namespace {

constexpr double kCoarseStep = 0.2;
constexpr double kFineStep = 0.05;
// Width of the Gaussian each sample is spread with, in samples.
constexpr double kSigma = 0.8;

} // namespace

// Each sample is spread over its neighbouring distance bins by a Gaussian about one sample
// wide, so the sum follows how tightly the samples hug their lines rather than where they fall
// between bins: with plain binning every sample of the grid lands exactly on a bin at 0 and 90
// degrees, which would pull small turns to level.
CSkewProjection::CSkewProjection(std::vector<SkewSample> points, int rows, int cols)
    : samples(std::move(points))
    , offset(static_cast<float>(rows + cols + kTaps))
    , bins(static_cast<std::size_t>(2 * (rows + cols + 2 * kTaps)))
{
    for (int phase = 0; phase <= kPhases; ++phase) {
        for (int t = 0; t < kTaps; ++t) {
            const double d = (t - kTaps / 2) - double(phase) / kPhases;
            weights[phase][t] = static_cast<float>(std::exp(-d * d / (2.0 * kSigma * kSigma)));
        }
    }
}

inline void CSkewProjection::Spread(float* bins, float position, float weight) const
{
    if (weight == 0.0f)
        return;
    const auto bin = static_cast<std::size_t>(position);
    const auto phase = static_cast<std::size_t>((position - static_cast<float>(bin)) * kPhases + 0.5f);
    const float* w = weights[phase];
    float* b = bins + bin - kTaps / 2;
    for (int t = 0; t < kTaps; ++t)
        b[t] += weight * w[t];
}

double CSkewProjection::Sharpness(double rawDegrees) const
{
    const double radians = rawDegrees * std::numbers::pi / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    std::vector<float> along(bins, 0.0f);
    std::vector<float> across(bins, 0.0f);
    for (const SkewSample& p : samples) {
        // |distance| never exceeds rows + cols, so the offset keeps every tap in range.
        Spread(along.data(), c * p.row - s * p.col + offset, p.levelWeight);
        Spread(across.data(), s * p.row + c * p.col + offset, p.uprightWeight);
    }
    double sum = 0.0;
    for (std::size_t k = 0; k < along.size(); ++k)
        sum += double(along[k]) * double(along[k]) + double(across[k]) * double(across[k]);
    return sum;
}

// Best of the angles centre + k * step for |k| <= reach; ties keep the one nearest the centre.
CSkewProjection::GridBest CSkewProjection::SearchGrid(double centre, double step, int reach) const
{
    std::vector<double> scores(static_cast<std::size_t>(2 * reach + 1));
    // Two profiles of every sample's seven taps an angle, about a hundred steps a sample.
    const std::size_t workPerAngle = samples.size() * 100;
    ForRowBands(2 * reach + 1, workPerAngle, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            scores[static_cast<std::size_t>(i)] = Sharpness(centre + (i - reach) * step);
    });
    GridBest best;
    for (int d = 0; d <= reach; ++d) {
        for (int k : { -d, d }) {
            const double score = scores[static_cast<std::size_t>(k + reach)];
            if (score > best.score) {
                best.score = score;
                best.k = k;
            }
        }
    }
    best.below = best.k > -reach ? scores[static_cast<std::size_t>(best.k - 1 + reach)] : best.score;
    best.above = best.k < reach ? scores[static_cast<std::size_t>(best.k + 1 + reach)] : best.score;
    return best;
}

SkewRefinement CSkewProjection::Refine(float rawAngle, float window)
{
    SkewRefinement result { rawAngle, 0.0 };
    if (samples.empty() || !(window > 0.0f))
        return result;
    // A coarse pass finds the peak's neighbourhood, a fine one its top; a parabola through the
    // top and its neighbours places it between the fine steps.
    const int coarseReach = static_cast<int>(std::ceil(window / kCoarseStep));
    const GridBest coarse = SearchGrid(rawAngle, kCoarseStep, coarseReach);
    const double coarseAngle = rawAngle + coarse.k * kCoarseStep;
    const int fineReach = static_cast<int>(std::lround(kCoarseStep / kFineStep));
    const GridBest fine = SearchGrid(coarseAngle, kFineStep, fineReach);
    double shift = fine.k;
    const double curvature = fine.below - 2.0 * fine.score + fine.above;
    if (curvature < 0.0) {
        const double vertex = 0.5 * (fine.below - fine.above) / curvature;
        if (vertex > -0.5 && vertex < 0.5)
            shift += vertex;
    }
    result.angle = NormaliseRawSkew(static_cast<float>(coarseAngle + shift * kFineStep));
    result.sharpness = fine.score;
    return result;
}

float CSkewProjection::Propose(float maxTurn, float step)
{
    if (samples.empty() || !(step > 0.0f) || !(maxTurn >= 0.0f))
        return 0.0f;
    const GridBest best = SearchGrid(0.0, step, static_cast<int>(std::floor(maxTurn / step)));
    return static_cast<float>(best.k * step);
}

} // namespace PageGeom
