#include "document/doc/StatusPaneTexts.h"

QString StatusPositionText(int currentIndex, int itemCount) {
    return QString::asprintf("%d/%d", currentIndex + 1, itemCount);
}

QString StatusFileNameText(const QString& pathName) {
    return pathName.mid(pathName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString StatusMemoryText(std::size_t memoryBytes) {
    return QString::asprintf("%6.1fkb", static_cast<double>(memoryBytes / 1024));
}

QString StatusDimensionsText(int width, int height, int bitsPerPixel) {
    return QString::asprintf("%dx%dx%d", width, height, bitsPerPixel);
}

QString StatusZoomText(float zoom) { return QString::asprintf("%4.1f %%", static_cast<double>(zoom) * 100.0); }
