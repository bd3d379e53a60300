/*
 * Cuts a picture strip into equal frames and clears the key colour in each.
 */
#include "platform/resources/ImageStrip.h"

std::vector<QImage> CutImageStrip(const QImage& strip, int pictureWidth, QRgb transparent) {
    std::vector<QImage> pictures;
    if (strip.isNull() || pictureWidth < 1)
        return pictures;
    const QImage argb = strip.convertToFormat(QImage::Format_ARGB32);
    // Forced opaque, so a key given without alpha still matches; partly transparent pixels of that
    // colour stay.
    const QRgb key = transparent | 0xff000000u;
    // Integer division drops the rest: 100 pixels at width 16 give 6 pictures and lose 4 columns.
    const int count = argb.width() / pictureWidth;
    pictures.reserve(size_t(count));
    for (int n = 0; n < count; ++n) {
        QImage picture = argb.copy(n * pictureWidth, 0, pictureWidth, argb.height());
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                if (row[x] == key)
                    row[x] = 0;
        }
        pictures.push_back(std::move(picture));
    }
    return pictures;
}
