// The picture view's drawing: the session's strokes on the shown picture, in the picture's
// pixels, so they follow zoom and scrolling.
#include "views/OrdaneView.h"

#include "document/doc/OrdaneDoc.h"
#include "views/DrawingSession.h"

#include <QMouseEvent>
#include <QPainter>

// Passes left-button strokes on the shown picture to the drawing session and paints the result.
// Press, move and release each return true when they have used the event, which tells the caller
// to skip the view's own tools. Pointer positions go through the inverse of the matrix used for
// painting, so strokes are held in picture pixels.
void COrdaneView::SetDrawing(CDrawingSession* session) {
    if (drawing)
        disconnect(drawing, nullptr, this, nullptr);
    drawing = session;
    if (drawing)
        connect(drawing, &CDrawingSession::Changed, this, [this] {
            if (DrawingOn())
                viewport()->setCursor(Qt::CrossCursor);
            else
                UpdateCursor(viewport()->mapFromGlobal(QCursor::pos()));
            viewport()->update();
        });
}

CDrawing* COrdaneView::ShownDrawing() const {
    // Drawings are looked up by the picture's path, so a picture without one cannot be drawn on.
    if (!drawing || !PictureShown() || document->PathName().isEmpty())
        return nullptr;
    return &drawing->PictureDrawing(document->PathName());
}

QTransform COrdaneView::PictureToClient() const {
    const qreal zoom = document ? qreal(document->zoom) : 1.0;
    const QPoint scroll = ScrollOffset();
    // Scaling comes first, then the scroll shift in window pixels: at zoom 2 and scroll (30, 10),
    // picture point (50, 20) becomes (100, 40) and lands at (70, 30).
    return QTransform::fromScale(zoom, zoom) * QTransform::fromTranslate(-scroll.x(), -scroll.y());
}

bool COrdaneView::DrawingOn() const { return drawing && drawing->IsOn() && ShownDrawing(); }

bool COrdaneView::DrawPress(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !DrawingOn())
        return false;
    // The picture's own pixels are its frame: the drawing goes onto it one to one.
    const CPictureBuffer& picture = *document->currentPicture;
    const QPointF at = PictureToClient().inverted().map(event->position());
    drawing->Press(*ShownDrawing(), at, QTransform(), QSize(picture.Width(), picture.Height()));
    return true;
}

bool COrdaneView::DrawMove(QMouseEvent* event) {
    if (!DrawingOn())
        return false;
    viewport()->setCursor(Qt::CrossCursor);
    CDrawing& shown = *ShownDrawing();
    if (!shown.Active())
        return true; // hovering: no tool of the view's own meanwhile
    const QTransform toClient = PictureToClient();
    // Taken before the move, because the stroke's bounds may change with it; the update then
    // covers both the old and the new area, rounded outwards to whole pixels.
    const QRectF before = toClient.mapRect(shown.ActiveBounds());
    drawing->Move(shown, toClient.inverted().map(event->position()));
    viewport()->update((before | toClient.mapRect(shown.ActiveBounds())).toAlignedRect());
    return true;
}

bool COrdaneView::DrawRelease(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !DrawingOn())
        return false;
    drawing->Release(*ShownDrawing(), PictureToClient().inverted().map(event->position()));
    return true;
}

void COrdaneView::PaintDrawing(QPainter& painter) {
    if (CDrawing* shown = ShownDrawing())
        shown->Paint(painter, viewport()->size(), PictureToClient());
}
