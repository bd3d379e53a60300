/*
 * Writes lasso points into a vector and count owned by the caller, without ever resizing the
 * vector.
 */
#include "views/LassoRecorder.h"

void CLassoRecorder::AddFreehand(QPoint point) {
    const int limit = RecordingLimit();
    if (limit < 0)
        return;
    // With 10 slots the limit is 8: a closed outline of 9 points drops back to 8 here, and count
    // stays there.
    if (count > limit)
        count = limit;
    points[static_cast<std::size_t>(count)] = point;
    if (count < limit)
        ++count;
}

void CLassoRecorder::SetRectangleCorner(QPoint point) {
    if (points.size() < 5)
        return;
    if (count == 0) {
        points[0] = point;
        count = 1;
        return;
    }
    const QPoint first = points[0];
    points[1] = QPoint(point.x(), first.y());
    points[2] = point;
    points[3] = QPoint(first.x(), point.y());
    points[4] = first;
    count = 5;
}

bool CLassoRecorder::Close() {
    // Needs a free slot at index count for the repeated first point.
    if (count <= 2 || static_cast<std::size_t>(count) >= points.size())
        return false;
    points[static_cast<std::size_t>(count)] = points[0];
    ++count;
    return true;
}
