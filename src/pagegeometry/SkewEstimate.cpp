#include "pagegeometry/SkewEstimate.h"

#include <cmath>
#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

namespace PageGeom {

namespace {
constexpr int kAngles = 180;
constexpr float kMinTurnDegrees = 0.1f;
// The winning whole degree is within a degree of the line; the refinement looks that far.
constexpr float kVoteRefineWindow = 1.0f;
} // namespace

// Standard Hough transform in (theta, rho) with separate tables for negative distances, so
// no offset has to be added; the whole-degree vote finds the line, the refinement its angle.
float EstimateSkewAngle(const std::uint8_t* edges, int rows, int cols)
{
    if (edges == nullptr || rows < 0 || cols < 0)
        return 0.0f;
    const double diagonal = std::sqrt(double(rows) * double(rows) + double(cols) * double(cols));
    const std::size_t n = static_cast<std::size_t>(diagonal);

    std::vector<std::uint32_t> positive;
    std::vector<std::uint32_t> negative;
    try {
        positive.assign(kAngles * n, 0);
        negative.assign(kAngles * n, 0);
    } catch (const std::bad_alloc&) {
        return 0.0f;
    } catch (const std::length_error&) {
        return 0.0f;
    }

    float cosTable[kAngles];
    float sinTable[kAngles];
    for (int t = 0; t < kAngles; ++t) {
        const float radians = static_cast<float>(t) * 0.017453292f;
        cosTable[t] = std::cos(radians);
        sinTable[t] = std::sin(radians);
    }

    if (n > 0) {
        for (int i = 0; i < rows; ++i) {
            const std::uint8_t* row = edges + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols);
            for (int j = 0; j < cols; ++j) {
                if (row[j] != 255)
                    continue;
                for (int t = 0; t < kAngles; ++t) {
                    const float rho = sinTable[t] * static_cast<float>(i) + cosTable[t] * static_cast<float>(j);
                    // |rho| never exceeds the diagonal; the clamp only guards rounding.
                    if (rho >= 0.0f) {
                        std::size_t d = static_cast<std::size_t>(rho);
                        positive[t * n + (d < n ? d : n - 1)] += 1;
                    } else {
                        std::size_t d = static_cast<std::size_t>(-rho);
                        negative[t * n + (d < n ? d : n - 1)] += 1;
                    }
                }
            }
        }
    }

    // First maximum in scan order wins, so ties resolve to the smaller angle.
    std::uint32_t maxP = 0;
    std::uint32_t maxN = 0;
    int thetaP = 0;
    int thetaN = 0;
    for (int t = 0; t < kAngles; ++t) {
        for (std::size_t d = 0; d < n; ++d) {
            if (positive[t * n + d] > maxP) {
                maxP = positive[t * n + d];
                thetaP = t;
            }
            if (negative[t * n + d] > maxN) {
                maxN = negative[t * n + d];
                thetaN = t;
            }
        }
    }
    const float voted = static_cast<float>((maxN < maxP ? thetaP : thetaN) - 90);
    if (maxP == 0 && maxN == 0)
        return voted; // no edges: nothing to refine
    // The vote's whole degree, refined on the same samples. The refinement runs on a table
    // without ends: a line just short of 180 degrees and one just past 0 are the same line, so
    // a page turned a little either way comes out as such and not as the table's end.
    return RefineSkewAngle(edges, rows, cols, voted, kVoteRefineWindow).angle;
}

SkewSampleGrid SkewSampleGridFor(int width, int height)
{
    SkewSampleGrid grid;
    if (width <= 0 || height <= 0)
        return grid;
    grid.step = 1;
    if (height / 100 > grid.step)
        grid.step = height / 100;
    if (width / 100 > grid.step)
        grid.step = width / 100;
    grid.rows = height / grid.step;
    grid.cols = width / grid.step;
    return grid;
}

float FoldSkew(float raw)
{
    const float line = NormaliseRawSkew(raw);
    if (line > 45.0f)
        return line - 90.0f;
    if (line < -45.0f)
        return line + 90.0f;
    return line;
}

float SkewCorrection(float raw)
{
    if (raw == 0.0f || raw == 90.0f || raw == -90.0f)
        return 0.0f;
    const float turn = FoldSkew(raw);
    // A smaller turn moves no edge of a camera picture by more than a few pixels, and each turn
    // softens the picture a little; such pages count as level.
    if (std::fabs(turn) < kMinTurnDegrees)
        return 0.0f;
    return turn;
}

} // namespace PageGeom
