/*
 * Turns one wheel notch into a zoom step and, where the pointer's picture point can be held still,
 * a new scroll offset.
 */
#include "views/WheelZoom.h"

#include "document/doc/ZoomRules.h"

namespace {
constexpr double kZoomInFactor = 1.25;
// The inverse of 1.25, so one notch in and one out cancel.
constexpr double kZoomOutFactor = 0.8;

QPoint KeptUnderPointer(QPoint pointer, QPoint scroll, double factor) {
    // Pointer 100 and scroll 50 at factor 1.25 give 187.5 - 100, cut to 87.
    return {static_cast<int>((pointer.x() + scroll.x()) * factor - pointer.x()),
            static_cast<int>((pointer.y() + scroll.y()) * factor - pointer.y())};
}
} // namespace

WheelZoomStep PlanWheelZoom(bool towardUser, float zoom, QSize scaled, QSize client, QPoint pointer,
                            QPoint scroll) {
    const bool larger = scaled.width() > client.width() || scaled.height() > client.height();
    const bool onPicture = pointer.x() >= 0 && pointer.y() >= 0 && pointer.x() < scaled.width() &&
                           pointer.y() < scaled.height();
    WheelZoomStep step;
    if (towardUser) {
        step.zoom = WheelZoomStep::kIn;
        if (larger && zoom < kZoomMax && onPicture)
            step.scrollTo = KeptUnderPointer(pointer, scroll, kZoomInFactor);
        return step;
    }
    // A picture larger than the window zooms out only with the pointer on it; otherwise the step
    // stays kNone.
    if (!larger) {
        step.zoom = WheelZoomStep::kOut;
    } else if (onPicture) {
        step.zoom = WheelZoomStep::kOut;
        step.scrollTo = KeptUnderPointer(pointer, scroll, kZoomOutFactor);
    }
    return step;
}
