/*
 * Keeps one picture's zoom and centre and works out where it lands in the pane. Scale and target
 * are computed afresh from the picture size, pane size, zoom and centre, so they cannot go stale.
 * Zooming, dragging and resizing end in Clamp, which brings the centre back within its limits.
 */
#include "capture/CompareZoom.h"

#include <algorithm>
#include <cmath>

void CCompareZoom::SetPictureSize(QSizeF size) {
    // Live frames report their size on each repaint; an unchanged size must not undo the user's
    // zoom.
    if (size == picture)
        return;
    picture = size;
    Fit();
}

void CCompareZoom::SetPaneSize(QSizeF size) {
    pane = size;
    Clamp();
}

void CCompareZoom::Fit() {
    zoom = 1.0;
    centre = QPointF(picture.width() / 2.0, picture.height() / 2.0);
}

double CCompareZoom::FitScale() const {
    if (picture.isEmpty() || pane.isEmpty())
        return 1.0;
    // A 1600x900 picture in an 800x600 pane gives the smaller of 0.5 and 0.67, so the whole width
    // fits.
    return std::min(pane.width() / picture.width(), pane.height() / picture.height());
}

double CCompareZoom::Scale() const { return FitScale() * zoom; }

QRectF CCompareZoom::Target() const {
    const double scale = Scale();
    const QSizeF shown(picture.width() * scale, picture.height() * scale);
    const QPointF topLeft(pane.width() / 2.0 - centre.x() * scale, pane.height() / 2.0 - centre.y() * scale);
    return {topLeft, shown};
}

QPointF CCompareZoom::ToPicture(QPointF point) const {
    const QRectF target = Target();
    const double scale = Scale();
    return {(point.x() - target.left()) / scale, (point.y() - target.top()) / scale};
}

void CCompareZoom::ZoomAt(QPointF at, int steps) {
    if (picture.isEmpty() || pane.isEmpty() || steps == 0)
        return;
    // Must be read before zoom changes, since ToPicture uses the current scale.
    const QPointF under = ToPicture(at);
    zoom = std::clamp(zoom * std::pow(kStep, steps), 1.0, kMaxZoom);
    // The point under the pointer stays there: the centre moves by the pointer's offset.
    const double scale = Scale();
    centre = under - QPointF((at.x() - pane.width() / 2.0) / scale, (at.y() - pane.height() / 2.0) / scale);
    Clamp();
}

void CCompareZoom::DragBy(QPointF delta) {
    const double scale = Scale();
    if (scale <= 0.0)
        return;
    centre -= QPointF(delta.x() / scale, delta.y() / scale);
    Clamp();
}

void CCompareZoom::Clamp() {
    const double scale = Scale();
    if (scale <= 0.0 || picture.isEmpty())
        return;
    // Along an axis where the picture is smaller than the pane it stays centred; where it is
    // larger, the shown half-pane never reaches past the picture's edge.
    const auto clampAxis = [](double value, double pictureSide, double paneSide, double s) {
        // An 800-wide pane at scale 1 has a half of 400, so the centre of a 1600-wide picture
        // stays between 400 and 1200.
        const double half = paneSide / 2.0 / s;
        if (pictureSide <= 2.0 * half)
            return pictureSide / 2.0;
        return std::clamp(value, half, pictureSide - half);
    };
    centre.setX(clampAxis(centre.x(), picture.width(), pane.width(), scale));
    centre.setY(clampAxis(centre.y(), picture.height(), pane.height(), scale));
}
