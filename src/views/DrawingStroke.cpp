/*
 * Paints one drawing stroke and works out the rectangle it covers. PaintStroke and Bounds share
 * DrawnWidth and TextHeight but each work out the arrow head's length, so a change to that length
 * must be made in both or the rectangle no longer matches the paint. A stroke without points
 * paints nothing and has an empty rectangle.
 */
#include "views/DrawingStroke.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {
constexpr qreal kHighlighterBreadth = 4.0;
constexpr qreal kEraserBreadth = 5.0;
constexpr int kHighlighterAlpha = 96;
constexpr qreal kArrowHeadAngle = 0.45; // radians either side of the shaft

// Needs at least one point, which PaintStroke checks. A lone point gives a path with no segment to
// stroke, so PaintStroke draws that case as a point instead.
QPainterPath Freehand(const std::vector<QPointF>& points) {
    QPainterPath path(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    return path;
}

QFont TextFont(const DrawingStroke& stroke) {
    QFont font;
    // QFont needs a pixel size above zero, hence the floor of 1.
    font.setPixelSize(std::max(1, int(std::lround(stroke.TextHeight()))));
    font.setBold(true);
    return font;
}
} // namespace

qreal DrawingStroke::DrawnWidth() const {
    switch (kind) {
    case StrokeKind::Highlighter:
        return width * kHighlighterBreadth;
    case StrokeKind::Eraser:
        return width * kEraserBreadth;
    default:
        return width;
    }
}

qreal DrawingStroke::TextHeight() const { return 12.0 + 4.0 * width; }

QRectF DrawingStroke::Bounds() const {
    if (points.empty())
        return {};
    qreal left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (const QPointF& p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    QRectF box(QPointF(left, top), QPointF(right, bottom));
    if (kind == StrokeKind::Text) {
        // At width 2 the text height is 20, so "Hello\nHi" counts as 5 * 20 = 100 wide and 2 * 20
        // * 1.5 = 60 high.
        const qsizetype lines = text.count(u'\n') + 1;
        qsizetype longest = 0;
        for (const QStringView line : QStringView(text).split(u'\n'))
            longest = std::max(longest, line.size());
        // No font at hand here: a generous character width.
        box.setSize(QSizeF(qreal(longest) * TextHeight(), qreal(lines) * TextHeight() * 1.5));
    }
    // The line reaches half its width beyond the points. A pen of width 4 gets 2 + 1 = 3; an arrow
    // of that width adds its head length of 16, making 19.
    qreal margin = DrawnWidth() / 2.0 + 1.0;
    if (kind == StrokeKind::Arrow)
        margin += std::max(10.0, width * 4.0);
    return box.adjusted(-margin, -margin, margin, margin);
}

void PaintStroke(QPainter& painter, const DrawingStroke& stroke) {
    if (stroke.points.empty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor colour = stroke.colour;
    if (stroke.kind == StrokeKind::Highlighter)
        colour.setAlpha(kHighlighterAlpha);
    QPen pen(colour, stroke.DrawnWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF first = stroke.points.front();
    const QPointF last = stroke.points.back();
    switch (stroke.kind) {
    case StrokeKind::Eraser:
        // Clear makes the covered pixels transparent whatever the pen's colour; restore() puts the
        // mode back.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        [[fallthrough]];
    case StrokeKind::Pen:
    case StrokeKind::Highlighter:
        // One path, so a highlighter crossing itself is no darker there.
        if (stroke.points.size() == 1)
            painter.drawPoint(first);
        else
            painter.drawPath(Freehand(stroke.points));
        break;
    case StrokeKind::Line:
        painter.drawLine(first, last);
        break;
    case StrokeKind::Arrow: {
        painter.drawLine(first, last);
        const qreal length = std::max(10.0, stroke.width * 4.0);
        // The angle runs from the tip back along the shaft, so both head corners lie behind the
        // tip. At width 2 they are max(10, 8) = 10 away from it.
        const qreal angle = std::atan2(first.y() - last.y(), first.x() - last.x());
        const QPointF left = last + length * QPointF(std::cos(angle + kArrowHeadAngle), std::sin(angle + kArrowHeadAngle));
        const QPointF right = last + length * QPointF(std::cos(angle - kArrowHeadAngle), std::sin(angle - kArrowHeadAngle));
        painter.setBrush(colour);
        painter.drawPolygon(QPolygonF({last, left, right}));
        break;
    }
    case StrokeKind::Rectangle:
        painter.drawRect(QRectF(first, last).normalized());
        break;
    case StrokeKind::Ellipse:
        painter.drawEllipse(QRectF(first, last).normalized());
        break;
    case StrokeKind::Text: {
        const QFont font = TextFont(stroke);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // drawText places text by its baseline, so the ascent brings the top of the first line to
        // the stroke's point.
        QPointF baseline = first + QPointF(0.0, metrics.ascent());
        for (const QStringView line : QStringView(stroke.text).split(u'\n')) {
            painter.drawText(baseline, line.toString());
            baseline.ry() += metrics.lineSpacing();
        }
        break;
    }
    }
    painter.restore();
}
