/*
 * Collects strokes, undoes them and paints them through cached layers. A stroke grows in `active`
 * through Begin and Extend, and Finish hands it to Add, which stores it together with an undo
 * entry. Paint and PaintOnFrame both let Bring update their own layer and then Blit it, with the
 * active stroke on top. Two counters steer this: `revision` tells callers that the look changed,
 * while `generation` tells the layers that strokes already painted are no longer valid.
 */
#include "views/Drawing.h"

#include <QPainter>

#include <cmath>
#include <utility>

// Leaves `generation` alone, so Bring paints just this stroke on top of the layer instead of
// starting again.
void CDrawing::Add(DrawingStroke stroke) {
    strokes.push_back(std::move(stroke));
    history.emplace_back();
    ++revision;
}

// Example: after strokes A and B, a clear and stroke C, the history is {}, {}, {A, B}, {}. The
// first undo removes C, the second brings A and B back, the third removes B.
bool CDrawing::Undo() {
    if (history.empty())
        return false;
    std::vector<DrawingStroke> step = std::move(history.back());
    history.pop_back();
    // An empty entry stands for an added stroke, since Clear records a step only when it removed
    // something. So there is a stroke to pop here.
    if (step.empty())
        strokes.pop_back();
    else
        strokes = std::move(step); // the strokes drawn since the clear were undone before it
    // The count of strokes alone would not show the change: with three painted, an undo followed
    // by a new stroke gives three again, and the layer would keep the old one.
    ++generation;
    ++revision;
    return true;
}

void CDrawing::Clear() {
    active.reset();
    // Clearing an empty drawing must not leave an empty entry, which Undo would take for an added
    // stroke and then pop from an empty vector.
    if (!strokes.empty()) {
        history.push_back(std::move(strokes));
        strokes.clear();
    }
    ++generation;
    ++revision;
}

// Replaces a stroke still being drawn without storing it; a caller that wants to keep that one
// calls Finish first, as CDrawingSession::Press does.
void CDrawing::Begin(DrawingStroke stroke) {
    active = std::move(stroke);
    ++revision;
}

void CDrawing::Extend(QPointF at) {
    if (!active)
        return;
    std::vector<QPointF>& points = active->points;
    if (active->kind == StrokeKind::Text)
        return; // placed where it was pressed
    if (active->IsFreehand()) {
        // A pointer that has not moved by a pixel adds nothing to see.
        if (!points.empty() && std::abs(points.back().x() - at.x()) < 1.0 && std::abs(points.back().y() - at.y()) < 1.0)
            return;
        // The distance is measured from the last point kept, so slow movement still adds up: from
        // x = 10, a move to 10.6 is skipped and one to 11.2 is stored.
        points.push_back(at);
    } else if (points.size() < 2) {
        // The first move gives a shape its second corner and later moves replace it, so a shape
        // begun with one point never holds more than two.
        points.push_back(at);
    } else {
        points.back() = at;
    }
    ++revision;
}

void CDrawing::Finish() {
    if (!active)
        return;
    DrawingStroke stroke = std::move(*active);
    active.reset();
    // Raised even when the stroke is dropped below, because it has just vanished from what is
    // shown.
    ++revision;
    const bool shape = !stroke.IsFreehand() && stroke.kind != StrokeKind::Text;
    if (stroke.points.empty() || (shape && stroke.points.size() < 2) ||
        (stroke.kind == StrokeKind::Text && stroke.text.isEmpty()))
        return;
    Add(std::move(stroke));
}

void CDrawing::Cancel() {
    if (active) {
        // The active stroke is never part of a layer, so `generation` can stay as it is.
        active.reset();
        ++revision;
    }
}

QTransform CDrawing::StrokeToFrame(const DrawingStroke& stroke, QSize frameSize) {
    // A stroke without a frame size keeps its mapping unscaled, which also keeps a zero out of the
    // divisions below.
    if (stroke.frameSize.isEmpty() || stroke.frameSize == frameSize)
        return stroke.toFrame;
    // QTransform products apply the left factor first: surface to the old frame, then old frame to
    // new. A stroke drawn over a 1000x800 frame and painted on 2000x1600 is scaled by 2 both ways.
    return stroke.toFrame * QTransform::fromScale(qreal(frameSize.width()) / stroke.frameSize.width(),
                                                  qreal(frameSize.height()) / stroke.frameSize.height());
}

