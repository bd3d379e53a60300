#pragma once

#include <QRect>

// Where the live frame lands on a printed page, in printer dots.
// `scaleMode` 94: fitted to the page by whole inches; 96: the frame's pixels as 96-dpi inches.
QRect LivePrintRect(int frameWidth, int frameHeight, int pageWidth, int pageHeight, int printerDpiX,
                    int printerDpiY, int scaleMode);
