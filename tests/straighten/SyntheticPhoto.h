#pragma once

#include "document/picture/PictureBuffer.h"

#include <QColor>
#include <QImage>
#include <QRect>

// A photograph of a page as the camera would take it: a light sheet with dark text lines on a
// dark desk, turned about the picture's centre, with a little sensor noise.
struct PagePhoto {
    int width = 800;
    int height = 600;
    int pageWidth = 520;
    int pageHeight = 400;
    double turnDegrees = 0.0; // counter-clockwise as seen, so text lines rise to the right
    QColor desk { 62, 48, 38 };
    QColor paper { 236, 232, 224 };
    QColor ink { 28, 28, 34 };
    int lines = 9;
    int noise = 6; // +- grey levels, 0 for none
};

QImage DrawPagePhoto(const PagePhoto& photo);

// The page's rectangle in an unturned photo, top-left origin.
QRect PageRect(const PagePhoto& photo);

// Converts to a picture buffer of 24 bits (B, G, R), 8 bits (grey palette) or 1 bit
// (black and white palette), rows bottom-up as the buffer stores them.
CPictureBuffer ToPicture(const QImage& image, int bpp = 24);

// A picture of one flat colour.
CPictureBuffer FlatPicture(int width, int height, int bpp, int grey);

// Grey level of a 24-bit picture pixel, top-left origin, computed here independently.
int GreyAtTop(const CPictureBuffer& picture, int x, int yFromTop);

// Independent skew measure: the angle (counter-clockwise as seen) at which the horizontal
// projection of the dark pixels in the picture's central quarter is sharpest.
double ProjectionSkew(const CPictureBuffer& picture, double maxDegrees, double stepDegrees);
