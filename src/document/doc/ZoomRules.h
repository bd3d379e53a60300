#pragma once

// The display zoom of the picture: 1.0 shows one picture pixel per screen pixel. The steps
// stop once the zoom reaches kZoomMax or kZoomMin; a step may pass the limit once.
constexpr float kZoomMax = 16.0f;
constexpr float kZoomMin = 0.0625f;

// The largest zoom reached by 0.05 steps from 1.0 at which a width x height picture fits in
// clientWidth x clientHeight (scaled sizes truncated to whole pixels), kept to the limits.
float ComputeFitZoom(int width, int height, int clientWidth, int clientHeight);

bool CanZoomIn(float zoom);
bool CanZoomOut(float zoom);
float ZoomInStep(float zoom);  // x 1.25 below the upper limit
float ZoomOutStep(float zoom); // x 0.8 above the lower limit

// A side scaled by the zoom, truncated toward zero.
int ScaledSide(int side, float zoom);
