#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The thumbnail of a picture file: a `box`-sized white image with the picture fitted and
// centred in it, smoothly scaled, framed by a one-pixel grey line. Null when the name gives no
// picture type or the file cannot be decoded. Safe to call on any thread: it touches no widget.
QImage RenderThumbnail(const QString& path, QSize box);

class CThumbnailCache;

// The same, through the desktop's thumbnail cache: a thumbnail cached for the file's current
// version is used instead of decoding it; otherwise the picture is decoded and its thumbnail
// cached. Boxes larger than the cache's sizes bypass it.
QImage RenderThumbnailCached(const QString& path, QSize box, const CThumbnailCache& cache);

// The same drawing for a picture already in memory.
QImage RenderThumbnailImage(const QImage& picture, QSize box);

// The picture in 32-bit colour when it has fewer bits a pixel (1, 4 or 8 with a palette), so
// that smooth scaling averages its colours instead of dithering them.
QImage FullColour(const QImage& picture);
