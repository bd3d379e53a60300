/*
 * Loads a picture for small display: a JPEG with a non-empty box goes through the reducing
 * decoder, anything else through the buffer's own Load. The JPEG bytes come from a memory map of
 * the file, or from reading it whole when mapping fails. Both ways end in the same helper, which
 * hands over a picture only after decoding succeeded.
 */
#include "document/picture/ReducedPictureLoad.h"

#include "document/picture/PictureCodecs.h"
#include "document/picture/RegularFileOpen.h"

#include <QFile>

#include <new>

namespace {

bool DecodeReducedJpeg(const std::uint8_t* data, std::size_t size, QSize box, CPictureBuffer& out) {
    CPictureBuffer decoded;
    QString error;
    try {
        if (!picture_codecs::DecodeJpegReduced(data, size, box.width(), box.height(), decoded, error))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!decoded.IsValid())
        return false;
    // Swapping last leaves out untouched on every failure above.
    out.Swap(decoded);
    return true;
}

} // namespace

bool LoadReducedPicture(const QString& path, int fileType, QSize box, CPictureBuffer& out) {
    if (fileType != kPictureTypeJpg || box.isEmpty())
        return out.Load(path, fileType) && out.IsValid();
    QFile file;
    QString openError;
    if (!OpenRegularFileForReading(file, path, openError))
        return false;
    const qint64 size = file.size();
    if (size <= 0)
        return false;
    if (const uchar* mapped = file.map(0, size)) {
        const bool ok = DecodeReducedJpeg(mapped, std::size_t(size), box, out);
        file.unmap(const_cast<uchar*>(mapped));
        return ok;
    }
    const QByteArray bytes = file.readAll();
    return DecodeReducedJpeg(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), box,
                             out);
}
