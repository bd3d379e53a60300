/*
 * Answers which part of a selection lies under a point and how a drag changes it. HitTest gives a
 * hit code, and Dragged uses that code to pick the edges that move. The stored rectangle may be
 * inside out, so HitTest and HandleRect normalize it first.
 */
#include "views/RectTracker.h"

int CRectTracker::HitTest(QPoint point) const {
    if (!HasSelection())
        return kNothing;
    // The loop relies on the handle codes running from 0 to 7 without gaps. Corners have the lower
    // codes, so they win where a small selection makes them overlap the middle handles.
    for (int hit = kTopLeft; hit <= kLeft; ++hit) {
        if (HandleRect(hit).Contains(point))
            return hit;
    }
    return rect.Normalized().Contains(point) ? kInside : kNothing;
}

EdgeRect CRectTracker::HandleRect(int hit) const {
    const EdgeRect r = rect.Normalized();
    const int size = kHandleSize;
    // Middle handles are centred on their edge; corner handles sit diagonally outside.
    const int midX = r.left + (r.Width() - size) / 2;
    const int midY = r.top + (r.Height() - size) / 2;
    switch (hit) {
    case kTopLeft:
        return {r.left - size, r.top - size, r.left, r.top};
    case kTopRight:
        return {r.right, r.top - size, r.right + size, r.top};
    case kBottomRight:
        return {r.right, r.bottom, r.right + size, r.bottom + size};
    case kBottomLeft:
        return {r.left - size, r.bottom, r.left, r.bottom + size};
    case kTop:
        return {midX, r.top - size, midX + size, r.top};
    case kRight:
        return {r.right, midY, r.right + size, midY + size};
    case kBottom:
        return {midX, r.bottom, midX + size, r.bottom + size};
    case kLeft:
        return {r.left - size, midY, r.left, midY + size};
    default:
        return {};
    }
}

// The offset is the whole drag from `from` to `to`, so `start` must be the rectangle as it was at
// the press. It should be normalized, because the handles are placed around the normalized
// rectangle while the edges here move as stored.
EdgeRect CRectTracker::Dragged(const EdgeRect& start, int hit, QPoint from, QPoint to) {
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    EdgeRect r = start;
    // kInside is in all four tests, so the rectangle moves without changing size; kNothing is in
    // none.
    const bool moveLeft = hit == kTopLeft || hit == kBottomLeft || hit == kLeft || hit == kInside;
    const bool moveRight =
        hit == kTopRight || hit == kBottomRight || hit == kRight || hit == kInside;
    const bool moveTop = hit == kTopLeft || hit == kTopRight || hit == kTop || hit == kInside;
    const bool moveBottom =
        hit == kBottomLeft || hit == kBottomRight || hit == kBottom || hit == kInside;
    if (moveLeft)
        r.left += dx;
    if (moveRight)
        r.right += dx;
    if (moveTop)
        r.top += dy;
    if (moveBottom)
        r.bottom += dy;
    return r;
}

EdgeRect CRectTracker::RubberBand(QPoint from, QPoint to) {
    return EdgeRect{from.x(), from.y(), to.x(), to.y()}.Normalized();
}
