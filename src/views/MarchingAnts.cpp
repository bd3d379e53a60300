/*
 * Walks the outline pixel by pixel and sorts the pixels into white and black with one counter that
 * carries over between segments.
 */
#include "views/MarchingAnts.h"

#include <cstdlib>

namespace {
constexpr int kDashLength = 4;
constexpr int kPatternLength = 8;

// Bresenham from `from` towards `to`, end excluded.
template <typename Visit> void StepLine(QPoint from, QPoint to, Visit visit) {
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    const int dy = -std::abs(to.y() - y);
    const int stepX = x < to.x() ? 1 : -1;
    const int stepY = y < to.y() ? 1 : -1;
    int error = dx + dy;
    while (x != to.x() || y != to.y()) {
        visit(x, y);
        // Both tests use this one value, so a step can be diagonal: (0,0) to (4,2) visits (0,0),
        // (1,1), (2,1), (3,2).
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}
} // namespace

MarchingAnts MarchingAntsPixels(const std::vector<QPoint>& points, int phase) {
    MarchingAnts ants;
    if (points.size() < 3)
        return ants;
    int counter = phase;
    for (std::size_t i = 1; i < points.size(); ++i) {
        StepLine(points[i - 1], points[i], [&](int x, int y) {
            // Phase 3 gives one white pixel, then four black. A phase of 8 would step past the
            // reset below.
            ++counter;
            (counter <= kDashLength ? ants.white : ants.black).append(QPoint(x, y));
            if (counter == kPatternLength)
                counter = 0;
        });
    }
    return ants;
}
