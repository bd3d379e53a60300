/*
 * Builds the test photographs and measures how far they are turned without calling the
 * straightening code. A PagePhoto describes the scene; DrawPagePhoto paints it as a QImage, and
 * ToPicture copies that into a CPictureBuffer, whose rows run bottom-up. ProjectionSkew and
 * OutlineSkew then read pixels back through GreyAtTop, which counts rows from the top. Both report
 * degrees with the sign of turnDegrees: positive when the page's right side is raised. The random
 * generators have fixed seeds, so a given description draws the same scene on each run.
 */
#include "SyntheticPhoto.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// Gives the sheet before any turn; turnDegrees is not applied. A sheet larger than the picture
// gets a negative corner: 1008 wide in a picture of 800 starts at x = -104.
QRect PageRect(const PagePhoto& p)
{
    return QRect((p.width - p.pageWidth) / 2, (p.height - p.pageHeight) / 2, p.pageWidth, p.pageHeight);
}

namespace {

QImage AddNoise(QImage image, int noise)
{
    // Also keeps a negative value away from the distribution, whose lower bound must not exceed
    // its upper one.
    if (noise <= 0)
        return image;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> offset(-noise, noise);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // One offset serves all three channels, so the noise changes brightness and leaves the
            // tint nearly alone.
            const int d = offset(rng);
            const auto clamp = [](int v) { return std::max(0, std::min(255, v)); };
            line[x] = qRgb(clamp(qRed(line[x]) + d), clamp(qGreen(line[x]) + d), clamp(qBlue(line[x]) + d));
        }
    }
    return image;
}

} // namespace

PagePhoto FilledPicture(int width, int height, double turnDegrees)
{
    PagePhoto p;
    p.width = width;
    p.height = height;
    // Large enough to cover the picture's corners at any turn up to about 15 degrees.
    p.pageWidth = width + height / 3 + 8;
    // At turn t the sheet must span height * cos t + width * sin t, so a third of the width is
    // enough while sin t stays below 1/3. For 800 x 600 the sheet becomes 1008 x 874.
    p.pageHeight = height + width / 3 + 8;
    p.lines = 26;
    p.turnDegrees = turnDegrees;
    return p;
}

QImage DrawPagePhoto(const PagePhoto& p)
{
    QImage image(p.width, p.height, QImage::Format_RGB32);
    image.fill(p.desk);
    {
        // The painter lives in its own block so that it has finished with the image before
        // AddNoise gets it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Moving the origin to the centre before rotating makes the page turn about the picture's
        // middle; all coordinates below are relative to that point.
        painter.translate(p.width / 2.0, p.height / 2.0);
        painter.rotate(-p.turnDegrees); // Qt turns clockwise for positive angles
        const double left = -p.pageWidth / 2.0;
        const double top = -p.pageHeight / 2.0;
        painter.fillRect(QRectF(left, top, p.pageWidth, p.pageHeight), p.paper);
        const double margin = p.pageWidth * 0.08;
        std::mt19937 words(7);
        // Text lines made of words of varying length; the last line of a paragraph is short.
        const auto drawText = [&](double textTop, double textHeight, int lines) {
            // The lower limit of 1 avoids dividing by zero for a blank sheet, where lines is 0 and
            // the loop draws nothing.
            const double pitch = textHeight / std::max(1, lines);
            for (int line = 0; line < lines; ++line) {
                const double y = textTop + line * pitch;
                const double end = left + p.pageWidth - margin - ((line % 4 == 3) ? p.pageWidth * 0.35 : 0.0);
                double x = left + margin;
                while (x < end) {
                    // Words are 20 to 69 units long, the last one cut at the line's end. Taking
                    // the generator's output directly, without a distribution, keeps the lengths
                    // the same with every standard library.
                    const double word = std::min(end - x, 20.0 + double(words() % 50));
                    painter.fillRect(QRectF(x, y, word, pitch * 0.35), p.ink);
                    x += word + 9.0;
                }
            }
        };
        const double bodyTop = top + margin;
        const double bodyHeight = p.pageHeight - 2 * margin;
        if (p.photograph) {
            // Text above and below a photograph that takes the middle half of the page.
            const QRectF photoRect(left + margin, bodyTop + bodyHeight * 0.22, p.pageWidth - 2 * margin, bodyHeight * 0.56);
            QLinearGradient shade(photoRect.topLeft(), photoRect.bottomRight());
            shade.setColorAt(0.0, QColor(70, 90, 120));
            shade.setColorAt(1.0, QColor(200, 170, 120));
            painter.fillRect(photoRect, shade);
            std::mt19937 shapes(11);
            painter.setPen(Qt::NoPen);
            for (int i = 0; i < 14; ++i) {
                const double w = photoRect.width() * (0.08 + 0.2 * double(shapes() % 100) / 100.0);
                const double h = photoRect.height() * (0.1 + 0.3 * double(shapes() % 100) / 100.0);
                // The offset is a share of the room left beside the ellipse, so the shape stays
                // inside the photograph.
                const double x = photoRect.left() + (photoRect.width() - w) * double(shapes() % 100) / 100.0;
                const double y = photoRect.top() + (photoRect.height() - h) * double(shapes() % 100) / 100.0;
                const int level = int(shapes() % 220) + 20;
                painter.setBrush(QColor(level, level * 9 / 10, level * 8 / 10));
                painter.drawEllipse(QRectF(x, y, w, h));
            }
            drawText(bodyTop, bodyHeight * 0.18, std::max(1, p.lines / 4));
            drawText(bodyTop + bodyHeight * 0.82, bodyHeight * 0.18, std::max(1, p.lines / 4));
        } else if (p.table) {
            const int rows = std::max(2, p.lines);
            const int columns = 4;
            const double cellW = (p.pageWidth - 2 * margin) / columns;
            const double cellH = bodyHeight / rows;
            const double rule = std::max(1.5, p.pageWidth / 400.0);
            // Runs to rows inclusive, because n rows need n + 1 rules; the columns below do the
            // same.
            for (int r = 0; r <= rows; ++r)
                painter.fillRect(QRectF(left + margin, bodyTop + r * cellH - rule / 2, columns * cellW, rule), p.ink);
            for (int c = 0; c <= columns; ++c)
                painter.fillRect(QRectF(left + margin + c * cellW - rule / 2, bodyTop, rule, rows * cellH), p.ink);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c)
                    painter.fillRect(QRectF(left + margin + c * cellW + cellW * 0.15, bodyTop + r * cellH + cellH * 0.35,
                                            cellW * (0.3 + 0.1 * ((r + c) % 4)), cellH * 0.3),
                                     p.ink);
        } else {
            drawText(bodyTop, bodyHeight, p.lines);
        }
    }
    return AddNoise(image, p.noise);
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
        // Image row 0 is the top one and goes to the buffer's last row.
        std::uint8_t* out = picture.Row(image.height() - 1 - y);
        // Bits are only ever set below, so the row has to start out all black.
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
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Grey 127
                // stays black, 128 turns white.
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
    // Three bytes per pixel are assumed, so the picture must be 24-bit; x and yFromTop are not
    // checked against its size.
    const std::uint8_t* p = picture.Row(picture.Height() - 1 - yFromTop) + 3 * x;
    return (p[0] + p[1] + p[2]) / 3;
}

