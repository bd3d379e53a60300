#pragma once

#include "capture/LiveFrameScaler.h"
#include "capture/LiveOrientation.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <vector>

class CLiveFrame;
class CPictureBuffer;

// CLiveFrameScaler for a turned or mirrored live picture: `drawn` is the size the turned
// picture is stretched to, each screen pixel takes the frame pixel under its centre, and
// only the visible part is made. The picture as the camera sends it goes straight to
// CLiveFrameScaler. The tables and the result are kept, so a refresh allocates nothing
// unless a size, the scroll position or the orientation changes.
class COrientedFrameScaler {
public:
    const QImage& Scale(const CPictureBuffer& frame, const LiveOrientation& orientation, QSize drawn, QPoint scroll,
                        QSize client);
    // The same from the frame as the camera's decoder left it: only the pixels shown are
    // converted, a screen row (or, turned a quarter, a screen column) at a time.
    const QImage& Scale(const CLiveFrame& frame, const LiveOrientation& orientation, QSize drawn, QPoint scroll,
                        QSize client);

private:
    CLiveFrameScaler plain;
    QImage visible;
    // Byte offset into the frame of each visible pixel is columnPart[x] + rowPart[y].
    std::vector<std::ptrdiff_t> columnPart;
    std::vector<std::ptrdiff_t> rowPart;
    struct Key {
        QSize frame;
        int stride = 0;
        LiveOrientation orientation;
        QSize drawn;
        QPoint from;
        QSize size;
        friend bool operator==(const Key&, const Key&) = default;
    };
    Key tablesFor;
    // For the decoder's layout: the frame columns sampled, ascending, and one line of pixels.
    std::vector<int> sampled;
    std::vector<std::uint8_t> line;
};
