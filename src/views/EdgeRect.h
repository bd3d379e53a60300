#pragma once

#include <QPoint>

#include <algorithm>

// A rectangle by its four edges, right and bottom one past the last pixel. Unlike QRect it
// may be inside out (right < left) while it is being dragged, and it is normalised by hand.
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // No area: nothing to draw, crop or recognise.
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
    bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool Contains(QPoint p) const {
        return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom;
    }
    EdgeRect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
    }
    EdgeRect Inflated(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    bool operator==(const EdgeRect&) const = default;
};
