/*
 * Converts the frame to printer dots at 96 pixels an inch, scales it in fit mode and centres it on
 * the page.
 */
#include "capture/LivePrintLayout.h"

#include <algorithm>

namespace {
constexpr int kScreenDpi = 96;
constexpr int kFitMode = 94;
} // namespace

QRect LivePrintRect(int frameWidth, int frameHeight, int pageWidth, int pageHeight, int printerDpiX,
                    int printerDpiY, int scaleMode) {
    double scale = 1.0;
    if (scaleMode == kFitMode && printerDpiX > 0 && printerDpiY > 0) {
        // Whole inches on both sides; a frame under an inch would divide by zero and keeps scale 1.
        const int frameInchesX = frameWidth / kScreenDpi;
        const int frameInchesY = frameHeight / kScreenDpi;
        // A 960x480 frame is 10 by 5 inches; a 2400x3000 page at 300 dpi is 8 by 10. The smaller
        // ratio, 0.8, gives 2400x1200 dots at (0, 900).
        if (frameInchesX > 0 && frameInchesY > 0)
            scale = std::min(double(pageWidth / printerDpiX) / frameInchesX,
                             double(pageHeight / printerDpiY) / frameInchesY);
    }
    const int width = int(double(frameWidth * printerDpiX / kScreenDpi) * scale);
    const int height = int(double(frameHeight * printerDpiY / kScreenDpi) * scale);
    return {(pageWidth - width) / 2, (pageHeight - height) / 2, width, height};
}
