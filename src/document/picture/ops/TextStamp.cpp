/*
 * Measures a block of text, draws it with an optional background box onto a picture, and renders
 * the same block as a drag image. The public functions take their measurements from the same font
 * setup at a fixed resolution. Drawing copies the affected area into a QImage, blends the box,
 * paints outline and text over it, and paints a second image that records coverage. Only changed
 * or covered pixels are then written back. Picture rows are addressed from the bottom while the
 * images run from the top, so row numbers are flipped on the way in and out.
 */
#include "document/picture/ops/TextStamp.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace PictureOps {

namespace {

// 96 dots per inch in the unit QImage keeps.
constexpr int kDotsPerMeter96 = 3780;

// Carriage returns are dropped first, so CR LF counts as one break. Empty lines are kept, and
// empty text yields one empty line rather than none.
QStringList LinesOf(const TextStampSettings& settings)
{
    QString text = settings.Text();
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}

// Used for both measuring and painting, so that the measured widths belong to the font that is
// drawn.
QFont StampFont(const TextStampSettings& settings)
{
    QFont font = settings.font;
    font.setStyleStrategy(settings.smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// A one-pixel image carrying the resolution text is measured at.
QImage MeasuringSurface()
{
    QImage surface(1, 1, QImage::Format_RGB32);
    surface.setDotsPerMeterX(kDotsPerMeter96);
    surface.setDotsPerMeterY(kDotsPerMeter96);
    return surface;
}

// Measured text: `widths` runs parallel to `lines`, and `block` is the size the box and the
// alignment refer to.
struct Layout {
    QStringList lines;
    std::vector<int> widths;
    int lineHeight = 0;
    int ascent = 0;
    QSize block;
};

Layout LayOut(const TextStampSettings& settings)
{
    Layout layout;
    const QImage surface = MeasuringSurface();
    const QFontMetrics metrics(StampFont(settings), &surface);
    layout.lines = LinesOf(settings);
    layout.lineHeight = metrics.height();
    layout.ascent = metrics.ascent();
    int widest = 0;
    for (const QString& line : layout.lines) {
        layout.widths.push_back(metrics.horizontalAdvance(line));
        widest = std::max(widest, layout.widths.back());
    }
    // Text made only of line feeds is not caught here: a single one gives two lines, width 0 and
    // twice the line height. QSize still calls that empty, so callers testing `isEmpty()` draw
    // nothing.
    const bool empty = layout.lines.size() == 1 && layout.lines.front().isEmpty();
    layout.block = empty ? QSize(0, 0) : QSize(widest, layout.lineHeight * int(layout.lines.size()));
    return layout;
}

// Written as a negated range so that 0, 1 and anything outside them, NaN included, count as solid.
bool BoxIsSolid(const TextStampSettings& settings)
{
    return !(settings.backOpacity > 0.0f && settings.backOpacity < 1.0f);
}

// The background box with its corners rounded by a share of its height.
QPainterPath BoxShape(const QRect& box, const TextStampSettings& settings)
{
    // The radius never exceeds half of either side. A box 40 high with rounding 25 gets radius 10,
    // but only 6 if it is 12 wide.
    const double radius = std::min({box.height() * std::clamp<int>(settings.backRound, 0, 50) / 100.0,
                                    box.width() / 2.0, box.height() / 2.0});
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box), radius, radius);
    return shape;
}

// Lays the box over the canvas (RGB32) pixel by pixel: a painter's 8-bit alpha would round
// the weight, and the picture must keep exactly `backOpacity` of itself under the box. Only
// the smoothed edge of rounded corners mixes by coverage.
void BlendBox(QImage& canvas, const QRect& box, const TextStampSettings& settings)
{
    QImage coverage(box.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing, settings.smooth);
        painter.fillPath(BoxShape(QRect(QPoint(0, 0), box.size()), settings), Qt::white);
    }
    const QColor back = ColorFromRef(settings.backColor);
    const double keep = BoxIsSolid(settings) ? 0.0 : double(settings.backOpacity);
    // The box is in canvas coordinates and may start at negative ones when the stamp is partly cut
    // off. Only the overlap is visited, while `coverage` is indexed from the box's own corner.
    const QRect inside = box.intersected(canvas.rect());
    for (int row = inside.top(); row <= inside.bottom(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(row));
        const QRgb* cover = reinterpret_cast<const QRgb*>(coverage.constScanLine(row - box.top()));
        for (int col = inside.left(); col <= inside.right(); ++col) {
            const int c = qAlpha(cover[col - box.left()]);
            if (c == 0)
                continue;
            const QRgb under = line[col];
            // With picture level 200, box level 100 and keep 0.25, the boxed value is 125. Full
            // coverage gives 125, and coverage 51 of 255 moves a fifth of the way, to 185.
            auto channel = [&](int picture, int backLevel) {
                const double boxed = picture * keep + backLevel * (1.0 - keep);
                return int(std::lround(picture + (boxed - picture) * c / 255.0));
            };
            line[col] = qRgb(channel(qRed(under), back.red()), channel(qGreen(under), back.green()),
                             channel(qBlue(under), back.blue()));
        }
    }
}

