// PNG through libpng. Palette pictures stay palette pictures (2-bit ones widened to 8), grey
// becomes 8-bit grey (1-bit stays 1-bit), 16-bit samples are reduced to 8, and any
// transparency (alpha channel or tRNS) becomes 24-bit colour plus the alpha plane.
//
// libpng reports errors by longjmp to the setjmp in RunDecode/RunEncode; as with JPEG, all
// C++ objects those functions touch live in a job record owned by the caller.
#include "document/picture/PictureCodecs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>

namespace picture_codecs {
namespace {

// Deflate expands by at most about 1032:1, and our rows are never larger than the filtered
// rows it produces.
constexpr std::uint64_t kPngMaxRatio = 1100;
// Ancillary chunks (text, profiles) are skipped beyond this, whatever they claim.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// State of one decode. data and out are borrowed from the caller of DecodePng, while png and info
// belong to RunDecode, which destroys them on each of its exits.
struct DecodeJob {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    CPictureBuffer* out = nullptr;
    // Row pointers for png_read_image, top row first; they point into out itself, or into buffer
    // for an interlaced picture with alpha.
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> buffer;
    char message[256] = {};
    QString sizeError;
    // Set when the size check or Create refused the picture; DecodePng then reports sizeError
    // instead of message.
    bool sizeRejected = false;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// The error pointer is the message array of a job, not the job, so decoding and encoding can share
// this handler. The 256 has to match the length of both arrays; longer texts are cut. libpng
// requires that an error handler does not return, hence the jump.
void OnError(png_structp png, png_const_charp message)
{
    auto* text = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(text, 256, "%s", message);
    png_longjmp(png, 1);
}

// Passing an empty handler keeps libpng from printing warnings to stderr, which it does by
// default.
void OnWarning(png_structp, png_const_charp) {}

void ReadData(png_structp png, png_bytep target, png_size_t length)
{
    // pos never exceeds size, so the subtraction cannot wrap, whereas pos + length might. With
    // size 100 and pos 96, a request for 8 bytes fails because only 4 are left. png_error does not
    // return, so the copy is not reached then.
    auto* job = static_cast<DecodeJob*>(png_get_io_ptr(png));
    if (length > job->size - job->pos)
        png_error(png, "The PNG file is truncated");
    std::memcpy(target, job->data + job->pos, length);
    job->pos += length;
}

// Takes apart the B, G, R, A rows that the alpha branch of RunDecode asks libpng for; RunEncode
// does the reverse when it writes alpha.
void SplitBgra(const std::uint8_t* src, std::uint8_t* bgr, std::uint8_t* alpha, int width)
{
    for (int x = 0; x < width; ++x, src += 4, bgr += 3) {
        bgr[0] = src[0];
        bgr[1] = src[1];
        bgr[2] = src[2];
        alpha[x] = src[3];
    }
}

bool RunDecode(DecodeJob& job)
{
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job.message, OnError, OnWarning);
    if (!job.png) {
        std::snprintf(job.message, sizeof job.message, "Out of memory");
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        std::snprintf(job.message, sizeof job.message, "Out of memory");
        return false;
    }
    // Errors raised by libpng from here on land in this branch. It uses only job, because locals
    // changed after setjmp would have indeterminate values after the jump.
    if (setjmp(png_jmpbuf(job.png))) {
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        return false;
    }
    png_structp png = job.png;
    png_infop info = job.info;
    png_set_read_fn(png, &job, ReadData);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // A mutated input almost never keeps its chunk and zlib checksums right, so without this the
    // fuzzer would stop at libpng's checks and never reach the decoding and conversion here.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    int bpp = 24;
    bool withAlpha = false;
    // Each branch picks the depth of the target picture and requests the transformations that make
    // libpng deliver rows in exactly that layout. Palette and grey pictures with tRNS fall through
    // to the last branch.
    if (colorType == PNG_COLOR_TYPE_PALETTE && !hasTrns) {
        bpp = bitDepth == 2 ? 8 : bitDepth;
        // Packing gives each index a byte of its own without scaling it, so index 3 stays 3 and
        // still finds its palette entry.
        if (bitDepth == 2)
            png_set_packing(png);
    } else if (colorType == PNG_COLOR_TYPE_GRAY && !hasTrns) {
        bpp = bitDepth == 1 ? 1 : 8;
        // Unlike palette indexes, grey levels are scaled to the full range: a 2-bit 2 becomes 170
        // and a 4-bit 5 becomes 85.
        if (bitDepth == 2 || bitDepth == 4)
            png_set_expand_gray_1_2_4_to_8(png);
        if (bitDepth == 16)
            png_set_strip_16(png);
    } else if (colorType == PNG_COLOR_TYPE_RGB && !hasTrns) {
        if (bitDepth == 16)
            png_set_strip_16(png);
        png_set_bgr(png);
    } else {
        withAlpha = true;
        // Expanding turns palette indexes into RGB, widens small grey samples to 8 bits and makes
        // an alpha channel out of tRNS.
        png_set_expand(png);
        if (bitDepth == 16)
            png_set_strip_16(png);
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        png_set_bgr(png);
        // Fills in opaque alpha after the colour where a row has none; rows that already carry
        // alpha keep it. Either way a pixel is four bytes, as SplitBgra expects.
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // The transformations must be requested before this call, which updates info to the
    // transformed layout, so that png_get_rowbytes below gives the output length. The locals
    // bitDepth and colorType still describe the file.
    png_read_update_info(png, info);

    // Checked ahead of Create, so a refused size never leads to the allocation. Alpha pictures
    // count as 32 bits because libpng delivers four bytes per pixel for them.
    if (!CheckDeclaredSize(width, height, withAlpha ? 32 : bpp, job.size, kPngMaxRatio, job.sizeError)) {
        job.sizeRejected = true;
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        return false;
    }
    CPictureBuffer& out = *job.out;
    if (!out.Create(int(width), int(height), bpp)) {
        job.sizeError = out.LastError();
        job.sizeRejected = true;
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        return false;
    }
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    // libpng writes straight into the picture's rows when there is no alpha, so a longer row than
    // planned would run past the pixels. Ten 1-bit pixels give (10 + 7) / 8 = 2 bytes.
    const std::size_t expected = withAlpha ? std::size_t(width) * 4 : (std::size_t(width) * std::size_t(bpp) + 7) / 8;
    if (rowBytes != expected) {
        std::snprintf(job.message, sizeof job.message, "Unexpected PNG row layout");
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        return false;
    }

    if (colorType == PNG_COLOR_TYPE_PALETTE && !withAlpha) {
        png_colorp entries = nullptr;
        int count = 0;
        // The table covers every index the depth can express, with black for those PLTE leaves
        // out. In a 4-bit picture with 10 entries, a pixel of value 12 is therefore black and not
        // out of range.
        std::vector<QRgb> palette(std::size_t(1) << bpp, qRgb(0, 0, 0));
        if (png_get_PLTE(png, info, &entries, &count) != 0) {
            for (int i = 0; i < count && std::size_t(i) < palette.size(); ++i)
                palette[std::size_t(i)] = qRgb(entries[i].red, entries[i].green, entries[i].blue);
        }
        out.SetPalette(palette);
    }
    png_color_16p background = nullptr;
    if (png_get_bKGD(png, info, &background) != 0 && background) {
        // The background is stored at the file's own depth, untouched by the transformations
        // above, so it is reduced here: 16-bit samples keep their high byte.
        const int shift = bitDepth == 16 ? 8 : 0;
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            // Read from PLTE again and not from the picture, because a palette file with tRNS has
            // become 24-bit and got no palette above.
            png_colorp entries = nullptr;
            int count = 0;
            if (png_get_PLTE(png, info, &entries, &count) != 0 && background->index < count)
                out.SetBackgroundColor(qRgb(entries[background->index].red, entries[background->index].green,
                                            entries[background->index].blue));
        } else if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            // Small depths are stretched to 0..255: a 4-bit level 5 gives 5 * 255 / 15 = 85.
            const int level = bitDepth < 8 ? background->gray * 255 / ((1 << bitDepth) - 1) : background->gray >> shift;
            out.SetBackgroundColor(qRgb(level & 0xFF, level & 0xFF, level & 0xFF));
        } else {
            out.SetBackgroundColor(qRgb((background->red >> shift) & 0xFF, (background->green >> shift) & 0xFF,
                                        (background->blue >> shift) & 0xFF));
        }
    }
    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    // Without the metre unit the two numbers only state a pixel aspect ratio, which says nothing
    // about resolution.
    if (png_get_pHYs(png, info, &xRes, &yRes, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
        const int xDpi = DpiFromPixelsPerMetre(xRes);
        const int yDpi = DpiFromPixelsPerMetre(yRes);
        if (xDpi > 0 && yDpi > 0)
            out.SetResolution(xDpi, yDpi);
    }

    const int h = int(height);
    job.rows.resize(std::size_t(h));
    if (!withAlpha) {
        // PNG stores the top row first, while row 0 of the picture is the bottom one, hence h - 1
        // - i here and in the other row loops.
        for (int i = 0; i < h; ++i)
            job.rows[std::size_t(i)] = out.Row(h - 1 - i);
        png_read_image(png, job.rows.data());
    } else {
        out.AlphaCreate();
        if (interlace != PNG_INTERLACE_NONE) {
            // Interlaced passes revisit every row, so the whole picture is gathered first.
            job.buffer.resize(rowBytes * std::size_t(h));
            for (int i = 0; i < h; ++i)
                job.rows[std::size_t(i)] = job.buffer.data() + rowBytes * std::size_t(i);
            png_read_image(png, job.rows.data());
            for (int i = 0; i < h; ++i)
                SplitBgra(job.rows[std::size_t(i)], out.Row(h - 1 - i), out.AlphaRow(h - 1 - i), int(width));
        } else {
            // Without interlacing each row arrives finished and in order, so a buffer of one row
            // serves the whole picture.
            job.buffer.resize(rowBytes);
            for (int i = 0; i < h; ++i) {
                png_read_row(png, job.buffer.data(), nullptr);
                SplitBgra(job.buffer.data(), out.Row(h - 1 - i), out.AlphaRow(h - 1 - i), int(width));
            }
        }
    }
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    return true;
}

struct EncodeJob {
    const CPictureBuffer* picture = nullptr;
    std::vector<std::uint8_t>* out = nullptr;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> buffer;
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;
    char message[256] = {};
    png_structp png = nullptr;
    png_infop info = nullptr;
};

// Appends whatever libpng hands over, so the vector holds the file in the order it is written.
void WriteData(png_structp png, png_bytep source, png_size_t length)
{
    auto* job = static_cast<EncodeJob*>(png_get_io_ptr(png));
    job->out->insert(job->out->end(), source, source + length);
}

// There is nothing to flush in memory, but passing null would make libpng fall back to its
// default, which treats the io pointer as a FILE.
void FlushData(png_structp) {}

bool RunEncode(EncodeJob& job)
{
    job.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job.message, OnError, OnWarning);
    if (!job.png) {
        std::snprintf(job.message, sizeof job.message, "Out of memory");
        return false;
    }
    job.info = png_create_info_struct(job.png);
    if (!job.info) {
        png_destroy_write_struct(&job.png, nullptr);
        std::snprintf(job.message, sizeof job.message, "Out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(job.png))) {
        png_destroy_write_struct(&job.png, &job.info);
        return false;
    }
    png_structp png = job.png;
    png_infop info = job.info;
    const CPictureBuffer& picture = *job.picture;
    png_set_write_fn(png, &job, WriteData, FlushData);

    const int width = picture.Width();
    const int height = picture.Height();
    const bool grey = picture.IsGrey8();
    const bool withAlpha = picture.Bpp() == 24 && picture.HasAlpha();
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    // The order matters: grey is tested before the general palette case, so an 8-bit grey picture
    // is written without PLTE.
    if (withAlpha) {
        colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    } else if (grey) {
        colorType = PNG_COLOR_TYPE_GRAY;
    } else if (picture.Bpp() <= 8) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        bitDepth = picture.Bpp();
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // PLTE needs at least one entry, so an empty palette still yields one, taken from
        // PaletteColor(0) and marked opaque below.
        const std::size_t count = std::max<std::size_t>(1, picture.Palette().size());
        job.palette.resize(count);
        job.transparency.resize(count, 255);
        bool anyTransparent = false;
        for (std::size_t i = 0; i < count; ++i) {
            const QRgb c = picture.PaletteColor(int(i));
            job.palette[i] = png_color{png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))};
            job.transparency[i] = png_byte(i < picture.Palette().size() ? qAlpha(c) : 255);
            anyTransparent |= job.transparency[i] != 255;
        }
        png_set_PLTE(png, info, job.palette.data(), int(count));
        // Written only when needed, since tRNS makes RunDecode turn a palette picture into 24 bits
        // plus alpha.
        if (anyTransparent)
            png_set_tRNS(png, info, job.transparency.data(), int(count), nullptr);
    }
    // A black background gets no chunk. Only the red, green and blue fields are filled, which fits
    // colour pictures; bKGD uses an index or a grey level for the other types.
    if (picture.Bpp() == 24 && picture.BackgroundColor() != qRgb(0, 0, 0)) {
        png_color_16 background{};
        background.red = png_uint_16(qRed(picture.BackgroundColor()));
        background.green = png_uint_16(qGreen(picture.BackgroundColor()));
        background.blue = png_uint_16(qBlue(picture.BackgroundColor()));
        png_set_bKGD(png, info, &background);
    }
    png_set_pHYs(png, info, PixelsPerMetreFromDpi(picture.XDpi()), PixelsPerMetreFromDpi(picture.YDpi()),
                 PNG_RESOLUTION_METER);
    // Writes the header chunks, so palette, transparency, background and resolution must all be
    // set before it.
    png_write_info(png, info);
    // The picture holds B, G, R while PNG stores R, G, B; this swaps them, with or without alpha.
    if (picture.Bpp() == 24)
        png_set_bgr(png);

    if (!withAlpha) {
        job.rows.resize(std::size_t(height));
        // The cast only satisfies libpng's signature: it copies each row into a buffer of its own
        // before transforming it, so the picture stays unchanged.
        for (int i = 0; i < height; ++i)
            job.rows[std::size_t(i)] = const_cast<png_bytep>(picture.Row(height - 1 - i));
        png_write_image(png, job.rows.data());
    } else {
        job.buffer.resize(std::size_t(width) * 4);
        for (int i = 0; i < height; ++i) {
            const std::uint8_t* src = picture.Row(height - 1 - i);
            const std::uint8_t* a = picture.AlphaRow(height - 1 - i);
            std::uint8_t* d = job.buffer.data();
            for (int x = 0; x < width; ++x, src += 3, d += 4) {
                d[0] = src[0];
                d[1] = src[1];
                d[2] = src[2];
                d[3] = a[x];
            }
            png_write_row(png, job.buffer.data());
        }
    }
    png_write_end(png, info);
    png_destroy_write_struct(&job.png, &job.info);
    return true;
}

} // namespace

