/*
 * Converts between bottom-up picture buffers and top-down QImages, and paints pictures. Row y of
 * an upright image corresponds to picture row height - 1 - y, and both copying directions apply
 * that rule. Painting first tries a view that borrows the pixels and, when there is none or the
 * picture has alpha, falls back to an upright copy. The copy itself uses the borrowed view to
 * choose its format and colour table. Importing fills a separate buffer and swaps it in last, so a
 * failed allocation does not cost the caller the old pixels.
 */
#include "document/picture/PictureImage.h"

#include "document/picture/PictureBuffer.h"
#include "document/picture/PictureCodecs.h"

#include <QPainter>

#include <cstring>

namespace {

// Gives each possible index a colour: 2, 16 or 256 entries for 1, 4 or 8 bits. A shorter palette
// is padded with opaque black, and surplus entries are dropped. Meant for palette depths only, as
// the table size doubles with each bit.
QList<QRgb> ColourTable(const CPictureBuffer& picture)
{
    QList<QRgb> table(qsizetype(1) << picture.Bpp(), qRgb(0, 0, 0));
    for (int i = 0; i < picture.PaletteSize() && i < table.size(); ++i)
        table[i] = picture.PaletteColor(i) | 0xFF000000u;
    return table;
}

} // namespace

QImage PictureStoredView(const CPictureBuffer& picture)
{
    if (!picture.IsValid())
        return {};
    QImage::Format format;
    switch (picture.Bpp()) {
    case 1:
        format = QImage::Format_Mono;
        break;
    case 8:
        format = QImage::Format_Indexed8;
        break;
    case 24:
        format = QImage::Format_BGR888;
        break;
    // DrawPicture relies on this null result to send 4-bit pictures through the copying path.
    default:
        return {};
    }
    // The row length is passed explicitly because stored rows may be padded differently from
    // QImage's own.
    QImage view(picture.Bits(), picture.Width(), picture.Height(), picture.EffWidth(), format);
    if (picture.Bpp() <= 8)
        view.setColorTable(ColourTable(picture));
    return view;
}

QImage PictureToImage(const CPictureBuffer& picture)
{
    if (!picture.IsValid())
        return {};
    const int width = picture.Width();
    const int height = picture.Height();
    QImage image;
    if (picture.HasAlpha()) {
        image = QImage(width, height, QImage::Format_ARGB32);
        if (image.isNull())
            return {};
        for (int y = 0; y < height; ++y) {
            auto* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                dst[x] = picture.PixelColor(x, height - 1 - y);
        }
    } else if (picture.Bpp() == 4) {
        // QImage has no 4-bit format, so each index is widened to a byte; the colour table still
        // has only 16 entries.
        image = QImage(width, height, QImage::Format_Indexed8);
        if (image.isNull())
            return {};
        image.setColorTable(ColourTable(picture));
        for (int y = 0; y < height; ++y) {
            uchar* dst = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                dst[x] = picture.PixelIndex(x, height - 1 - y);
        }
    } else {
        const QImage view = PictureStoredView(picture);
        // A depth that the view refuses has an invalid format here, which makes this image null as
        // well.
        image = QImage(width, height, view.format());
        if (image.isNull())
            return {};
        if (picture.Bpp() <= 8)
            image.setColorTable(view.colorTable());
        // The two row lengths can differ in padding. The smaller one still covers all the pixels
        // and overruns neither buffer.
        const std::size_t bytes = std::size_t(std::min<qsizetype>(image.bytesPerLine(), picture.EffWidth()));
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), picture.Row(height - 1 - y), bytes);
    }
    image.setDotsPerMeterX(int(picture_codecs::PixelsPerMetreFromDpi(picture.XDpi())));
    image.setDotsPerMeterY(int(picture_codecs::PixelsPerMetreFromDpi(picture.YDpi())));
    return image;
}

