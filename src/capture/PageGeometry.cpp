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

// Where each camera model puts the page in its frames, as measured: the spare width and
// height around the page, shifted by these pixels, are halved into the left and top edges.
// A frame size of 0 x 0 stands for every size of that model. The live marker and the cut of
// a still were measured apart and differ for model 4 at 2048 x 1536.
struct ModelShift {
    int model;
    int width;
    int height;
    PageShift marker;
    PageShift still;
};

constexpr ModelShift kModelShifts[] = {
    {1, 0, 0, {10, -30}, {10, -30}},
    {2, 0, 0, {80, -60}, {80, -60}},
    {3, 0, 0, {60, 20}, {60, 20}},
    {4, 2048, 1536, {90, -10}, {0, 0}},
    {4, 2592, 1944, {-40, 70}, {-40, 70}},
    {4, 1280, 1024, {-40, 70}, {-40, 70}},
};

} // namespace

bool PageShiftFor(int model, int width, int height, PageShiftUse use, PageShift& shift) {
    for (const ModelShift& entry : kModelShifts) {
        if (entry.model == model && ((entry.width == 0 && entry.height == 0) ||
                                     (entry.width == width && entry.height == height))) {
            shift = use == PageShiftUse::LiveMarker ? entry.marker : entry.still;
            return true;
        }
    }
    return false;
}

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
    PageShift shift;
    if (!PageShiftFor(model, width, height, PageShiftUse::LiveMarker, shift))
        return {};
    const int left = (width - mw + shift.dx) >> 1;
    const int top = (height - mh + shift.dy) >> 1;
    return {left, top, left + mw, top + mh};
}
