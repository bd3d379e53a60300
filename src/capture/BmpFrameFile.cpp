#include "capture/BmpFrameFile.h"

#include "base/ReplacingFile.h"

#include <cstring>
#include <vector>

namespace {
void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t value) {
    Put16(at, value);
    Put16(at + 2, value >> 16);
}
} // namespace

std::array<std::uint8_t, 54> BmpFrameHeader(int width, int height, std::uint32_t dataSize) {
    std::array<std::uint8_t, 54> header{};
    header[0] = 'B';
    header[1] = 'M';
    Put32(&header[2], dataSize + 54);
    Put32(&header[10], 54);
    Put32(&header[14], 40);
    Put32(&header[18], std::uint32_t(width));
    Put32(&header[22], std::uint32_t(height));
    Put16(&header[26], 1);
    Put16(&header[28], 24);
    return header;
}

bool SaveFrameAsBmp(const QString& path, const CaptureFrame& frame) {
    if (!frame.firstRow || frame.width <= 0 || frame.height <= 0)
        return false;
    const std::size_t rowBytes = frame.PackedRowBytes();
    const std::uint64_t dataSize = std::uint64_t(rowBytes) * std::uint64_t(frame.height);
    if (dataSize + 54 > 0xffffffffULL)
        return false;
    // Written to a temporary file and renamed, so a reader never sees half a frame.
    CReplacingFile file(path);
    if (!file.Open())
        return false;
    const auto header = BmpFrameHeader(frame.width, frame.height, std::uint32_t(dataSize));
    if (!file.Write(header.data(), qint64(header.size())))
        return false;
    std::vector<char> row(rowBytes, 0);
    for (int y = 0; y < frame.height; ++y) {
        std::memcpy(row.data(), frame.Row(y), std::size_t(frame.width) * 3);
        if (!file.Write(row.data(), qint64(rowBytes)))
            return false;
    }
    return file.Commit();
}
