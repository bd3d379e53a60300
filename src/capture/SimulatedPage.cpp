/*
 * Paints a lit sheet of paper on a desk and then gives the picture its sensor noise and levels.
 * The print is first laid out flat at its desk size while the drawn words are recorded; then each
 * picture pixel is traced back through the geometry to a point on that sheet, blended with the
 * desk at the edges and multiplied by the light. Finishing is a separate pass that changes an
 * image in place, so a drawn picture can be kept and copies of it finished with different seeds.
 * The pixel loops of both passes share one row-band helper and rely on bands writing separate
 * rows.
 */
#include "capture/SimulatedPage.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Decoded as Latin-1, so a character taking several UTF-8 bytes would be drawn as several
// characters.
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

// SimulatedSession.cpp fills its empty desk and the ground behind a spread with a kDesk of the
// same values; change both together or the desk shifts in colour between frames.
const QColor kDesk(46, 40, 36);
const QColor kPaper(238, 236, 228);
const QColor kInk(20, 20, 24);

// Level after contrast and brightness, clamped.
std::array<std::uint8_t, 256> LevelTable(const SimulatedPageLook& look) {
    std::array<std::uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v) {
        // Level 128 stays put under contrast alone. With contrast 50 and brightness 10, level 28
        // becomes -50 + 128 + 10 = 88; with contrast 200, level 255 reaches 382 and is clamped to
        // 255.
        const int level = (v - 128) * look.contrast / 100 + 128 + look.brightness;
        table[std::size_t(v)] = std::uint8_t(std::clamp(level, 0, 255));
    }
    return table;
}

// Runs body(firstRow, endRow) over bands of rows on up to eight threads; small pictures
// stay on the calling thread.
template <typename Body> void ForRowBands(int rows, const Body& body) {
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of one.
    const unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    const int bands = rows < 256 ? 1 : int(cores);
    if (bands == 1) {
        body(0, rows);
        return;
    }
    std::vector<std::thread> workers;
    // Rounded up so that no rows are left over: 1001 rows in 8 bands give a step of 126, and the
    // last band is the shorter 882 to 1001.
    const int step = (rows + bands - 1) / bands;
    // Starts at the second band, since the calling thread does the first one itself. Each worker
    // copies its first row because the loop goes on changing it.
    for (int first = step; first < rows; first += step)
        workers.emplace_back([&body, first, rows, step] { body(first, std::min(rows, first + step)); });
    // The workers hold a reference to body, so they must all be joined before this function
    // returns.
    body(0, std::min(rows, step));
    for (std::thread& worker : workers)
        worker.join();
}

// The camera's own sample lines, placed as the camera has always shown them.
void DrawSampleLines(QPainter& painter, const QSizeF& sheet, int frameHeight, QStringList& words) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(std::max(8, int(frameHeight / 36)));
    painter.setFont(font);
    const double margin = sheet.width() * 0.07;
    const double lineStep = font.pixelSize() * 1.6;
    // y is a text baseline, not a line's top, so the first line starts one font size below the
    // margin.
    double y = margin + font.pixelSize();
    for (const char* line : kLines) {
        // Lines that no longer fit are left out of the words as well, which keeps the list equal
        // to what is on the sheet.
        if (y > sheet.height() - margin)
            break;
        const QString text = QString::fromLatin1(line);
        painter.drawText(QPointF(margin, y), text);
        words += text.split(u' ', Qt::SkipEmptyParts);
        y += lineStep;
    }
}

// A small printed photograph: sky, sun, hills and a house, in colour.
void DrawPhotograph(QPainter& painter, const QRectF& box, unsigned seed) {
    std::uint32_t state = seed * 2246822519u + 7u;
    auto next = [&state](int range) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return int(state % std::uint32_t(range));
    };
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    sky.setColorAt(0, QColor(60 + next(60), 110 + next(60), 190 + next(50)));
    sky.setColorAt(1, QColor(200, 215, 230));
    painter.fillRect(box, sky);
    QRadialGradient sun(box.left() + box.width() * (0.2 + next(60) / 100.0),
                        box.top() + box.height() * 0.25, box.height() * 0.18);
    sun.setColorAt(0, QColor(255, 240, 170));
    // The outer colour is fully transparent, so filling the whole box with this gradient leaves
    // the sky untouched beyond the sun's radius.
    sun.setColorAt(1, QColor(255, 200, 80, 0));
    painter.fillRect(box, sun);
    for (int hill = 0; hill < 3; ++hill) {
        QPainterPath path;
        // The hills start at 0.55, 0.67 and 0.79 of the box's height; each is painted over the one
        // before, so the lowest stands in front.
        const double base = box.top() + box.height() * (0.55 + 0.12 * hill);
        path.moveTo(box.left(), box.bottom());
        path.lineTo(box.left(), base);
        path.cubicTo(box.left() + box.width() * 0.3, base - box.height() * (0.1 + next(20) / 100.0),
                     box.left() + box.width() * 0.6, base + box.height() * 0.1, box.right(),
                     base - box.height() * 0.05);
        path.lineTo(box.right(), box.bottom());
        painter.fillPath(path, QColor(40 + 30 * hill, 120 - 25 * hill + next(30), 50 + next(30)));
    }
    const QRectF house(box.left() + box.width() * 0.62, box.top() + box.height() * 0.5,
                       box.width() * 0.16, box.height() * 0.22);
    painter.fillRect(house, QColor(170, 60, 50));
    painter.fillRect(QRectF(house.left() + house.width() * 0.4, house.top() + house.height() * 0.45,
                            house.width() * 0.2, house.height() * 0.55),
                     QColor(70, 40, 30));
    painter.setPen(QPen(QColor(30, 30, 30), 2));
    painter.drawRect(box);
}

