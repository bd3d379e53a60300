/*
 * Reads PDF files by searching their bytes, without parsing objects or the cross-reference table.
 * One scan cuts the file into streams, each with the dictionary text before it and its inflated
 * data. The picture reader picks image dictionaries out of that list, while the placement reader
 * replays the drawing operators of streams that paint something. An unreadable file becomes an
 * empty byte array, so the lists come out empty and the page count zero.
 */
#include "PdfPlacement.h"

#include <QFile>
#include <QRegularExpression>
#include <QTransform>

#include <zlib.h>

namespace {

// Returns data only when zlib reports the end of the stream. Cut-off or damaged input ends the
// loop with another code and gives an empty array, not the part decoded so far.
QByteArray Inflate(const QByteArray& data) {
    QByteArray out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    char buffer[65536];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // avail_out is the space left over, so the difference is what this round produced.
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<PdfStream> AllStreams(const QByteArray& pdf) {
    QList<PdfStream> streams;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream", at)) >= 0) {
        // The word also sits inside "endstream", which must not be taken for the start of a new
        // stream.
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") {
            at += 6;
            continue;
        }
        qsizetype start = at + 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.mid(start, 1) == "\n")
            start += 1;
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray raw = pdf.mid(start, end - start);
        const qsizetype open = pdf.lastIndexOf("<<", at);
        const qsizetype objectStart = pdf.lastIndexOf(" obj", at);
        // The dictionary text starts at whichever comes later, the last "<<" or the last " obj",
        // so it does not reach back into an earlier object.
        const QByteArray header =
            pdf.mid(std::max(open, objectStart), at - std::max(open, objectStart));
        streams.append({header, raw, header.contains("/FlateDecode") ? Inflate(raw) : raw});
        at = end + 9;
    }
    return streams;
}

QList<QByteArray> Streams(const QByteArray& pdf) {
    QList<QByteArray> data;
    for (const PdfStream& stream : AllStreams(pdf))
        data.append(stream.data);
    return data;
}

// Takes the first word after the key: from "/Width 640\n/Height 480" the split at the space leaves
// "640\n/Height" and the split at the newline "640". A missing key or a word that is no number
// gives 0.
int NumberAfter(const QByteArray& header, const char* key) {
    const qsizetype at = header.indexOf(key);
    if (at < 0)
        return 0;
    return QByteArray(header.mid(at + qsizetype(qstrlen(key))).trimmed())
        .split(' ')
        .value(0)
        .split('\n')
        .value(0)
        .toInt();
}

} // namespace

QList<PdfStream> PdfStreams(const QString& path) { return AllStreams(ReadAll(path)); }

QList<PdfPicture> PdfPictures(const QString& path) {
    QList<PdfPicture> pictures;
    for (const PdfStream& stream : AllStreams(ReadAll(path))) {
        if (!stream.header.contains("/Subtype /Image") || stream.header.contains("/ImageMask"))
            continue;
        PdfPicture picture;
        picture.hasMask = stream.header.contains("/SMask");
        const int width = NumberAfter(stream.header, "/Width");
        const int height = NumberAfter(stream.header, "/Height");
        if (stream.header.contains("/DCTDecode")) {
            picture.image = QImage::fromData(stream.raw, "JPEG");
        } else if (stream.header.contains("/DeviceRGB") &&
                   stream.data.size() >= qsizetype(width) * height * 3) {
            // Rows are packed without padding, so the line length is passed explicitly. The image
            // only borrows the stream's bytes, and copy() gives it its own before the list of
            // streams goes away.
            picture.image = QImage(reinterpret_cast<const uchar*>(stream.data.constData()), width,
                                   height, width * 3, QImage::Format_RGB888)
                                .copy();
        } else if (stream.header.contains("/DeviceGray") &&
                   stream.data.size() >= qsizetype(width) * height) {
            picture.image = QImage(reinterpret_cast<const uchar*>(stream.data.constData()), width,
                                   height, width, QImage::Format_Grayscale8)
                                .copy();
        }
        // A picture in a form not handled above is still listed, with a null image, so the count
        // stays right.
        pictures.append(picture);
    }
    return pictures;
}

QList<QRectF> PdfImageRects(const QString& path) {
    QList<QRectF> rects;
    // Groups 1 to 6 are the numbers of a matrix, 7 is a save, 8 a restore and 9 an image being
    // drawn.
    static const QRegularExpression token(QStringLiteral(
        R"(([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+([-0-9.]+)\s+cm|(\bq\b)|(\bQ\b)|(/\w+\s+Do))"));
    for (const QByteArray& stream : Streams(ReadAll(path))) {
        const QString text = QString::fromLatin1(stream);
        if (!text.contains(QStringLiteral(" Do")))
            continue;
        // The graphics state stack of the page, and whether the writer's base matrix was met.
        QList<QTransform> stack{QTransform()};
        bool baseSeen = false;
        auto it = token.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            if (m.capturedLength(7)) {
                stack.append(stack.last());
            } else if (m.capturedLength(8)) {
                if (stack.size() > 1)
                    stack.removeLast();
            } else if (m.capturedLength(9)) {
                // The image fills the unit square of the current matrix.
                rects.append(stack.last().mapRect(QRectF(0, 0, 1, 1)));
            } else {
                const QTransform matrix(m.captured(1).toDouble(), m.captured(2).toDouble(),
                                        m.captured(3).toDouble(), m.captured(4).toDouble(),
                                        m.captured(5).toDouble(), m.captured(6).toDouble());
                if (!baseSeen) {
                    baseSeen = true;
                    continue;
                }
                // The new matrix applies before the ones already in force. With "2 0 0 2 10 10 cm"
                // and then "50 0 0 30 0 0 cm", the unit square becomes 50 x 30 and then the
                // rectangle at (10, 10) of 100 x 60.
                stack.last() = matrix * stack.last();
            }
        }
    }
    return rects;
}

int PdfPageCount(const QString& path) {
    const QByteArray pdf = ReadAll(path);
    // Page tree nodes have the type /Pages and must not be counted.
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page\b(?!s))"));
    return int(QString::fromLatin1(pdf).count(page));
}
