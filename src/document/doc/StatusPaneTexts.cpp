/*
 * Turns plain values into the short texts of the status panes, without keeping any state.
 */
#include "document/doc/StatusPaneTexts.h"

#include <cstdio>

namespace {

// The C library's formatting, so that a halfway decimal rounds as printf rounds it.
template <typename... Args>
QString Format(const char* format, Args... args) {
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return QString::fromLatin1(text);
}

} // namespace

QString StatusPositionText(int currentIndex, int itemCount) {
    // The index counts from zero: index 0 of 12 shows as "1/12".
    return Format("%d/%d", currentIndex + 1, itemCount);
}

QString StatusFileNameText(const QString& pathName) {
    // Without a slash the search gives -1, so the text starts at 0 and is the whole name.
    return pathName.mid(pathName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString StatusMemoryText(std::size_t memoryBytes) {
    // The integer division drops the remainder before formatting: 1536 bytes show as 1.0.
    return Format("%6.1fkb", static_cast<double>(memoryBytes / 1024));
}

QString StatusDimensionsText(int width, int height, int bitsPerPixel) {
    return Format("%dx%dx%d", width, height, bitsPerPixel);
}

QString StatusZoomText(float zoom) { return Format("%4.1f %%", static_cast<double>(zoom) * 100.0); }
