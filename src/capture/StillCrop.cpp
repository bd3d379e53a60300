#include "capture/StillCrop.h"

#include "document/picture/PictureBuffer.h"

#include <algorithm>

bool PageCropRect(int model, int width, int height, PageSize page, PageRect& rect) {
    FieldOfViewScale scale;
    if (!page.HasDimensions() || !FieldOfView(model, width, height, scale))
        return false;
    const float sw = std::min(float(page.horizontal) * scale.sx, float(width));
    const float sh = std::min(float(page.vertical) * scale.sy, float(height));
    PageShift shift;
    if (!PageShiftFor(model, width, height, PageShiftUse::StillCrop, shift))
        return false;
    // The spare extent is truncated to whole pixels before the shift, as measured.
    const int left = (int(float(width) - sw) + shift.dx) >> 1;
    const int top = (int(float(height) - sh) + shift.dy) >> 1;
    if (!(sw < float(width) && sh < float(height)))
        return false;
    rect = {left, top, int(float(left) + sw), int(float(top) + sh)};
    return true;
}

bool CropToPage(CPictureBuffer& picture, int model, PageSize page) {
    PageRect rect;
    // The validity test comes first so that the size is read only from a valid picture.
    if (!picture.IsValid() || !PageCropRect(model, picture.Width(), picture.Height(), page, rect))
        return false;
    return picture.Crop(rect.left, rect.top, rect.right, rect.bottom);
}

bool PresetCropRect(const QRect& region, QPoint origin, float zoom, PageRect& rect) {
    // QRect's right() is one short of the stored edge; the region keeps its edges as drawn.
    const int l = region.left();
    const int t = region.top();
    const int r = region.left() + region.width();
    const int b = region.top() + region.height();
    // Written as a negated comparison so that a NaN zoom is refused along with zero and negative
    // ones.
    if ((l == 0 && t == 0 && r == 0 && b == 0) || !(zoom > 0.0f))
        return false;
    // Adding the scroll origin gives a position on the zoomed picture, and dividing by the zoom
    // gives picture pixels: origin 100, left 50 and zoom 0.5 yield 300. Fractions are cut off.
    rect = {int(float(origin.x() + l) / zoom), int(float(origin.y() + t) / zoom),
            int(float(origin.x() + r) / zoom), int(float(origin.y() + b) / zoom)};
    return true;
}

bool CropToPreset(CPictureBuffer& picture, const QRect& region, QPoint origin, float zoom) {
    PageRect rect;
    if (!picture.IsValid() || !PresetCropRect(region, origin, zoom, rect))
        return false;
    return picture.Crop(rect.left, rect.top, rect.right, rect.bottom);
}
