// TIFF through libtiff, from and to memory. Bilevel, grey and palette pictures of 1, 4 and
// 8 bits are read as they are stored (strips or tiles, any compression libtiff knows, CCITT
// G3/G4 included); everything else goes through libtiff's RGBA reader a band at a time.
// Writing: 1-bit black/white as CCITT G4, the rest LZW (with the horizontal predictor for
// grey and colour), 24-bit plus alpha as RGBA.
#include "document/picture/PictureCodecs.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace picture_codecs {
namespace {

constexpr std::uint64_t kUncompressedMaxRatio = 32; // 2-bit palette to 24-bit is the widest step
constexpr std::uint64_t kCompressedMaxRatio = 4096;
// Ceiling of 1 GiB for a single allocation by libtiff while decoding.
constexpr tmsize_t kMaxSingleAlloc = tmsize_t(1) << 30;

// A file in memory, seen by libtiff through the callbacks below. With out null it reads data and
// size; with out set, the vector is the file and its size is the end of file. libtiff keeps a
// pointer to this object, so it must outlive the TIFF handle.
struct Stream {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::vector<std::uint8_t>* out = nullptr;
    // While writing, this may lie beyond the current end after a seek; while reading it may not.
    std::uint64_t pos = 0;
    // Holds the first error; an empty text means none was reported, which EncodeTiff uses as its
    // final check.
    char message[512] = {};
};

// Works in both modes, because libtiff may read back what it has written. Near the end it returns
// a short count: size 100, pos 90 and length 20 give 10 bytes, and at the end 0.
tmsize_t StreamRead(thandle_t handle, void* buffer, tmsize_t length)
{
    auto* s = static_cast<Stream*>(handle);
    const std::uint64_t end = s->out ? s->out->size() : s->size;
    // Fetched anew on each call, since a write in between may have moved the vector's storage.
    const std::uint8_t* base = s->out ? s->out->data() : s->data;
    if (length <= 0 || s->pos >= end)
        return 0;
    const std::size_t n = std::size_t(std::min<std::uint64_t>(std::uint64_t(length), end - s->pos));
    std::memcpy(buffer, base + s->pos, n);
    s->pos += n;
    return tmsize_t(n);
}

tmsize_t StreamWrite(thandle_t handle, void* buffer, tmsize_t length)
{
    auto* s = static_cast<Stream*>(handle);
    if (!s->out || length < 0)
        return -1;
    // Overwrites in place and grows only as needed: with 100 bytes, pos 90 and length 20, the
    // vector is resized to 110. If pos was beyond the end, resize fills the gap with zeros.
    const std::uint64_t end = s->pos + std::uint64_t(length);
    if (end > s->out->size())
        s->out->resize(std::size_t(end));
    std::memcpy(s->out->data() + s->pos, buffer, std::size_t(length));
    s->pos = end;
    return length;
}

toff_t StreamSeek(thandle_t handle, toff_t offset, int whence)
{
    auto* s = static_cast<Stream*>(handle);
    const std::uint64_t end = s->out ? s->out->size() : s->size;
    // toff_t is unsigned, so a negative relative offset arrives wrapped and the addition wraps it
    // back: from 100, an offset of 2^64 - 4 gives 96. Anything but SEEK_CUR and SEEK_END counts
    // from the start.
    std::uint64_t target = offset;
    if (whence == SEEK_CUR)
        target = s->pos + offset;
    else if (whence == SEEK_END)
        target = end + offset;
    // Reading never goes past the data; writing may leave a gap that is filled later.
    if (!s->out && target > end)
        return toff_t(-1);
    s->pos = target;
    return target;
}

// The memory belongs to the caller, so closing has nothing to release.
int StreamClose(thandle_t) { return 0; }

toff_t StreamSize(thandle_t handle)
{
    auto* s = static_cast<Stream*>(handle);
    return s->out ? s->out->size() : s->size;
}

// Lets libtiff read the input in place without copying through StreamRead. Refused while writing,
// because the vector can move when it grows.
int StreamMap(thandle_t handle, void** base, toff_t* size)
{
    auto* s = static_cast<Stream*>(handle);
    if (s->out)
        return 0;
    *base = const_cast<std::uint8_t*>(s->data);
    *size = s->size;
    return 1;
}

void StreamUnmap(thandle_t, void*, toff_t) {}

// Returning 1 tells libtiff that the error is dealt with, so its global handler is not called as
// well.
int OnError(TIFF*, void* user, const char* module, const char* format, va_list args)
{
    auto* s = static_cast<Stream*>(user);
    // Keep the first error: later ones are usually consequences of it.
    if (s->message[0] == '\0') {
        // Shorter than message, which leaves room for the module name in front.
        char text[400];
        std::vsnprintf(text, sizeof text, format, args);
        std::snprintf(s->message, sizeof s->message, "%s: %s", module ? module : "TIFF", text);
    }
    return 1;
}

// Claims warnings as handled, which silences them.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// In write mode TIFFClose may still write through the stream callbacks, so the Stream has to be
// declared before the TiffPtr that uses it.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

// Ties the handlers and the allocation limit to this one handle instead of libtiff's global state.
// A maxAlloc of 0 means no limit. The options may be freed right after opening, whether or not
// that succeeded.
TiffPtr OpenStream(Stream& stream, const char* mode, tmsize_t maxAlloc)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, &stream);
    TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, &stream);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, maxAlloc);
    TIFF* tif = TIFFClientOpenExt("memory", mode, &stream, StreamRead, StreamWrite, StreamSeek, StreamClose,
                                  StreamSize, StreamMap, StreamUnmap, options);
    TIFFOpenOptionsFree(options);
    return TiffPtr(tif);
}

