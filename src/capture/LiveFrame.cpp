/*
 * Converts chosen pixels of a frame, one row at a time, to B, G, R or to grey. The caller gives a
 * row counted from the top and an ascending list of columns; the layout decides where the samples
 * lie, and the fixed-point matrix turns them into colour. The marker is laid over the finished
 * samples last, so it is never converted itself. Both row functions share PaintMarker, which
 * differs for them only in sample size and value.
 */
#include "capture/LiveFrame.h"

#include "document/picture/PictureBuffer.h"

#include <algorithm>

namespace {

// Values carry 16 fraction bits. The clamp is needed because strong chroma can push a channel
// below 0 or above 255.
[[gnu::always_inline]] inline std::uint8_t Level(std::int32_t value) {
    return std::uint8_t(std::clamp<std::int32_t>(value >> 16, 0, 255));
}

// With yOffset 0 and yScale 65536, y 100 and neutral chroma of 128 give 100 * 65536 + 32768, which
// shifts down to 100 in all three channels.
[[gnu::always_inline]] inline void YuvToBgr(const YuvToRgb& m, int y, int u, int v, std::uint8_t* bgr) {
    const std::int32_t luma = (y - m.yOffset) * m.yScale + 32768; // rounded at the shift
    u -= 128;
    v -= 128;
    bgr[0] = Level(luma + m.bFromU * u);
    bgr[1] = Level(luma + m.gFromU * u + m.gFromV * v);
    bgr[2] = Level(luma + m.rFromV * v);
}

// Sets the samples of the columns in [from, to) to `value` (`size` bytes each).
void Mark(int from, int to, const int* columns, int count, std::uint8_t* samples, int size, const std::uint8_t* value) {
    // A bar that lies off the frame arrives as an empty or reversed span. With columns 0, 2, 2, 5
    // and the span 2 to 5, the second and third samples are set: repeated columns are each marked.
    if (from >= to)
        return;
    // The columns ascend: only those from the first inside the span on are looked at.
    for (const int* at = std::lower_bound(columns, columns + count, from); at != columns + count && *at < to; ++at)
        std::copy_n(value, size, samples + (at - columns) * size);
}

constexpr int kMarkerBar = 4; // as the painted marker's

} // namespace

void CLiveFrame::SampleRow(int fromTop, const int* columns, int count, std::uint8_t* bgr) const {
    const int height = frame.height;
    if (count <= 0 || fromTop < 0 || fromTop >= height)
        return;
    switch (frame.layout) {
    case CaptureLayout::Bgr: {
        // These rows are stored bottom-up, so in a frame 480 high the top row is row 479. The
        // decoder layouts below count from the top directly.
        const std::uint8_t* row = frame.Row(height - 1 - fromTop);
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = row + std::ptrdiff_t(columns[i]) * 3;
            bgr[3 * i] = p[0];
            bgr[3 * i + 1] = p[1];
            bgr[3 * i + 2] = p[2];
        }
        break;
    }
    case CaptureLayout::I420: {
        const std::uint8_t* y = frame.planes[0] + std::ptrdiff_t(fromTop) * frame.planeStrides[0];
        // Chroma has half the resolution both ways: rows 6 and 7 both read chroma row 3, and
        // columns 6 and 7 both read chroma sample 3.
        const std::uint8_t* u = frame.planes[1] + std::ptrdiff_t(fromTop / 2) * frame.planeStrides[1];
        const std::uint8_t* v = frame.planes[2] + std::ptrdiff_t(fromTop / 2) * frame.planeStrides[2];
        const YuvToRgb m = frame.matrix;
        for (int i = 0; i < count; ++i) {
            const int x = columns[i];
            YuvToBgr(m, y[x], u[x >> 1], v[x >> 1], bgr + 3 * i);
        }
        break;
    }
    case CaptureLayout::Yuy2: {
        const std::uint8_t* row = frame.planes[0] + std::ptrdiff_t(fromTop) * frame.planeStrides[0];
        const YuvToRgb m = frame.matrix;
        for (int i = 0; i < count; ++i) {
            const int x = columns[i];
            // Two pixels share four bytes: Y, U, Y, V. Column 5 is the second pixel of the pair at
            // byte 8, so its luma is byte 10, with U at 9 and V at 11.
            const std::uint8_t* pair = row + std::ptrdiff_t(x >> 1) * 4;
            YuvToBgr(m, pair[(x & 1) * 2], pair[1], pair[3], bgr + 3 * i);
        }
        break;
    }
    }
    constexpr std::uint8_t kRed[3] = {0, 0, 255};
    PaintMarker(fromTop, columns, count, bgr, 3, kRed);
}

void CLiveFrame::PaintMarker(int fromTop, const int* columns, int count, std::uint8_t* samples, int size,
                             const std::uint8_t* value) const {
    if (marker.IsEmpty())
        return;
    // The marker's four bars, as the bitmap has them painted: rows counted from the bottom.
    const int row = frame.height - 1 - fromTop;
    const int width = frame.width;
    const int left = std::max(marker.left, 0);
    const int right = std::min(marker.right, width);
    if ((row >= marker.top && row < marker.top + kMarkerBar) ||
        (row >= marker.bottom - kMarkerBar && row < marker.bottom))
        Mark(left, right, columns, count, samples, size, value);
    // The side bars are measured from the marker's own edges, then cut to the frame. With
    // marker.left at -2 only columns 0 and 1 are painted, not a full bar moved inwards.
    if (row >= marker.top && row < marker.bottom) {
        Mark(left, std::min(marker.left + kMarkerBar, width), columns, count, samples, size, value);
        Mark(std::max(marker.right - kMarkerBar, 0), right, columns, count, samples, size, value);
    }
}

bool CLiveFrame::SampleGreyRow(int fromTop, const int* columns, int count, std::uint8_t* grey,
                               std::uint8_t markerLevel) const {
    if (frame.layout == CaptureLayout::Bgr)
        return false;
    // Still true, with nothing written: false is reserved for the layout the caller must weigh
    // itself.
    if (count <= 0 || fromTop < 0 || fromTop >= frame.height)
        return true;
    const YuvToRgb m = frame.matrix;
    const bool full = m.yOffset == 0 && m.yScale == 65536;
    const std::uint8_t* y = frame.planes[0] + std::ptrdiff_t(fromTop) * frame.planeStrides[0];
    if (frame.layout == CaptureLayout::I420) {
        for (int i = 0; i < count; ++i)
            grey[i] = y[columns[i]];
    } else {
        for (int i = 0; i < count; ++i) {
            const int x = columns[i];
            grey[i] = y[std::ptrdiff_t(x >> 1) * 4 + (x & 1) * 2];
        }
    }
    // Luma that already spans 0 to 255 is left alone. With an offset of 16 and a scale of 76309,
    // 16 becomes 0 and 235 becomes 255.
    if (!full) {
        for (int i = 0; i < count; ++i)
            grey[i] = Level((grey[i] - m.yOffset) * m.yScale + 32768);
    }
    // Painted after the stretch, so that markerLevel reaches the caller exactly as given.
    PaintMarker(fromTop, columns, count, grey, 1, &markerLevel);
    return true;
}

CLiveFrame CLiveFrame::OfBitmap(const CPictureBuffer& picture) {
    // The result points into the picture's own pixels and holds nothing, so the picture must
    // outlive it and keep its buffer.
    if (picture.Bpp() != 24 || !picture.IsValid())
        return {};
    return CLiveFrame(CaptureFrame{picture.Bits(), picture.EffWidth(), picture.Width(), picture.Height()}, PageRect{});
}
