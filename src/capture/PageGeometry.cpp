/*
 * Works out where a page of a given size lies in a camera frame. PageFrame multiplies the page
 * size by the scale from FieldOfView, rejects a result that does not fit the frame, then asks
 * MarkerOrigin for the position. Both lookups have to succeed, otherwise the rectangle is empty.
 * Nothing is stored between calls.
 */
#include "capture/PageGeometry.h"

namespace {

struct FixedScale {
    int model;
    int width;
    int height;
    float sx;
    float sy;
};

// Models 3 and 4 were measured at a few frame sizes only.
constexpr FixedScale kFixedScales[] = {
    {3, 1600, 1200, 5.1779933f, 5.2173915f}, {3, 2048, 1536, 5.988304f, 6.2693877f},
    {4, 2048, 1536, 5.988304f, 6.2693877f},  {4, 2592, 1944, 8.307693f, 8.1f},
    {4, 1280, 1024, 6.3366337f, 6.918919f},  {4, 1600, 1200, 5.1779933f, 5.2173915f},
};

// The marker's left and top edges from the page's extent in whole pixels; false when the
// model and frame size have no measured shift.
bool MarkerOrigin(int model, int width, int height, int mw, int mh, int& left, int& top) {
    switch (model) {
    case 1:
        left = (width - mw + 10) >> 1;
        top = (height - mh - 30) >> 1;
        return true;
    case 2:
        left = (width - mw + 80) >> 1;
        top = (height - mh - 60) >> 1;
        return true;
    case 3:
        left = (width - mw + 60) >> 1;
        top = (height - mh + 20) >> 1;
        return true;
    // The constants are the frame size with the shift already added: 2138 is 2048 + 90 and 1526 is
    // 1536 - 10.
    case 4:
        if (width == 2048 && height == 1536) {
            left = (2138 - mw) >> 1;
            top = (1526 - mh) >> 1;
            return true;
        }
        if (width == 2592 && height == 1944) {
            left = (2552 - mw) >> 1;
            top = (2014 - mh) >> 1;
            return true;
        }
        if (width == 1280 && height == 1024) {
            left = (1240 - mw) >> 1;
            top = (1094 - mh) >> 1;
            return true;
        }
        // Reached at 1600 x 1200, which has a scale in kFixedScales but no shift, so PageFrame
        // returns an empty rectangle there.
        return false;
    default:
        return false;
    }
}

} // namespace

bool FieldOfView(int model, int width, int height, FieldOfViewScale& scale) {
    if (model == 1) {
        scale = {float(width) * 0.0032051282f, float(height) * 0.004166667f};
        return true;
    }
    if (model == 2) {
        scale = {float(width) * 0.0045045046f, float(height) * 0.005952381f};
        return true;
    }
    // The size must match exactly; nothing is interpolated, and a miss leaves scale untouched.
    for (const FixedScale& entry : kFixedScales) {
        if (entry.model == model && entry.width == width && entry.height == height) {
            scale = {entry.sx, entry.sy};
            return true;
        }
    }
    return false;
}

PageRect PageFrame(int model, int width, int height, PageSize page) {
    int mw = 0;
    int mh = 0;
    FieldOfViewScale scale;
    if (page.horizontal != 0 && page.vertical != 0 && FieldOfView(model, width, height, scale)) {
        mw = int(float(page.horizontal) * scale.sx);
        mh = int(float(page.vertical) * scale.sy);
    }
    // A negative size from a hand-edited file gives no marker rather than an inverted one.
    if (mw <= 0 || mh <= 0 || mw > width || mh > height)
        return {};
    int left = 0;
    int top = 0;
    // Model 1 at frame width 1600 with a page 297 wide: 297 * 5.128 truncates to 1523, left is
    // (1600 - 1523 + 10) >> 1 = 43 and right becomes 1566.
    if (!MarkerOrigin(model, width, height, mw, mh, left, top))
        return {};
    return {left, top, left + mw, top + mh};
}