// Prefers what libtiff reported; the fallback serves failures found by our own checks, when no
// message was recorded.
QString ErrorText(const Stream& stream, const char* fallback)
{
    return QStringLiteral("TIFF error: %1").arg(QString::fromLatin1(stream.message[0] ? stream.message : fallback));
}

void ReadResolution(TIFF* tif, CPictureBuffer& out)
{
    float x = 0, y = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) != 1 || TIFFGetField(tif, TIFFTAG_YRESOLUTION, &y) != 1)
        return;
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Centimetre values are converted, so 118.11 becomes about 300 DPI. Any other unit gives scale
    // 0, hence 0.5 after rounding, which fails the range check below and leaves the resolution as
    // it was.
    const float scale = unit == RESUNIT_CENTIMETER ? 2.54f : (unit == RESUNIT_INCH ? 1.0f : 0.0f);
    const float xDpi = x * scale + 0.5f;
    const float yDpi = y * scale + 0.5f;
    // Checked as float, before the casts, because converting an out-of-range float to int is
    // undefined.
    if (xDpi >= 1 && yDpi >= 1 && xDpi <= 65535 && yDpi <= 65535)
        out.SetResolution(int(xDpi), int(yDpi));
}

// Palette for a directly read 1/4/8-bit picture; false when the file's colour map is missing.
bool StoredPalette(TIFF* tif, std::uint16_t photometric, int bps, std::vector<QRgb>& palette)
{
    const std::size_t count = std::size_t(1) << bps;
    palette.resize(count);
    if (photometric == PHOTOMETRIC_PALETTE) {
        std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) != 1 || !r || !g || !b)
            return false;
        // Some old writers store 8-bit values in the 16-bit map.
        bool eightBit = true;
        // One value of 256 or more proves the map to be 16-bit and ends the search. Then the high
        // byte is used, so 65535 gives 255; otherwise the values are taken unshifted.
        for (std::size_t i = 0; i < count && eightBit; ++i)
            eightBit = r[i] < 256 && g[i] < 256 && b[i] < 256;
        const int shift = eightBit ? 0 : 8;
        for (std::size_t i = 0; i < count; ++i)
            palette[i] = qRgb(r[i] >> shift, g[i] >> shift, b[i] >> shift);
        return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Spreads the levels evenly over 0..255: at 4 bits, index 5 gives 5 * 255 / 15 = 85, or
        // 170 when white is zero. bps is at least 1, so count - 1 is not zero.
        int level = int(i * 255 / (count - 1));
        if (photometric == PHOTOMETRIC_MINISWHITE)
            level = 255 - level;
        palette[i] = qRgb(level, level, level);
    }
    return true;
}

