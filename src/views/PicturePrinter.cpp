#include "views/PicturePrinter.h"

#include "views/PrintLayout.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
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

bool CPicturePrinter::PrintWithDialog(QPrinter& printer, const QImage& picture, int printScaleMode,
                                      QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    dialog.setMinMax(1, 1); // always exactly one page
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return Print(printer, picture, printScaleMode);
}

void CPicturePrinter::Preview(QPrinter& printer, const QImage& picture, int printScaleMode, QWidget* owner) {
    QPrintPreviewDialog dialog(&printer, owner);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter* target) { Print(*target, picture, printScaleMode); });
    dialog.exec();
}
