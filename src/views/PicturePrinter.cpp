#include "views/PicturePrinter.h"

#include "views/PrintLayout.h"

#include <QPainter>
#include <QPrinter>

bool CPicturePrinter::Print(QPrinter& printer, const QImage& picture, int printScaleMode) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printable area in device pixels and the device's own resolution.
    PrintLayout::DrawPage(painter, QSize(printer.width(), printer.height()), printer.logicalDpiX(),
                          printer.logicalDpiY(), picture, printScaleMode);
    return painter.end();
}