// How the stored samples of one row become the picture's row.
enum class RowLayout { Packed, Rgb, RgbAlpha, RgbAssociatedAlpha, RgbExtra };

// alpha is touched only by the two alpha layouts and may be null for the others. RgbExtra steps
// over four bytes and drops the last one. Colour comes as R, G, B and is stored as B, G, R.
void ConvertRow(RowLayout layout, const std::uint8_t* src, std::size_t rowBytes, int width, std::uint8_t* dst,
                std::uint8_t* alpha)
{
    if (layout == RowLayout::Packed) {
        std::memcpy(dst, src, rowBytes);
        return;
    }
    const int step = layout == RowLayout::Rgb ? 3 : 4;
    for (int x = 0; x < width; ++x, src += step, dst += 3) {
        int red = src[0], green = src[1], blue = src[2];
        if (layout == RowLayout::RgbAlpha || layout == RowLayout::RgbAssociatedAlpha) {
            const int a = src[3];
            alpha[x] = std::uint8_t(a);
            // Associated alpha means the colour was multiplied by it; this divides it out with
            // rounding: red 64 at alpha 128 gives (64 * 255 + 64) / 128 = 128. Alpha 0 would
            // divide by zero and 255 changes nothing, so both are skipped. The cap at 255 handles
            // colours larger than their alpha.
            if (layout == RowLayout::RgbAssociatedAlpha && a != 0 && a != 255) {
                red = std::min(255, (red * 255 + a / 2) / a);
                green = std::min(255, (green * 255 + a / 2) / a);
                blue = std::min(255, (blue * 255 + a / 2) / a);
            }
        }
        dst[0] = std::uint8_t(blue);
        dst[1] = std::uint8_t(green);
        dst[2] = std::uint8_t(red);
    }
}

