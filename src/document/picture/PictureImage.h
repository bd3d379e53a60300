#pragma once

// The bridge between CPictureBuffer and QImage: the views draw pictures through QPainter,
// and text is rendered onto a QImage before it is stamped into a picture.

#include <QImage>
#include <QRectF>

class CPictureBuffer;
class QPainter;

// A QImage sharing the picture's pixels, no copy. Its rows are in stored order, so it shows
// the picture upside down (DrawPicture turns it back). Null for 4-bit pictures, which QImage
// cannot share; alpha is not part of the view. Valid while the picture is not changed or freed.
QImage PictureStoredView(const CPictureBuffer& picture);

// An upright deep copy: 1 bit as Mono, 4 and 8 bits as Indexed8, 24 bits as BGR888, or
// ARGB32 when the picture has alpha.
QImage PictureToImage(const CPictureBuffer& picture);

// Replaces `picture` with the image: Mono, Indexed8 and Grayscale8 stay palette pictures,
// everything else becomes 24 bits plus an alpha plane when the image has alpha. The picture's
// resolution is taken from the image's dots per metre. False for a null image or no memory.
bool PictureFromImage(const QImage& image, CPictureBuffer& picture);

// Draws the part `source` (picture pixels, top-left origin) of the picture into `target`,
// stretched without smoothing unless the painter asks for it; shares the pixels when it can.
void DrawPicture(QPainter& painter, const QRectF& target, const CPictureBuffer& picture, const QRectF& source);
void DrawPicture(QPainter& painter, const QRectF& target, const CPictureBuffer& picture);
