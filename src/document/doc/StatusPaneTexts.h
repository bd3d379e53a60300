#pragma once

#include <QString>

#include <cstddef>

// Texts of the five status panes: position in the strip, file name, size in memory,
// dimensions and zoom.
QString StatusPositionText(int currentIndex, int itemCount);
QString StatusFileNameText(const QString& pathName);
// Whole kilobytes of the picture in memory, printed with one (always zero) decimal.
QString StatusMemoryText(std::size_t memoryBytes);
QString StatusDimensionsText(int width, int height, int bitsPerPixel);
QString StatusZoomText(float zoom);