// The box's outline and the text lines, each aligned within the block, in `ink`.
void PaintOutlineAndText(QPainter& painter, const Layout& layout, const QRect& box,
                         const TextStampSettings& settings, const QColor& ink)
{
    painter.setRenderHint(QPainter::Antialiasing, settings.smooth);
    painter.setRenderHint(QPainter::TextAntialiasing, settings.smooth);
    // A width of 0 has to be skipped, since Qt draws a zero-width pen as a one-pixel line. The
    // stroke is centred on the box edge, so half of its width falls outside the box.
    if (settings.opaque && settings.backOutline > 0) {
        QPen outline(ink, settings.backOutline);
        outline.setJoinStyle(Qt::MiterJoin);
        painter.strokePath(BoxShape(box, settings), outline);
    }
    painter.setFont(StampFont(settings));
    painter.setPen(ink);
    for (int i = 0; i < int(layout.lines.size()); ++i) {
        // For a block 100 wide and a line of 60, the spare 40 shifts the line by 20 when centred
        // and by 40 when right-aligned. Other `align` values leave it at the left.
        const int spare = layout.block.width() - layout.widths[std::size_t(i)];
        const int shift = settings.align == 1 ? spare / 2 : settings.align == 2 ? spare : 0;
        // `drawText` takes the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPoint(box.left() + shift, box.top() + i * layout.lineHeight + layout.ascent),
                         layout.lines[i]);
    }
}

// Nearest palette entry of a colour, remembered per colour: drawn text has few colours.
class NearestEntry {
public:
    // Keeps a reference, so the picture must outlive this object, and its palette must stay the
    // same for remembered entries to remain right.
    explicit NearestEntry(const CPictureBuffer& picture) : picture(picture) {}
    std::uint8_t operator()(QRgb color)
    {
        // Alpha is masked out so that it cannot split one colour into several cache entries.
        const QRgb key = color & 0xFFFFFFu;
        const auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
        const std::uint8_t best = picture.NearestPaletteIndex(color);
        cache.emplace(key, best);
        return best;
    }

private:
    const CPictureBuffer& picture;
    std::unordered_map<QRgb, std::uint8_t> cache;
};

} // namespace

int TextStampLineHeight(const TextStampSettings& settings)
{
    // The cast yields null both without an application object and with one that is not a GUI
    // application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    const QImage surface = MeasuringSurface();
    return QFontMetrics(StampFont(settings), &surface).height();
}

// Covers the text block alone, without the outline that reaches beyond it. Without a GUI
// application the result is an invalid size, not a zero one.
QSize TextStampExtent(const TextStampSettings& settings)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    return LayOut(settings).block;
}

