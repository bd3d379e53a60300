#pragma once

#include <QPoint>

#include <vector>

// Records the lasso polygon into the document's point store (picture pixels). Freehand
// points are appended up to two below the capacity, after which the last point is
// overwritten, so that closing always has room; Shift makes a rectangle of five points
// from the first one.
class CLassoRecorder {
public:
    CLassoRecorder(std::vector<QPoint>& points, int& count) : points(points), count(count) {}

    // The last index freehand recording writes to.
    int RecordingLimit() const { return static_cast<int>(points.size()) - 2; }

    void Clear() { count = 0; }
    void AddFreehand(QPoint point);
    // The first call fixes the corner; later ones make the closed rectangle to `point`.
    void SetRectangleCorner(QPoint point);
    // Joins the last point to the first; false (nothing changes) below three points.
    bool Close();

private:
    std::vector<QPoint>& points;
    int& count;
};
