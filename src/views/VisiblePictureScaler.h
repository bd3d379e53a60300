#pragma once

#include <QImage>
#include <QRect>

class CPictureBuffer;

// Scales only the part of a picture that the view shows, without smoothing: pixel (x, y) of
// the picture at `zoom` shows picture pixel (trunc(x / zoom), trunc(y / zoom)), the same rule
// the view uses to turn a pointer into a picture point. `area` is in scaled-picture pixels
// and must lie within the scaled picture. The result is written into `target`, whose memory
// is reused from paint to paint when the size stays.
void ScaleVisiblePart(const CPictureBuffer& picture, float zoom, const QRect& area, QImage& target);
