/*
 * Works out where a picture goes on a printed page, in device pixels, and draws it there. DrawPage
 * takes a centred target from PictureRect and stretches the copy made by FlattenOntoWhite into it,
 * so the painter gets no alpha channel. Nothing is kept between calls.
 */
#include "views/PrintLayout.h"

#include <QPainter>

namespace PrintLayout {

namespace {
// Whole inches of a picture at 96 pixels per inch; under one inch counts as one.
unsigned PictureInches(int pixels) {
    return std::max(1u, unsigned(pixels) / 96u);
}
} // namespace

// A page of 4960 x 7016 at 600 dpi counts as 8 x 11 whole inches. A 960 x 480 picture is 10 x 5
// inches, or 6000 x 3000 device pixels; the ratios are 0.8 and 2.2, so it becomes 4800 x 2400 at
// (80, 2308).
QRect PictureRect(int pageWidth, int pageHeight, int dpiX, int dpiY, int pictureWidth,
                  int pictureHeight, int printScaleMode) {
    if (dpiX <= 0 || dpiY <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const unsigned screenWidth = unsigned(pictureWidth) * unsigned(dpiX) / 96u;
    const unsigned screenHeight = unsigned(pictureHeight) * unsigned(dpiY) / 96u;
    int w = int(screenWidth);
    int h = int(screenHeight);
    if (printScaleMode != kScreenScale) {
        // The integer division drops part inches of the page. A page under one inch gives ratio 0
        // and so an empty rectangle, which DrawPage skips.
        const float rx = float(pageWidth / dpiX) / float(PictureInches(pictureWidth));
        const float ry = float(pageHeight / dpiY) / float(PictureInches(pictureHeight));
        const float ratio = rx > ry ? ry : rx;
        w = int(float(screenWidth) * ratio);
        h = int(float(screenHeight) * ratio);
    }
    const int x0 = (pageWidth - w) / 2;
    const int y0 = (pageHeight - h) / 2;
    return QRect(x0, y0, w, h);
}

QImage FlattenOntoWhite(const QImage& picture) {
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.setDotsPerMeterX(picture.dotsPerMeterX());
    flat.setDotsPerMeterY(picture.dotsPerMeterY());
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

void DrawPage(QPainter& painter, QSize pageSize, int dpiX, int dpiY, const QImage& picture,
              int printScaleMode) {
    if (picture.isNull())
        return;
    const QRect target = PictureRect(pageSize.width(), pageSize.height(), dpiX, dpiY,
                                     picture.width(), picture.height(), printScaleMode);
    if (target.isEmpty())
        return;
    painter.drawImage(target, FlattenOntoWhite(picture));
}

} // namespace PrintLayout
