/*
 * Converts points and rectangles between window and picture pixels and trims a crop to the
 * picture. Window to picture adds the scroll offset, then divides by the zoom; the way back
 * multiplies, then subtracts the scroll.
 */
#include "views/ViewGeometry.h"

#include "document/doc/ZoomRules.h"

namespace ViewGeometry {
namespace {
int ToImage(int client, int scroll, float zoom) {
    // With client 10, scroll 5 and zoom 2, 15 / 2 = 7.5 gives pixel 7. The zoom must not be zero.
    return static_cast<int>(static_cast<double>(client + scroll) / zoom);
}
} // namespace

QPoint ClientToImage(QPoint client, QPoint scroll, float zoom) {
    return {ToImage(client.x(), scroll.x(), zoom), ToImage(client.y(), scroll.y(), zoom)};
}

QPoint ImageToClient(QPoint image, QPoint scroll, float zoom) {
    return {static_cast<int>(static_cast<double>(zoom) * image.x() - scroll.x()),
            static_cast<int>(static_cast<double>(zoom) * image.y() - scroll.y())};
}

QSize ScaledSize(QSize picture, float zoom) {
    // The document's own rule, so a fitted picture fits here too.
    return {ScaledSide(picture.width(), zoom), ScaledSide(picture.height(), zoom)};
}

EdgeRect SelectionToImage(const EdgeRect& selection, QPoint scroll, float zoom) {
    return {ToImage(selection.left, scroll.x(), zoom), ToImage(selection.top, scroll.y(), zoom),
            ToImage(selection.right, scroll.x(), zoom),
            ToImage(selection.bottom, scroll.y(), zoom)};
}

std::optional<EdgeRect> ClampCrop(const EdgeRect& image, int width, int height) {
    EdgeRect crop = image;
    if (crop.left < 0)
        crop.left = 0;
    if (crop.top < 0)
        crop.top = 0;
    if (crop.bottom > height)
        crop.bottom = height;
    if (crop.right > width)
        crop.right = width;
    // Only a start past the far edge is refused. With width 100, left 100 and right 120, right is
    // cut to 100 and the crop has zero width.
    if (crop.left > width || crop.top > height)
        return std::nullopt;
    return crop;
}

bool OnPicture(QPoint image, QSize picture) {
    return image.x() >= 0 && image.y() >= 0 && image.x() < picture.width() &&
           image.y() < picture.height();
}

} // namespace ViewGeometry
