/*
 * Paints a rotated page of text with QPainter, then runs over the raw bytes to add noise and apply
 * brightness and contrast. The noise comes from a generator started from the seed, so the same
 * seed repeats the same noise.
 */
#include "capture/SimulatedPage.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

const char* const kLines[] = {
    "The quick brown fox jumps over the lazy dog.",
    "A document camera looks down on the page lying",
    "on the desk and shows it live on the screen.",
    "Photographs are cropped to the chosen paper,",
    "straightened, trimmed and stored in the folder.",
    "Recognition reads the text of the pictures and",
    "keeps it for searching and for export as text.",
    "Pack my box with five dozen liquor jugs.",
    "Sphinx of black quartz, judge my vow.",
    "How vexingly quick daft zebras jump!",
    "The five boxing wizards jump quickly.",
    "Bright vixens jump; dozy fowl quack.",
};

// Level after contrast and brightness, clamped.
std::array<std::uint8_t, 256> LevelTable(const SimulatedPageLook& look) {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        // With contrast 150 and brightness 10, level 200 becomes 72 * 150 / 100 + 128 + 10 = 246.
        // Contrast 0 flattens everything to 128 plus brightness.
        const int level = (v - 128) * look.contrast / 100 + 128 + look.brightness;
        table[std::size_t(v)] = std::uint8_t(std::clamp(level, 0, 255));
    }
    return table;
}

} // namespace

QImage RenderSimulatedPage(int width, int height, const SimulatedPageLook& look, unsigned seed) {
    QImage image(width, height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    image.fill(QColor(46, 40, 36));
    {
        // The inner scope ends the painter before the pixel bytes are edited directly below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // A landscape page filling about three quarters of the view, turned about its centre.
        const double pageWidth = width * 0.74;
        const double pageHeight = height * 0.76;
        // Moves the origin to the page's centre, so the rotation turns the page and its text
        // together about that point.
        painter.translate(width / 2.0 + width * 0.01, height / 2.0 - height * 0.01);
        painter.rotate(std::clamp(look.angleDegrees, -15, 15));
        const QRectF page(-pageWidth / 2, -pageHeight / 2, pageWidth, pageHeight);
        painter.fillRect(page, QColor(238, 236, 228));
        QFont font(QStringLiteral("DejaVu Serif"));
        // Text scales with the picture: height 1944 gives 54 pixels, and small pictures keep at
        // least 8.
        font.setPixelSize(std::max(8, int(height / 36)));
        painter.setFont(font);
        painter.setPen(QColor(20, 20, 24));
        const double margin = pageWidth * 0.07;
        const double lineStep = font.pixelSize() * 1.6;
        // This is the baseline of the text, hence one font size below the margin.
        double y = page.top() + margin + font.pixelSize();
        for (const char* line : kLines) {
            if (y > page.bottom() - margin)
                break;
            painter.drawText(QPointF(page.left() + margin, y), QString::fromLatin1(line));
            y += lineStep;
        }
    }
    const auto table = LevelTable(look);
    // A xorshift state of 0 would stay 0 for good; adding 1 keeps seed 0 from starting there.
    std::uint32_t state = seed * 2654435761u + 1u;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* pixel = image.scanLine(y);
        for (int x = 0; x < width * 3; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The remainder 0..8 becomes -4..4, drawn separately for each colour byte.
            const int noise = int(state % 9u) - 4;
            // Clamping first keeps the table index within 0..255. The table comes after the noise,
            // so contrast scales the noise as well.
            pixel[x] = table[std::size_t(std::clamp(pixel[x] + noise, 0, 255))];
        }
    }
    return image;
}
