/*
 * Keeps shrunken PNG copies of pictures on disk and hands one back only while it still matches its
 * source. Store and Lookup meet through CachePath, which hashes the file's URI into a name, and
 * through two text entries in the PNG, which Lookup compares with the file as it is now. The
 * folder name is the only state an object holds, and an empty one makes both return at once.
 */
#include "views/ThumbnailCache.h"

#include "base/ReplacingFile.h"

#include <QBuffer>
#include "views/ThumbnailRender.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

namespace {

const QString kUriKey = QStringLiteral("Thumb::URI");
const QString kModifiedKey = QStringLiteral("Thumb::MTime");

// Made absolute first, so that a relative and an absolute name for one file give the same URI and
// hash.
QByteArray FileUri(const QString& path) { return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded(); }

QString ModifiedSeconds(const QString& path) {
    const QFileInfo info(path);
    return QString::number(info.lastModified().toSecsSinceEpoch());
}

} // namespace

CThumbnailCache::CThumbnailCache(QString thumbnailsFolder) : folder(std::move(thumbnailsFolder)) {}

int CThumbnailCache::SizeFor(QSize box) {
    for (int size : {kLargeSize, kExtraLargeSize}) {
        // Both sides must fit: a 300 x 150 box goes to 512, a 600 x 100 box to 0.
        if (box.width() <= size && box.height() <= size)
            return size;
    }
    return 0;
}

QString CThumbnailCache::CachePath(const QString& path, int size) const {
    const QByteArray hash = QCryptographicHash::hash(FileUri(path), QCryptographicHash::Md5).toHex();
    const QString sizeFolder = size == kExtraLargeSize ? QStringLiteral("/x-large/") : QStringLiteral("/large/");
    return folder + sizeFolder + QString::fromLatin1(hash) + QStringLiteral(".png");
}

QImage CThumbnailCache::Lookup(const QString& path, int size) const {
    if (!IsEnabled() || !QFileInfo::exists(path))
        return {};
    // The keys are read from the decoded image: the reader's own text lookup splits keys at
    // their colons.
    QImageReader reader(CachePath(path, size), "png");
    const QImage thumbnail = reader.read();
    // A thumbnail of another file with the same hash, or of an older version, does not count.
    if (thumbnail.isNull() || thumbnail.text(kUriKey) != QString::fromLatin1(FileUri(path)) ||
        thumbnail.text(kModifiedKey) != ModifiedSeconds(path))
        return {};
    return thumbnail;
}

QImage CThumbnailCache::LargeThumbnail(const QImage& picture, int size) {
    if (picture.width() <= size && picture.height() <= size)
        return picture;
    // The size bounds the longer side: 1024 x 512 at size 256 becomes 256 x 128.
    return FullColour(picture).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool CThumbnailCache::Store(const QString& path, const QImage& picture, int size) const {
    if (!IsEnabled() || picture.isNull())
        return false;
    const QString target = CachePath(path, size);
    const QString large = QFileInfo(target).path();
    if (!QDir().mkpath(large))
        return false;
    // The cache is private to the user: the folders 0700, the files 0600.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(large, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QImage thumbnail = LargeThumbnail(picture, size).convertToFormat(QImage::Format_RGB32);
    // The texts are set on the final image, after scaling and conversion, and must be the same
    // strings Lookup builds, or the stored thumbnail would not match.
    thumbnail.setText(kUriKey, QString::fromLatin1(FileUri(path)));
    thumbnail.setText(kModifiedKey, ModifiedSeconds(path));
    QByteArray png;
    QBuffer buffer(&png);
    // Encoded in memory first, so a failure here returns before the target file is touched.
    if (!buffer.open(QIODevice::WriteOnly) || !thumbnail.save(&buffer, "png"))
        return false;
    CReplacingFile file(target);
    file.SetNewFileMode(0600);
    return file.Open() && file.Write(png) && file.Commit();
}
