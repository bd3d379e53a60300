/*
 * Works out crop rectangles in picture pixels and applies them to a picture buffer. The page crop
 * scales the paper size by the camera's field of view and places it with a shift measured for the
 * model; the preset crop converts a region drawn on the view back through scroll and zoom. In
 * both, a rectangle function decides whether a crop is possible, and a wrapper passes its result
 * to the picture's Crop.
 */
#include "capture/StillCrop.h"

#include "document/picture/PictureBuffer.h"

#include <algorithm>

namespace {

// The still's left and top edges from the page's extent; false when the model and frame
// size have no measured shift. `width - sw` is truncated before the shift, as measured.
bool CropOrigin(int model, int width, int height, float sw, float sh, int& left, int& top) {
    // For a width of 2048 and sw of 1500.5 the spare 547.5 becomes 547, and model 1 then puts the
    // left edge at (547 + 10) >> 1 = 278.
    const int spareX = int(float(width) - sw);
    const int spareY = int(float(height) - sh);
    switch (model) {
    case 1:
        left = (spareX + 10) >> 1;
        top = (spareY - 30) >> 1;
        return true;
    case 2:
        left = (spareX + 80) >> 1;
        top = (spareY - 60) >> 1;
        return true;
    case 3:
        left = (spareX + 60) >> 1;
        top = (spareY + 20) >> 1;
        return true;
    case 4:
        // This model's shift depends on the frame size as well, so a size not listed here gives no
        // crop.
        if (width == 2048 && height == 1536) {
            left = spareX >> 1;
            top = spareY >> 1;
            return true;
        }
        if ((width == 2592 && height == 1944) || (width == 1280 && height == 1024)) {
            left = (spareX - 40) >> 1;
            top = (spareY + 70) >> 1;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

bool PageCropRect(int model, int width, int height, PageSize page, PageRect& rect) {
    FieldOfViewScale scale;
    if (!page.HasDimensions() || !FieldOfView(model, width, height, scale))
        return false;
    // A page larger than the frame is clamped to it, which makes the strict comparison below fail,
    // so a page that fills either direction is left uncropped.
    const float sw = std::min(float(page.horizontal) * scale.sx, float(width));
    const float sh = std::min(float(page.vertical) * scale.sy, float(height));
    int left = 0;
    int top = 0;
    if (!CropOrigin(model, width, height, sw, sh, left, top))
        return false;
    if (!(sw < float(width) && sh < float(height)))
        return false;
    // The right and bottom edges are exclusive. A left edge of 278 with sw of 1500.5 gives a right
    // edge of 1778.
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
