/*
 * Holds a picture in memory as rows counted from the bottom, each padded to 4 bytes, with either
 * 1, 4 or 8-bit palette indices or 24-bit B, G, R pixels. Create fixes the geometry that the pixel
 * methods rely on, and an optional alpha plane lies beside the pixels. Colour reads and writes go
 * through the palette below 24 bits, by index one way and by nearest match the other. Flattening
 * blends palette and plane transparency into white, converting to 24 bits when the plane requires
 * it.
 */
#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <new>

namespace {

std::vector<QRgb> GreyRamp(int bpp)
{
    const int count = 1 << bpp;
    std::vector<QRgb> ramp(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) {
        // Spreads the entries evenly from black to white: with 4 bits, entry 5 becomes 5 * 255 /
        // 15 = 85.
        const int level = i * 255 / (count - 1);
        ramp[std::size_t(i)] = qRgb(level, level, level);
    }
    return ramp;
}

} // namespace

bool CPictureBuffer::Create(int newWidth, int newHeight, int newBpp)
{
    // The old picture goes first, even when the arguments turn out to be bad. It must precede the
    // checks, because it also clears lastError.
    Destroy();
    if (newBpp != 1 && newBpp != 4 && newBpp != 8 && newBpp != 24) {
        lastError = QStringLiteral("Unsupported bits per pixel: %1").arg(newBpp);
        return false;
    }
    if (newWidth <= 0 || newHeight <= 0) {
        lastError = QStringLiteral("Invalid picture size %1 x %2").arg(newWidth).arg(newHeight);
        return false;
    }
    // Multiplied in 64 bits, after the sign check, so that a huge size cannot wrap round to a
    // small one.
    if (std::uint64_t(newWidth) * std::uint64_t(newHeight) >= kMaxPixels) {
        lastError = QStringLiteral("Picture too large: %1 x %2").arg(newWidth).arg(newHeight);
        return false;
    }
    // Below the pixel cap a row is at most 2^28 * 3 bytes, which fits an int.
    const std::uint64_t rowBytes = ((std::uint64_t(newWidth) * std::uint64_t(newBpp) + 31) / 32) * 4;
    try {
        // A width of 5 at 24 bits gives (120 + 31) / 32 * 4 = 16 bytes a row: 15 for pixels, 1 of
        // padding.
        pixels.assign(std::size_t(rowBytes) * std::size_t(newHeight), 0);
    } catch (const std::bad_alloc&) {
        pixels.clear();
        lastError = QStringLiteral("Out of memory for a %1 x %2 picture").arg(newWidth).arg(newHeight);
        return false;
    }
    // The geometry is set only once the memory exists, so a failed Create leaves an empty picture.
    width = newWidth;
    height = newHeight;
    bpp = newBpp;
    effWidth = int(rowBytes);
    if (bpp <= 8)
        palette = GreyRamp(bpp);
    return true;
}

void CPictureBuffer::Destroy()
{
    width = height = bpp = effWidth = 0;
    pixels.clear();
    pixels.shrink_to_fit();
    palette.clear();
    alpha.clear();
    alpha.shrink_to_fit();
    selection.clear();
    selection.shrink_to_fit();
    background = qRgb(0, 0, 0);
    xDpi = yDpi = 96;
    type = kPictureTypeUnknown;
    lastError.clear();
}

// The storage changes hands without copying: a pointer into the pixels stays usable but now
// belongs to the other picture.
void CPictureBuffer::Swap(CPictureBuffer& other) noexcept
{
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(bpp, other.bpp);
    std::swap(effWidth, other.effWidth);
    pixels.swap(other.pixels);
    palette.swap(other.palette);
    alpha.swap(other.alpha);
    selection.swap(other.selection);
    std::swap(background, other.background);
    std::swap(xDpi, other.xDpi);
    std::swap(yDpi, other.yDpi);
    std::swap(type, other.type);
    lastError.swap(other.lastError);
    std::swap(loadFailure, other.loadFailure);
}