// Reads pixels as stored (strips or tiles, decompressed by libtiff) when every sample is a
// byte or the picture is 1/4/8-bit single-sample, which is nearly every file in practice.
bool ReadStored(TIFF* tif, Stream& stream, CPictureBuffer& out, RowLayout layout, QString& error)
{
    const int width = out.Width();
    const int height = out.Height();
    const std::size_t rowBytes = layout == RowLayout::Packed ? (std::size_t(width) * std::size_t(out.Bpp()) + 7) / 8
                                                             : std::size_t(width) * (layout == RowLayout::Rgb ? 3 : 4);
    const tmsize_t scanline = TIFFScanlineSize(tif);
    // ConvertRow reads rowBytes from each decoded row, so a shorter scanline must be refused. A
    // longer one is fine, as rows are stepped by scanline.
    if (scanline <= 0 || std::size_t(scanline) < rowBytes) {
        error = ErrorText(stream, "bad row layout");
        return false;
    }
    const bool withAlpha = layout == RowLayout::RgbAlpha || layout == RowLayout::RgbAssociatedAlpha;
    if (withAlpha)
        out.AlphaCreate();
    // Takes rows counted from the top and stores them bottom up: at height 100, yTop 0 goes to row
    // 99.
    auto emitRow = [&](int yTop, const std::uint8_t* src) {
        const int y = height - 1 - yTop;
        ConvertRow(layout, src, rowBytes, width, out.Row(y), withAlpha ? out.AlphaRow(y) : nullptr);
    };
    std::vector<std::uint8_t> buffer;
    if (TIFFIsTiled(tif)) {
        std::uint32_t tileWidth = 0, tileHeight = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
        const tmsize_t tileSize = TIFFTileSize(tif);
        const tmsize_t tileRowBytes = TIFFTileRowSize(tif);
        // For colour, rowBytes / width is 3 or 4, giving 24 or 32 bits.
        const std::size_t bitsPerPixel = layout == RowLayout::Packed ? std::size_t(out.Bpp()) : rowBytes / std::size_t(width) * 8;
        // The rows of a tile must fit in the tile buffer, or the copies below would read past it.
        // Its width must also end on a byte boundary, because tiles are joined with memcpy: 1-bit
        // tiles 16 pixels wide start at bytes 0, 2, 4.
        if (tileWidth == 0 || tileHeight == 0 || tileSize <= 0 || tileRowBytes <= 0
            || std::uint64_t(tileRowBytes) * tileHeight > std::uint64_t(tileSize)
            || (std::uint64_t(tileWidth) * bitsPerPixel) % 8 != 0) {
            error = ErrorText(stream, "bad tile layout");
            return false;
        }
        // One band of tile rows is put together, then handed on row by row.
        tileHeight = std::min(tileHeight, std::uint32_t(height));
        std::vector<std::uint8_t> band(rowBytes * tileHeight);
        buffer.resize(std::size_t(tileSize));
        for (std::uint32_t ty = 0; ty < std::uint32_t(height); ty += tileHeight) {
            const std::uint32_t rows = std::min(tileHeight, std::uint32_t(height) - ty);
            for (std::uint32_t tx = 0; tx < std::uint32_t(width); tx += tileWidth) {
                if (TIFFReadTile(tif, buffer.data(), tx, ty, 0, 0) < 0) {
                    error = ErrorText(stream, "cannot read a tile");
                    return false;
                }
                const std::size_t offset = std::size_t(tx) * bitsPerPixel / 8;
                // The rightmost tile may stick out past the picture. With 20 pixels at 1 bit and
                // 16-pixel tiles, a row has 3 bytes, the second tile starts at byte 2 and only 1
                // of its 2 bytes is copied.
                const std::size_t bytes = std::min(std::size_t(tileRowBytes), rowBytes - offset);
                for (std::uint32_t r = 0; r < rows; ++r)
                    std::memcpy(band.data() + std::size_t(r) * rowBytes + offset,
                                buffer.data() + std::size_t(r) * std::size_t(tileRowBytes), bytes);
            }
            for (std::uint32_t r = 0; r < rows; ++r)
                emitRow(int(ty + r), band.data() + std::size_t(r) * rowBytes);
        }
        return true;
    }
    std::uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The tag's default is a huge number meaning one strip for everything, so it is cut to the
    // height. The lower bound of 1 keeps the loop below advancing.
    rowsPerStrip = std::clamp<std::uint32_t>(rowsPerStrip, 1, std::uint32_t(height));
    buffer.resize(std::size_t(scanline) * rowsPerStrip);
    for (std::uint32_t row = 0; row < std::uint32_t(height); row += rowsPerStrip) {
        // The last strip holds only the remaining rows: height 100 with 32 rows per strip leaves 4
        // rows at row 96.
        const std::uint32_t rows = std::min(rowsPerStrip, std::uint32_t(height) - row);
        const tmsize_t wanted = tmsize_t(rows) * scanline;
        const tmsize_t got = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, row, 0), buffer.data(), wanted);
        // Covers both a strip with too little data and the -1 that libtiff returns on error, so
        // incomplete rows do not reach the picture.
        if (got < wanted) {
            error = ErrorText(stream, "the file is truncated");
            return false;
        }
        for (std::uint32_t r = 0; r < rows; ++r)
            emitRow(int(row + r), buffer.data() + std::size_t(r) * std::size_t(scanline));
    }
    return true;
}

