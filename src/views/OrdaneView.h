#pragma once

#include "document/doc/IImageView.h"
#include "views/EdgeRect.h"
#include "views/RectTracker.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QCursor>
#include <QBrush>
#include <QImage>
#include <QTransform>

#include <functional>
#include <memory>
#include <optional>

class CDrawing;
class CDrawingSession;
class COrdaneDoc;
class CResourceModule;
class QMimeData;

// The picture view of picture mode: the document's current picture at the document's zoom,
// scrollable, over a cross-hatched background, and the surface of the mouse tools (crop,
// hand, lasso cut-out, preset capture region, area recognition, file drag). The tools'
// arithmetic lives in small classes of its own; this widget only routes the mouse to them
// and draws what they say. While an image operation runs only the background is painted.
class COrdaneView : public QAbstractScrollArea, public IImageView {
    Q_OBJECT
public:
    static constexpr int kLassoPeriodMs = 333;
    static constexpr int kAntsPhases = 8;
    static constexpr int kStringStorePresetRegion = 61818;
    static constexpr int kHandCursor = 175;
    static constexpr int kInitialScrollSide = 100;
    static constexpr int kPlacedTextMargin = 5;

    // Runs the drag of recognised text with its picture; returns when it is dropped.
    using DragRunner = std::function<void(std::unique_ptr<QMimeData> data, const QPixmap& image)>;

    // `document` and `module` may be null: then only the background shows and the hand
    // tool keeps the default cursor.
    COrdaneView(COrdaneDoc* document, const CResourceModule* module, QWidget* parent = nullptr);
    ~COrdaneView() override;

    // IImageView
    QSize ClientSize() const override;
    void Repaint(bool erase) override;
    void ClearSelectionRects() override;
    void StopLassoAnimation() override;
    void UpdateScrollLayout() override;
    void AttachTextDragImage() override;

    // Called when the user keeps a preset capture region: the frame's flag and the setting.
    void SetPresetRegionStored(std::function<void()> stored) {
        presetRegionStored = std::move(stored);
    }
    // Drawing on the shown picture while the session's drawing is on; null: none.
    void SetDrawing(CDrawingSession* session);
    // The shown picture's drawing; null without a picture or a session.
    CDrawing* ShownDrawing() const;
    // The picture's pixels onto the pane's at the current zoom and scroll position.
    QTransform PictureToClient() const;
    // Replaces the toolkit's drag of recognised text (tests have no drag and drop).
    void SetRecognitionDragRunner(DragRunner runner) { recognitionDrag = std::move(runner); }

    // The picture's size at the current zoom; empty without a picture or while an operation runs.
    QSize ScaledPictureSize() const;
    QPoint ScrollOffset() const;
    QPoint PressScroll() const { return pressScroll; }
    const CRectTracker& Selection() const { return selection; }
    bool LassoAnimating() const { return lassoTimer.isActive(); }
    int AntsPhase() const { return antsPhase; }
    bool TextAttached() const { return textAttached; }
    const EdgeRect& PlacedTextRect() const { return placedText; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Painting (OrdaneView.cpp).
    bool PictureShown() const;
    void PaintPicture(QPainter& painter, const QRect& dirty);
    void PaintSelection(QPainter& painter) const;
    void PaintLassoOutline(QPainter& painter) const;
    void PaintTextDragImage(QPainter& painter) const;
    void SetScrollBars(QPoint to);

    // Drawing on the picture (OrdaneViewDrawing.cpp): true when the pointer went to it.
    bool DrawingOn() const;
    bool DrawPress(QMouseEvent* event);
    bool DrawMove(QMouseEvent* event);
    bool DrawRelease(QMouseEvent* event);
    void PaintDrawing(QPainter& painter);

    // Mouse tools (OrdaneViewMouse.cpp, OrdaneViewClicks.cpp).
    unsigned Tool() const;
    bool IsSelectionTool() const;
    void EndTextPlacement();
    bool TextCanFollow() const;
    void PickUpText(QPoint at);
    void DropText(QPoint at);
    void PressSelection(QPoint at, bool recognition);
    void StartRecognitionDrag(QPoint at);
    void TrackSelection(QPoint at);
    void FinishTracking();
    void MoveOnPicture(QPoint at, Qt::KeyboardModifiers modifiers);
    void PanTo(QPoint at);
    void CropToSelection(QPoint at);
    void CutOutAlongLasso();
    void StorePresetRegion();
    void UpdateCursor(QPoint at);

    COrdaneDoc* document;
    std::optional<QCursor> handCursor; // of the language module; the default one without it
    CRectTracker selection;
    QPoint pressPoint;
    QPoint pressScroll;
    QSize scrollSize{kInitialScrollSide, kInitialScrollSide};
    EdgeRect placedText; // picture pixels, grown by kPlacedTextMargin on each side
    QSize textExtent;    // of the text being placed
    bool textAttached = false;
    QPoint textPointer; // where the text's drag image is shown, window pixels
    int antsPhase = 0;
    bool newPolygon = false;
    bool fileDragArmed = false;
    QBasicTimer lassoTimer; // marches the lasso outline
    // The handle being dragged, kNothing for a rubber band; none while not tracking.
    std::optional<int> trackHit;
    EdgeRect trackStart;
    std::function<void()> presetRegionStored;
    DragRunner recognitionDrag;
    CDrawingSession* drawing = nullptr;
    // The scaled visible part of the picture, kept until the picture, the zoom or the
    // scroll position changes, so repaints of the outlines do not scale it again.
    QImage scaledPart;
    QBrush hatchBrush; // the cross-hatch on white as one tile: much cheaper to fill than the pattern
    QRect scaledPartArea;
    const void* scaledPartSource = nullptr; // the pixels it was made from
    bool scaledPartValid = false;
};
