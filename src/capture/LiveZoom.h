#pragma once

#include <QPoint>
#include <QSize>

// The live view's display scale and scrolling: pure rules, so they can be checked without a
// camera or a window.
namespace LiveZoom {

constexpr float kStep = 0.1f;
constexpr float kMax = 10.0f;
constexpr float kMin = 1.0f;

// One step in: 0.1 more while below 10, else exactly 10. A fitted picture (1 and below) starts
// from 1, so the first step already enlarges it.
float ZoomedIn(float zoom);
// One step out: 0.1 less while above 1, else exactly 1 (1 and below mean "fit to the pane").
float ZoomedOut(float zoom);

// The size the whole frame is drawn at: fitted into the pane with the frame's own aspect
// ratio, then enlarged by `zoom` when that is above 1. Empty without a frame or a pane.
QSize DrawnSize(QSize frame, QSize client, float zoom);
// Where the drawn picture's corner lies in the pane: centred on an axis where it is smaller
// than the pane, at the edge where it is not (it then scrolls).
QPoint DrawnOrigin(QSize drawn, QSize client);

// What the fit and actual-size commands show. `actualSize`: the last of the two chosen was
// actual size and no zoom step came since.
struct FitCommandStates {
    bool fitEnabled = false;
    bool fitChecked = false;
    bool actualEnabled = false;
    bool actualChecked = false;
};
FitCommandStates CommandStates(bool actualSize, float zoom);

// The scroll position that keeps client point `about` over the same picture point when the
// scale changes by `ratio` (new / old).
QPoint ScrollAfterZoom(QPoint scroll, QPoint about, float ratio);

// Drag scrolling on one axis: the position at the press moved by how far the pointer went,
// or 0 when the drawn picture is not wider than the client area.
int DragScroll(int pressScroll, int pressPoint, int current, bool rangeWider);

} // namespace LiveZoom