// Takes what ReadStored does not, such as 16-bit samples or separate planes. libtiff converts
// these to 32-bit RGBA pixels, which are then split into the colour and alpha planes.
bool ReadRgba(TIFF* tif, Stream& stream, CPictureBuffer& out, QString& error)
{
    char message[1024] = {};
    TIFFRGBAImage image;
    if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&image, tif, 0, message)) {
        error = QStringLiteral("TIFF error: %1").arg(QString::fromLatin1(stream.message[0] ? stream.message : message));
        return false;
    }
    // Releases libtiff's image state on each return from here on. It is set up only after Begin
    // succeeded.
    struct Ender {
        TIFFRGBAImage* image;
        ~Ender() { TIFFRGBAImageEnd(image); }
    } ender{&image};
    image.req_orientation = ORIENTATION_BOTLEFT;

    const int width = out.Width();
    const int height = out.Height();
    // Bands follow the strips or tiles so that none is decoded twice, and stay near a megapixel.
    std::uint32_t unit = 0;
    if (TIFFIsTiled(tif))
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
    unit = std::clamp<std::uint32_t>(unit, 1, std::uint32_t(height));
    // Whole units totalling about 2^20 pixels, and at least one unit. With width 1000 and 8-row
    // strips, 1048576 / 8001 = 131 units make a band of 1048 rows.
    std::uint32_t band = unit * std::max<std::uint32_t>(1, (1u << 20) / (unit * std::uint32_t(width) + 1));
    band = std::min(band, std::uint32_t(height));
    std::vector<std::uint32_t> raster(std::size_t(width) * band);

    const bool withAlpha = image.alpha != 0;
    if (withAlpha)
        out.AlphaCreate();
    for (std::uint32_t top = 0; top < std::uint32_t(height); top += band) {
        const std::uint32_t rows = std::min(band, std::uint32_t(height) - top);
        // Selects the band by its distance from the top of the picture; the loop itself also runs
        // from the top.
        image.row_offset = int(top);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.data(), std::uint32_t(width), rows)) {
            error = ErrorText(stream, "cannot read the pixels");
            return false;
        }
        // The band comes bottom row first, matching our row order.
        for (std::uint32_t r = 0; r < rows; ++r) {
            // The first raster row is the lowest of the band: with height 100, top 0 and 30 rows,
            // r = 0 goes to row 70 and r = 29 to row 99.
            const int y = height - int(top + rows) + int(r);
            const std::uint32_t* src = raster.data() + std::size_t(r) * std::size_t(width);
            std::uint8_t* dst = out.Row(y);
            std::uint8_t* a = withAlpha ? out.AlphaRow(y) : nullptr;
            for (int x = 0; x < width; ++x, dst += 3) {
                const std::uint32_t p = src[x];
                int red = int(TIFFGetR(p)), green = int(TIFFGetG(p)), blue = int(TIFFGetB(p));
                if (a) {
                    // libtiff hands out premultiplied colour; the buffer keeps it straight.
                    const int alpha = int(TIFFGetA(p));
                    a[x] = std::uint8_t(alpha);
                    // Same rounding division as in ConvertRow, again leaving out alpha 0 and 255.
                    if (alpha != 0 && alpha != 255) {
                        red = std::min(255, (red * 255 + alpha / 2) / alpha);
                        green = std::min(255, (green * 255 + alpha / 2) / alpha);
                        blue = std::min(255, (blue * 255 + alpha / 2) / alpha);
                    }
                }
                dst[0] = std::uint8_t(blue);
                dst[1] = std::uint8_t(green);
                dst[2] = std::uint8_t(red);
            }
        }
    }
    return true;
}

} // namespace

