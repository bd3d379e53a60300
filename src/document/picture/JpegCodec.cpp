// JPEG through libjpeg-turbo. Decoding writes straight into the picture's bottom-up BGR rows
// (grey into 8-bit rows), so there is no copy of the pixels; CMYK and YCCK are turned into RGB.
// A large picture is compressed in strips on every core, joined by restart markers.
//
// libjpeg reports errors by calling error_exit, which must not return: it longjmps back to the
// setjmp in the Run* functions below. Those functions keep every C++ object they touch in a job
// record owned by their caller, so the jump skips no destructor and leaves no register-cached
// value behind.
#include "document/picture/PictureCodecs.h"

#include "pagegeometry/RowBands.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace picture_codecs {
namespace {

// Pixel bytes per file byte a hostile header is allowed to promise; real pictures, even plain
// white pages, stay well under a tenth of this.
constexpr std::uint64_t kJpegMaxRatio = 4096;
// Progressive files may hold any number of scans, each of which walks the whole picture.
// Real encoders write about a dozen.
constexpr int kMaxScans = 200;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

[[noreturn]] void OnError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (level < 0) {
        // Warnings stay quiet, except that running out of data means a truncated file.
        if (cinfo->err->msg_code == JWRN_JPEG_EOF)
            err->truncated = true;
        cinfo->err->num_warnings++;
    }
}

void InitErrors(ErrorManager& err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    err.message[0] = '\0';
    err.truncated = false;
}

struct ScanLimit {
    jpeg_progress_mgr pub;
    ErrorManager* err;
};

void OnProgress(j_common_ptr cinfo)
{
    auto* limit = reinterpret_cast<ScanLimit*>(cinfo->progress);
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        std::snprintf(limit->err->message, sizeof limit->err->message, "The JPEG file has too many scans");
        std::longjmp(limit->err->jump, 1);
    }
}

struct DecodeJob {
    const std::uint8_t* data;
    std::size_t size;
    CPictureBuffer* out;
    std::vector<JSAMPROW> rows;
    std::vector<std::uint8_t> cmyk;
    ErrorManager err;
    ScanLimit progress;
    jpeg_decompress_struct cinfo;
    QString sizeError;
    bool sizeRejected = false;
    // When set, the decoder may shrink the picture by 1/2, 1/4 or 1/8 in its inverse DCT, as
    // far as the result still covers this size.
    int minWidth = 0;
    int minHeight = 0;
};

// The largest DCT reduction (8, 4, 2 or none) whose output still covers the picture as it
// is drawn when fitted into a minWidth x minHeight box, keeping its aspect.
unsigned ReductionFor(unsigned width, unsigned height, int minWidth, int minHeight)
{
    if (minWidth <= 0 || minHeight <= 0 || width == 0 || height == 0)
        return 1;
    const double fit = std::min(double(minWidth) / width, double(minHeight) / height);
    // A hair below the exact product, so that 1944 * (150 / 1944.0) does not round up to 151.
    const double fittedWidth = std::ceil(width * fit - 1e-6);
    const double fittedHeight = std::ceil(height * fit - 1e-6);
    for (unsigned denom : {8u, 4u, 2u}) {
        // libjpeg rounds the scaled size up.
        const unsigned scaledWidth = (width + denom - 1) / denom;
        const unsigned scaledHeight = (height + denom - 1) / denom;
        if (scaledWidth >= fittedWidth && scaledHeight >= fittedHeight)
            return denom;
    }
    return 1;
}

