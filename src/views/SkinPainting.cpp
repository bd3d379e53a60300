/*
 * Renders button faces and the tool band's background with plain painter calls, keeping no state.
 * RenderSkinButtonFace works in layers: background, then caption, then border, so the border
 * covers a caption that reaches the edge. The border comes from region arithmetic in SkinEdgeBand
 * and so follows a shape of any outline.
 */
#include "views/SkinPainting.h"

#include <QFontMetrics>
#include <QPainter>

// With centre (40, 12) and font height 15 the anchor is (40, 19); pressed with border style 2 it
// is (42, 21).
QPoint SkinCaptionAnchor(QPoint centre, int fontHeight, int borderStyle, bool pressed) {
    QPoint anchor(centre.x(), centre.y() + fontHeight / 2);
    if (pressed)
        anchor += QPoint(borderStyle, borderStyle);
    return anchor;
}

// For a 10 x 10 square, d = 1 leaves row 0 and column 0, and d = -1 leaves row 9 and column 9.
QRegion SkinEdgeBand(const QRegion& shape, int d) {
    return shape.subtracted(shape.translated(d, d));
}

namespace {

void FillRegion(QPainter& painter, const QRegion& region, const QColor& colour) {
    for (const QRect& rect : region)
        painter.fillRect(rect, colour);
}

// Draws `text` with its bottom centre at `anchor`.
void DrawAnchoredText(QPainter& painter, QPoint anchor, const QString& text, const QColor& colour) {
    const QFontMetrics metrics(painter.font());
    const int width = metrics.horizontalAdvance(text) + 2;
    const QRect box(anchor.x() - width / 2, anchor.y() - metrics.height(), width, metrics.height());
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, text);
}

} // namespace

QImage RenderSkinButtonFace(const SkinFaceRequest& r) {
    QImage face(r.size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::black);
    // An empty size gives a null image, on which no painter can be opened.
    if (face.isNull())
        return face;
    QPainter painter(&face);
    if (!r.skin.isNull())
        painter.drawImage(QRect(QPoint(0, 0), r.size), r.skin);
    else
        FillRegion(painter, r.shape, r.colour);

    painter.setFont(r.font);
    const QPoint anchor =
        SkinCaptionAnchor(r.centre, QFontMetrics(r.font).height(), r.borderStyle, r.pressed);
    if (r.enabled) {
        DrawAnchoredText(painter, anchor, r.caption, r.system.buttonText);
    } else {
        // The light copy goes first, one pixel down and right, so that the dark copy lies over it
        // and the text looks embossed.
        DrawAnchoredText(painter, anchor + QPoint(1, 1), r.caption, r.system.highlight);
        DrawAnchoredText(painter, anchor, r.caption, r.system.shadow);
    }

    const SkinSystemColours& c = r.system;
    if (!r.pressed) {
        if (r.borderStyle == 2) {
            // The bands at distance 2 include the pixels of those at distance 1, so the wider pair
            // must be drawn first or it would hide the narrower one.
            FillRegion(painter, SkinEdgeBand(r.shape, 2), c.highlight);
            FillRegion(painter, SkinEdgeBand(r.shape, -2), c.shadow);
            FillRegion(painter, SkinEdgeBand(r.shape, 1), c.light);
            FillRegion(painter, SkinEdgeBand(r.shape, -1), c.darkShadow);
        } else {
            FillRegion(painter, SkinEdgeBand(r.shape, 1), c.highlight);
            FillRegion(painter, SkinEdgeBand(r.shape, -1), c.darkShadow);
        }
    } else if (r.borderStyle == 2) {
        // While pressed, dark colours take the top-left and lit ones the bottom-right, which makes
        // the button look sunken.
        FillRegion(painter, SkinEdgeBand(r.shape, 2), c.darkShadow);
        FillRegion(painter, SkinEdgeBand(r.shape, -2), c.light);
        FillRegion(painter, SkinEdgeBand(r.shape, 1), c.shadow);
        FillRegion(painter, SkinEdgeBand(r.shape, -1), c.highlight);
    } else {
        FillRegion(painter, SkinEdgeBand(r.shape, 1), c.darkShadow);
        FillRegion(painter, SkinEdgeBand(r.shape, -1), c.highlight);
    }
    return face;
}

void PaintSkinBand(QPainter& painter, const QImage& skin, int width, int height) {
    // A step of 0 would keep the loop below from ending.
    if (skin.isNull() || skin.width() <= 0)
        return;
    const int step = skin.width();
    // A skin 100 wide on a band 250 wide is drawn at 0, 100 and 200. The body puts skin row 1 at
    // the top of the band, so the edge rows must be drawn after it.
    for (int x = 0; x <= width; x += step) {
        // The skin's top row is not used for the body of the band.
        painter.drawImage(QPoint(x, 0), skin, QRect(0, 1, step, skin.height() - 1));
        // The band's edges: its top two rows and its bottom row.
        painter.drawImage(QPoint(x, 0), skin, QRect(0, 0, step, std::min(2, skin.height())));
        if (height - 1 >= 0 && height - 1 < skin.height())
            painter.drawImage(QPoint(x, height - 1), skin, QRect(0, height - 1, step, 1));
    }
}