// Reads the tags, picks the direct path or the RGBA path, checks the size, and only then creates
// the picture and fills it. A failure while reading pixels leaves out created but incomplete.
bool DecodeTiff(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error)
{
    Stream stream;
    stream.data = data;
    stream.size = size;
    // Grows with the file but stays between 64 MiB and 1 GiB: a 10 KiB file would get 40 MiB and
    // is raised to 64 MiB, while a 1 MiB file would get 4 GiB and is cut to 1 GiB.
    const tmsize_t maxAlloc = tmsize_t(std::min<std::uint64_t>(std::uint64_t(kMaxSingleAlloc),
                                                               std::max<std::uint64_t>(64u << 20, std::uint64_t(size) * kCompressedMaxRatio)));
    TiffPtr tif = OpenStream(stream, "r", maxAlloc);
    if (!tif) {
        error = ErrorText(stream, "not a TIFF file");
        return false;
    }
    std::uint32_t width = 0, height = 0;
    std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISWHITE, compression = COMPRESSION_NONE;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_COMPRESSION, &compression);
    // Asked without defaults, because it matters whether the tag is present. If it is missing, the
    // initial MINISWHITE stays, and the test below accepts that only for 1-bit pictures.
    const bool knownPhotometric = TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    // Checked early, so that the user sees the compression number instead of a failure from the
    // pixel reader.
    if (!TIFFIsCODECConfigured(compression)) {
        error = QStringLiteral("Unsupported TIFF compression %1").arg(compression);
        return false;
    }
    const bool packed = spp == 1 && (bps == 1 || bps == 4 || bps == 8)
                        && (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK
                            || photometric == PHOTOMETRIC_PALETTE)
                        && (knownPhotometric || bps == 1);
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
    std::uint16_t extraCount = 0;
    std::uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds);
    RowLayout layout = RowLayout::Packed;
    bool stored = packed;
    // Interleaved 8-bit RGB can be read directly too. Separate planes do not match the pixel
    // layout of ConvertRow and go to ReadRgba.
    if (!packed && knownPhotometric && photometric == PHOTOMETRIC_RGB && bps == 8 && planar == PLANARCONFIG_CONTIG
        && (spp == 3 || spp == 4)) {
        stored = true;
        layout = RowLayout::Rgb;
        if (spp == 4) {
            // The fourth sample is alpha only if the file says so. With an unspecified kind it
            // becomes RgbExtra, and its value is ignored instead of making the picture
            // transparent.
            const std::uint16_t kind = extraCount == 1 && extraKinds ? extraKinds[0] : EXTRASAMPLE_UNSPECIFIED;
            layout = kind == EXTRASAMPLE_UNASSALPHA ? RowLayout::RgbAlpha
                     : kind == EXTRASAMPLE_ASSOCALPHA ? RowLayout::RgbAssociatedAlpha
                                                      : RowLayout::RgbExtra;
        }
    }
    const int bpp = packed ? bps : 24;
    const std::uint64_t ratio = compression == COMPRESSION_NONE ? kUncompressedMaxRatio : kCompressedMaxRatio;
    // Comes before Create, so that dimensions out of proportion to the file are refused before
    // memory is taken for them.
    if (!CheckDeclaredSize(width, height, bpp, size, ratio, error))
        return false;
    std::vector<QRgb> palette;
    // Built before Create, so a missing colour map leaves out unchanged.
    if (packed && !StoredPalette(tif.get(), photometric, bps, palette)) {
        error = QStringLiteral("The TIFF palette picture has no colour map");
        return false;
    }
    if (!out.Create(int(width), int(height), bpp)) {
        error = out.LastError();
        return false;
    }
    if (packed)
        out.SetPalette(palette);
    ReadResolution(tif.get(), out);
    return stored ? ReadStored(tif.get(), stream, out, layout, error) : ReadRgba(tif.get(), stream, out, error);
}

