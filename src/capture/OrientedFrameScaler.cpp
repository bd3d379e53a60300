#include "capture/OrientedFrameScaler.h"

#include "capture/LiveFrame.h"
#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <cstdint>

namespace {

// As CLiveFrameScaler: the source pixel under the centre of drawn pixel `at`.
int SourcePixel(int at, int source, int drawn) {
    const std::int64_t centre = 2 * std::int64_t(at) + 1;
    return int(std::min<std::int64_t>(centre * source / (2 * std::int64_t(drawn)), source - 1));
}

// Turned a quarter, a row of the screen runs down a column of the frame: the picture is made
// in strips this many pixels wide, so the frame rows a strip reads stay in the cache from one
// screen row to the next.
constexpr int kStripWidth = 64;

} // namespace

const QImage& COrientedFrameScaler::Scale(const CPictureBuffer& frame, const LiveOrientation& orientation,
                                          QSize drawn, QPoint scroll, QSize client) {
    if (orientation.IsIdentity())
        return plain.Scale(frame, drawn, scroll, client);
    const QSize frameSize(frame.Width(), frame.Height());
    const QSize shown = orientation.Shown(frameSize);
    const int x0 = std::max(0, scroll.x());
    const int y0 = std::max(0, scroll.y());
    const int width = std::clamp(drawn.width() - x0, 0, std::max(0, client.width()));
    const int height = std::clamp(drawn.height() - y0, 0, std::max(0, client.height()));
    if (width == 0 || height == 0 || frameSize.isEmpty() || frame.Bpp() != 24) {
        visible = QImage();
        return visible;
    }
    if (visible.width() != width || visible.height() != height)
        visible = QImage(width, height, QImage::Format_RGB32);
    const Key key{frameSize, frame.EffWidth(), orientation, drawn, QPoint(x0, y0), QSize(width, height)};
    if (!(key == tablesFor)) {
        // The frame pixel of screen pixel (x, y) depends on x through one frame axis and on y
        // through the other, so its offset splits into a part per column and a part per row.
        const QPoint origin = orientation.ToFrame(QPoint(0, 0), frameSize);
        const auto offset = [&](QPoint framePixel) {
            // The frame's rows count from the bottom.
            return std::ptrdiff_t(frameSize.height() - 1 - framePixel.y()) * frame.EffWidth() +
                   std::ptrdiff_t(framePixel.x()) * 3;
        };
        const std::ptrdiff_t base = offset(origin);
        columnPart.resize(std::size_t(width));
        rowPart.resize(std::size_t(height));
        for (int x = 0; x < width; ++x) {
            const int u = SourcePixel(x0 + x, shown.width(), drawn.width());
            columnPart[std::size_t(x)] = offset(orientation.ToFrame(QPoint(u, 0), frameSize)) - base;
        }
        for (int y = 0; y < height; ++y) {
            const int v = SourcePixel(y0 + y, shown.height(), drawn.height());
            rowPart[std::size_t(y)] = offset(orientation.ToFrame(QPoint(0, v), frameSize));
        }
        tablesFor = key;
    }
    const std::uint8_t* bits = frame.Bits();
    const int strip = orientation.quarterTurns % 2 == 1 ? kStripWidth : width;
    for (int left = 0; left < width; left += strip) {
        const int right = std::min(width, left + strip);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* row = bits + rowPart[std::size_t(y)];
            auto* target = reinterpret_cast<QRgb*>(visible.scanLine(y));
            for (int x = left; x < right; ++x) {
                const std::uint8_t* bgr = row + columnPart[std::size_t(x)];
                target[x] = qRgb(bgr[2], bgr[1], bgr[0]);
            }
        }
    }
    return visible;
}

const QImage& COrientedFrameScaler::Scale(const CLiveFrame& frame, const LiveOrientation& orientation, QSize drawn,
                                          QPoint scroll, QSize client) {
    if (orientation.IsIdentity())
        return plain.Scale(frame, drawn, scroll, client);
    const QSize frameSize(frame.Width(), frame.Height());
    const QSize shown = orientation.Shown(frameSize);
    const int x0 = std::max(0, scroll.x());
    const int y0 = std::max(0, scroll.y());
    const int width = std::clamp(drawn.width() - x0, 0, std::max(0, client.width()));
    const int height = std::clamp(drawn.height() - y0, 0, std::max(0, client.height()));
    if (width == 0 || height == 0 || frameSize.isEmpty()) {
        visible = QImage();
        return visible;
    }
    if (visible.width() != width || visible.height() != height)
        visible = QImage(width, height, QImage::Format_RGB32);
    // The frame pixel of screen pixel (x, y) is that of (x, 0) moved by that of (0, y): along one
    // frame axis for x and the other for y.
    const auto framePixel = [&](int x, int y) {
        return orientation.ToFrame(QPoint(SourcePixel(x0 + x, shown.width(), drawn.width()),
                                          SourcePixel(y0 + y, shown.height(), drawn.height())),
                                   frameSize);
    };
    const bool quarter = orientation.quarterTurns % 2 == 1;
    // Even turns: a screen row is a frame row. A quarter turn: a screen column is a frame row.
    const int lines = quarter ? width : height;
    const int along = quarter ? height : width;
    sampled.resize(std::size_t(along));
    line.resize(std::size_t(along) * 3);
    for (int i = 0; i < along; ++i) {
        const QPoint p = quarter ? framePixel(0, i) : framePixel(i, 0);
        sampled[std::size_t(i)] = p.x();
    }
    // SampleRow wants ascending columns: a picture turned or mirrored so that they descend is
    // sampled the other way and written back to front.
    const bool descending = along > 1 && sampled.front() > sampled.back();
    if (descending)
        std::reverse(sampled.begin(), sampled.end());
    for (int l = 0; l < lines; ++l) {
        const QPoint p = quarter ? framePixel(l, 0) : framePixel(0, l);
        frame.SampleRow(p.y(), sampled.data(), along, line.data());
        for (int i = 0; i < along; ++i) {
            const std::uint8_t* bgr = line.data() + std::size_t(descending ? along - 1 - i : i) * 3;
            const QRgb pixel = qRgb(bgr[2], bgr[1], bgr[0]);
            if (quarter)
                reinterpret_cast<QRgb*>(visible.scanLine(i))[l] = pixel;
            else
                reinterpret_cast<QRgb*>(visible.scanLine(l))[i] = pixel;
        }
    }
    return visible;
}
