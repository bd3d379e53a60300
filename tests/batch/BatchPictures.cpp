/*
 * Makes the picture files that the batch tests feed to a run, and reads files back as bytes for
 * comparison. The photographs depend only on their seed and size, so a test can make the same
 * picture again and compare outputs byte by byte. The huge PNG is put together by hand, chunk by
 * chunk, because an image of that size should not have to exist in memory. The writers answer
 * false when the file cannot be made.
 */
#include "BatchPictures.h"

#include "PhotoPageMaker.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace BatchPictures {

bool WriteDeskPhoto(const QString& path, int seed, int width, int height) {
    // The product wraps in 32 bits, which is well defined for unsigned numbers. Neighbouring seeds
    // start the generator at far apart values, and seed 0 starts it at 1.
    QRandomGenerator random(quint32(seed) * 2654435761u + 1u);
    QImage photo(width, height, QImage::Format_RGB888);
    photo.fill(QColor(40, 36, 32));
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width / 2.0, height / 2.0);
    // bounded(80) gives 0 to 79, so the turn lies between -4.0 and +3.9 degrees, about the centre
    // set by the translation above.
    painter.rotate(-4.0 + random.bounded(80) / 10.0);
    const QRectF sheet(-width * 0.36, -height * 0.4, width * 0.72, height * 0.8);
    painter.fillRect(sheet, QColor(235, 232, 225));
    for (int line = 0; line < 12; ++line) {
        const double y = sheet.top() + 20 + line * (sheet.height() - 40) / 12.0;
        // Bars are 50 to 89 per cent of the sheet's width, ragged like the ends of real lines.
        const double length = sheet.width() * (0.5 + random.bounded(40) / 100.0);
        painter.fillRect(QRectF(sheet.left() + 16, y, length, 5), QColor(30, 30, 30));
    }
    painter.end();
    return photo.save(path, path.endsWith(QStringLiteral(".png")) ? "PNG" : nullptr);
}

bool WriteTextPhoto(const QString& path, int seed) { return MakePhotoPage(seed).save(path, "JPEG", 90); }

namespace {

// A PNG chunk is length, type, data and checksum, with both numbers big-endian. The length counts
// the data alone, and the checksum covers type and data but not the length, hence the offset of 4.
void PutChunk(QFile& file, const char* type, const QByteArray& data) {
    QByteArray chunk;
    quint32 length = qToBigEndian(quint32(data.size()));
    chunk.append(reinterpret_cast<const char*>(&length), 4);
    chunk.append(type, 4);
    chunk.append(data);
    quint32 crc = qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4))));
    chunk.append(reinterpret_cast<const char*>(&crc), 4);
    file.write(chunk);
}

} // namespace

bool WriteHugePng(const QString& path, int width, int height) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 0; // grey
    PutChunk(file, "IHDR", header);
    z_stream stream{};
    deflateInit(&stream, 1);
    // Each row: its filter byte (0, none), then the grey levels.
    std::vector<Bytef> row(std::size_t(width) + 1, 200);
    row[0] = 0;
    std::vector<Bytef> out(1 << 20);
    QByteArray data;
    // Runs once more than there are rows: the extra pass has no input and tells the compressor to
    // finish. The same row buffer serves for every line.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : uInt(row.size());
        // A completely filled output buffer means more may be waiting, so the call is repeated
        // until some room is left over.
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            data.append(reinterpret_cast<const char*>(out.data()), qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        // Compressed data goes out in pieces of about 1 MB. Readers join the IDAT chunks into one
        // stream, so the cuts may fall anywhere.
        if (data.size() > (1 << 20)) {
            PutChunk(file, "IDAT", data);
            data.clear();
        }
    }
    deflateEnd(&stream);
    if (!data.isEmpty())
        PutChunk(file, "IDAT", data);
    PutChunk(file, "IEND", {});
    return file.error() == QFileDevice::NoError;
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace BatchPictures
