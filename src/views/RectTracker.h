#pragma once

#include "views/EdgeRect.h"

#include <QPoint>

#include <array>

// The rectangular selection of the picture view in window pixels: a dotted outline with
// eight sizing handles drawn outside it. The tracker only knows geometry; the view drives
// it with the pointer and draws what it says.
class CRectTracker {
public:
    enum Hit : int {
        kNothing = -1,
        kTopLeft = 0,
        kTopRight = 1,
        kBottomRight = 2,
        kBottomLeft = 3,
        kTop = 4,
        kRight = 5,
        kBottom = 6,
        kLeft = 7,
        kInside = 8,
    };
    static constexpr int kHandleSize = 7;

    const EdgeRect& Rect() const { return rect; }
    void SetRect(const EdgeRect& r) { rect = r; }
    void Clear() { rect = {}; }
    // At least one pixel wide and high: drawn, hit and cropped.
    bool HasSelection() const { return !rect.Normalized().IsEmpty(); }

    // Hit code of a window point: a handle first (they lie outside the rectangle), then
    // the inside; kNothing without a selection.
    int HitTest(QPoint point) const;
    // The handle's square, outside the rectangle at its corner or edge middle.
    EdgeRect HandleRect(int hit) const;

    // Dragging handle `hit` (or the whole rectangle for kInside) of `start` from `from` to
    // `to`; the result may be inside out until Normalized.
    static EdgeRect Dragged(const EdgeRect& start, int hit, QPoint from, QPoint to);
    // The rubber band from the press point to the pointer, in any direction.
    static EdgeRect RubberBand(QPoint from, QPoint to);

private:
    EdgeRect rect;
};
