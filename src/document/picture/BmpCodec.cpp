// Windows bitmap reading (1, 4, 8, 16, 24, 32 bits; bottom-up and top-down; RLE4 and RLE8;
// bit-field masks; the old 12-byte core header) and writing (1, 4, 8, 24 bits, 32 with alpha).
// The picture buffer's own row layout is the bitmap's, so most rows are plain copies.
#include "document/picture/BmpWriter.h"
#include "document/picture/PictureCodecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace picture_codecs {
namespace {

// Turns bitmap bytes into a picture buffer and back. Decoding checks the headers, masks, palette
// and data length in file order before the buffer is created, then either runs the RLE decoder or
// copies and converts row by row. Encoding goes through a layout: the header, the palette and the
// rows are handed in that order to a sink, which in EncodeBmp appends to a byte vector. Row 0 is
// the bottom row in the buffer as well as in a bottom-up file, so rows are reordered only for
// top-down input.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
// RLE delta codes can skip 255 x 255 pixels in four bytes; nothing legitimate comes near.
constexpr std::uint64_t kRleMaxRatio = 1024;

std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened before its shift, because a top byte of 128 or more shifted by 24 would not
// fit a signed int. Reading bytewise also works at any alignment and on any byte order.
std::uint32_t U32(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24); }

void Put16(std::uint8_t* p, std::uint32_t v) { p[0] = std::uint8_t(v); p[1] = std::uint8_t(v >> 8); }
// Relies on Put16 dropping everything above its low 16 bits: 0x12345678 is stored as 78 56 34 12.
void Put32(std::uint8_t* p, std::uint32_t v) { Put16(p, v); Put16(p + 2, v >> 16); }

