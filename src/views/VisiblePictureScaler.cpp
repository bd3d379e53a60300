/*
 * Paints the shown part of a zoomed picture by picking one source pixel for each target pixel.
 * ScaleVisiblePart works out the source columns and a colour table once, then has ScaleRow fill
 * each line that needs a new source row. Alpha, where present, is applied last in ScaleRow.
 */
#include "views/VisiblePictureScaler.h"

#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

int SourceIndex(int scaled, float zoom, int limit) {
    // The cap keeps the last scaled pixels inside the picture if the division reaches its width or
    // height.
    return std::min(static_cast<int>(static_cast<double>(scaled) / zoom), limit - 1);
}

std::uint8_t IndexAt(const std::uint8_t* row, int x, int bpp) {
    switch (bpp) {
    case 8:
        return row[x];
    case 4:
        // Two pixels share a byte, the left one in the high half: x = 5 reads the low half of byte
        // 2.
        return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default:
        // Eight pixels share a byte, the leftmost in the top bit: x = 10 reads byte 1 shifted
        // right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
}

void ScaleRow(const CPictureBuffer& picture, int storedRow, const std::vector<int>& columns,
              const std::array<QRgb, 256>& lut, QRgb* out) {
    const std::uint8_t* row = picture.Row(storedRow);
    const int count = static_cast<int>(columns.size());
    if (picture.Bpp() == 24) {
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = row + 3 * columns[static_cast<std::size_t>(i)];
            out[i] = 0xFF000000u | (QRgb(p[2]) << 16) | (QRgb(p[1]) << 8) | p[0];
        }
    } else {
        for (int i = 0; i < count; ++i)
            out[i] = lut[IndexAt(row, columns[static_cast<std::size_t>(i)], picture.Bpp())];
    }
    // The target format expects colours already multiplied by alpha, so this runs after the opaque
    // colour is known.
    if (picture.HasAlpha()) {
        const std::uint8_t* alpha = picture.AlphaRow(storedRow);
        for (int i = 0; i < count; ++i)
            out[i] = qPremultiply(qRgba(qRed(out[i]), qGreen(out[i]), qBlue(out[i]),
                                        alpha[columns[static_cast<std::size_t>(i)]]));
    }
}

} // namespace

void ScaleVisiblePart(const CPictureBuffer& picture, float zoom, const QRect& area,
                      QImage& target) {
    const QImage::Format format =
        picture.HasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (target.size() != area.size() || target.format() != format)
        target = QImage(area.size(), format);
    if (area.isEmpty() || target.isNull() || !picture.IsValid())
        return;
    std::vector<int> columns(static_cast<std::size_t>(area.width()));
    for (int i = 0; i < area.width(); ++i)
        columns[static_cast<std::size_t>(i)] = SourceIndex(area.x() + i, zoom, picture.Width());
    std::array<QRgb, 256> lut{};
    if (picture.Bpp() < 24) {
        for (int i = 0; i < (1 << picture.Bpp()) && i < 256; ++i)
            lut[static_cast<std::size_t>(i)] = 0xFF000000u | picture.PaletteColor(i);
    }
    // At zooms above 1 neighbouring lines repeat one picture row: copied, not scaled again.
    int previousSource = -1;
    const std::size_t lineBytes = std::size_t(area.width()) * sizeof(QRgb);
    for (int y = 0; y < area.height(); ++y) {
        const int source = SourceIndex(area.y() + y, zoom, picture.Height());
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
        if (source == previousSource) {
            std::memcpy(out, target.constScanLine(y - 1), lineBytes);
            continue;
        }
        // Rows are stored bottom-up: in a picture 100 high, source row 0 is stored row 99.
        ScaleRow(picture, picture.Height() - 1 - source, columns, lut, out);
        previousSource = source;
    }
}
