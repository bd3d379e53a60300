#pragma once

#include <QImage>

// A camera photograph of a printed page: a slightly skewed sheet of text on a dark desk,
// uneven light and sensor noise, at the camera's full 2592 x 1944.
QImage MakePhotoPage(int seed);
