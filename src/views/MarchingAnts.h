#pragma once

#include <QPoint>
#include <QPolygon>

#include <vector>

// The lasso outline as a 4-white, 4-black dash pattern whose phase runs on from segment to
// segment; advancing `phase` (0..7) makes it march. `points` are window pixels; nothing is
// drawn below three points. Each segment's pixels are visited from its start up to, but
// not including, its end, as the system's line stepper does.
struct MarchingAnts {
    QPolygon white;
    QPolygon black;
};
MarchingAnts MarchingAntsPixels(const std::vector<QPoint>& points, int phase);
