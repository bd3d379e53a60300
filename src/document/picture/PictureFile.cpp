// File reading and writing of CPictureBuffer: dispatch by type id to the codecs.
#include "document/picture/PictureBuffer.h"
#include "document/picture/PictureCodecs.h"
#include "document/picture/RegularFileOpen.h"
#include "base/ReplacingFile.h"

#include <QFile>

#include <cmath>
#include <cstring>
#include <new>

namespace picture_codecs {

// Each test checks the length before it reads, so a short buffer falls through to
// kPictureTypeUnknown. Only the leading bytes are looked at, so a match says nothing about whether
// the rest can be decoded. Decode uses the answer to pick a codec when the caller names no type,
// and to tell foreign content from a damaged picture.
int SniffType(const std::uint8_t* data, std::size_t size)
{
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return kPictureTypeBmp;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return kPictureTypeJpg;
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return kPictureTypePng;
    // II marks little-endian and MM big-endian TIFF; the number 42 ('*') stands for the classic
    // layout and 43 ('+') for BigTIFF. The signatures contain a zero byte, so they need memcmp
    // with a length instead of a string comparison.
    if (size >= 4 && (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0
                      || std::memcmp(data, "II+\0", 4) == 0 || std::memcmp(data, "MM\0+", 4) == 0))
        return kPictureTypeTif;
    return kPictureTypeUnknown;
}

// The order of the tests matters: the pixel cap must hold before the byte count is worked out,
// because the cap keeps that arithmetic within 64 bits. maxRatio is a divisor and must not be 0.
bool CheckDeclaredSize(std::uint64_t width, std::uint64_t height, int bitsPerPixel, std::size_t fileSize,
                       std::uint64_t maxRatio, QString& error)
{
    // 32 MiB of pixels. A 3000 x 3000 picture at 24 bits needs 27,000,000 bytes, which is below
    // this, so it passes whatever the file size.
    constexpr std::uint64_t kAlwaysAllowedBytes = std::uint64_t(32) << 20;
    if (width == 0 || height == 0) {
        error = QStringLiteral("The picture has no pixels (%1 x %2)").arg(width).arg(height);
        return false;
    }
    // Both sides are below 2^32 here, so the product cannot overflow.
    if (width >= CPictureBuffer::kMaxPixels || height >= CPictureBuffer::kMaxPixels
        || width * height >= CPictureBuffer::kMaxPixels) {
        error = QStringLiteral("The picture is too large (%1 x %2)").arg(width).arg(height);
        return false;
    }
    // Each row is rounded up to whole bytes, without the 4-byte alignment of the buffer: 10 pixels
    // at 1 bit give (10 + 7) / 8 = 2 bytes.
    const std::uint64_t bytes = (width * std::uint64_t(bitsPerPixel) + 7) / 8 * height;
    // Dividing the pixel bytes avoids the overflow that fileSize * maxRatio could bring. With
    // 10000 x 10000 at 24 bits and a ratio of 1000, 300,000,000 / 1000 = 300,000, so a file of
    // 299,999 bytes is refused and one of 300,000 passes.
    if (bytes > kAlwaysAllowedBytes && bytes / maxRatio > std::uint64_t(fileSize)) {
        // FailureOfText looks for "too small for its declared size" in this text, and for "too
        // large" in the one above; rewording either changes the reason that is reported.
        error = QStringLiteral("The file is too small for its declared size of %1 x %2").arg(width).arg(height);
        return false;
    }
    return true;
}

int DpiFromPixelsPerMetre(std::uint64_t perMetre)
{
    // An inch is 0.0254 m. Rounding brings stored values back to the usual figures: 3780 per metre
    // gives 96.012, so 96. Results outside 1..65535 become 0, which callers have to treat as no
    // usable resolution.
    const double dpi = std::round(double(perMetre) * 0.0254);
    return (dpi >= 1.0 && dpi <= 65535.0) ? int(dpi) : 0;
}

std::uint32_t PixelsPerMetreFromDpi(int dpi)
{
    // 96 dpi gives 3779.53, stored as 3780, which DpiFromPixelsPerMetre turns back into 96. Zero
    // and negative values give 0.
    return dpi > 0 ? std::uint32_t(std::lround(double(dpi) / 0.0254)) : 0;
}

} // namespace picture_codecs