void CmykToBgr(const std::uint8_t* src, std::uint8_t* dst, int width, bool inverted)
{
    // Adobe writes CMYK inverted (255 = no ink); others store ink amounts directly.
    for (int x = 0; x < width; ++x, src += 4, dst += 3) {
        int c = src[0], m = src[1], y = src[2], k = src[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        dst[0] = std::uint8_t((y * k + 127) / 255);
        dst[1] = std::uint8_t((m * k + 127) / 255);
        dst[2] = std::uint8_t((c * k + 127) / 255);
    }
}

// Returns true when the picture decoded; on false err.message (or sizeError) says why.
bool RunDecode(DecodeJob& job)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    cinfo.err = &job.err.pub;
    if (setjmp(job.err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    job.progress.pub.progress_monitor = OnProgress;
    job.progress.err = &job.err;
    cinfo.progress = &job.progress.pub;
    jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(&cinfo, TRUE);

    const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = grey ? JCS_GRAYSCALE : (cmyk ? JCS_CMYK : JCS_EXT_BGR);
    if (!CheckDeclaredSize(cinfo.image_width, cinfo.image_height, grey ? 8 : 24, job.size, kJpegMaxRatio,
                           job.sizeError)) {
        job.sizeRejected = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = ReductionFor(cinfo.image_width, cinfo.image_height, job.minWidth, job.minHeight);
    if (cinfo.scale_denom > 1) {
        // A thumbnail is scaled again afterwards: the fast path costs nothing visible.
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&cinfo);
    CPictureBuffer& out = *job.out;
    const int width = int(cinfo.output_width);
    const int height = int(cinfo.output_height);
    if (!out.Create(width, height, grey ? 8 : 24)) {
        job.sizeError = out.LastError();
        job.sizeRejected = true;
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (cinfo.saw_JFIF_marker && cinfo.X_density > 0 && cinfo.Y_density > 0) {
        if (cinfo.density_unit == 1)
            out.SetResolution(cinfo.X_density, cinfo.Y_density);
        else if (cinfo.density_unit == 2)
            out.SetResolution(int(cinfo.X_density * 2.54 + 0.5), int(cinfo.Y_density * 2.54 + 0.5));
    }

    if (!cmyk) {
        // Row pointers in display order: the first scanline is the picture's top row.
        job.rows.resize(std::size_t(height));
        for (int i = 0; i < height; ++i)
            job.rows[std::size_t(i)] = out.Row(height - 1 - i);
        while (cinfo.output_scanline < cinfo.output_height && !job.err.truncated) {
            jpeg_read_scanlines(&cinfo, job.rows.data() + cinfo.output_scanline,
                                cinfo.output_height - cinfo.output_scanline);
        }
    } else {
        job.cmyk.resize(std::size_t(width) * 4);
        JSAMPROW row = job.cmyk.data();
        while (cinfo.output_scanline < cinfo.output_height && !job.err.truncated) {
            const int y = height - 1 - int(cinfo.output_scanline);
            if (jpeg_read_scanlines(&cinfo, &row, 1) == 1)
                CmykToBgr(row, out.Row(y), width, cinfo.saw_Adobe_marker);
        }
    }
    if (job.err.truncated) {
        std::snprintf(job.err.message, sizeof job.err.message, "The JPEG file is truncated");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return !job.err.truncated;
}

struct EncodeJob {
    const CPictureBuffer* picture;
    std::vector<std::uint8_t>* out;
    int quality = 90;
    // The rows written, counted from the picture's top row, and the frame height the header
    // gives (the picture's). A strip of a larger picture is compressed like the whole.
    int firstRow = 0;
    int rowCount = 0;
    unsigned restartInterval = 0; // MCUs; 0 for none
    std::vector<JSAMPROW> rows;
    std::vector<std::uint8_t> converted;
    ErrorManager err;
    jpeg_compress_struct cinfo;
    jpeg_destination_mgr dest;
};

constexpr std::size_t kOutputChunk = 1 << 16;

// Grows the output to `size` bytes. No exception may cross libjpeg's frames (and a strip is
// compressed on a thread of its own): running out of memory ends the compression the way
// libjpeg's own errors do.
void GrowOutput(j_compress_ptr cinfo, std::vector<std::uint8_t>& out, std::size_t size)
{
    bool grown = true;
    try {
        out.resize(size);
    } catch (const std::bad_alloc&) {
        grown = false;
    }
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
}

void InitDestination(j_compress_ptr cinfo)
{
    auto* job = static_cast<EncodeJob*>(cinfo->client_data);
    GrowOutput(cinfo, *job->out, kOutputChunk);
    job->dest.next_output_byte = job->out->data();
    job->dest.free_in_buffer = job->out->size();
}

boolean EmptyOutput(j_compress_ptr cinfo)
{
    // Called when the whole buffer is full: grow it and continue past the old end.
    auto* job = static_cast<EncodeJob*>(cinfo->client_data);
    const std::size_t used = job->out->size();
    GrowOutput(cinfo, *job->out, used * 2);
    job->dest.next_output_byte = job->out->data() + used;
    job->dest.free_in_buffer = job->out->size() - used;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    auto* job = static_cast<EncodeJob*>(cinfo->client_data);
    job->out->resize(job->out->size() - job->dest.free_in_buffer);
}

bool RunEncode(EncodeJob& job)
{
    jpeg_compress_struct& cinfo = job.cinfo;
    const CPictureBuffer& picture = *job.picture;
    // The row tables first, while a failure can still leave by an exception.
    const bool direct = picture.IsGrey8() || picture.Bpp() == 24;
    if (direct)
        job.rows.resize(std::size_t(job.rowCount));
    else
        job.converted.resize(std::size_t(picture.Width()) * 3);
    cinfo.err = &job.err.pub;
    if (setjmp(job.err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.client_data = &job;
    job.dest.init_destination = InitDestination;
    job.dest.empty_output_buffer = EmptyOutput;
    job.dest.term_destination = TermDestination;
    cinfo.dest = &job.dest;

    const int width = picture.Width();
    const int height = picture.Height();
    const bool grey = picture.IsGrey8();
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(job.rowCount);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, std::clamp(job.quality, 1, 100), TRUE);
    cinfo.restart_interval = job.restartInterval;
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;
    cinfo.X_density = UINT16(std::clamp(picture.XDpi(), 1, 65535));
    cinfo.Y_density = UINT16(std::clamp(picture.YDpi(), 1, 65535));
    jpeg_start_compress(&cinfo, TRUE);

    // Scanline i of the file is the picture's row firstRow + i from the top.
    const int top = height - 1 - job.firstRow;
    if (direct) {
        for (int i = 0; i < job.rowCount; ++i)
            job.rows[std::size_t(i)] = const_cast<JSAMPROW>(picture.Row(top - i));
        while (cinfo.next_scanline < cinfo.image_height)
            jpeg_write_scanlines(&cinfo, job.rows.data() + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
    } else {
        // Palette pictures other than grey go through one converted row at a time.
        JSAMPROW row = job.converted.data();
        while (cinfo.next_scanline < cinfo.image_height) {
            const int y = top - int(cinfo.next_scanline);
            std::uint8_t* d = row;
            for (int x = 0; x < width; ++x, d += 3) {
                const QRgb c = picture.PaletteColor(picture.PixelIndex(x, y));
                d[0] = std::uint8_t(qBlue(c));
                d[1] = std::uint8_t(qGreen(c));
                d[2] = std::uint8_t(qRed(c));
            }
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Where a whole file from RunEncode keeps its pieces: the headers up to its scan header, the
// scan header itself, and the entropy-coded data between it and the closing EOI marker.
struct EncodedParts {
    std::size_t frameHeight = 0; // offset of the frame header's height field
    std::size_t scanHeader = 0;  // offset of the SOS marker
    std::size_t data = 0;        // first byte after the scan header
    std::size_t dataEnd = 0;     // offset of the EOI marker
};

bool FindParts(const std::vector<std::uint8_t>& file, EncodedParts& parts)
{
    const std::size_t n = file.size();
    if (n < 4 || file[0] != 0xFF || file[1] != 0xD8 || file[n - 2] != 0xFF || file[n - 1] != 0xD9)
        return false;
    std::size_t at = 2;
    bool frame = false;
    while (at + 4 <= n && file[at] == 0xFF) {
        const int marker = file[at + 1];
        const std::size_t length = (std::size_t(file[at + 2]) << 8) | file[at + 3];
        if (length < 2 || at + 2 + length > n)
            return false;
        if (marker == 0xC0 || marker == 0xC1) {
            if (length < 7)
                return false;
            parts.frameHeight = at + 5;
            frame = true;
        } else if (marker == 0xDA) {
            parts.scanHeader = at;
            parts.data = at + 2 + length;
            parts.dataEnd = n - 2;
            return frame && parts.data <= parts.dataEnd;
        }
        at += 2 + length;
    }
    return false;
}

// Compresses the picture in strips of whole MCU rows on several cores and joins them into one
// baseline file. Each strip is compressed by a compressor of its own with the same settings;
// its entropy-coded data starts with fresh DC predictions and ends on a byte padded with ones,
// just what a restart interval of one strip's MCUs gives, so the strips are joined with
// restart markers between them under the first strip's headers (the restart interval in them,
// the frame height set to the picture's). The colour conversion, the 2 x 2 averaging of the
// chroma and the transform of an 8 x 8 block look at no pixel outside its MCU, and a strip
// but the last holds no padding rows, so every block is coded as by one compressor over the
// whole picture: the decoded picture is the same pixel for pixel, and the file differs from
// the one-strip file only by the markers. `stripRows` is a multiple of the MCU height.
bool RunStripEncode(const CPictureBuffer& picture, int quality, int stripRows, int strips, unsigned interval,
                    std::vector<std::uint8_t>& out, ErrorManager& failed)
{
    std::vector<std::vector<std::uint8_t>> pieces(static_cast<std::size_t>(strips));
    std::vector<std::unique_ptr<EncodeJob>> jobs(static_cast<std::size_t>(strips));
    std::vector<char> ok(static_cast<std::size_t>(strips), 0);
    for (auto& job : jobs) {
        job = std::make_unique<EncodeJob>();
        InitErrors(job->err);
    }
    PageGeom::ForRowBandsIndexed(strips, std::size_t(strips), [&](std::size_t, int begin, int end) {
        for (int s = begin; s < end; ++s) {
            EncodeJob& job = *jobs[std::size_t(s)];
            job.picture = &picture;
            job.out = &pieces[std::size_t(s)];
            job.quality = quality;
            job.firstRow = s * stripRows;
            job.rowCount = std::min(stripRows, picture.Height() - job.firstRow);
            job.restartInterval = interval;
            try {
                ok[std::size_t(s)] = RunEncode(job) ? 1 : 0;
            } catch (const std::bad_alloc&) {
                // Nothing may leave a band's thread: the strip fails and says why.
                std::snprintf(job.err.message, sizeof job.err.message, "Out of memory while encoding the picture");
                ok[std::size_t(s)] = 0;
            }
        }
    });
    std::vector<EncodedParts> parts(static_cast<std::size_t>(strips));
    for (std::size_t s = 0; s < std::size_t(strips); ++s) {
        if (!ok[s]) {
            std::memcpy(failed.message, jobs[s]->err.message, sizeof failed.message);
            return false;
        }
        if (!FindParts(pieces[s], parts[s])) {
            std::snprintf(failed.message, sizeof failed.message, "A strip of the JPEG file came out malformed");
            return false;
        }
    }
    std::size_t total = parts[0].data + 2;
    for (std::size_t s = 0; s < std::size_t(strips); ++s)
        total += parts[s].dataEnd - parts[s].data + 2;
    out.clear();
    out.reserve(total);
    const std::vector<std::uint8_t>& first = pieces[0];
    out.insert(out.end(), first.begin(), first.begin() + std::ptrdiff_t(parts[0].data));
    out[parts[0].frameHeight] = std::uint8_t(picture.Height() >> 8);
    out[parts[0].frameHeight + 1] = std::uint8_t(picture.Height() & 0xFF);
    for (std::size_t s = 0; s < std::size_t(strips); ++s) {
        if (s > 0) {
            out.push_back(0xFF);
            out.push_back(std::uint8_t(0xD0 + (s - 1) % 8));
        }
        const std::vector<std::uint8_t>& piece = pieces[s];
        out.insert(out.end(), piece.begin() + std::ptrdiff_t(parts[s].data), piece.begin() + std::ptrdiff_t(parts[s].dataEnd));
        std::vector<std::uint8_t>().swap(pieces[s]);
    }
    out.push_back(0xFF);
    out.push_back(0xD9);
    return true;
}

// Strips of how many rows to compress the picture in, and how many (`wanted`, or when 0 as
// many as the cores and the work allow): one strip (the plain file) for a small picture, a
// palette picture or a machine with one core.
int StripRows(const CPictureBuffer& picture, int wanted, int& strips, unsigned& interval)
{
    const int width = picture.Width(), height = picture.Height();
    const bool grey = picture.IsGrey8();
    strips = 1;
    interval = 0;
    if (!grey && picture.Bpp() != 24)
        return height;
    // jpeg_set_defaults samples the chroma 2 x 2: an MCU is 16 x 16 pixels (8 x 8 for grey).
    const int mcu = grey ? 8 : 16;
    const int mcuRows = (height + mcu - 1) / mcu;
    const unsigned mcusAcross = unsigned((width + mcu - 1) / mcu);
    // About eight steps of the compressor a byte of the picture.
    const std::size_t bands = wanted > 0 ? std::size_t(wanted)
                                         : PageGeom::RowBandCount(mcuRows, std::size_t(width) * std::size_t(mcu) * (grey ? 1 : 3) * 8);
    if (bands < 2 || mcusAcross == 0)
        return height;
    int rowsPerStrip = int((std::size_t(mcuRows) + bands - 1) / bands);
    // The restart interval is a 16-bit count of MCUs.
    rowsPerStrip = std::min<int>(rowsPerStrip, int(65535u / mcusAcross));
    if (rowsPerStrip < 1)
        return height;
    strips = (mcuRows + rowsPerStrip - 1) / rowsPerStrip;
    if (strips < 2) {
        strips = 1;
        return height;
    }
    interval = unsigned(rowsPerStrip) * mcusAcross;
    return rowsPerStrip * mcu;
}

} // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, CPictureBuffer& out, QString& error)
{
    return DecodeJpegReduced(data, size, 0, 0, out, error);
}

bool DecodeJpegReduced(const std::uint8_t* data, std::size_t size, int minWidth, int minHeight, CPictureBuffer& out,
                       QString& error)
{
    auto job = std::make_unique<DecodeJob>();
    job->data = data;
    job->size = size;
    job->out = &out;
    job->minWidth = minWidth;
    job->minHeight = minHeight;
    InitErrors(job->err);
    if (RunDecode(*job))
        return true;
    error = job->sizeRejected ? job->sizeError : QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(job->err.message));
    return false;
}

bool EncodeJpeg(const CPictureBuffer& picture, std::vector<std::uint8_t>& out, QString& error, int quality, int wantedStrips)
{
    int strips = 1;
    unsigned interval = 0;
    const int stripRows = StripRows(picture, wantedStrips, strips, interval);
    if (strips > 1) {
        ErrorManager failed;
        InitErrors(failed);
        if (RunStripEncode(picture, quality, stripRows, strips, interval, out, failed))
            return true;
        out.clear();
        error = QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(failed.message));
        return false;
    }
    auto job = std::make_unique<EncodeJob>();
    job->picture = &picture;
    job->out = &out;
    job->quality = quality;
    job->rowCount = picture.Height();
    InitErrors(job->err);
    if (RunEncode(*job))
        return true;
    error = QStringLiteral("JPEG error: %1").arg(QString::fromLatin1(job->err.message));
    return false;
}

} // namespace picture_codecs
