#include "views/PictureDisplay.h"

#include "document/doc/OrdaneDoc.h"
#include "document/doc/ZoomRules.h"
#include "document/picture/PictureImage.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
const QColor kHatchColor(191, 191, 191);
constexpr int kHatchPeriod = 8;
constexpr int kScrollStep = 20;
} // namespace

CPictureDisplay::CPictureDisplay(const COrdaneDoc* doc, QWidget* parent) : QAbstractScrollArea(parent), document(doc) {
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent); // painting covers every pixel
    horizontalScrollBar()->setSingleStep(kScrollStep);
    verticalScrollBar()->setSingleStep(kScrollStep);
}

// The whole area inside the frame: a picture fitted into it needs no scroll bars, and the
// area is known before the first show, when the viewport has not been laid out yet.
QSize CPictureDisplay::ClientSize() const { return contentsRect().size(); }

QSize CPictureDisplay::ScaledPictureSize() const {
    // While an image operation runs, its worker owns the picture.
    if (!document || document->IsWorkerBusy() || !document->currentPicture)
        return {};
    const CPictureBuffer& picture = *document->currentPicture;
    return {ScaledSide(picture.Width(), document->zoom), ScaledSide(picture.Height(), document->zoom)};
}

void CPictureDisplay::Repaint(bool /*erase*/) {
    // Every paint covers the whole viewport, so an erase adds nothing; the zoom may have
    // changed, so the scroll range goes with it.
    UpdateScrollLayout();
    viewport()->update();
}

void CPictureDisplay::UpdateScrollLayout() {
    // The picture's size is unknown while an operation runs; the range stays until it is done.
    if (document && document->IsWorkerBusy()) {
        viewport()->update();
        return;
    }
    const QSize scaled = ScaledPictureSize();
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, scaled.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, scaled.height() - client.height()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    viewport()->update();
}

void CPictureDisplay::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollLayout();
}

void CPictureDisplay::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int sx = horizontalScrollBar()->value();
    const int sy = verticalScrollBar()->value();

    // The hatch moves with the picture as it scrolls.
    painter.fillRect(event->rect(), Qt::white);
    painter.setBrushOrigin(-(sx % kHatchPeriod), -(sy % kHatchPeriod));
    painter.fillRect(event->rect(), QBrush(kHatchColor, Qt::DiagCrossPattern));

    const QSize scaled = ScaledPictureSize();
    if (scaled.isEmpty())
        return;
    // Only the visible part is drawn, so a high zoom of a large picture stays cheap.
    const QRect visible = QRect(QPoint(sx, sy), viewport()->size()).intersected(QRect(QPoint(0, 0), scaled));
    if (visible.isEmpty())
        return;
    const float zoom = document->zoom;
    const QRectF source(visible.x() / zoom, visible.y() / zoom, visible.width() / zoom, visible.height() / zoom);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    DrawPicture(painter, QRectF(visible.translated(-sx, -sy)), *document->currentPicture, source);
}