// Works on a copy of the touched area and returns true without changing anything when the text is
// empty or the stamp lies wholly outside the picture.
bool DrawTextStamp(CPictureBuffer& picture, int x, int y, const TextStampSettings& settings)
{
    if (!picture.IsValid()) {
        picture.SetLastError(QStringLiteral("No picture"));
        return false;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        picture.SetLastError(QStringLiteral("Text drawing needs a running GUI application"));
        return false;
    }
    const Layout layout = LayOut(settings);
    if (layout.block.isEmpty())
        return true;
    // `y` is the bottom of the first line: with y = 50 and a line height of 20 the box starts at
    // row 30, and further lines extend below 50.
    const QRect box(x, y - layout.lineHeight, layout.block.width(), layout.block.height());
    // The whole outline width is added on each side, which is more than the half that a stroke
    // puts outside the box. Nothing beyond this margin is written.
    const int margin = settings.backOutline;
    const QRect area = box.adjusted(-margin, -margin, margin, margin)
                           .intersected(QRect(0, 0, picture.Width(), picture.Height()));
    if (area.isEmpty())
        return true;

    // The affected area, top-down, as a QImage to paint on; `before` tells what changed.
    QImage canvas(area.size(), QImage::Format_RGB32);
    // Text must be painted at the resolution it was measured at, or a font sized in points would
    // not fit the block.
    canvas.setDotsPerMeterX(kDotsPerMeter96);
    canvas.setDotsPerMeterY(kDotsPerMeter96);
    const int height = picture.Height();
    for (int row = 0; row < area.height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(row));
        // Flips the row: in a picture 100 high, row 30 from the top is stored row 69.
        const int stored = height - 1 - (area.top() + row);
        if (picture.Bpp() == 24) {
            const std::uint8_t* p = picture.Row(stored) + std::size_t(area.left()) * 3;
            for (int col = 0; col < area.width(); ++col, p += 3)
                line[col] = qRgb(p[2], p[1], p[0]);
        } else {
            // Palette pixels are expanded to colours here, so blending and smoothing work alike
            // for every depth. The alpha byte is set because RGB32 expects it to be 0xFF.
            for (int col = 0; col < area.width(); ++col)
                line[col] = picture.PaletteColor(picture.PixelIndex(area.left() + col, stored)) | 0xFF000000u;
        }
    }
    const QImage before = canvas.copy();

    // `BlendBox` addresses canvas pixels directly and needs the box moved by hand, whereas the
    // painters below get the same shift through `translate`. The box goes first so that smoothed
    // text blends with it.
    if (settings.opaque)
        BlendBox(canvas, box.translated(-area.topLeft()), settings);
    {
        QPainter painter(&canvas);
        painter.translate(-area.left(), -area.top());
        PaintOutlineAndText(painter, layout, box, settings, ColorFromRef(settings.textColor));
    }
    // Which pixels the stamp covers, whatever their colour: text drawn in the colour already
    // there is drawn all the same and becomes opaque in the alpha plane.
    QImage covered(area.size(), QImage::Format_ARGB32_Premultiplied);
    covered.fill(Qt::transparent);
    {
        QPainter painter(&covered);
        painter.translate(-area.left(), -area.top());
        // The box is filled opaque here whatever `backOpacity` is, because only coverage counts in
        // this image.
        if (settings.opaque) {
            painter.setRenderHint(QPainter::Antialiasing, settings.smooth);
            painter.fillPath(BoxShape(box, settings), Qt::white);
        }
        PaintOutlineAndText(painter, layout, box, settings, Qt::white);
    }

    // Lives for this call only, so remembered entries cannot outlast a palette change made later.
    NearestEntry nearest(picture);
    for (int row = 0; row < area.height(); ++row) {
        const QRgb* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(row));
        const QRgb* old = reinterpret_cast<const QRgb*>(before.constScanLine(row));
        const QRgb* cover = reinterpret_cast<const QRgb*>(covered.constScanLine(row));
        const int stored = height - 1 - (area.top() + row);
        for (int col = 0; col < area.width(); ++col) {
            const bool changed = line[col] != old[col];
            // Pixels neither changed nor covered keep both their colour data and their alpha
            // value.
            if (!changed && qAlpha(cover[col]) == 0)
                continue;
            const int px = area.left() + col;
            // A covered pixel of unchanged colour keeps its entry: a palette may hold a colour twice.
            if (changed && picture.Bpp() == 24) {
                std::uint8_t* p = picture.Row(stored) + std::size_t(px) * 3;
                p[0] = std::uint8_t(qBlue(line[col]));
                p[1] = std::uint8_t(qGreen(line[col]));
                p[2] = std::uint8_t(qRed(line[col]));
            } else if (changed) {
                picture.SetPixelIndex(px, stored, nearest(line[col]));
            }
            // Reached for covered pixels of unchanged colour too. Even a faintly smoothed edge
            // pixel becomes fully opaque.
            if (picture.HasAlpha())
                picture.AlphaRow(stored)[px] = 255;
        }
    }
    return true;
}

QImage TextStampDragImage(const TextStampSettings& settings)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return {};
    const Layout layout = LayOut(settings);
    if (layout.block.isEmpty())
        return {};
    QImage image(layout.block, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(kDotsPerMeter96);
    image.setDotsPerMeterY(kDotsPerMeter96);
    image.fill(Qt::transparent);
    // The image is exactly the block, so the part of the outline outside the box is cut off here.
    const QRect box(QPoint(0, 0), layout.block);
    QPainter painter(&image);
    if (settings.opaque) {
        // The box's transparency is the weight the picture keeps under it, so the image laid
        // over the picture looks as the drawn stamp will.
        QColor fill = ColorFromRef(settings.backColor);
        if (!BoxIsSolid(settings))
            fill.setAlphaF(1.0f - settings.backOpacity);
        painter.setRenderHint(QPainter::Antialiasing, settings.smooth);
        painter.fillPath(BoxShape(box, settings), fill);
    }
    PaintOutlineAndText(painter, layout, box, settings, ColorFromRef(settings.textColor));
    return image;
}

} // namespace PictureOps