namespace {

// The codecs say why in their own words; these are the words that name a known reason.
PictureLoadFailure FailureOfText(const QString& error)
{
    // These fragments are matched anywhere in the text, ignoring case, so they must stay in step
    // with the messages of the codecs.
    static constexpr const char* kTruncated[] = {"truncated", "too small for its declared size", "Not enough image data",
                                                 "Premature end", "Read Error", "unexpected end"};
    for (const char* marker : kTruncated)
        if (error.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return PictureLoadFailure::Truncated;
    if (error.contains(QLatin1String("Out of memory"), Qt::CaseInsensitive))
        return PictureLoadFailure::OutOfMemory;
    if (error.contains(QLatin1String("too large"), Qt::CaseInsensitive))
        return PictureLoadFailure::TooLarge;
    // Also the result for a text that matches nothing, such as the general one Decode puts in when
    // a codec gives no reason.
    return PictureLoadFailure::Damaged;
}

} // namespace

bool CPictureBuffer::Decode(const std::uint8_t* data, std::size_t size, int fileType)
{
    using namespace picture_codecs;
    // The codec works on this local picture, so a half-filled result never reaches the members.
    CPictureBuffer decoded;
    QString error;
    bool ok = false;
    PictureLoadFailure failure = PictureLoadFailure::None;
    if (data == nullptr || size == 0) {
        error = QStringLiteral("The file is empty");
        failure = PictureLoadFailure::Truncated;
    } else {
        // Only an unknown type is looked up. A type the caller names is used even when the content
        // looks like another one.
        if (fileType == kPictureTypeUnknown)
            fileType = SniffType(data, size);
        try {
            switch (fileType) {
            case kPictureTypeBmp:
                ok = DecodeBmp(data, size, decoded, error);
                break;
            case kPictureTypeJpg:
                ok = DecodeJpeg(data, size, decoded, error);
                break;
            case kPictureTypePng:
                ok = DecodePng(data, size, decoded, error);
                break;
            case kPictureTypeTif:
                ok = DecodeTiff(data, size, decoded, error);
                break;
            default:
                error = QStringLiteral("Unknown picture file type %1").arg(fileType);
            }
        } catch (const std::bad_alloc&) {
            // A failed allocation becomes an ordinary failure with its own reason; other
            // exceptions still reach the caller.
            ok = false;
            error = QStringLiteral("Out of memory while decoding the picture");
            failure = PictureLoadFailure::OutOfMemory;
        }
        // Content of another kind (or of none) explains any failure better than the codec can.
        if (!ok && failure == PictureLoadFailure::None && SniffType(data, size) != fileType)
            failure = PictureLoadFailure::NotAPicture;
    }
    // A codec that reports success but leaves no pixels counts as a failure too.
    if (ok && !decoded.IsValid()) {
        ok = false;
        error = QStringLiteral("The file holds no picture");
        failure = PictureLoadFailure::NotAPicture;
    }
    if (!ok) {
        // A failed decoding gives up the previous picture as well. Text and reason are set after
        // Destroy, so they hold whatever it does to those fields.
        Destroy();
        lastError = error.isEmpty() ? QStringLiteral("The picture could not be decoded") : error;
        // A reason set above wins; the text is searched only when there is none.
        loadFailure = failure != PictureLoadFailure::None ? failure : FailureOfText(lastError);
        return false;
    }
    // This is the type found by SniffType when the caller passed kPictureTypeUnknown. The fields
    // are set before the swap because they travel with the decoded picture.
    decoded.type = fileType;
    decoded.lastError.clear();
    decoded.loadFailure = PictureLoadFailure::None;
    Swap(decoded);
    return true;
}

bool CPictureBuffer::Load(const QString& path, int fileType)
{
    QFile file;
    QString openError;
    if (!OpenRegularFileForReading(file, path, openError)) {
        Destroy();
        lastError = QStringLiteral("Cannot open %1: %2").arg(path, openError);
        loadFailure = PictureLoadFailure::Unreadable;
        return false;
    }
    const qint64 size = file.size();
    // An empty file is caught before mapping, so that the message can name the path, which Decode
    // does not know.
    if (size <= 0) {
        Destroy();
        lastError = QStringLiteral("The file %1 is empty").arg(path);
        loadFailure = PictureLoadFailure::Truncated;
        return false;
    }
    // Mapping avoids a copy of the compressed data; a pipe or special file falls back to reading.
    if (const uchar* mapped = file.map(0, size)) {
        // The codec reads straight from the mapping, so unmap has to wait until Decode has
        // returned.
        const bool ok = Decode(mapped, std::size_t(size), fileType);
        file.unmap(const_cast<uchar*>(mapped));
        return ok;
    }
    const QByteArray bytes = file.readAll();
    return Decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()), fileType);
}

bool CPictureBuffer::Encode(std::vector<std::uint8_t>& out, int fileType, int jpegQuality)
{
    using namespace picture_codecs;
    // Cleared first and again on failure, so the caller finds either a whole file or nothing in
    // out. On success lastError is left as it was; go by the return value.
    out.clear();
    if (!IsValid()) {
        lastError = QStringLiteral("There is no picture to write");
        return false;
    }
    QString error;
    bool ok = false;
    try {
        // The type must be named here: kPictureTypeUnknown ends in the default branch and is not
        // replaced by the picture's own Type().
        switch (fileType) {
        case kPictureTypeBmp:
            ok = EncodeBmp(*this, out, error);
            break;
        case kPictureTypeJpg:
            ok = EncodeJpeg(*this, out, error, jpegQuality);
            break;
        case kPictureTypePng:
            ok = EncodePng(*this, out, error);
            break;
        case kPictureTypeTif:
            ok = EncodeTiff(*this, out, error);
            break;
        default:
            error = QStringLiteral("Unknown picture file type %1").arg(fileType);
        }
    } catch (const std::bad_alloc&) {
        ok = false;
        error = QStringLiteral("Out of memory while encoding the picture");
    }
    if (!ok) {
        out.clear();
        lastError = error.isEmpty() ? QStringLiteral("The picture could not be encoded") : error;
    }
    return ok;
}

bool CPictureBuffer::Save(const QString& path, int fileType)
{
    std::vector<std::uint8_t> bytes;
    // The whole file is built in memory before the target is opened, so a picture that cannot be
    // encoded leaves the target alone. Encode has already set lastError. JPEG gets the default
    // quality of 90.
    if (!Encode(bytes, fileType))
        return false;
    // Written beside the target and renamed over it, so a failed write never destroys the old file.
    // In a folder that takes no new files a writable picture is overwritten in place instead.
    CReplacingFile file(path);
    file.SetDirectWriteFallback(true);
    // The steps stop at the first failure, so Commit runs only after a complete write.
    if (!file.Open() || !file.Write(bytes.data(), qint64(bytes.size())) || !file.Commit()) {
        lastError = QStringLiteral("Cannot write %1: %2").arg(path, file.ErrorString());
        return false;
    }
    return true;
}
