/*
 * Collects the edge samples of a map as equally weighted points and has a projection search refine
 * a given angle on them; raw angles are also wrapped into their half-open range here.
 */
#include "pagegeometry/SkewEstimate.h"

#include "pagegeometry/SkewProjection.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace PageGeom {

float NormaliseRawSkew(float raw)
{
    // Half a turn gives the same line, so 135 becomes -45 and 90 becomes -90.
    while (raw >= 90.0f)
        raw -= 180.0f;
    while (raw < -90.0f)
        raw += 180.0f;
    return raw;
}

// Every edge sample counts the same for lines of either direction.
SkewRefinement RefineSkewAngle(const std::uint8_t* edges, int rows, int cols, float rawAngle, float window)
{
    if (edges == nullptr || rows <= 0 || cols <= 0)
        return { rawAngle, 0.0 };
    std::vector<SkewSample> samples;
    for (int i = 0; i < rows; ++i) {
        const std::uint8_t* row = edges + static_cast<std::size_t>(i) * static_cast<std::size_t>(cols);
        for (int j = 0; j < cols; ++j)
            if (row[j] == 255)
                samples.push_back({ static_cast<float>(i), static_cast<float>(j), 1.0f, 1.0f });
    }
    // The profiles are sized from rows and cols, so these must span every sample's position.
    CSkewProjection projection(std::move(samples), rows, cols);
    return projection.Refine(rawAngle, window);
}

} // namespace PageGeom
