/*
 * Works out in plain arithmetic how large a thumbnail is for a strip's width and where a picture
 * lies inside it; neither function keeps any state.
 */
#include "views/ThumbnailBox.h"

#include <algorithm>

QSize ThumbnailBoxSize(int clientWidth, int thumbnailNum) {
    const double x = clientWidth;
    int w = 0;
    int h = 0;
    switch (std::clamp(thumbnailNum, 1, 6)) {
    case 2:
        w = int(x * 0.9);
        h = w;
        break;
    case 1: // the old setting of one column counts as three
    case 3:
        // At a width of 200 this gives w = 140 and h = 420 >> 2 = 105.
        w = int(x * 0.7);
        h = (3 * w) >> 2;
        break;
    case 4:
        w = int(x * 0.58);
        h = (5 * w) >> 3;
        break;
    case 5:
        w = int(x * 0.455);
        h = (9 * w) >> 4;
        break;
    case 6:
        w = int(x * 0.35);
        h = (8 * w) >> 4;
        break;
    default:
        break;
    }
    return QSize(w, h);
}

QRect ThumbnailPictureRect(QSize picture, QSize box) {
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const float o = float(picture.height()) / float(picture.width());
    const float r = float(box.height()) / float(box.width());
    // The picture is taller in shape than the box, so the height limits it: 100 x 200 in a 140 x
    // 105 box is drawn 52 wide at x = 44.
    if (o > r) {
        const int drawnWidth = int(float(box.height()) / o);
        return QRect((box.width() - drawnWidth) / 2, 0, drawnWidth, box.height());
    }
    const int drawnHeight = int(float(box.width()) * o);
    return QRect(0, (box.height() - drawnHeight) / 2, box.width(), drawnHeight);
}
