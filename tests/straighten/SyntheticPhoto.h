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
    int lines = 9; // text lines; 0 for none
    int noise = 6; // +- grey levels, 0 for none
    // A large photograph (shaded, with dark and light shapes) over the middle of the page.
    bool photograph = false;
    // A ruled table (rows and columns of thin lines, a word in each cell) instead of text.
    bool table = false;
};

// A page that fills the whole picture, as the capture hands it over after cropping to the
// page: no desk anywhere, even when turned (the sheet is larger than the picture).
PagePhoto FilledPicture(int width, int height, double turnDegrees);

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
// projection of the dark pixels in the picture's central quarter is sharpest. Each pixel
// weighs by how dark it is and is shared between its two nearest bins, so the measure sees
// well below a pixel over the quarter's width.
double ProjectionSkew(const CPictureBuffer& picture, double maxDegrees, double stepDegrees);

// Independent skew measure from the page's outline: a straight line fitted to the left edge
// of the light paper (first pixel lighter than `paperAbove` from the left) over the middle
// half of the rows; counter-clockwise as seen is positive. NaN when no edge is found.
double OutlineSkew(const CPictureBuffer& picture, int paperAbove = 150);