// Paragraphs set in lines within the text area from `top`; returns the height used up, adds
// every drawn word. Stops at `bottom`.
double SetParagraph(QPainter& painter, const QString& paragraph, double left, double width,
                    double top, double bottom, QStringList& words) {
    const QFontMetricsF metrics(painter.font());
    const double step = metrics.height() * 1.25;
    const double space = metrics.horizontalAdvance(u' ');
    double y = top;
    QString line;
    double used = 0.0;
    QStringList lineWords;
    // Draws the collected words as one line and empties the collection. False means the line would
    // pass the bottom; its words then stay undrawn and unrecorded. An empty collection counts as
    // success.
    auto flush = [&] {
        if (lineWords.isEmpty())
            return true;
        if (y + step > bottom)
            return false;
        // drawText places the baseline, while y is the top of the line, so the ascent is added.
        painter.drawText(QPointF(left, y + metrics.ascent()), lineWords.join(u' '));
        words += lineWords;
        lineWords.clear();
        used = 0.0;
        y += step;
        return true;
    };
    for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        const double advance = metrics.horizontalAdvance(word);
        // Breaks before the word that would overflow: with width 300, 250 used, a space of 8 and a
        // word of 50, 308 is too much. A word wider than the whole line is still accepted on an
        // empty line, so the loop always moves on.
        if (!lineWords.isEmpty() && used + space + advance > width && !flush())
            return y - top;
        used += (lineWords.isEmpty() ? 0.0 : space) + advance;
        lineWords << word;
    }
    // The last line has no following word to push it out. Its result does not matter, because a
    // line that does not fit is simply left out and y stays where it was.
    flush();
    return y - top;
}

// The flat sheet as printed, one pixel per desk pixel.
QImage DrawSheet(const QSize& size, int frameHeight, const SimulatedPrint& print,
                 QStringList& words) {
    QImage sheet(size, QImage::Format_RGB888);
    sheet.fill(kPaper);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(kInk);
    if (print.paragraphs.isEmpty()) {
        DrawSampleLines(painter, QSizeF(size), frameHeight, words);
        return sheet;
    }
    QFont font(print.family);
    // A share of 0.035 on a sheet 821 pixels tall gives 28.7, rounded to 29; very small shares
    // stop at 6 pixels.
    font.setPixelSize(std::max(6, int(std::lround(print.fontShare * size.height()))));
    const double left = size.width() * 0.09;
    const double width = size.width() - 2 * left;
    const double bottom = size.height() * 0.94;
    double y = size.height() * 0.07;
    if (!print.heading.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        bold.setPixelSize(font.pixelSize() * 3 / 2);
        painter.setFont(bold);
        // The heading is wrapped and recorded like any paragraph, so its words come first in the
        // list.
        y += SetParagraph(painter, print.heading.join(u' '), left, width, y, bottom, words);
        y += font.pixelSize() * 0.6;
    }
    painter.setFont(font);
    const double gap = font.pixelSize() * 0.7;
    for (qsizetype i = 0; i < print.paragraphs.size() && y < bottom; ++i) {
        y += SetParagraph(painter, print.paragraphs[i], left, width, y, bottom, words) + gap;
        // The photograph and table belong after the first paragraph only; later paragraphs go
        // straight on.
        if (i != 0)
            continue;
        if (print.photographShare > 0.0) {
            const QRectF box(left + width * 0.2, y, width * 0.6, size.height() * print.photographShare);
            // A photograph that would reach the bottom is dropped whole, and y is left alone so
            // that the text closes up.
            if (box.bottom() < bottom) {
                DrawPhotograph(painter, box, print.photographSeed);
                // DrawPhotograph leaves the pen of its frame set on the painter; without this, the
                // following text would take that colour.
                painter.setPen(kInk);
                y = box.bottom() + 2 * gap;
            }
        }
        if (print.tableRows > 0 && print.tableColumns > 0) {
            const double rowHeight = QFontMetricsF(font).height() * 1.6;
            const double columnWidth = width / print.tableColumns;
            // The table is drawn complete or not at all, so no row is cut off at the bottom.
            if (y + rowHeight * print.tableRows < bottom) {
                painter.setPen(QPen(kInk, std::max(1.0, font.pixelSize() / 12.0)));
                // One more rule than there are rows, to close the last one; the columns below work
                // the same way.
                for (int r = 0; r <= print.tableRows; ++r)
                    painter.drawLine(QPointF(left, y + r * rowHeight), QPointF(left + width, y + r * rowHeight));
                for (int c = 0; c <= print.tableColumns; ++c)
                    painter.drawLine(QPointF(left + c * columnWidth, y),
                                     QPointF(left + c * columnWidth, y + print.tableRows * rowHeight));
                painter.setPen(kInk);
                const double ascent = QFontMetricsF(font).ascent();
                // Runs through tableWords across rows. Too few words leave the last cells empty,
                // and surplus words are neither drawn nor recorded.
                int next = 0;
                for (int r = 0; r < print.tableRows; ++r)
                    for (int c = 0; c < print.tableColumns && next < print.tableWords.size(); ++c) {
                        const QString& word = print.tableWords[next++];
                        painter.drawText(QPointF(left + c * columnWidth + font.pixelSize() * 0.5,
                                                 y + r * rowHeight + (rowHeight - QFontMetricsF(font).height()) / 2 + ascent),
                                         word);
                        words << word;
                    }
                y += rowHeight * print.tableRows + 2 * gap;
            }
        }
    }
    return sheet;
}

} // namespace

