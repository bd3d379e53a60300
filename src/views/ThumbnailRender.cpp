#include "views/ThumbnailRender.h"

#include "document/PictureTypes.h"
#include "document/picture/PictureImage.h"
#include "document/picture/ReducedPictureLoad.h"
#include "views/ThumbnailBox.h"
#include "views/ThumbnailCache.h"

#include <QPainter>

namespace {
const QColor kFrameColour(192, 192, 192);
} // namespace

QImage FullColour(const QImage& picture) {
    // Qt scales a picture of fewer than 8 bits a pixel into the same format, dithering the
    // averaged colours back into its palette: a flat-coloured 1-bit page turns into noise.
    if (picture.depth() >= 24)
        return picture;
    return picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage RenderThumbnailImage(const QImage& picture, QSize box) {
    if (picture.isNull() || box.isEmpty())
        return {};
    QImage thumbnail(box, QImage::Format_RGB32);
    thumbnail.fill(Qt::white);
    const QRect target = ThumbnailPictureRect(picture.size(), box);
    QPainter painter(&thumbnail);
    if (!target.isEmpty()) {
        // Qt's smooth scaling averages every source pixel when shrinking, so fine detail of a
        // page does not alias into moiré.
        const QImage scaled =
            FullColour(picture).scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(target.topLeft(), scaled);
    }
    painter.setPen(kFrameColour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, box.width() - 1, box.height() - 1);
    return thumbnail;
}

QImage RenderThumbnail(const QString& path, QSize box) {
    const int type = typeFromName(path);
    if (type == kTypeNone || box.isEmpty())
        return {};
    CPictureBuffer picture;
    if (!LoadReducedPicture(path, type, box, picture))
        return {};
    return RenderThumbnailImage(PictureToImage(picture), box);
}

QImage RenderThumbnailCached(const QString& path, QSize box, const CThumbnailCache& cache) {
    const int size = CThumbnailCache::SizeFor(box);
    if (!cache.IsEnabled() || size == 0)
        return RenderThumbnail(path, box);
    const QImage cached = cache.Lookup(path, size);
    if (!cached.isNull())
        return RenderThumbnailImage(cached, box);
    const int type = typeFromName(path);
    if (type == kTypeNone || box.isEmpty())
        return {};
    CPictureBuffer picture;
    // Decoded for the cache's size, not the box, because the stored entry may later serve another
    // box.
    if (!LoadReducedPicture(path, type, QSize(size, size), picture))
        return {};
    const QImage thumbnail = CThumbnailCache::LargeThumbnail(PictureToImage(picture), size);
    // Stored without margins or frame; those are drawn afterwards for each box.
    cache.Store(path, thumbnail, size);
    return RenderThumbnailImage(thumbnail, box);
}
