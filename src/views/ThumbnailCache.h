#pragma once

#include <QImage>
#include <QString>

// The desktop's shared thumbnail cache (freedesktop.org thumbnail specification, "large"
// size): a PNG of at most 256 x 256 pixels per picture, named after the MD5 of the picture's
// file URI and carrying that URI and the file's modification time, so every image program on
// the machine reuses the thumbnails of the others. Safe to use from several threads.
class CThumbnailCache {
public:
    static constexpr int kLargeSize = 256;

    // `folder` is the thumbnails folder (normally ~/.cache/thumbnails); empty disables the cache.
    explicit CThumbnailCache(QString folder);

    bool IsEnabled() const { return !folder.isEmpty(); }
    // The cached thumbnail of the picture file, null when there is none or it is out of date.
    QImage Lookup(const QString& path) const;
    // Stores a thumbnail made from the whole picture; written to a temporary file and renamed,
    // so no reader ever sees half a file. False when it could not be written.
    bool Store(const QString& path, const QImage& picture) const;
    // Where the thumbnail of that file lives.
    QString CachePath(const QString& path) const;

    // The picture shrunk to fit the large size (a smaller one stays as it is).
    static QImage LargeThumbnail(const QImage& picture);

private:
    QString folder;
};