SimulatedDeskPicture DrawSimulatedDesk(int width, int height, const SimulatedPageLook& look,
                                       const SimulatedPrint& print) {
    SimulatedDeskPicture result;
    if (width <= 0 || height <= 0)
        return result;
    result.image = QImage(width, height, QImage::Format_RGB888);
    // An allocation that fails leaves a null image; the result then has no words and its corners
    // stay at zero.
    if (result.image.isNull())
        return result;
    const CSimulatedDeskGeometry geometry(width, height, look);
    result.corners = geometry.Corners();
    // At least one pixel each way, because the sampling below reads the sheet's first row and
    // column.
    const QSize sheetSize(std::max(1, int(std::lround(geometry.PageWidth()))),
                          std::max(1, int(std::lround(geometry.PageHeight()))));
    const QImage sheet = DrawSheet(sheetSize, height, print, result.words);

    // The light is smooth: worked out on a coarse grid and interpolated.
    constexpr int kGrid = 8;
    // One extra column for the right neighbour and one for the partial cell at the edge: at width
    // 1921 the last pixel lies in cell 240 and reads column 241, the last of 242.
    const int gridWidth = width / kGrid + 2;
    const int gridHeight = height / kGrid + 2;
    std::vector<float> light(std::size_t(gridWidth) * std::size_t(gridHeight));
    for (int gy = 0; gy < gridHeight; ++gy)
        for (int gx = 0; gx < gridWidth; ++gx)
            light[std::size_t(gy) * std::size_t(gridWidth) + std::size_t(gx)] =
                float(geometry.Light({gx * kGrid + 0.5, gy * kGrid + 0.5}));
    // 1025 entries cover 0 to 1 with both ends, so u = 1 finds index 1024.
    std::array<float, 1025> shade{};
    for (std::size_t i = 0; i < shade.size(); ++i)
        shade[i] = float(geometry.CurlShade(double(i) / 1024.0));

    const int sheetWidth = sheet.width();
    const int sheetHeight = sheet.height();
    const double pageWidth = geometry.PageWidth();
    const double pageHeight = geometry.PageHeight();
    const float desk[3] = {float(kDesk.red()), float(kDesk.green()), float(kDesk.blue())};
    QImage& image = result.image;
    // Bands write only their own rows of the image; the sheet, the light grid, the shade table and
    // the geometry are just read.
    ForRowBands(height, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            std::uint8_t* out = image.scanLine(y);
            const int gy = y / kGrid;
            const float fy = float(y % kGrid) / kGrid;
            const float* lightRow = &light[std::size_t(gy) * std::size_t(gridWidth)];
            for (int x = 0; x < width; ++x) {
                const int gx = x / kGrid;
                const float fx = float(x % kGrid) / kGrid;
                const float top = lightRow[gx] + (lightRow[gx + 1] - lightRow[gx]) * fx;
                const float below = lightRow[gx + gridWidth] +
                                    (lightRow[gx + gridWidth + 1] - lightRow[gx + gridWidth]) * fx;
                const float lit = top + (below - top) * fy;
                float colour[3] = {desk[0], desk[1], desk[2]};
                double u = -1.0;
                double v = -1.0;
                // Going from picture to sheet gives every pixel exactly one colour, where drawing
                // the sheet forwards could leave holes. Beyond the horizon the desk colour stays.
                if (geometry.ToPage({x + 0.5, y + 0.5}, u, v)) {
                    // Coverage of the pixel by the sheet, from its distance to the nearest edge.
                    const double inside = std::min(std::min(u, 1.0 - u) * pageWidth,
                                                   std::min(v, 1.0 - v) * pageHeight);
                    // A pixel centred on the edge is half paper, and the blend runs from half a
                    // pixel outside to half a pixel inside. At u = 0.0001 on a page 1400 wide,
                    // inside is 0.14 and cover 0.64.
                    const float cover = float(std::clamp(inside + 0.5, 0.0, 1.0));
                    if (cover > 0.0f) {
                        // Sheet pixels have their centres at +0.5, so position 10.75 becomes
                        // 10.25: column 10 with a quarter of column 11. The clamp repeats the
                        // border pixels for points just off the sheet.
                        const double sx = std::clamp(u * sheetWidth - 0.5, 0.0, sheetWidth - 1.0);
                        const double sy = std::clamp(v * sheetHeight - 0.5, 0.0, sheetHeight - 1.0);
                        const int x0 = std::min(int(sx), sheetWidth - 1);
                        const int y0 = std::min(int(sy), sheetHeight - 1);
                        const int x1 = std::min(x0 + 1, sheetWidth - 1);
                        const int y1 = std::min(y0 + 1, sheetHeight - 1);
                        const float ax = float(sx - x0);
                        const float ay = float(sy - y0);
                        const std::uint8_t* r0 = sheet.constScanLine(y0);
                        const std::uint8_t* r1 = sheet.constScanLine(y1);
                        const float curl =
                            shade[std::size_t(std::clamp(u, 0.0, 1.0) * 1024.0)];
                        for (int c = 0; c < 3; ++c) {
                            // The bytes are promoted to int before subtracting, so a falling step
                            // between neighbours comes out negative instead of wrapping.
                            const float a = r0[3 * x0 + c] + (r0[3 * x1 + c] - r0[3 * x0 + c]) * ax;
                            const float b = r1[3 * x0 + c] + (r1[3 * x1 + c] - r1[3 * x0 + c]) * ax;
                            // The curl shades the paper alone, before it is mixed with the desk;
                            // the light comes last and falls on both.
                            const float paper = (a + (b - a) * ay) * curl;
                            colour[c] = desk[c] + (paper - desk[c]) * cover;
                        }
                    }
                }
                for (int c = 0; c < 3; ++c)
                    out[3 * x + c] = std::uint8_t(std::clamp(colour[c] * lit + 0.5f, 0.0f, 255.0f));
            }
        }
    });
    return result;
}

