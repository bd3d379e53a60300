/*
 * Remembers a file's identity, time and size together with a digest of the picture, and later
 * tells whether both are still the same. Record has to run after the file is completely written,
 * because it reads the time and size from disk at that moment. Matches repeats the same reads and
 * the same digest, so a change to what Fingerprint covers affects both sides alike.
 */
#include "document/doc/SavedPictureState.h"

#include "document/picture/PictureBuffer.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {

// Hashes the raw bytes of the value, so T must be a plain type without padding, whose bytes could
// differ between equal values.
template <typename T>
void AddValue(QCryptographicHash& hash, T value) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(&value), sizeof value));
}

template <typename T>
void AddBytes(QCryptographicHash& hash, const T* data, std::size_t count) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count * sizeof(T))));
}

// Everything of the picture that a file keeps. A digest rather than a copy: a second copy
// of a large picture would double the memory it takes; collisions need not be resisted.
QByteArray Fingerprint(const CPictureBuffer& picture) {
    QCryptographicHash hash(QCryptographicHash::Md5);
    AddValue(hash, picture.Width());
    AddValue(hash, picture.Height());
    AddValue(hash, picture.Bpp());
    AddValue(hash, picture.XDpi());
    AddValue(hash, picture.YDpi());
    AddValue(hash, picture.BackgroundColor());
    AddBytes(hash, picture.Palette().data(), picture.Palette().size());
    if (picture.IsValid())
        AddBytes(hash, picture.Bits(), std::size_t(picture.EffWidth()) * std::size_t(picture.Height()));
    AddValue(hash, picture.HasAlpha());
    // The alpha plane is read as one unbroken block of width x height bytes or elements starting
    // at row 0.
    if (picture.HasAlpha())
        AddBytes(hash, picture.AlphaRow(0), std::size_t(picture.Width()) * std::size_t(picture.Height()));
    return hash.result();
}

} // namespace

void CSavedPictureState::Record(const CPictureBuffer& picture, const QString& path) {
    const QFileInfo file(path);
    filePath = file.canonicalFilePath();
    // Qt gives an empty canonical path for a file that does not exist; the earlier record is
    // dropped rather than left standing for another file.
    if (filePath.isEmpty()) {
        Clear();
        return;
    }
    fileModified = file.lastModified();
    fileSize = file.size();
    fingerprint = Fingerprint(picture);
}

void CSavedPictureState::Clear() {
    filePath.clear();
    fileModified = QDateTime();
    fileSize = -1;
    fingerprint.clear();
}

bool CSavedPictureState::Matches(const CPictureBuffer& picture, const QString& path) const {
    if (filePath.isEmpty())
        return false;
    const QFileInfo file(path);
    // The file checks come first, so the whole picture is hashed only when they all agree.
    return file.canonicalFilePath() == filePath && file.lastModified() == fileModified && file.size() == fileSize &&
           Fingerprint(picture) == fingerprint;
}
