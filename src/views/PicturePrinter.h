#pragma once

#include <QImage>

class QPrinter;

// Prints one picture as a single page on a Qt printer (a real one, a PDF file or a
// preview's page), laid out as PrintLayout says.
class CPicturePrinter {
public:
    // Draws the picture on one page of `printer`; false when nothing could be started.
    static bool Print(QPrinter& printer, const QImage& picture, int printScaleMode);
};
