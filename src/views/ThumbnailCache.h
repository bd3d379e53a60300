#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The desktop's shared thumbnail cache (the freedesktop.org thumbnail convention, "large"
// size, and "x-large" for boxes too big for it): a PNG of at most 256 x 256 (512 x 512)
// pixels per picture, named after the MD5 of the picture's
// file URI and carrying that URI and the file's modification time, so every image program on
// the machine reuses the thumbnails of the others. Safe to use from several threads.
class CThumbnailCache {
public:
    static constexpr int kLargeSize = 256;
    static constexpr int kExtraLargeSize = 512;

    // The size class a thumbnail box is drawn from: 256, 512, or 0 when the box is larger.
    static int SizeFor(QSize box);

    // `folder` is the thumbnails folder (normally ~/.cache/thumbnails); empty disables the cache.
    explicit CThumbnailCache(QString folder);

    bool IsEnabled() const { return !folder.isEmpty(); }
    // The cached thumbnail of the picture file, null when there is none or it is out of date.
    QImage Lookup(const QString& path, int size = kLargeSize) const;
    // Stores a thumbnail made from the whole picture; written to a temporary file and renamed,
    // so no reader ever sees half a file. False when it could not be written.
    bool Store(const QString& path, const QImage& picture, int size = kLargeSize) const;
    // Where the thumbnail of that file and size lives.
    QString CachePath(const QString& path, int size = kLargeSize) const;

    // The picture shrunk to fit the size (a smaller one stays as it is).
    static QImage LargeThumbnail(const QImage& picture, int size = kLargeSize);

private:
    QString folder;
};