std::size_t CPictureBuffer::MemorySize() const
{
    // Counts a 40-byte information header, 4 bytes per palette entry and the padded rows; alpha
    // and selection are left out.
    return 40 + 4 * palette.size() + pixels.size();
}

QRgb CPictureBuffer::PaletteColor(int index) const
{
    // A palette may be shorter than the pixel depth allows, so a stored index can lie past its
    // end; it reads as black.
    if (index < 0 || std::size_t(index) >= palette.size())
        return qRgb(0, 0, 0);
    return palette[std::size_t(index)];
}

void CPictureBuffer::SetPalette(const std::vector<QRgb>& colors)
{
    // A 4-bit picture keeps at most 16 colours, a 24-bit one none, and an empty picture up to 256.
    const std::size_t limit = (bpp >= 1 && bpp <= 8) ? (std::size_t(1) << bpp) : (bpp == 0 ? 256 : 0);
    palette.assign(colors.begin(), colors.begin() + std::ptrdiff_t(std::min(limit, colors.size())));
}

bool CPictureBuffer::IsGrey8() const
{
    if (bpp != 8 || palette.size() != 256)
        return false;
    // Entry i must be grey level i, so that a stored index is itself the brightness. The mask
    // ignores the entries' alpha.
    for (int i = 0; i < 256; ++i) {
        if ((palette[std::size_t(i)] & 0xFFFFFFu) != (qRgb(i, i, i) & 0xFFFFFFu))
            return false;
    }
    return true;
}

void CPictureBuffer::AlphaCreate(std::uint8_t fill)
{
    if (!IsValid())
        return;
    alpha.assign(std::size_t(width) * std::size_t(height), fill);
}

std::uint8_t CPictureBuffer::PixelIndex(int x, int yFromBottom) const
{
    if (!IsInside(x, yFromBottom) || bpp > 8)
        return 0;
    const std::uint8_t* row = Row(yFromBottom);
    switch (bpp) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
        return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default:
        return row[x];
    }
}

void CPictureBuffer::SetPixelIndex(int x, int yFromBottom, std::uint8_t index)
{
    if (!IsInside(x, yFromBottom) || bpp > 8)
        return;
    std::uint8_t* row = Row(yFromBottom);
    switch (bpp) {
    case 1: {
        const std::uint8_t mask = std::uint8_t(0x80u >> (x & 7));
        row[x >> 3] = (index & 1) ? std::uint8_t(row[x >> 3] | mask) : std::uint8_t(row[x >> 3] & ~mask);
        break;
    }
    case 4: {
        const int shift = (x & 1) ? 0 : 4;
        // Clears only this pixel's half of the byte, keeping its neighbour; even x is the high
        // half.
        row[x >> 1] = std::uint8_t((row[x >> 1] & ~(0x0F << shift)) | ((index & 0x0F) << shift));
        break;
    }
    default:
        row[x] = index;
    }
}

QRgb CPictureBuffer::PixelColor(int x, int yFromBottom) const
{
    if (!IsInside(x, yFromBottom))
        return background;
    QRgb color;
    if (bpp == 24) {
        const std::uint8_t* p = Row(yFromBottom) + std::size_t(x) * 3;
        color = qRgb(p[2], p[1], p[0]);
    } else {
        const QRgb entry = PaletteColor(PixelIndex(x, yFromBottom));
        // Rebuilt as opaque: an entry's own alpha is dropped here, and only the alpha plane can
        // make the result transparent.
        color = qRgb(qRed(entry), qGreen(entry), qBlue(entry));
    }
    if (HasAlpha())
        color = qRgba(qRed(color), qGreen(color), qBlue(color), AlphaRow(yFromBottom)[x]);
    return color;
}