void FinishSimulatedFrame(QImage& image, const SimulatedPageLook& look, unsigned seed) {
    if (image.isNull())
        return;
    const auto table = LevelTable(look);
    // Counts three bytes a pixel, so the image must be RGB888; any padding at the end of a row is
    // left untouched.
    const int rowBytes = image.width() * 3;
    ForRowBands(image.height(), [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            std::uint8_t* pixel = image.scanLine(y);
            // Each row starts its own sequence from the seed and its number, so the noise is the
            // same however the rows are split among threads.
            std::uint32_t state = (seed * 2654435761u) ^ (std::uint32_t(y) * 2246822519u) ^ 1u;
            // The shifts and xors below would keep a zero state at zero for the whole row.
            if (state == 0)
                state = 1;
            for (int x = 0; x < rowBytes; ++x) {
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                // The remainder 0 to 8 becomes -4 to 4, drawn separately for each colour byte.
                const int noise = int(state % 9u) - 4;
                // The noise goes in before the levels, so contrast scales it too: at 200 percent a
                // step of 4 shows as 8. The inner clamp keeps the table index within 0 to 255.
                pixel[x] = table[std::size_t(std::clamp(pixel[x] + noise, 0, 255))];
            }
        }
    });
}

// Finishing changes only the image, so corners and words are those of the drawing; a null image
// passes through unchanged.
SimulatedDeskPicture RenderSimulatedDesk(int width, int height, const SimulatedPageLook& look,
                                         const SimulatedPrint& print, unsigned seed) {
    SimulatedDeskPicture picture = DrawSimulatedDesk(width, height, look, print);
    FinishSimulatedFrame(picture.image, look, seed);
    return picture;
}

// A default print has no paragraphs, which selects the sample lines; the corners and words are
// dropped.
QImage RenderSimulatedPage(int width, int height, const SimulatedPageLook& look, unsigned seed) {
    return RenderSimulatedDesk(width, height, look, SimulatedPrint{}, seed).image;
}
