#pragma once

#include <QRect>
#include <QSize>

// The size of one thumbnail for a strip `clientWidth` pixels wide and the `thumbnailNum`
// setting: 2 square, 3 (and 1) 4:3, 4 8:5, 5 16:9, 6 2:1, each a smaller share of the width.
// Any other value leaves `previous` as it was.
QSize ThumbnailBoxSize(int clientWidth, int thumbnailNum, QSize previous);

// Where a picture of `picture` size is drawn inside a thumbnail `box`: as large as fits with
// its aspect kept, centred across the shorter direction.
QRect ThumbnailPictureRect(QSize picture, QSize box);
