// The picture view: construction, what the document asks of it, and painting.
#include "views/OrdaneView.h"

#include "document/doc/OrdaneDoc.h"
#include "document/picture/ops/TextStamp.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "views/MarchingAnts.h"
#include "views/ViewGeometry.h"
#include "views/VisiblePictureScaler.h"

#include <QDrag>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>

namespace {
const QColor kHatchColor(191, 191, 191);
constexpr int kHatchPeriod = 8;
constexpr int kScrollStep = 20;
} // namespace

COrdaneView::COrdaneView(COrdaneDoc* doc, const CResourceModule* resourceModule, QWidget* parent)
    : QAbstractScrollArea(parent), document(doc) {
    if (resourceModule)
        handCursor = resourceModule->Cursor(kHandCursor);
    viewport()->setAutoFillBackground(false);
    QImage tile(8 * kHatchPeriod, 8 * kHatchPeriod, QImage::Format_RGB32);
    tile.fill(Qt::white);
    QPainter(&tile).fillRect(tile.rect(), QBrush(kHatchColor, Qt::DiagCrossPattern));
    hatchBrush = QBrush(tile);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent); // painting covers every pixel
    viewport()->setMouseTracking(true); // the cursor follows the tool and the handles
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
    recognitionDrag = [this](std::unique_ptr<QMimeData> data, const QPixmap& image) {
        auto* drag = new QDrag(this); // owned by the view; it takes the payload
        drag->setMimeData(data.release());
        drag->setPixmap(image);
        drag->setHotSpot(QPoint(0, 0));
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    };
}

COrdaneView::~COrdaneView() = default;

// The whole area inside the frame: a picture fitted into it needs no scroll bars, and the
// area is known before the first show, when the viewport has not been laid out yet.
QSize COrdaneView::ClientSize() const {
    return contentsRect().size();
}

bool COrdaneView::PictureShown() const {
    // While an image operation runs, its worker owns the picture.
    return document && !document->IsWorkerBusy() && document->currentPicture &&
           document->currentPicture->IsValid();
}

QSize COrdaneView::ScaledPictureSize() const {
    if (!PictureShown())
        return {};
    const CPictureBuffer& picture = *document->currentPicture;
    return ViewGeometry::ScaledSize(QSize(picture.Width(), picture.Height()), document->zoom);
}

QPoint COrdaneView::ScrollOffset() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void COrdaneView::Repaint(bool /*erase*/) {
    // Every paint covers the whole viewport, so an erase adds nothing. The picture or the
    // zoom may have changed: the scaled part is made again and the scroll range follows.
    scaledPartValid = false;
    UpdateScrollLayout();
}

void COrdaneView::ClearSelectionRects() {
    selection.Clear();
    trackHit.reset();
    viewport()->update();
}

void COrdaneView::StopLassoAnimation() {
    lassoTimer.stop();
}

void COrdaneView::UpdateScrollLayout() {
    scaledPartValid = false;
    // The picture's size is unknown while an operation runs; the range stays until it is done.
    if (document && document->IsWorkerBusy()) {
        viewport()->update();
        return;
    }
    const QSize scaled =
        PictureShown() ? ScaledPictureSize() : QSize(kInitialScrollSide, kInitialScrollSide);
    scrollSize = scaled;
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, scaled.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, scaled.height() - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    viewport()->update();
}

void COrdaneView::SetScrollBars(QPoint to) {
    horizontalScrollBar()->setValue(to.x());
    verticalScrollBar()->setValue(to.y());
}

void COrdaneView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollLayout();
}

void COrdaneView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint scroll = ScrollOffset();
    const bool pictureShown = PictureShown();
    if (pictureShown && ScaledPictureSize() != scrollSize)
        UpdateScrollLayout(); // a picture changed behind the view's back; paints again

    // The background only where an opaque picture does not cover it: the pattern fill costs
    // as much as the picture itself.
    QRegion background(event->rect());
    if (pictureShown && !document->currentPicture->HasAlpha()) {
        const QRect visible =
            QRect(scroll, viewport()->size()).intersected(QRect(QPoint(0, 0), ScaledPictureSize()));
        background -= visible.translated(-scroll);
    }
    // The hatch moves with the picture: its origin is the picture's corner, modulo the
    // pattern (the remainder keeps the sign of the offset).
    painter.setBrushOrigin(-scroll.x() % kHatchPeriod, -scroll.y() % kHatchPeriod);
    for (const QRect& rect : background)
        painter.fillRect(rect, hatchBrush);

    if (pictureShown) {
        PaintPicture(painter, event->rect());
        PaintLassoOutline(painter);
        PaintDrawing(painter);
        PaintTextDragImage(painter);
    }
    PaintSelection(painter);
}

void COrdaneView::AttachTextDragImage() {
    if (!document)
        return;
    document->textDragImage = PictureOps::TextStampDragImage(document->textStampSettings);
    textExtent = document->textDragImage.size();
    if (textExtent.isEmpty()) {
        // Nothing to place: the text tool goes off.
        document->DropTextDragImage();
        textExtent = {};
        textAttached = false;
        document->currentTool = 0;
    } else {
        textAttached = true;
        textPointer = viewport()->mapFromGlobal(QCursor::pos());
    }
    viewport()->update();
}

void COrdaneView::PaintTextDragImage(QPainter& painter) const {
    // The text as it will be stamped, its top-left corner at the pointer.
    if (TextCanFollow())
        painter.drawImage(textPointer, document->textDragImage);
}

void COrdaneView::PaintPicture(QPainter& painter, const QRect& dirty) {
    const QPoint scroll = ScrollOffset();
    // Only the visible part is scaled, so a high zoom of a large picture stays cheap.
    const QRect visible =
        QRect(scroll, viewport()->size()).intersected(QRect(QPoint(0, 0), ScaledPictureSize()));
    if (visible.isEmpty())
        return;
    const CPictureBuffer& picture = *document->currentPicture;
    if (!scaledPartValid || scaledPartArea != visible || scaledPartSource != picture.Bits()) {
        ScaleVisiblePart(picture, document->zoom, visible, scaledPart);
        scaledPartArea = visible;
        scaledPartSource = picture.Bits();
        scaledPartValid = true;
    }
    const QRect target = visible.translated(-scroll);
    const QRect part = target.intersected(dirty);
    painter.drawImage(part.topLeft(), scaledPart, part.translated(-target.topLeft()));
}

void COrdaneView::PaintSelection(QPainter& painter) const {
    if (!selection.HasSelection())
        return;
    const EdgeRect r = selection.Rect().Normalized();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    for (int hit = CRectTracker::kTopLeft; hit <= CRectTracker::kLeft; ++hit) {
        const EdgeRect h = selection.HandleRect(hit);
        painter.fillRect(QRect(h.left, h.top, h.Width(), h.Height()), Qt::black);
    }
}

void COrdaneView::PaintLassoOutline(QPainter& painter) const {
    if (document->lassoCount < 3)
        return;
    const QPoint scroll = ScrollOffset();
    std::vector<QPoint> client;
    client.reserve(static_cast<std::size_t>(document->lassoCount));
    for (int i = 0; i < document->lassoCount; ++i)
        client.push_back(ViewGeometry::ImageToClient(
            document->lassoPoints[static_cast<std::size_t>(i)], scroll, document->zoom));
    const MarchingAnts ants = MarchingAntsPixels(client, antsPhase);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawPoints(ants.white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPoints(ants.black);
}

void COrdaneView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != lassoTimer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    antsPhase = (antsPhase + 1) % kAntsPhases;
    viewport()->update();
}
