#pragma once

#include <QPoint>

// The live view's display scale and scrolling: pure rules, so they can be checked without a
// camera or a window.
namespace LiveZoom {

constexpr float kStep = 0.1f;
constexpr float kMax = 10.0f;
constexpr float kMin = 1.0f;

// One step in: 0.1 more while below 10, else exactly 10.
float ZoomedIn(float zoom);
// One step out: 0.1 less while above 1, else exactly 1 (1 and below mean "fit to the pane").
float ZoomedOut(float zoom);

// The scroll position that keeps client point `about` over the same picture point when the
// scale changes by `ratio` (new / old).
QPoint ScrollAfterZoom(QPoint scroll, QPoint about, float ratio);

// Drag scrolling on one axis: the position at the press moved by how far the pointer went,
// or 0 when the drawn picture is not wider than the client area.
int DragScroll(int pressScroll, int pressPoint, int current, bool rangeWider);

} // namespace LiveZoom
