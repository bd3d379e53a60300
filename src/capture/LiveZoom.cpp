#include "capture/LiveZoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace LiveZoom {

namespace {
// Whole tenths, so that ten steps in and ten out come back to the same scale instead of
// drifting by the rounding of each step.
float Tenths(float zoom) {
    return std::round(zoom * 10.0f) / 10.0f;
}
} // namespace

float ZoomedIn(float zoom) {
    return zoom < kMax ? std::min(kMax, Tenths(std::max(zoom, kMin) + kStep)) : kMax;
}

float ZoomedOut(float zoom) {
    return zoom <= kMin ? kMin : std::max(kMin, Tenths(zoom - kStep));
}

QSize DrawnSize(QSize frame, QSize client, float zoom) {
    if (frame.width() <= 0 || frame.height() <= 0 || client.width() <= 0 || client.height() <= 0)
        return QSize(0, 0);
    // The side that limits the fit takes the pane's size; the other follows the frame's ratio.
    QSize fitted;
    if (std::int64_t(client.width()) * frame.height() <=
        std::int64_t(client.height()) * frame.width())
        fitted =
            QSize(client.width(),
                  std::max(1, int(std::int64_t(client.width()) * frame.height() / frame.width())));
    else
        fitted =
            QSize(std::max(1, int(std::int64_t(client.height()) * frame.width() / frame.height())),
                  client.height());
    if (zoom <= kMin)
        return fitted;
    return QSize(int(float(fitted.width()) * zoom), int(float(fitted.height()) * zoom));
}

QPoint DrawnOrigin(QSize drawn, QSize client) {
    return {std::max(0, (client.width() - drawn.width()) / 2),
            std::max(0, (client.height() - drawn.height()) / 2)};
}

FitCommandStates CommandStates(bool actualSize, float zoom) {
    const bool fitted = !actualSize && zoom <= kMin;
    FitCommandStates states;
    states.fitEnabled = !fitted;
    states.fitChecked = fitted;
    states.actualEnabled = !actualSize;
    states.actualChecked = actualSize;
    return states;
}

// Scroll 100, point 50, ratio 2: 150 * 2 - 50 = 250.
QPoint ScrollAfterZoom(QPoint scroll, QPoint about, float ratio) {
    return {int(float(scroll.x() + about.x()) * ratio - float(about.x())),
            int(float(scroll.y() + about.y()) * ratio - float(about.y()))};
}

int DragScroll(int pressScroll, int pressPoint, int current, bool rangeWider) {
    return rangeWider ? pressScroll + pressPoint - current : 0;
}

} // namespace LiveZoom