void CDrawing::Bring(Layer& layer, QSize size, const QTransform& transform, bool perStroke, const StrokeMapping& map) {
    // Any difference from what the layer was painted for starts it again from the first stroke. A
    // new layer's `generation` has all bits set while a drawing starts at 0, so its first use
    // takes this way too.
    if (layer.size != size || layer.transform != transform || layer.perStroke != perStroke ||
        layer.generation != generation || layer.painted > strokes.size()) {
        if (layer.image.size() != size)
            layer.image = QImage(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so a change of size forces the fill. With the size
        // unchanged and nothing covered, the fill is saved.
        if (!layer.covered.isEmpty() || layer.size != size)
            layer.image.fill(Qt::transparent);
        layer.size = size;
        layer.transform = transform;
        layer.perStroke = perStroke;
        layer.generation = generation;
        layer.painted = 0;
        layer.covered = {};
    }
    if (layer.painted == strokes.size())
        return;
    QPainter painter(&layer.image);
    const QRectF whole(QPointF(0, 0), QSizeF(size));
    // Goes on where the last call stopped, oldest stroke first; the order matters because an
    // eraser works on what was painted before it.
    for (; layer.painted < strokes.size(); ++layer.painted) {
        const DrawingStroke& stroke = strokes[layer.painted];
        const QTransform mapping = map(stroke);
        painter.setTransform(mapping);
        PaintStroke(painter, stroke);
        // An eraser only takes away: it widens nothing.
        if (stroke.kind != StrokeKind::Eraser)
            layer.covered |= mapping.mapRect(stroke.Bounds()).intersected(whole).toAlignedRect();
    }
}

void CDrawing::Blit(QPainter& painter, Layer& layer, const StrokeMapping& map) {
    const DrawingStroke* drawing = Active();
    if (drawing && drawing->kind == StrokeKind::Eraser) {
        // The eraser being drawn shows what it will leave: it works on a copy of the layer.
        if (layer.covered.isEmpty())
            return;
        scratch = layer.image.copy(layer.covered);
        QPainter over(&scratch);
        // Moves layer coordinates into the cut-out copy: with the covered part starting at (40,
        // 30), layer point (50, 35) lands on (10, 5). The `true` below combines the stroke's
        // mapping with this shift instead of replacing it.
        over.translate(-layer.covered.topLeft());
        over.setTransform(map(*drawing), true);
        PaintStroke(over, *drawing);
        over.end();
        painter.drawImage(layer.covered.topLeft(), scratch);
        return;
    }
    // Only the part anything was drawn on: an empty layer costs nothing.
    if (!layer.covered.isEmpty())
        painter.drawImage(layer.covered.topLeft(), layer.image, layer.covered);
    // Painted straight onto the target and not into the layer, since it changes with each move.
    // Its mapping is combined with the transform the caller set, such as the flip in
    // PaintDrawingOnPicture.
    if (drawing) {
        painter.save();
        painter.setTransform(map(*drawing), true);
        PaintStroke(painter, *drawing);
        painter.restore();
    }
}

void CDrawing::Paint(QPainter& painter, QSize targetSize, const QTransform& toTarget) {
    // Nothing to show takes no layer: every shown picture has a drawing, most of them empty.
    if (targetSize.isEmpty() || IsEmpty())
        return;
    const StrokeMapping map = [&toTarget](const DrawingStroke&) { return toTarget; };
    Bring(viewLayer, targetSize, toTarget, false, map);
    Blit(painter, viewLayer, map);
}

void CDrawing::PaintOnFrame(QPainter& painter, const QSize& frameSize) {
    if (frameSize.isEmpty() || IsEmpty())
        return;
    const StrokeMapping map = [frameSize](const DrawingStroke& stroke) { return StrokeToFrame(stroke, frameSize); };
    // The identity transform is enough to recognise the layer: the mappings depend only on each
    // stroke and on the frame size, which is compared anyway.
    Bring(frameLayer, frameSize, QTransform(), true, map);
    Blit(painter, frameLayer, map);
}
