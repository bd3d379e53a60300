#include "views/DrawingOnPicture.h"

#include "document/picture/PictureBuffer.h"
#include "views/Drawing.h"

#include <QImage>
#include <QPainter>

bool PaintDrawingOnPicture(CDrawing& drawing, CPictureBuffer& picture) {
    if (picture.Bpp() != 24 || picture.Width() <= 0 || picture.Height() <= 0)
        return false;
    if (drawing.IsEmpty())
        return true;
    // The picture's own rows, painted in place: no copy of a camera-sized frame.
    QImage rows(picture.Bits(), picture.Width(), picture.Height(), picture.EffWidth(), QImage::Format_BGR888);
    QPainter painter(&rows);
    painter.translate(0, picture.Height());
    painter.scale(1.0, -1.0); // frame coordinates run top-down
    drawing.PaintOnFrame(painter, QSize(picture.Width(), picture.Height()));
    return true;
}
