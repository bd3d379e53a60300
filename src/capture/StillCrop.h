#pragma once

#include "capture/PageGeometry.h"

#include <QPoint>
#include <QRect>

class CPictureBuffer;

// Where a photograph is cut: to the page of the chosen paper size, or to the preset capture
// region the user drew on the picture view. Rectangles here count rows from the top of the
// picture, as the picture's own Crop does.

// The page's rectangle in a still of width x height; false (no crop) when the page has no
// dimensions, the model and size have no field of view or shift, or the page covers the
// whole width or height.
bool PageCropRect(int model, int width, int height, PageSize page, PageRect& rect);

// Crops `picture` to PageCropRect; true when it was cropped.
bool CropToPage(CPictureBuffer& picture, int model, PageSize page);

// The preset region (client pixels of the picture view when it was drawn, with that view's
// scroll origin) in picture pixels at `zoom`; false when the region is all zeros or the zoom
// is not positive.
bool PresetCropRect(const QRect& region, QPoint origin, float zoom, PageRect& rect);

// Crops `picture` to PresetCropRect; true when it was cropped.
bool CropToPreset(CPictureBuffer& picture, const QRect& region, QPoint origin, float zoom);
