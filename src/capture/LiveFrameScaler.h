#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

#include <cstdint>
#include <vector>

class CLiveFrame;
class CPictureBuffer;

// Stretches the live frame for the screen without smoothing, the visible part only: each
// screen pixel takes the frame pixel under its centre. The result and the column table are
// kept and reused, so a refresh allocates nothing unless the pane or the frame changes size;
// the painter then draws the result unscaled, which is a plain copy.
class CLiveFrameScaler {
public:
    // `frame`: 24-bit, rows bottom-up. `drawn`: the size the whole frame is stretched to;
    // `scroll`: the drawn picture's pixel at the pane's top-left corner; `client`: the pane.
    // Returns the visible part, at most the client size, starting at the pane's top-left.
    const QImage& Scale(const CPictureBuffer& frame, QSize drawn, QPoint scroll, QSize client);
    // The same from the frame as the camera's decoder left it: only the pixels shown are
    // converted.
    const QImage& Scale(const CLiveFrame& frame, QSize drawn, QPoint scroll, QSize client);

private:
    QImage visible;
    std::vector<int> columns; // frame column of each visible column
    std::vector<std::uint8_t> row; // one visible row's pixels, B, G, R
    QSize columnsFor;         // frame width and drawn width the table was made for
    int columnsFrom = -1;     // scroll position the table was made for
};
