#pragma once

#include "config/CaptureSettings.h"

// The camera's field of view and where a page of a given paper size lies in its frames.
// Plain functions of the camera model number, the frame size and the page size, so the
// streaming thread never needs the configuration store.

struct FieldOfViewScale {
    float sx = 0.0f; // horizontal pixels per millimetre
    float sy = 0.0f; // vertical pixels per millimetre
};

// A rectangle in frame pixels: columns from the left, rows from the first row of the frame
// buffer (the bottom of the picture as seen). Right and bottom lie one past the last pixel.
struct PageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool IsEmpty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const PageRect&, const PageRect&) = default;
};

// Pixels added to the spare width and height around the page before they are halved into
// its left and top edges.
struct PageShift {
    int dx = 0;
    int dy = 0;
};

enum class PageShiftUse { LiveMarker, StillCrop };

// The measured shift of camera model `model` at frame size width x height for the live marker
// or for cutting a still; false when that model and size have none.
bool PageShiftFor(int model, int width, int height, PageShiftUse use, PageShift& shift);

// Pixels per millimetre of camera model `model` at frame size width x height; false when the
// model has no entry for that size.
bool FieldOfView(int model, int width, int height, FieldOfViewScale& scale);

// The red marker's rectangle for a frame of width x height: empty when the page has no
// dimensions, the model and size have no field of view or no shift, or the page does not fit.
PageRect PageFrame(int model, int width, int height, PageSize page);
