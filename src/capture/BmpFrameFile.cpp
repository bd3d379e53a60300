/*
 * Stores a captured frame as a 24-bit bitmap: the layout is checked first, then WriteBmp pulls
 * rows from the frame and pushes bytes into a replacing file.
 */
#include "capture/BmpFrameFile.h"

#include "base/ReplacingFile.h"

#include <cstring>

BmpLayout BmpFrameLayout(int width, int height) {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = 24;
    layout.recordImageSize = false;
    return layout;
}

bool SaveFrameAsBmp(const QString& path, const CaptureFrame& frame) {
    if (!frame.firstRow)
        return false;
    const BmpLayout layout = BmpFrameLayout(frame.width, frame.height);
    if (!layout.Fits())
        return false;
    // Written to a temporary file and renamed, so a reader never sees half a frame.
    CReplacingFile file(path);
    if (!file.Open())
        return false;
    // Just the pixels are copied, 15 bytes for a row 5 wide, so nothing beyond the row's end is
    // read from the frame.
    const std::size_t pixelBytes = std::size_t(frame.width) * 3;
    const auto rows = [&](int y, std::uint8_t* scratch) -> const std::uint8_t* {
        std::memcpy(scratch, frame.Row(y), pixelBytes);
        return scratch;
    };
    const auto write = [&file](const std::uint8_t* data, std::size_t size) {
        return file.Write(data, qint64(size));
    };
    // Commit is reached only after every write succeeded.
    return WriteBmp(layout, nullptr, rows, write) && file.Commit();
}
