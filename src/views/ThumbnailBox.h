#pragma once

#include <QRect>
#include <QSize>

// The size of one thumbnail for a strip `clientWidth` pixels wide and the `thumbnailNum`
// setting: 2 square, 3 (and 1) 4:3, 4 8:5, 5 16:9, 6 2:1, each a smaller share of the width.
// A value outside 1..6 (a missing key reads 0, a hand-edited file may say anything) counts as
// the nearest of them: a strip without a box would show neither pictures nor names.
QSize ThumbnailBoxSize(int clientWidth, int thumbnailNum);

// Where a picture of `picture` size is drawn inside a thumbnail `box`: as large as fits with
// its aspect kept, centred across the shorter direction.
QRect ThumbnailPictureRect(QSize picture, QSize box);
