#include "SyntheticPhoto.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

QRect PageRect(const PagePhoto& p)
{
    return QRect((p.width - p.pageWidth) / 2, (p.height - p.pageHeight) / 2, p.pageWidth, p.pageHeight);
}

QImage DrawPagePhoto(const PagePhoto& p)
{
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(p.desk);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(p.width / 2.0, p.height / 2.0);
        painter.rotate(-p.turnDegrees); // Qt turns clockwise for positive angles
        const double left = -p.pageWidth / 2.0;
        const double top = -p.pageHeight / 2.0;
        painter.fillRect(QRectF(left, top, p.pageWidth, p.pageHeight), p.paper);
        // Text lines made of words of varying length; the last line of a paragraph is short.
        const double margin = p.pageWidth * 0.08;
        const double pitch = (p.pageHeight - 2 * margin) / std::max(1, p.lines);
        std::mt19937 words(7);
        for (int line = 0; line < p.lines; ++line) {
            const double y = top + margin + line * pitch;
            const double end = left + p.pageWidth - margin - ((line % 4 == 3) ? p.pageWidth * 0.35 : 0.0);
            double x = left + margin;
            while (x < end) {
                const double word = std::min(end - x, 20.0 + double(words() % 50));
                painter.fillRect(QRectF(x, y, word, pitch * 0.35), p.ink);
                x += word + 9.0;
            }
        }
    }
    if (p.noise > 0) {
        std::mt19937 rng(12345);
        std::uniform_int_distribution<int> offset(-p.noise, p.noise);
        for (int y = 0; y < p.height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < p.width; ++x) {
                const int d = offset(rng);
                const auto clamp = [](int v) { return std::max(0, std::min(255, v)); };
                line[x] = qRgb(clamp(qRed(line[x]) + d), clamp(qGreen(line[x]) + d), clamp(qBlue(line[x]) + d));
            }
        }
    }
    return image;
}

CPictureBuffer ToPicture(const QImage& source, int bpp)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    CPictureBuffer picture;
    if (!picture.Create(image.width(), image.height(), bpp))
        return picture;
    if (bpp == 1)
        picture.SetPalette({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int y = 0; y < image.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = picture.Row(image.height() - 1 - y);
        if (bpp == 1)
            std::fill(out, out + picture.EffWidth(), 0);
        for (int x = 0; x < image.width(); ++x) {
            if (bpp == 24) {
                out[3 * x] = static_cast<std::uint8_t>(qBlue(in[x]));
                out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(in[x]));
                out[3 * x + 2] = static_cast<std::uint8_t>(qRed(in[x]));
            } else if (bpp == 8) {
                out[x] = static_cast<std::uint8_t>(qGray(in[x]));
            } else if (bpp == 1 && qGray(in[x]) > 127) {
                out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return picture;
}

CPictureBuffer FlatPicture(int width, int height, int bpp, int grey)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    return ToPicture(image, bpp);
}

int GreyAtTop(const CPictureBuffer& picture, int x, int yFromTop)
{
    const std::uint8_t* p = picture.Row(picture.Height() - 1 - yFromTop) + 3 * x;
    return (p[0] + p[1] + p[2]) / 3;
}

double ProjectionSkew(const CPictureBuffer& picture, double maxDegrees, double stepDegrees)
{
    struct Dot {
        int x;
        int y;
    };
    std::vector<Dot> dark;
    const int w = picture.Width();
    const int h = picture.Height();
    for (int y = h / 4; y < 3 * h / 4; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x)
            if (GreyAtTop(picture, x, y) < 100)
                dark.push_back({ x - w / 2, y });

    double bestAngle = 0.0;
    double bestScore = -1.0;
    for (double a = -maxDegrees; a <= maxDegrees + 1e-9; a += stepDegrees) {
        const double slope = std::tan(a * M_PI / 180.0);
        std::vector<long> bins(static_cast<std::size_t>(h + 2 * w + 2), 0);
        for (const Dot& d : dark)
            ++bins[static_cast<std::size_t>(std::lround(d.y + d.x * slope) + w)];
        double score = 0.0;
        for (const long count : bins)
            score += double(count) * double(count);
        if (score > bestScore) {
            bestScore = score;
            bestAngle = a;
        }
    }
    return bestAngle;
}
