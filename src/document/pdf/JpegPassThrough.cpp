/*
 * Decides from a JPEG's header alone whether the file is of a kind accepted for embedding, and
 * reports its size and component count. The reader steps from marker to marker, skipping segment
 * contents, until a frame header settles the answer; no picture data is decoded.
 */
#include "document/pdf/JpegPassThrough.h"

#include <QFile>

bool IsEmbeddableJpeg(const QString& path) {
    QFile file(path);
    JpegFrame frame;
    return file.open(QIODevice::ReadOnly) && ReadEmbeddableJpegFrame(file, frame);
}

// Reads from the device's current position and needs a seekable device. frame is written only on
// success.
bool ReadEmbeddableJpegFrame(QIODevice& file, JpegFrame& frame) {
    auto readByte = [&file](int& out) {
        char c;
        if (!file.getChar(&c))
            return false;
        // Without the unsigned cast a byte of 0xFF could become -1 where char is signed, and the
        // marker comparisons would fail.
        out = static_cast<unsigned char>(c);
        return true;
    };
    int b0 = 0;
    int b1 = 0;
    if (!readByte(b0) || !readByte(b1) || b0 != 0xFF || b1 != 0xD8)
        return false;
    // Walk the marker segments up to the frame header; each segment names its own length.
    for (int segments = 0; segments < 1024; ++segments) {
        int marker = 0;
        if (!readByte(b0) || b0 != 0xFF)
            return false;
        // A marker may be preceded by extra 0xFF fill bytes; the first other byte is its code.
        do {
            if (!readByte(marker))
                return false;
        } while (marker == 0xFF);
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue; // markers without a length
        int hi = 0;
        int lo = 0;
        if (!readByte(hi) || !readByte(lo))
            return false;
        const int length = (hi << 8) | lo;
        if (length < 2)
            return false;
        // Baseline, extended sequential and progressive frames. Height is stored before width,
        // high byte first: 0x04 0x38 gives 1080.
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) {
            int precision = 0;
            if (!readByte(precision))
                return false;
            char dims[4];
            if (file.read(dims, 4) != 4)
                return false;
            int components = 0;
            if (!readByte(components))
                return false;
            const int height = (static_cast<unsigned char>(dims[0]) << 8) | static_cast<unsigned char>(dims[1]);
            const int width = (static_cast<unsigned char>(dims[2]) << 8) | static_cast<unsigned char>(dims[3]);
            if (precision != 8 || width <= 0 || height <= 0 || (components != 1 && components != 3))
                return false;
            frame = JpegFrame{width, height, components};
            return true;
        }
        if ((marker >= 0xC3 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) ||
            marker == 0xD9 || marker == 0xDA)
            return false; // lossless, hierarchical, arithmetic, or no frame header before the scan
        // The length counts its own two bytes, already read: a length of 16 leaves 14 to skip.
        if (!file.seek(file.pos() + length - 2))
            return false;
    }
    return false;
}
