#include "pagegeometry/PageSkew.h"

#include "pagegeometry/OtsuThreshold.h"
#include "pagegeometry/SkewEstimate.h"
#include "pagegeometry/SkewProjection.h"
#include "pagegeometry/SmallComponents.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <utility>
#include <vector>

namespace PageGeom {

namespace {

// The refinement map samples this many times as densely as the vote's map.
constexpr int kFineFactor = 4;
// How far the refinement on the fine map looks around each candidate, in degrees.
constexpr float kFineWindow = 0.75f;
// The projection's second opinion looks this far from level, in steps of this size (degrees).
constexpr float kProposeRange = 15.0f;
constexpr float kProposeStep = 1.0f;
// Grey difference across two samples below which a place is not taken as an edge.
constexpr float kMinEdgeContrast = 24.0f;

// Light samples (kept ones included) that touch a dark neighbour: the outline of the paper
// and of the dark text lines on it. The border stays 0.
void MarkLightEdges(const std::vector<std::uint8_t>& map, int rows, int cols, std::vector<std::uint8_t>& edges)
{
    const auto at = [&](int r, int c) {
        return static_cast<int>(map[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)]);
    };
    for (int r = 1; r <= rows - 2; ++r) {
        for (int c = 1; c <= cols - 2; ++c) {
            const int v = at(r, c);
            if (v != 255 && v != 254)
                continue;
            bool edge = false;
            for (int dr = -1; dr <= 1 && !edge; ++dr)
                for (int dc = -1; dc <= 1 && !edge; ++dc)
                    edge = (dr != 0 || dc != 0) && std::abs(at(r + dr, c + dc) - v) > 20;
            if (edge)
                edges[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)] = 255;
        }
    }
}

// Samples the grey picture every step-th pixel into a rows x cols map and its histogram.
void SampleMap(const GreyPlane& grey, int step, int rows, int cols, std::vector<std::uint8_t>& map,
               std::uint32_t* histogram)
{
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* out = map.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(cols);
        for (int k = 0; k < cols; ++k) {
            const std::uint8_t v = grey.At(k * step, r * step);
            out[k] = v;
            ++histogram[v];
        }
    }
}

// Edge samples on a map `step` times coarser than the picture that keep where between the
// samples an edge lies: each sample's grey is the mean of a strip of `step` pixels running
// down (for level lines) or across (for upright lines), so an edge crossing the strip shows
// as an in-between grey, and the grey differences to the neighbours weigh the sample. A
// binary map would put every nearly level edge exactly on a row of samples.
std::vector<SkewSample> GradientSamples(const GreyPlane& grey, int width, int height, int step, int& rows,
                                        int& cols)
{
    rows = height / step;
    cols = width / step;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    std::vector<float> down(count);
    std::vector<float> across(count);
    const float scale = 1.0f / static_cast<float>(step);
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < cols; ++k) {
            int sumDown = 0;
            int sumAcross = 0;
            for (int d = 0; d < step; ++d) {
                sumDown += grey.At(k * step, r * step + d);
                sumAcross += grey.At(k * step + d, r * step);
            }
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(k);
            down[at] = static_cast<float>(sumDown) * scale;
            across[at] = static_cast<float>(sumAcross) * scale;
        }
    }
    std::vector<SkewSample> samples;
    const auto index = [cols](int r, int k) { return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(k); };
    for (int r = 1; r + 1 < rows; ++r) {
        for (int k = 1; k + 1 < cols; ++k) {
            const float level = std::fabs(down[index(r + 1, k)] - down[index(r - 1, k)]);
            const float upright = std::fabs(across[index(r, k + 1)] - across[index(r, k - 1)]);
            if (level > kMinEdgeContrast || upright > kMinEdgeContrast)
                samples.push_back({ static_cast<float>(r), static_cast<float>(k), level, upright });
        }
    }
    return samples;
}

} // namespace

// The whole-degree vote runs on a map of about 100 samples on the larger side, cheap whatever
// the camera's resolution. Its refinement there is good to a few tenths of a degree; the final
// tenth comes from the grey edges of a map twice as fine. The vote can also be fooled: on a page filling
// the picture, a dense field of text edges lines up along a slant of the sample grid. So the
// voted angle must beat the level page, and the projection's own best guess, on the fine map
// before it is believed.
float EstimatePageSkew(const GreyPlane& grey)
{
    if (grey.IsEmpty())
        return 0.0f;
    const SkewSampleGrid grid = SkewSampleGridFor(grey.width, grey.height);
    const std::size_t count = static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.cols);
    std::vector<std::uint8_t> map(count);
    std::vector<std::uint8_t> edges(count, 0);
    std::uint32_t histogram[256] = {};

    SampleMap(grey, grid.step, grid.rows, grid.cols, map, histogram);
    const int threshold = OtsuThreshold(histogram, 256);
    for (std::uint8_t& v : map)
        v = v > threshold ? 255 : 0;
    RemoveSmallComponents(map.data(), grid.rows, grid.cols, 0);
    RemoveSmallComponents(map.data(), grid.rows, grid.cols, 255);
    MarkLightEdges(map, grid.rows, grid.cols, edges);
    const float voted = EstimateSkewAngle(edges.data(), grid.rows, grid.cols);

    int fineRows = 0;
    int fineCols = 0;
    std::vector<SkewSample> fineSamples
        = GradientSamples(grey, grey.width, grey.height, std::max(1, grid.step / kFineFactor), fineRows, fineCols);
    CSkewProjection fine(std::move(fineSamples), fineRows, fineCols);

    // Three candidates, compared as turns within +-45 degrees of level: the vote, the
    // projection's second opinion and the level page. Candidates close together share one
    // search; the sharpest result on the fine map wins, the level page on a tie.
    struct Window {
        float centre;
        float reach;
    };
    std::vector<Window> windows { { 0.0f, kFineWindow } };
    const float proposed = fine.Propose(kProposeRange, kProposeStep);
    for (const float turn : { FoldSkew(voted), proposed }) {
        bool covered = false;
        for (Window& w : windows) {
            const float lo = std::min(w.centre - w.reach, turn - kFineWindow);
            const float hi = std::max(w.centre + w.reach, turn + kFineWindow);
            if (hi - lo <= 2.0f * (w.reach + kFineWindow)) {
                w.centre = (lo + hi) / 2.0f;
                w.reach = (hi - lo) / 2.0f;
                covered = true;
                break;
            }
        }
        if (!covered)
            windows.push_back({ turn, kFineWindow });
    }
    SkewRefinement best { 0.0f, -1.0 };
    for (const Window& w : windows) {
        const SkewRefinement found = fine.Refine(w.centre, w.reach);
        if (found.sharpness > best.sharpness)
            best = found;
    }
    return best.angle;
}

} // namespace PageGeom