// One channel described by a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        if (mask != 0) {
            shift = std::countr_zero(mask);
            // The largest value the channel can hold, and so the divisor when scaling: mask 0x7C00
            // gives shift 10 and max 31.
            max = mask >> shift;
        }
    }
    std::uint8_t operator()(std::uint32_t pixel) const
    {
        // A zero mask means the channel is absent; returning here also avoids dividing by zero.
        if (max == 0)
            return 0;
        // Adding max / 2 rounds to nearest: with max 31, the value 16 gives (4080 + 15) / 31 =
        // 132, and 31 gives 255. The product is 64 bits wide because a wide mask times 255 would
        // overflow 32.
        return std::uint8_t((std::uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
};

// Reads codes from `data` and writes palette indices straight into `out`, which must already have
// its size. Pixels that the codes skip are not written, so they keep what the buffer held before.
struct RleDecoder {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    CPictureBuffer& out;
    bool four;

    void Put(int x, int y, std::uint8_t index)
    {
        if (x < out.Width() && y < out.Height())
            out.SetPixelIndex(x, y, index);
    }

    // Returns an error text, or nullptr when the bitmap decoded.
    const char* Run()
    {
        int x = 0;
        int y = 0; // RLE bitmaps are always stored bottom-up
        const int width = out.Width();
        const int height = out.Height();
        while (y < height) {
            // Every code takes two bytes, so data that stops while rows remain is an error, even
            // at the end of a row.
            if (pos + 2 > size)
                return "The compressed bitmap data ends early";
            const std::uint8_t count = data[pos];
            const std::uint8_t value = data[pos + 1];
            pos += 2;
            // A count above zero repeats `value`. With four bits its two halves alternate, high
            // half first and counted from the run's start, not from x: count 5 with 0x1C gives 1,
            // C, 1, C, 1.
            if (count > 0) {
                // Encoded run; anything past the row's end is dropped, not wrapped.
                for (int i = 0; i < count && x < width; ++i, ++x)
                    Put(x, y, four ? std::uint8_t((i & 1) ? (value & 0x0F) : (value >> 4)) : value);
                continue;
            }
            switch (value) {
            case 0: // end of line
                // Only this code moves to the start of the next row; a full row does not wrap by
                // itself, so x stays at the width until then. After the last row it also ends the
                // loop.
                x = 0;
                ++y;
                break;
            case 1: // end of bitmap
                // Ends the decoding successfully even if rows remain.
                return nullptr;
            case 2: { // delta
                if (pos + 2 > size)
                    return "The compressed bitmap data ends early";
                // Stopping x at the width makes later runs in this row draw nothing. y needs no
                // limit, since a jump past the top row ends the loop.
                x = std::min(x + data[pos], width);
                y += data[pos + 1];
                pos += 2;
                break;
            }
            default: { // literal run of `value` pixels, padded to a 16-bit boundary
                // Two pixels share a byte with four bits, rounded up: 5 pixels take 3 bytes, and
                // the padding below makes that 4.
                const std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : value;
                if (pos + bytes > size)
                    return "The compressed bitmap data ends early";
                for (int i = 0; i < value && x < width; ++i, ++x) {
                    const std::uint8_t b = data[pos + (four ? std::size_t(i) / 2 : std::size_t(i))];
                    Put(x, y, four ? std::uint8_t((i & 1) ? (b & 0x0F) : (b >> 4)) : b);
                }
                // Moves past the whole run even when the row's end cut it short, or the next code
                // would be read from pixel data. If the padding byte is absent at the very end,
                // pos passes size by one and the next check reports it.
                pos += (bytes + 1) & ~std::size_t(1);
                break;
            }
            }
        }
        return nullptr; // every row written: a missing end marker does no harm
    }
};

} // namespace

// Returns false with `error` set on failure. `out` is not created until all checks on headers,
// palette and length have passed, but a failure inside RLE data leaves it partly filled.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error)
{
    // 26 bytes cover the file header and the smallest info header, so the fixed reads up to the
    // core header's end need no checks of their own.
    if (size < kFileHeaderSize + 12 || data[0] != 'B' || data[1] != 'M') {
        error = QStringLiteral("Not a bitmap file");
        return false;
    }
    const std::uint32_t offBits = U32(data + 10);
    const std::uint32_t headerSize = U32(data + 14);
    const std::uint8_t* h = data + kFileHeaderSize;
    const bool core = headerSize == 12;
    // Subtracting from size, which is at least 26 here, avoids the overflow that adding to a huge
    // headerSize could cause.
    if (!core && (headerSize < 40 || headerSize > size - kFileHeaderSize)) {
        error = QStringLiteral("The bitmap header is damaged");
        return false;
    }
    std::int64_t width, height;
    int bitCount;
    std::uint32_t compression = kBiRgb;
    std::uint32_t clrUsed = 0;
    std::uint32_t xppm = 0, yppm = 0;
    // The core header has 16-bit sizes and no compression, resolution or colour count. Those stay
    // zero, which selects plain pixels and a full palette.
    if (core) {
        width = U16(h + 4);
        height = std::int16_t(U16(h + 6));
        bitCount = U16(h + 10);
    } else {
        width = std::int32_t(U32(h + 4));
        height = std::int32_t(U32(h + 8));
        bitCount = U16(h + 14);
        compression = U32(h + 16);
        xppm = U32(h + 24);
        yppm = U32(h + 28);
        clrUsed = U32(h + 32);
    }
    const bool topDown = height < 0;
    // The 64-bit type matters: the lowest 32-bit height, -2147483648, has no positive counterpart
    // in 32 bits.
    height = topDown ? -height : height;
    if (width <= 0 || height <= 0) {
        error = QStringLiteral("The bitmap has no pixels (%1 x %2)").arg(width).arg(height);
        return false;
    }

    const bool rle = compression == kBiRle8 || compression == kBiRle4;
    const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
    // Ties each compression to its depths: RLE8 to 8 bits, RLE4 to 4, masks to 16 or 32.
    // Uncompressed files pass with any depth and are left to the next check.
    if (!(compression == kBiRgb || (compression == kBiRle8 && bitCount == 8) || (compression == kBiRle4 && bitCount == 4)
          || (bitfields && (bitCount == 16 || bitCount == 32)))) {
        error = QStringLiteral("Unsupported bitmap compression %1 with %2 bits").arg(compression).arg(bitCount);
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
        error = QStringLiteral("Unsupported bitmap depth of %1 bits").arg(bitCount);
        return false;
    }
    if (rle && topDown) {
        error = QStringLiteral("A compressed bitmap cannot be stored top-down");
        return false;
    }

    // Masks of 16- and 32-bit pixels: in the header from version 3 on, else right after it.
    std::size_t paletteStart = kFileHeaderSize + headerSize;
    std::uint32_t masks[4] = {0, 0, 0, 0};
    if (bitfields) {
        const int count = compression == kBiAlphaBitfields ? 4 : 3;
        const std::uint8_t* m = h + 40;
        // A 40-byte header has no room for masks, so they sit between it and the palette or
        // pixels. Three masks move paletteStart from 54 to 66. In both cases they begin 40 bytes
        // after the header's start.
        if (headerSize < 40 + 4 * std::uint32_t(count)) {
            if (paletteStart + 4 * std::size_t(count) > size) {
                error = QStringLiteral("The bitmap's colour masks are missing");
                return false;
            }
            paletteStart += 4 * std::size_t(count);
        }
        for (int i = 0; i < count; ++i)
            masks[i] = U32(m + 4 * i);
        // A header this long has an alpha mask field after the three colour masks, which is used
        // even when the compression announces only three.
        if (headerSize >= 56)
            masks[3] = U32(h + 52);
    } else if (bitCount == 16) {
        // Without masks, 16-bit pixels hold five bits per colour and the top bit is ignored.
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (bitCount == 32) {
        masks[0] = 0x00FF0000;
        masks[1] = 0x0000FF00;
        masks[2] = 0x000000FF;
        masks[3] = 0xFF000000;
    }

    // Depths above 8 all become 24-bit colour; the alpha of 32-bit files goes to a separate plane.
    const int bufferBpp = bitCount <= 8 ? bitCount : 24;
    if (!CheckDeclaredSize(std::uint64_t(width), std::uint64_t(height), bufferBpp, size, rle ? kRleMaxRatio : 1, error))
        return false;

    // Palette.
    std::vector<QRgb> palette;
    if (bitCount <= 8) {
        const std::size_t maxEntries = std::size_t(1) << bitCount;
        const std::size_t entrySize = core ? 3 : 4;
        std::size_t entries = clrUsed != 0 ? clrUsed : maxEntries;
        if (entries > maxEntries) {
            error = QStringLiteral("The bitmap's palette of %1 colours does not fit %2 bits").arg(clrUsed).arg(bitCount);
            return false;
        }
        // Writers that leave the count at zero sometimes store a shorter palette before the pixels.
        if (clrUsed == 0 && offBits > paletteStart && offBits < paletteStart + entries * entrySize)
            entries = (offBits - paletteStart) / entrySize;
        if (paletteStart + entries * entrySize > size) {
            error = QStringLiteral("The bitmap's palette does not fit in the file");
            return false;
        }
        // The palette always gets its full length, black where the file has no entry, so that any
        // index a pixel can hold has a colour.
        palette.resize(maxEntries, qRgb(0, 0, 0));
        for (std::size_t i = 0; i < entries; ++i) {
            const std::uint8_t* e = data + paletteStart + i * entrySize;
            palette[i] = qRgb(e[2], e[1], e[0]);
        }
        paletteStart += entries * entrySize;
    }
    std::size_t pixelStart = offBits;
    if (offBits < paletteStart || offBits >= size)
        pixelStart = paletteStart; // a damaged offset: the pixels most likely follow the palette
    if (pixelStart >= size) {
        error = QStringLiteral("The bitmap holds no pixel data");
        return false;
    }
    const std::uint8_t* pixels = data + pixelStart;
    const std::size_t available = size - pixelStart;

    // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, so the stride is 32 while
    // lastRowBytes is 30. The last row is accepted without its padding.
    const std::size_t stride = (std::size_t(width) * std::size_t(bitCount) + 31) / 32 * 4;
    const std::size_t lastRowBytes = (std::size_t(width) * std::size_t(bitCount) + 7) / 8;
    // height < 2^28 and stride < 2^33, so this product fits 64 bits.
    if (!rle && stride * std::size_t(height - 1) + lastRowBytes > available) {
        error = QStringLiteral("The bitmap file is truncated");
        return false;
    }
    if (!out.Create(int(width), int(height), bufferBpp)) {
        error = out.LastError();
        return false;
    }
    if (bitCount <= 8)
        out.SetPalette(palette);
    const int xDpi = DpiFromPixelsPerMetre(xppm);
    const int yDpi = DpiFromPixelsPerMetre(yppm);
    if (xDpi > 0 && yDpi > 0)
        out.SetResolution(xDpi, yDpi);

    if (rle) {
        // The decoder can start at row 0, the bottom, because top-down compressed files were
        // refused above.
        RleDecoder decoder{pixels, available, 0, out, compression == kBiRle4};
        if (const char* failure = decoder.Run()) {
            error = QString::fromLatin1(failure);
            return false;
        }
        return true;
    }

    const int w = int(width);
    bool anyAlpha = false;
    if (bitCount == 32)
        out.AlphaCreate(255);
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alphaChannel(masks[3]);
    for (int row = 0; row < int(height); ++row) {
        const std::uint8_t* src = pixels + std::size_t(row) * stride;
        // In a top-down file of 3 rows, file row 0 goes to buffer row 2.
        const int y = topDown ? int(height) - 1 - row : row;
        std::uint8_t* dst = out.Row(y);
        if (bitCount <= 8 || bitCount == 24) {
            // Copies without the padding, which the file's last row may lack.
            std::memcpy(dst, src, std::min(lastRowBytes, std::size_t(out.EffWidth())));
        } else if (bitCount == 16) {
            for (int x = 0; x < w; ++x, dst += 3) {
                const std::uint32_t p = U16(src + 2 * std::size_t(x));
                dst[0] = blue(p);
                dst[1] = green(p);
                dst[2] = red(p);
            }
        } else {
            std::uint8_t* a = out.AlphaRow(y);
            for (int x = 0; x < w; ++x, dst += 3) {
                const std::uint32_t p = U32(src + 4 * std::size_t(x));
                dst[0] = blue(p);
                dst[1] = green(p);
                dst[2] = red(p);
                // Without an alpha mask the pixel is opaque, which also sets anyAlpha; the plane
                // is then dropped by the all-255 test below.
                a[x] = masks[3] != 0 ? alphaChannel(p) : 255;
                anyAlpha |= a[x] != 0;
            }
        }
    }
    // Most 32-bit bitmaps leave the fourth byte at zero: that means no alpha, not invisible.
    if (bitCount == 32 && !anyAlpha)
        out.AlphaDelete();
    // A plane that is opaque throughout says nothing and is dropped. The scan treats the alpha
    // rows as one block of width x height bytes with no gaps.
    if (out.HasAlpha() && std::all_of(out.AlphaRow(0), out.AlphaRow(0) + std::size_t(w) * std::size_t(height),
                                      [](std::uint8_t v) { return v == 255; }))
        out.AlphaDelete();
    return true;
}

// Replaces what `out` held, but only after the layout is known to fit; on failure `out` is left
// alone and `error` is set.
bool EncodeBmp(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error)
{
    const bool withAlpha = picture.Bpp() == 24 && picture.HasAlpha();
    BmpLayout layout;
    layout.width = picture.Width();
    layout.height = picture.Height();
    // Alpha is written as the fourth byte of uncompressed 32-bit pixels, without masks; DecodeBmp
    // finds it there through its default mask 0xFF000000.
    layout.bitCount = withAlpha ? 32 : picture.Bpp();
    layout.paletteEntries = picture.Bpp() <= 8 ? picture.Palette().size() : 0;
    layout.xPixelsPerMetre = PixelsPerMetreFromDpi(picture.XDpi());
    layout.yPixelsPerMetre = PixelsPerMetreFromDpi(picture.YDpi());
    if (!layout.Fits()) {
        error = QStringLiteral("The picture is too large for a bitmap file");
        return false;
    }
    out.clear();
    out.reserve(std::size_t(layout.FileSize()));
    // The buffer's rows are stored as the bitmap stores them; only alpha needs interleaving.
    const auto rows = [&](int y, std::uint8_t* scratch) -> const std::uint8_t* {
        // Without alpha the buffer's own row is returned and nothing is copied, so scratch stays
        // unused.
        if (!withAlpha)
            return picture.Row(y);
        const std::uint8_t* src = picture.Row(y);
        const std::uint8_t* a = picture.AlphaRow(y);
        std::uint8_t* d = scratch;
        for (int x = 0; x < layout.width; ++x, src += 3, d += 4) {
            d[0] = src[0];
            d[1] = src[1];
            d[2] = src[2];
            d[3] = a[x];
        }
        return scratch;
    };
    const auto append = [&out](const std::uint8_t* data, std::size_t size) {
        out.insert(out.end(), data, data + size);
        return true;
    };
    return WriteBmp(layout, picture.Palette().data(), rows, append);
}

} // namespace picture_codecs

// Expects a layout that Fits, since sizes are cut to 32 bits here without a check. Fields not set
// below stay zero, among them the image size unless recordImageSize asks for it.
std::array<std::uint8_t, kBmpHeaderSize> BmpHeader(const BmpLayout& layout)
{
    using picture_codecs::kBiRgb;
    using picture_codecs::Put16;
    using picture_codecs::Put32;
    std::array<std::uint8_t, kBmpHeaderSize> header{};
    std::uint8_t* p = header.data();
    p[0] = 'B';
    p[1] = 'M';
    Put32(p + 2, std::uint32_t(layout.FileSize()));
    Put32(p + 10, std::uint32_t(layout.PixelOffset()));
    std::uint8_t* h = p + picture_codecs::kFileHeaderSize;
    Put32(h, 40);
    Put32(h + 4, std::uint32_t(layout.width));
    // Written as a positive number, which marks the rows as bottom-up.
    Put32(h + 8, std::uint32_t(layout.height));
    Put16(h + 12, 1);
    Put16(h + 14, std::uint32_t(layout.bitCount));
    Put32(h + 16, kBiRgb);
    if (layout.recordImageSize)
        Put32(h + 20, std::uint32_t(layout.RowBytes() * std::size_t(layout.height)));
    Put32(h + 24, layout.xPixelsPerMetre);
    Put32(h + 28, layout.yPixelsPerMetre);
    Put32(h + 32, std::uint32_t(layout.paletteEntries));
    return header;
}

// The sink gets the header, the palette if there is one, then each row from y = 0 up. The first
// refusal stops the writing and returns false; what was already passed on is not taken back.
// `palette` is read only when paletteEntries is above zero, and must then hold that many colours.
bool WriteBmp(const BmpLayout& layout, const QRgb* palette, const BmpRowSource& rows, const BmpSink& sink)
{
    if (!layout.Fits())
        return false;
    const auto header = BmpHeader(layout);
    if (!sink(header.data(), header.size()))
        return false;
    if (layout.paletteEntries > 0) {
        // The fourth byte of each entry stays zero from this fill.
        std::vector<std::uint8_t> entries(4 * layout.paletteEntries, 0);
        for (std::size_t i = 0; i < layout.paletteEntries; ++i) {
            entries[4 * i] = std::uint8_t(qBlue(palette[i]));
            entries[4 * i + 1] = std::uint8_t(qGreen(palette[i]));
            entries[4 * i + 2] = std::uint8_t(qRed(palette[i]));
        }
        if (!sink(entries.data(), entries.size()))
            return false;
    }
    const std::size_t rowBytes = layout.RowBytes();
    // One scratch row serves the whole picture, so the sink must be done with the bytes before it
    // returns. A row source may fill it or return a pointer of its own, with at least rowBytes
    // readable bytes, padding included.
    std::vector<std::uint8_t> scratch(rowBytes, 0);
    for (int y = 0; y < layout.height; ++y) {
        if (!sink(rows(y, scratch.data()), rowBytes))
            return false;
    }
    return true;
}
