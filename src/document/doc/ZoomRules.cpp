/*
 * Computes the zoom that fits a picture into a client area, and the single zoom steps. The fit
 * grows from 1.0 until a side reaches the area, then shrinks until both scaled sides fit.
 */
#include "document/doc/ZoomRules.h"

namespace {

constexpr float kFitStep = 0.05f;

} // namespace

int ScaledSide(int side, float zoom) { return static_cast<int>(static_cast<float>(side) * zoom); }

float ComputeFitZoom(int width, int height, int clientWidth, int clientHeight) {
    // Single precision throughout, so the 0.05 steps land where they always have.
    float zoom = 1.0f;
    int scaledWidth = width;
    int scaledHeight = height;
    auto rescale = [&] {
        scaledWidth = ScaledSide(width, zoom);
        scaledHeight = ScaledSide(height, zoom);
    };

    // A picture at least as wide as the area skips the growth and can only shrink.
    if (width < clientWidth) {
        while (static_cast<float>(height) * zoom < static_cast<float>(clientHeight)) {
            if (zoom >= kZoomMax) {
                zoom = kZoomMax;
                rescale();
                break;
            }
            zoom += kFitStep;
            rescale();
            if (scaledWidth >= clientWidth)
                break;
        }
    }

    // Also takes back an overshoot: 100 x 100 in 107 x 107 grows to about 1.10, then returns to
    // about 1.05.
    for (;;) {
        if (scaledWidth <= clientWidth && scaledHeight <= clientHeight)
            return zoom;
        // The lower limit is returned even if the picture still does not fit.
        if (zoom <= kZoomMin)
            return kZoomMin;
        zoom -= kFitStep;
        rescale();
    }
}

bool CanZoomIn(float zoom) { return zoom < kZoomMax; }
bool CanZoomOut(float zoom) { return zoom > kZoomMin; }
float ZoomInStep(float zoom) { return CanZoomIn(zoom) ? zoom * 1.25f : zoom; }
float ZoomOutStep(float zoom) { return CanZoomOut(zoom) ? zoom * 0.8f : zoom; }
