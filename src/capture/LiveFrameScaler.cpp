/*
 * Draws the visible part of a stretched frame into an image it reuses. Each call clips the drawn
 * picture to the pane, brings the table of source columns up to date, then samples one frame row
 * for each screen row. The returned reference is to the member image, which the next call
 * overwrites.
 */
#include "capture/LiveFrameScaler.h"

#include "capture/LiveFrame.h"
#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <cstdint>

namespace {

// The frame pixel under the centre of drawn pixel `at` when `source` pixels are stretched to
// `drawn` pixels.
int SourcePixel(int at, int source, int drawn) {
    // Doubling keeps the half-pixel centre in whole numbers, and 64 bits keep the product from
    // overflowing. Four pixels drawn as two give 1 and 3; two drawn as four give 0, 0, 1, 1.
    const std::int64_t centre = 2 * std::int64_t(at) + 1;
    return int(std::min<std::int64_t>(centre * source / (2 * std::int64_t(drawn)), source - 1));
}

} // namespace

const QImage& CLiveFrameScaler::Scale(const CPictureBuffer& frame, QSize drawn, QPoint scroll, QSize client) {
    return Scale(CLiveFrame::OfBitmap(frame), drawn, scroll, client);
}

const QImage& CLiveFrameScaler::Scale(const CLiveFrame& frame, QSize drawn, QPoint scroll, QSize client) {
    const int frameWidth = frame.Width();
    const int frameHeight = frame.Height();
    const int x0 = std::max(0, scroll.x());
    const int y0 = std::max(0, scroll.y());
    // Drawn 800 wide, scrolled by 700 in a pane of 300, only 100 columns remain. A scroll past the
    // end gives 0 and an empty image, which also keeps a drawn size of 0 out of the division.
    const int width = std::clamp(drawn.width() - x0, 0, std::max(0, client.width()));
    const int height = std::clamp(drawn.height() - y0, 0, std::max(0, client.height()));
    if (width == 0 || height == 0 || frameWidth <= 0 || frameHeight <= 0) {
        visible = QImage();
        return visible;
    }
    if (visible.width() != width || visible.height() != height)
        visible = QImage(width, height, QImage::Format_RGB32);
    // The table depends only on horizontal values, so scrolling up or down reuses it.
    if (columnsFor != QSize(frameWidth, drawn.width()) || columnsFrom != x0 || int(columns.size()) != width) {
        columns.resize(std::size_t(width));
        row.resize(std::size_t(width) * 3);
        for (int x = 0; x < width; ++x)
            columns[std::size_t(x)] = SourcePixel(x0 + x, frameWidth, drawn.width());
        columnsFor = QSize(frameWidth, drawn.width());
        columnsFrom = x0;
    }
    for (int y = 0; y < height; ++y) {
        frame.SampleRow(SourcePixel(y0 + y, frameHeight, drawn.height()), columns.data(), width, row.data());
        auto* target = reinterpret_cast<QRgb*>(visible.scanLine(y));
        const std::uint8_t* bgr = row.data();
        for (int x = 0; x < width; ++x, bgr += 3)
            target[x] = qRgb(bgr[2], bgr[1], bgr[0]);
    }
    return visible;
}
