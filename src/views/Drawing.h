#pragma once

#include "views/DrawingStroke.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPainter;

// A drawing on a picture: its finished strokes with their undo history (a clear is undone as
// one step), the stroke being drawn, and the painting of both. Finished strokes are kept
// painted on a layer of the target's size, so a paint costs one blit however many strokes
// there are; a new stroke is added to the layer, only an undo or a clear paints it again.
// A value: a copy (e.g. taken on every Revision change) may be painted on any one thread.
class CDrawing {
public:
    // Finished strokes, oldest first.
    const std::vector<DrawingStroke>& Strokes() const { return strokes; }
    int StrokeCount() const { return int(strokes.size()); }
    bool IsEmpty() const { return strokes.empty() && !active; }
    bool CanUndo() const { return !history.empty(); }
    // Changes whenever what the drawing shows changes (a stroke drawn, added, undone, cleared).
    std::uint64_t Revision() const { return revision; }

    void Add(DrawingStroke stroke);
    // Takes back the last stroke, or brings back what the last clear removed. False when
    // there is nothing to undo.
    bool Undo();
    // Removes every stroke (undoable); the stroke being drawn goes too.
    void Clear();

    // The stroke being drawn: shown with the others but not yet one of them.
    void Begin(DrawingStroke stroke);
    // Freehand: the path goes on to `at`; shapes: their second corner moves to `at`.
    void Extend(QPointF at);
    // Makes the stroke being drawn a finished one (a stroke of a single point of a shape is
    // dropped: it would show nothing).
    void Finish();
    void Cancel();
    const DrawingStroke* Active() const { return active ? &*active : nullptr; }
    // What the stroke being drawn covers on its surface, to repaint only that.
    QRectF ActiveBounds() const { return active ? active->Bounds() : QRectF(); }

    // Paints the drawing onto a target of `targetSize` pixels, its surface mapped by
    // `toTarget` (identity: the drawing was made on this very target).
    void Paint(QPainter& painter, QSize targetSize, const QTransform& toTarget = {});
    // Paints the drawing onto a frame of `frameSize` pixels (top-down) in frame coordinates,
    // each stroke where it lay on the frame when it was drawn.
    void PaintOnFrame(QPainter& painter, const QSize& frameSize);

private:
    // Finished strokes painted on a transparent picture for one target size and mapping.
    struct Layer {
        QImage image;
        QSize size;
        QTransform transform;
        bool perStroke = false; // each stroke through its own mapping to the frame
        std::uint64_t generation = ~std::uint64_t(0);
        std::size_t painted = 0; // strokes on the image
        QRect covered;           // the part of the image anything was painted on
    };
    using StrokeMapping = std::function<QTransform(const DrawingStroke&)>;
    void Bring(Layer& layer, QSize size, const QTransform& transform, bool perStroke, const StrokeMapping& map);
    void Blit(QPainter& painter, Layer& layer, const StrokeMapping& map);
    static QTransform StrokeToFrame(const DrawingStroke& stroke, QSize frameSize);

    std::vector<DrawingStroke> strokes;
    // One entry per undo step: an empty one for a stroke added, the strokes a clear removed.
    std::vector<std::vector<DrawingStroke>> history;
    std::optional<DrawingStroke> active;
    std::uint64_t revision = 0;
    std::uint64_t generation = 0; // changes when strokes leave the layer (undo, clear)
    Layer viewLayer;
    Layer frameLayer;
    QImage scratch; // the layer with an eraser being drawn over it
};
