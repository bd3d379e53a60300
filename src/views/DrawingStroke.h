#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTransform>

#include <vector>

class QPainter;

// The kinds of mark the presenter can put on the picture. The order is the order of the tool
// commands and of the tool bar's buttons.
enum class StrokeKind { Pen, Highlighter, Line, Arrow, Rectangle, Ellipse, Text, Eraser };
inline constexpr int kStrokeKindCount = 8;

// One mark on the picture, in the coordinates of the surface it was drawn on (the live pane's
// pixels, or the shown picture's pixels).
struct DrawingStroke {
    StrokeKind kind = StrokeKind::Pen;
    QColor colour{Qt::red};
    qreal width = 4.0;
    // Freehand kinds and the eraser: the path followed; the shapes: their two corners (or ends);
    // text: the top-left corner of its first line.
    std::vector<QPointF> points;
    QString text;
    // Where these points lay on the frame under them when the stroke was drawn: the surface's
    // mapping at that moment, in top-down frame pixels, and the frame's size then. A frame of
    // another size later gets the same place, scaled.
    QTransform toFrame;
    QSize frameSize;

    bool IsFreehand() const {
        return kind == StrokeKind::Pen || kind == StrokeKind::Highlighter || kind == StrokeKind::Eraser;
    }
    // The width of the line actually drawn: the highlighter and the eraser are broader than
    // the pen of the same setting.
    qreal DrawnWidth() const;
    // The font's pixel height of a text stroke.
    qreal TextHeight() const;
    // What the stroke covers on its surface, its width included (text: an estimate of a line
    // per text line, made without a font).
    QRectF Bounds() const;
};

// Paints one stroke in the painter's current coordinates. The eraser clears what lies under it
// (it belongs on a layer of its own, never straight on a picture).
void PaintStroke(QPainter& painter, const DrawingStroke& stroke);
