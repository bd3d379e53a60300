/*
 * Works out zoom steps and scroll positions from the arguments alone; scroll results are not
 * clamped to a range.
 */
#include "capture/LiveZoom.h"

namespace LiveZoom {

float ZoomedIn(float zoom) { return zoom < kMax ? zoom + kStep : kMax; }

float ZoomedOut(float zoom) { return zoom <= kMin ? kMin : zoom - kStep; }

// Scroll 100, point 50, ratio 2: 150 * 2 - 50 = 250.
QPoint ScrollAfterZoom(QPoint scroll, QPoint about, float ratio) {
    return {int(float(scroll.x() + about.x()) * ratio - float(about.x())),
            int(float(scroll.y() + about.y()) * ratio - float(about.y()))};
}

int DragScroll(int pressScroll, int pressPoint, int current, bool rangeWider) {
    return rangeWider ? pressScroll + pressPoint - current : 0;
}

} // namespace LiveZoom
