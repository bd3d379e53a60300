#include "views/LassoCutOut.h"

#include "document/picture/PictureBuffer.h"

#include <cstring>
#include <utility>

namespace {
const QRgb kWhite = qRgb(255, 255, 255);

// Turns white every pixel of the box (rows from the bottom) that the mask leaves out.
void WhitenOutside(CPictureBuffer& picture, int left, int bottom, int right, int top) {
    const bool direct = picture.Bpp() == 24;
    const std::uint8_t whiteIndex = direct ? 0 : picture.NearestPaletteIndex(kWhite);
    for (int y = bottom; y < top; ++y) {
        const std::uint8_t* mask = picture.SelectionRow(y);
        std::uint8_t* row = picture.Row(y);
        for (int x = left; x < right; ++x) {
            if (mask[x])
                continue;
            if (direct)
                std::memset(row + 3 * x, 0xFF, 3);
            else
                picture.SetPixelIndex(x, y, whiteIndex);
        }
    }
}
} // namespace

bool CutOutAlongPolygon(const CPictureBuffer& picture, const std::vector<QPoint>& polygon,
                        CPictureBuffer& result) {
    if (polygon.size() < 3 || !picture.IsValid())
        return false;
    CPictureBuffer copy(picture);
    // The mask counts rows from the bottom.
    std::vector<std::pair<int, int>> points;
    points.reserve(polygon.size());
    for (const QPoint& p : polygon)
        points.emplace_back(p.x(), picture.Height() - p.y() - 1);
    copy.SelectionDelete();
    if (!copy.SelectionAddPolygon(points))
        return false;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!copy.SelectionBoundingBox(left, top, right, bottom))
        return false;
    WhitenOutside(copy, left, bottom, right, top);
    // Back to rows from the top for the crop.
    if (!copy.Crop(left, picture.Height() - top, right, picture.Height() - bottom))
        return false;
    copy.SelectionDelete();
    result.Swap(copy);
    return true;
}