// Chooses the file layout from the depth, palette and alpha, sets the tags, then writes the rows
// from the top down. libtiff writes into out through the stream.
bool EncodeTiff(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error)
{
    Stream stream;
    stream.out = &out;
    out.reserve(picture.MemorySize() / 2);
    TiffPtr tif = OpenStream(stream, "w", 0);
    if (!tif) {
        error = ErrorText(stream, "cannot start the file");
        return false;
    }
    TIFF* t = tif.get();
    const int width = picture.Width();
    const int height = picture.Height();
    const int bpp = picture.Bpp();
    const bool withAlpha = bpp == 24 && picture.HasAlpha();
    const std::vector<QRgb>& palette = picture.Palette();
    // Compares colour only, masking off the alpha byte. An index beyond the palette does not
    // match, so a short palette is not taken for black and white.
    const auto isColour = [&](std::size_t i, int level) {
        return i < palette.size() && (palette[i] & 0xFFFFFFu) == (qRgb(level, level, level) & 0xFFFFFFu);
    };
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    std::uint16_t compression = COMPRESSION_LZW;
    bool predictor = true;
    // The bits are written unchanged in both black and white cases; the photometric tag tells
    // which value is black. Other two-colour pictures go on to the branches below.
    if (bpp == 1 && isColour(0, 0) && isColour(1, 255)) {
        photometric = PHOTOMETRIC_MINISBLACK;
        compression = COMPRESSION_CCITTFAX4;
        predictor = false;
    } else if (bpp == 1 && isColour(0, 255) && isColour(1, 0)) {
        photometric = PHOTOMETRIC_MINISWHITE;
        compression = COMPRESSION_CCITTFAX4;
        predictor = false;
    } else if (picture.IsGrey8()) {
        photometric = PHOTOMETRIC_MINISBLACK;
    } else if (bpp <= 8) {
        photometric = PHOTOMETRIC_PALETTE;
        // Horizontal differencing helps when neighbouring values are close in tone; palette
        // indices have no such order.
        predictor = false;
    }
    const std::uint16_t spp = bpp == 24 ? (withAlpha ? 4 : 3) : 1;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bpp == 24 ? 8 : bpp));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // Must precede the predictor: that tag belongs to the LZW codec and libtiff knows it only once
    // the codec is set.
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    if (predictor)
        TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    if (withAlpha) {
        // The buffer keeps colour straight, not multiplied by alpha. DecodeTiff maps this kind to
        // RgbAlpha and reads it back without dividing.
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(t, TIFFTAG_XRESOLUTION, float(picture.XDpi()));
    TIFFSetField(t, TIFFTAG_YRESOLUTION, float(picture.YDpi()));
    TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    std::vector<std::uint16_t> red, green, blue;
    if (photometric == PHOTOMETRIC_PALETTE) {
        // The colour map needs an entry for each value the depth allows, however many colours the
        // palette has.
        const std::size_t count = std::size_t(1) << bpp;
        red.resize(count);
        green.resize(count);
        blue.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const QRgb c = picture.PaletteColor(int(i));
            // Multiplying by 257 maps 0..255 exactly onto 0..65535: 128 becomes 32896, whose high
            // byte is 128 again. A nonzero level gives at least 257, so StoredPalette does not
            // mistake the map for an 8-bit one.
            red[i] = std::uint16_t(qRed(c) * 257);
            green[i] = std::uint16_t(qGreen(c) * 257);
            blue[i] = std::uint16_t(qBlue(c) * 257);
        }
        TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    // Set after the size, depth and sample count, since libtiff derives its default from the
    // scanline size.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));

    // A copy of each row is passed on, because the predictor works on the scanline in place and
    // the picture is const.
    std::vector<std::uint8_t> row(std::size_t(width) * spp + 4);
    const std::size_t packedBytes = (std::size_t(width) * std::size_t(bpp) + 7) / 8;
    for (int i = 0; i < height; ++i) {
        const int y = height - 1 - i;
        const std::uint8_t* src = picture.Row(y);
        if (bpp == 24) {
            const std::uint8_t* a = withAlpha ? picture.AlphaRow(y) : nullptr;
            std::uint8_t* d = row.data();
            for (int x = 0; x < width; ++x, src += 3, d += spp) {
                d[0] = src[2];
                d[1] = src[1];
                d[2] = src[0];
                if (a)
                    d[3] = a[x];
            }
        } else {
            std::memcpy(row.data(), src, packedBytes);
        }
        if (TIFFWriteScanline(t, row.data(), std::uint32_t(i), 0) < 0) {
            error = ErrorText(stream, "cannot write the pixels");
            return false;
        }
    }
    // Writes the tags, including the strip positions that are known only after the last row.
    if (!TIFFWriteDirectory(t)) {
        error = ErrorText(stream, "cannot finish the file");
        return false;
    }
    // Closing can still write and fail, but the deleter returns nothing. An error then shows only
    // in stream.message, so the handle is closed before that is checked.
    tif.reset();
    if (stream.message[0] != '\0') {
        error = ErrorText(stream, "cannot finish the file");
        return false;
    }
    return true;
}

} // namespace picture_codecs
