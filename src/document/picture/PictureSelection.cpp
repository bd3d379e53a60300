// Selection mask of CPictureBuffer: one byte per pixel, 0 unselected, 255 selected.
#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// Both ends are inclusive and are clipped to the row: at width 10, -3 to 4 marks pixels 0 to 4,
// while 12 to 15 marks none.
void MarkSpan(std::uint8_t* row, int width, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, width - 1);
    if (from <= to)
        std::fill(row + from, row + to + 1, std::uint8_t(255));
}

} // namespace

// An existing mask is kept as it is; only a missing one is allocated, with nothing selected.
void CPictureBuffer::SelectionCreate()
{
    if (IsValid() && selection.empty())
        selection.assign(std::size_t(width) * std::size_t(height), 0);
}

// Keeps the plane allocated with nothing selected, whereas SelectionDelete removes it.
void CPictureBuffer::SelectionClear()
{
    std::fill(selection.begin(), selection.end(), std::uint8_t(0));
}

void CPictureBuffer::SelectionDelete()
{
    selection.clear();
    // clear() alone keeps the capacity; this asks for the memory to be given back.
    selection.shrink_to_fit();
}

// Adds to the current mask, since it only ever writes 255. Points count y from the bottom, and the
// last one is joined to the first. The scan fills the inside, then the line walk adds the border.
// Fewer than three points give false without an error text.
bool CPictureBuffer::SelectionAddPolygon(const std::vector<std::pair<int, int>>& points)
{
    if (!IsValid() || points.size() < 3)
        return false;
    if (selection.empty()) {
        try {
            selection.assign(std::size_t(width) * std::size_t(height), 0);
        } catch (const std::bad_alloc&) {
            lastError = QStringLiteral("Out of memory for the selection");
            return false;
        }
    }

    // Inside: even-odd rule sampled at each row, half-open edges so a vertex on the row
    // is counted once. Points far outside the picture are fine: only rows within it are filled.
    int minY = points[0].second;
    int maxY = minY;
    for (const auto& p : points) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    minY = std::max(minY, 0);
    maxY = std::min(maxY, height - 1);
    std::vector<double> crossings;
    const std::size_t n = points.size();
    for (int y = minY; y <= maxY; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const auto& a = points[i];
            const auto& b = points[(i + 1) % n];
            // Horizontal edges fail both tests, so the division below never meets a zero height.
            // The upper end is excluded too: for a square from 0 to 4 the scan fills rows 0 to 3,
            // and row 4 comes from the outline.
            if ((a.second <= y && y < b.second) || (b.second <= y && y < a.second)) {
                // Where the edge meets this row: from (0, 0) to (10, 4), y = 2 gives t = 0.5 and x
                // = 5. Working in double avoids integer overflow for distant points.
                const double t = (double(y) - a.second) / (double(b.second) - a.second);
                crossings.push_back(a.first + t * (double(b.first) - a.first));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        std::uint8_t* row = SelectionRow(y);
        // Sorted crossings pair up as entry and exit. A pair at 2.3 and 6.8 marks 3 to 6; one at
        // 2.3 and 2.7 holds no whole pixel and is skipped.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            const double from = std::ceil(crossings[i]);
            const double to = std::floor(crossings[i + 1]);
            if (to < 0 || from >= width || from > to)
                continue;
            MarkSpan(row, width, int(std::max(from, 0.0)), int(std::min(to, double(width - 1))));
        }
    }

    // The outline belongs to the selection too (a lasso includes the pixels it passes over).
    for (std::size_t i = 0; i < n; ++i) {
        long long x0 = points[i].first;
        long long y0 = points[i].second;
        const long long x1 = points[(i + 1) % n].first;
        const long long y1 = points[(i + 1) % n].second;
        // Bresenham's line with dy kept negative, so one error term serves all directions. From
        // (0, 0) to (3, 1) it visits (0, 0), (1, 0), (2, 1) and (3, 1). The wide type holds
        // differences that would overflow int.
        const long long dx = std::llabs(x1 - x0);
        const long long dy = -std::llabs(y1 - y0);
        const long long sx = x0 < x1 ? 1 : -1;
        const long long sy = y0 < y1 ? 1 : -1;
        // Skip segments that cannot touch the picture, so a far-off point costs nothing.
        if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width && x1 >= width) || (y0 >= height && y1 >= height))
            continue;
        long long err = dx + dy;
        for (;;) {
            // The line may leave and re-enter the picture, so each point is tested before it is
            // written.
            if (x0 >= 0 && y0 >= 0 && x0 < width && y0 < height)
                SelectionRow(int(y0))[x0] = 255;
            if (x0 == x1 && y0 == y1)
                break;
            const long long e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    return true;
}

// Rows count from the bottom, so top is the larger value; right and top are exclusive. Columns 2
// to 5 on rows 1 to 3 give left 2, right 6, bottom 1, top 4. Crop counts from the top, so it needs
// height - top and height - bottom. On false the outputs are untouched.
bool CPictureBuffer::SelectionBoundingBox(int& left, int& top, int& right, int& bottom) const
{
    if (selection.empty())
        return false;
    int minX = width, maxX = -1, minY = height, maxY = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = SelectionRow(y);
        const std::uint8_t* first = std::find_if(row, row + width, [](std::uint8_t v) { return v != 0; });
        if (first == row + width)
            continue;
        // A reverse iterator's base() lies one past the element found, hence the - 1. The search
        // cannot fail, because the row is known to hold a selected pixel.
        const std::uint8_t* last = std::find_if(std::make_reverse_iterator(row + width), std::make_reverse_iterator(row),
                                                [](std::uint8_t v) { return v != 0; }).base() - 1;
        minX = std::min(minX, int(first - row));
        maxX = std::max(maxX, int(last - row));
        minY = std::min(minY, y);
        maxY = y;
    }
    // The mask exists but has nothing selected, as after SelectionClear.
    if (maxY < 0)
        return false;
    left = minX;
    right = maxX + 1;
    bottom = minY;
    top = maxY + 1;
    return true;
}

bool CPictureBuffer::SelectionContains(int x, int yFromBottom) const
{
    // The order matters: the row is read only once the mask exists and the point is inside.
    return !selection.empty() && IsInside(x, yFromBottom) && SelectionRow(yFromBottom)[x] != 0;
}