bool PictureFromImage(const QImage& image, CPictureBuffer& picture)
{
    // A null image empties the picture, unlike the later failures, which only set its error text.
    if (image.isNull()) {
        picture.Destroy();
        picture.SetLastError(QStringLiteral("There is no image"));
        return false;
    }
    const int width = image.width();
    const int height = image.height();
    CPictureBuffer result;
    const QImage::Format format = image.format();
    // Palette formats are tested before alpha, so an indexed image with translucent colours stays
    // a palette picture and gets no alpha plane.
    if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8) {
        // Mono keeps the leftmost pixel in the highest bit; MonoLSB has the opposite order and
        // must be converted before its bytes are copied.
        const QImage source = format == QImage::Format_MonoLSB ? image.convertToFormat(QImage::Format_Mono) : image;
        if (!result.Create(width, height, format == QImage::Format_Indexed8 ? 8 : 1)) {
            picture.SetLastError(result.LastError());
            return false;
        }
        const QList<QRgb> table = source.colorTable();
        std::vector<QRgb> palette(table.begin(), table.end());
        // Pads a short colour table to 2 or 256 entries so that every index has a colour.
        palette.resize(std::size_t(1) << result.Bpp(), qRgb(0, 0, 0));
        result.SetPalette(palette);
        // Bytes that carry pixels, rounded up: a 1-bit row of 10 pixels needs (10 + 7) / 8 = 2.
        // Row padding is not copied.
        const std::size_t bytes = (std::size_t(width) * std::size_t(result.Bpp()) + 7) / 8;
        for (int y = 0; y < height; ++y)
            std::memcpy(result.Row(height - 1 - y), source.constScanLine(y), bytes);
    } else if (format == QImage::Format_Grayscale8) {
        if (!result.Create(width, height, 8)) {
            picture.SetLastError(result.LastError());
            return false;
        }
        for (int y = 0; y < height; ++y)
            std::memcpy(result.Row(height - 1 - y), image.constScanLine(y), std::size_t(width));
    } else if (image.hasAlphaChannel()) {
        // ARGB32 is not premultiplied, so the colours are stored at full strength and the opacity
        // goes to its own plane.
        const QImage source = image.convertToFormat(QImage::Format_ARGB32);
        if (source.isNull() || !result.Create(width, height, 24)) {
            picture.SetLastError(result.LastError());
            return false;
        }
        result.AlphaCreate();
        for (int y = 0; y < height; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            std::uint8_t* dst = result.Row(height - 1 - y);
            std::uint8_t* alpha = result.AlphaRow(height - 1 - y);
            for (int x = 0; x < width; ++x, dst += 3) {
                dst[0] = std::uint8_t(qBlue(src[x]));
                dst[1] = std::uint8_t(qGreen(src[x]));
                dst[2] = std::uint8_t(qRed(src[x]));
                alpha[x] = std::uint8_t(qAlpha(src[x]));
            }
        }
    } else {
        const QImage source = format == QImage::Format_BGR888 ? image : image.convertToFormat(QImage::Format_BGR888);
        if (source.isNull() || !result.Create(width, height, 24)) {
            picture.SetLastError(result.LastError());
            return false;
        }
        for (int y = 0; y < height; ++y)
            std::memcpy(result.Row(height - 1 - y), source.constScanLine(y), std::size_t(width) * 3);
    }
    // Negative values are raised to 0 before the cast, which would otherwise turn them into huge
    // unsigned numbers. If either result is 0, the new buffer keeps the resolution it already has.
    const int xDpi = picture_codecs::DpiFromPixelsPerMetre(std::uint64_t(std::max(0, image.dotsPerMeterX())));
    const int yDpi = picture_codecs::DpiFromPixelsPerMetre(std::uint64_t(std::max(0, image.dotsPerMeterY())));
    if (xDpi > 0 && yDpi > 0)
        result.SetResolution(xDpi, yDpi);
    picture.Swap(result);
    return true;
}

void DrawPicture(QPainter& painter, const QRectF& target, const CPictureBuffer& picture, const QRectF& source)
{
    if (!picture.IsValid())
        return;
    const QImage view = picture.HasAlpha() ? QImage() : PictureStoredView(picture);
    if (view.isNull()) {
        painter.drawImage(target, PictureToImage(picture), source);
        return;
    }
    // The shared rows are upside down: mirror the source rectangle and draw through a flip.
    const QRectF storedSource(source.x(), picture.Height() - source.y() - source.height(), source.width(),
                              source.height());
    painter.save();
    // The origin moves to the target's bottom edge before y is negated, so stored row 0, the
    // lowest, lands at the bottom. With height 100, a source at y 10 and 20 high was mapped to
    // stored y 70. Scaling first would negate the translation as well.
    painter.translate(target.left(), target.bottom());
    painter.scale(1.0, -1.0);
    painter.drawImage(QRectF(0, 0, target.width(), target.height()), view, storedSource);
    painter.restore();
}

void DrawPicture(QPainter& painter, const QRectF& target, const CPictureBuffer& picture)
{
    DrawPicture(painter, target, picture, QRectF(0, 0, picture.Width(), picture.Height()));
}
