#pragma once

#include "views/EdgeRect.h"

#include <QPoint>
#include <QSize>

#include <optional>

// The picture view's fixed conversions between window pixels, its scroll offset and picture
// pixels (top-left origin). Floating point, truncated toward zero, so that a point converted
// here lands on the same picture pixel the view paints under it.
namespace ViewGeometry {

QPoint ClientToImage(QPoint client, QPoint scroll, float zoom);
QPoint ImageToClient(QPoint image, QPoint scroll, float zoom);
QSize ScaledSize(QSize picture, float zoom);

// A rectangle of window pixels in picture pixels, with the scroll offset it was drawn at:
// each edge on its own, so a rectangle reaching past the picture stays past it.
EdgeRect SelectionToImage(const EdgeRect& selection, QPoint scroll, float zoom);

// The crop of a width x height picture to a rectangle in picture pixels: the edges pulled
// into the picture; none when the rectangle begins beyond it.
std::optional<EdgeRect> ClampCrop(const EdgeRect& image, int width, int height);

// Whether the point lies on the picture.
bool OnPicture(QPoint image, QSize picture);

} // namespace ViewGeometry