void CPictureBuffer::SetPixelColor(int x, int yFromBottom, QRgb color)
{
    if (!IsInside(x, yFromBottom))
        return;
    if (bpp == 24) {
        std::uint8_t* p = Row(yFromBottom) + std::size_t(x) * 3;
        p[0] = std::uint8_t(qBlue(color));
        p[1] = std::uint8_t(qGreen(color));
        p[2] = std::uint8_t(qRed(color));
        return;
    }
    SetPixelIndex(x, yFromBottom, NearestPaletteIndex(color));
}

std::uint8_t CPictureBuffer::NearestPaletteIndex(QRgb color) const
{
    int best = 0;
    // Above the largest possible distance, 3 * 255 * 255 = 195075, so the first entry is always
    // taken. On a tie the lower index wins, and an empty palette gives 0.
    int bestDistance = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = qRed(palette[i]) - qRed(color);
        const int dg = qGreen(palette[i]) - qGreen(color);
        const int db = qBlue(palette[i]) - qBlue(color);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = int(i);
            if (distance == 0)
                break;
        }
    }
    return std::uint8_t(best);
}

bool CPictureBuffer::ConvertTo24Bits()
{
    if (!IsValid())
        return false;
    if (bpp == 24)
        return true;
    // Built in a separate buffer, so that running out of memory leaves this picture's pixels and
    // palette as they were.
    CPictureBuffer converted;
    if (!converted.Create(width, height, 24)) {
        lastError = converted.lastError;
        return false;
    }
    // Resolve the palette once, then look every index up.
    std::uint8_t table[256][3] = {};
    // Indices past the end of the palette keep the table's zeros and come out black, as in
    // PaletteColor.
    for (std::size_t i = 0; i < palette.size() && i < 256; ++i) {
        table[i][0] = std::uint8_t(qBlue(palette[i]));
        table[i][1] = std::uint8_t(qGreen(palette[i]));
        table[i][2] = std::uint8_t(qRed(palette[i]));
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* src = Row(y);
        std::uint8_t* dst = converted.Row(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t index;
            if (bpp == 8)
                index = src[x];
            else if (bpp == 4)
                index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
            else
                index = (src[x >> 3] >> (7 - (x & 7))) & 1;
            std::copy_n(table[index], 3, dst + std::size_t(x) * 3);
        }
    }
    // Only the pixels and what describes them are replaced; alpha, selection and resolution stay,
    // since the size is unchanged. The row length must change together with the pixels.
    pixels.swap(converted.pixels);
    palette.clear();
    bpp = 24;
    effWidth = converted.effWidth;
    return true;
}

void CPictureBuffer::FlattenOntoWhite()
{
    if (!IsValid())
        return;
    // Palette entries may carry their own transparency (from PNG or a QImage).
    for (QRgb& entry : palette) {
        const int a = qAlpha(entry);
        if (a == 255)
            continue;
        // Adding 127 rounds to the nearest level: 100 at alpha 128 gives (12800 + 32385 + 127) /
        // 255 = 177. The entry becomes opaque, so a second call leaves it alone.
        entry = qRgb((qRed(entry) * a + 255 * (255 - a) + 127) / 255,
                     (qGreen(entry) * a + 255 * (255 - a) + 127) / 255,
                     (qBlue(entry) * a + 255 * (255 - a) + 127) / 255);
    }
    if (!HasAlpha())
        return;
    // Pixels sharing an index may differ in alpha, so each needs a colour of its own. The palette
    // is blended before this because the conversion drops its alpha. If the conversion fails, the
    // alpha plane is kept.
    if (bpp != 24 && !ConvertTo24Bits())
        return;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* p = Row(y);
        const std::uint8_t* a = AlphaRow(y);
        for (int x = 0; x < width; ++x, p += 3) {
            const int w = a[x];
            if (w == 255)
                continue;
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t((p[c] * w + 255 * (255 - w) + 127) / 255);
        }
    }
    // The plane is now part of the colours; keeping it would blend them with white again on the
    // next call.
    AlphaDelete();
}
