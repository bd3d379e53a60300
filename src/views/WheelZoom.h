#pragma once

#include <QPoint>
#include <QSize>

#include <optional>

// What one wheel notch does to the picture view: a zoom step, and where to scroll after it
// so that the picture point under the pointer stays there. Turning the wheel toward the user
// zooms in.
struct WheelZoomStep {
    enum Zoom { kNone, kIn, kOut };
    Zoom zoom = kNone;
    std::optional<QPoint> scrollTo; // before the scroll range limits it
};

// `towardUser`: the wheel's delta is negative. `scaled` is the picture's size at the zoom
// before the step, `pointer` in window pixels, `scroll` the scroll offset.
WheelZoomStep PlanWheelZoom(bool towardUser, float zoom, QSize scaled, QSize client, QPoint pointer,
                            QPoint scroll);
