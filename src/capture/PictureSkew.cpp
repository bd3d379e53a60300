#include "capture/PageStraightening.h"

#include "capture/PictureGreyReader.h"
#include "document/picture/PictureBuffer.h"

#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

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

} // namespace

// The estimate runs on a map of about 100 samples on the larger side: enough for one-degree
// steps, and cheap whatever the camera's resolution.
float EstimatePictureSkew(const CPictureBuffer& picture)
{
    if (!picture.IsValid())
        return 0.0f;
    const SkewSampleGrid grid = SkewSampleGridFor(picture.Width(), picture.Height());
    const std::size_t count = static_cast<std::size_t>(grid.rows) * static_cast<std::size_t>(grid.cols);
    std::vector<std::uint8_t> map(count);
    std::vector<std::uint8_t> edges(count, 0);
    std::uint32_t histogram[256] = {};

    const CPictureGreyReader grey(picture);
    for (int r = 0; r < grid.rows; ++r) {
        for (int k = 0; k < grid.cols; ++k) {
            const std::uint8_t v = grey.At(k * grid.step, r * grid.step);
            map[static_cast<std::size_t>(r) * static_cast<std::size_t>(grid.cols) + static_cast<std::size_t>(k)] = v;
            ++histogram[v];
        }
    }

    const int threshold = OtsuThreshold(histogram, 256);
    for (std::uint8_t& v : map)
        v = v > threshold ? 255 : 0;
    RemoveSmallComponents(map.data(), grid.rows, grid.cols, 0);
    RemoveSmallComponents(map.data(), grid.rows, grid.cols, 255);
    MarkLightEdges(map, grid.rows, grid.cols, edges);
    return EstimateSkewAngle(edges.data(), grid.rows, grid.cols);
}
