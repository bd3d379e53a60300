/*
 * Paints the window icon in code, so no image file has to be shipped. Each size is drawn afresh
 * from the same shapes instead of scaling one bitmap.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap starts with undefined contents, so it must be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 32 by 32 grid; at size 16 the 2.5 wide arm becomes 1.25
    // pixels.
    p.scale(size / 32.0, size / 32.0);

    // The sheet on the desk.
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(4, 27), QPointF(28, 27), QPointF(25, 20), QPointF(7, 20)}));
    // Arm and base.
    p.setPen(QPen(QColor(60, 60, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 29), QPointF(24, 9));
    p.drawLine(QPointF(24, 9), QPointF(14, 6));
    p.drawLine(QPointF(20, 29.5), QPointF(29, 29.5));
    // Camera head with its lens looking down.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 70, 140));
    p.drawRoundedRect(QRectF(6, 3, 12, 7), 2, 2);
    p.setBrush(QColor(170, 210, 255));
    p.drawEllipse(QPointF(12, 10), 2.5, 1.5);
    return pixmap;
}

} // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(DrawIcon(size));
    return icon;
}