// Every chunk must lie inside the file. libpng would otherwise allocate and clear whatever a
// text or profile chunk claims before noticing that the data is not there.
bool ChunksFitInFile(const std::uint8_t* data, std::size_t size)
{
    // Starts behind the 8-byte signature. A chunk takes 12 bytes besides its data: length, type
    // and checksum, 4 each. An IHDR with 13 data bytes at 8 thus leads to 33.
    std::size_t pos = 8;
    while (pos + 12 <= size) {
        const std::uint32_t length = std::uint32_t(data[pos]) << 24 | std::uint32_t(data[pos + 1]) << 16
                                     | std::uint32_t(data[pos + 2]) << 8 | data[pos + 3];
        // The loop condition guarantees 12 bytes after pos, so this cannot wrap even for a length
        // near 4 GB.
        if (length > size - pos - 12)
            return false;
        // Bytes after IEND are not examined.
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + std::size_t(length);
    }
    // Without IEND, the chunks must end exactly at the end of the data; a remainder too short for
    // a chunk counts as damage.
    return pos == size;
}

// When decoding fails after Create, out is left with a partly filled picture, so callers must go
// by the result.
bool DecodePng(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error)
{
    if (size < 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0) {
        error = QStringLiteral("Not a PNG file");
        return false;
    }
    if (!ChunksFitInFile(data, size)) {
        error = QStringLiteral("The PNG file is truncated or damaged");
        return false;
    }
    auto job = std::make_unique<DecodeJob>();
    job->data = data;
    job->size = size;
    job->out = &out;
    if (RunDecode(*job))
        return true;
    error = job->sizeRejected ? job->sizeError : QStringLiteral("PNG error: %1").arg(QString::fromLatin1(job->message));
    return false;
}

bool EncodePng(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error)
{
    auto job = std::make_unique<EncodeJob>();
    job->picture = &picture;
    job->out = &out;
    // Only a starting guess for the capacity. Nothing clears out, so bytes it already holds stay
    // in front of the PNG, and a failure can leave part of a file in it.
    out.reserve(picture.MemorySize() / 2);
    if (RunEncode(*job))
        return true;
    error = QStringLiteral("PNG error: %1").arg(QString::fromLatin1(job->message));
    return false;
}

} // namespace picture_codecs
