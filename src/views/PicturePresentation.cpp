/*
 * Fits the document's picture into an area, centred, with black around it. PresentedVersion makes
 * a number from the picture's identity and the elapsed time; PaintPresented compares it with the
 * number stored beside the scaled copy and rescales when it differs. Both ask first whether the
 * worker is busy and then rely on the stored copy and version alone.
 */
#include "views/PicturePresentation.h"

#include "document/doc/OrdaneDoc.h"
#include "document/picture/PictureBuffer.h"
#include "views/VisiblePictureScaler.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

CPicturePresentation::CPicturePresentation(const COrdaneDoc* doc) : document(doc) { clock.start(); }

std::uint64_t CPicturePresentation::PresentedVersion() const {
    // The picture is looked at only while no operation works on it.
    if (!document || document->IsWorkerBusy())
        return scaledVersion;
    const CPictureBuffer* picture = document->currentPicture.get();
    const std::uint64_t identity = picture ? reinterpret_cast<std::uintptr_t>(picture->Bits()) ^
                                                 (std::uint64_t(picture->Width()) << 48) ^
                                                 (std::uint64_t(picture->Height()) << 32)
                                           : 0;
    // Grows by one every 500 ms, so a picture changed in the same buffer at the same size still
    // gets a new version.
    return identity + std::uint64_t(clock.elapsed() / kRecheckMilliseconds);
}

void CPicturePresentation::PaintPresented(QPainter& painter, const QRect& area) {
    const bool readable = document && !document->IsWorkerBusy();
    const CPictureBuffer* picture = readable ? document->currentPicture.get() : nullptr;
    // While the worker is busy neither branch runs, so the last scaled copy stays on screen.
    if (readable && (!picture || !picture->IsValid()))
        scaled = QImage();
    else if (picture) {
        // A 4000 x 2000 picture in a 1000 x 1000 area gets zoom min(0.25, 0.5) = 0.25, so size is
        // 1000 x 500.
        const float zoom = std::min(float(area.width()) / float(picture->Width()),
                                    float(area.height()) / float(picture->Height()));
        const QSize size(std::max(1, int(picture->Width() * zoom)), std::max(1, int(picture->Height() * zoom)));
        const std::uint64_t version = PresentedVersion();
        if (version != scaledVersion || scaledArea != area.size() || scaledFrom != picture->Bits() || scaled.isNull()) {
            // Shrunk smoothly in two steps: the nearest pixels first at twice the size, then
            // averaged, which keeps thin lines of text readable on a projector.
            QImage near;
            // Capped at 1 so the first step never enlarges: zoom 0.25 gives 0.5, zoom 0.8 gives 1.
            const float twice = std::min(zoom * 2.0f, 1.0f);
            ScaleVisiblePart(*picture, twice,
                             QRect(0, 0, std::max(1, int(picture->Width() * twice)),
                                   std::max(1, int(picture->Height() * twice))),
                             near);
            scaled = near.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaledVersion = version;
            scaledArea = area.size();
            scaledFrom = picture->Bits();
        }
    }
    QRect shownAt;
    if (!scaled.isNull()) {
        shownAt = QRect(area.topLeft() + QPoint((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2),
                        scaled.size());
        painter.drawImage(shownAt.topLeft(), scaled);
    }
    // Without a scaled copy shownAt is empty, so the whole area turns black.
    for (const QRect& bar : QRegion(area).subtracted(QRegion(shownAt)))
        painter.fillRect(bar, Qt::black);
}
