#pragma once

#include <QImage>

class QPrinter;
class QWidget;

// Prints one picture as a single page through Qt's print support, laid out as PrintLayout
// says: with the print dialog, straight to the printer, or through a print preview.
class CPicturePrinter {
public:
    // Draws the picture on one page of `printer`; false when nothing could be started.
    static bool Print(QPrinter& printer, const QImage& picture, int printScaleMode);
    // The print dialog first; false when it was cancelled or printing failed.
    static bool PrintWithDialog(QPrinter& printer, const QImage& picture, int printScaleMode, QWidget* owner);
    // A modal preview of the page; its own print button prints it.
    static void Preview(QPrinter& printer, const QImage& picture, int printScaleMode, QWidget* owner);
};