// Tries each angle in turn and sums the ink along lines of that slope. At the text's own angle the
// ink gathers in few bins, which gives the largest sum of squares. Without dark pixels all scores
// are 0 and the first angle, -maxDegrees, is returned.
double ProjectionSkew(const CPictureBuffer& picture, double maxDegrees, double stepDegrees)
{
    struct Dot {
        int x;
        int y;
        double ink;
    };
    std::vector<Dot> dark;
    const int w = picture.Width();
    const int h = picture.Height();
    // Only the middle half each way is read, which keeps the picture's borders and corners out of
    // the measure.
    for (int y = h / 4; y < 3 * h / 4; ++y) {
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            const int grey = GreyAtTop(picture, x, y);
            if (grey < 128)
                dark.push_back({ x - w / 2, y, double(128 - grey) });
        }
    }

    double bestAngle = 0.0;
    double bestScore = -1.0;
    const int steps = static_cast<int>(std::lround(2.0 * maxDegrees / stepDegrees));
    std::vector<double> bins(static_cast<std::size_t>(h + 2 * w + 4), 0.0);
    for (int k = 0; k <= steps; ++k) {
        const double a = -maxDegrees + k * stepDegrees;
        const double slope = std::tan(a * M_PI / 180.0);
        std::fill(bins.begin(), bins.end(), 0.0);
        for (const Dot& d : dark) {
            // A line turned by a has y falling by tan(a) per column, so adding x * slope brings
            // its pixels to one value. The offset w + 1 keeps the index positive.
            const double at = d.y + d.x * slope + w + 1;
            const auto bin = static_cast<std::size_t>(at);
            // Sharing the ink between two neighbouring bins lets the score respond to steps as
            // small as 0.02 degrees: at 10.25, three quarters go to bin 10 and one quarter to bin
            // 11.
            const double part = at - double(bin);
            bins[bin] += d.ink * (1.0 - part);
            bins[bin + 1] += d.ink * part;
        }
        double score = 0.0;
        for (const double count : bins)
            score += count * count;
        if (score > bestScore) {
            bestScore = score;
            bestAngle = a;
        }
    }
    return bestAngle;
}

double OutlineSkew(const CPictureBuffer& picture, int paperAbove)
{
    // Least-squares line x = a + b y through the paper's left edge, y counted from the top.
    double n = 0, sy = 0, sx = 0, syy = 0, sxy = 0;
    const int h = picture.Height();
    for (int y = h / 4; y < 3 * h / 4; ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (GreyAtTop(picture, x, y) > paperAbove) {
                n += 1;
                sy += y;
                sx += x;
                syy += double(y) * y;
                sxy += double(x) * y;
                // Only the first bright pixel of a row counts as the edge; rows without one add
                // nothing.
                break;
            }
        }
    }
    const double spread = n * syy - sy * sy;
    // Too few edge points give NaN, which fails the tests' comparisons instead of passing as
    // level.
    if (n < 10 || spread <= 0)
        return std::nan("");
    // x is fitted against y because the edge is nearly upright, where a slope of y over x would
    // grow without limit.
    const double slope = (n * sxy - sx * sy) / spread;
    return std::atan(slope) * 180.0 / M_PI;
}
