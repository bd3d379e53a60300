// The picture view's mouse: press, move, release, wheel and the cursor of each tool.
#include "views/OrdaneView.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CommandIds.h"
#include "recognition/RecognitionArea.h"
#include "recognition/TextDragImage.h"
#include "recognition/ui/RecognizeView.h"
#include "views/LassoRecorder.h"
#include "views/ViewGeometry.h"
#include "views/WheelZoom.h"

#include <QBitmap>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>

// Turns presses, moves and releases into the action of the document's current tool, where 0 means
// no tool. A press records the pointer and scroll position, and later moves are measured against
// these two. Drawing gets each press, move and release first, and a selection being tracked comes
// before the other tools on a move. Placed text can be picked up, follows the pointer and is
// dropped on release, unless the hand tool is active. Selections are held in window pixels, lasso
// points and the placed text's rectangle in picture pixels, so the current zoom and scroll
// position link the two.
unsigned COrdaneView::Tool() const {
    return document ? document->currentTool : 0u;
}

bool COrdaneView::IsSelectionTool() const {
    const unsigned tool = Tool();
    return tool == unsigned(CommandId::ToolSelect) ||
           tool == unsigned(CommandId::ToolPresetRegion) ||
           tool == unsigned(CommandId::ToolAreaRecognition) ||
           tool == unsigned(CommandId::ToolAreaRecognition2);
}

// Needs a document; the press handler checks for one before calling. Clearing the rectangle as
// well as the armed flag means no later press or cursor check finds the old text.
void COrdaneView::EndTextPlacement() {
    // Text already drawn stays in the picture; it just can no longer be picked up.
    placedText = {};
    textExtent = {};
    textAttached = false;
    document->textPlacementArmed = false;
    document->DropTextDragImage();
}

bool COrdaneView::TextCanFollow() const {
    // The hand tool only suspends following: textAttached stays set, so the text follows again
    // once another tool is chosen.
    return document && textAttached && document->textPlacementArmed &&
           !document->textDragImage.isNull() && Tool() != unsigned(CommandId::ToolHand);
}

void COrdaneView::PickUpText(QPoint at) {
    if (!document->textPlacementArmed || Tool() == unsigned(CommandId::ToolHand))
        return;
    const QPoint image = ViewGeometry::ClientToImage(at, ScrollOffset(), document->zoom);
    // Text already on the pointer is taken wherever the press falls; dropped text only when the
    // press hits its rectangle, margin included.
    if (textAttached || placedText.Contains(image)) {
        textAttached = true;
        textPointer = at;
        viewport()->update();
    }
}

void COrdaneView::DropText(QPoint at) {
    viewport()->unsetCursor();
    const QPoint image = ViewGeometry::ClientToImage(at, ScrollOffset(), document->zoom);
    // The document starts again from the picture as it was before the first drop, so the
    // text is only ever in the picture once.
    document->DropText(image);
    // The drop point is the rectangle's top left corner. Text of 100 by 30 dropped at (10, 20)
    // gives (10, 20, 110, 50), and the margin of 5 makes it (5, 15, 115, 55), which is the area
    // where a press picks it up again.
    placedText = EdgeRect{image.x(), image.y(), image.x() + textExtent.width(),
                          image.y() + textExtent.height()}
                     .Inflated(kPlacedTextMargin);
    document->currentTool = 0;
    textAttached = false;
    Repaint(false);
}

void COrdaneView::mousePressEvent(QMouseEvent* event) {
    // Must come first: a press used for drawing may not also start a selection, a lasso or a file
    // drag.
    if (DrawPress(event))
        return;
    if (event->button() == Qt::MiddleButton) {
        pressPoint = event->position().toPoint();
        pressScroll = ScrollOffset();
        return;
    }
    if (event->button() != Qt::LeftButton || !document) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Both are set before any tool runs, since PressSelection and the recognition drag it may
    // start already read them.
    pressPoint = event->position().toPoint();
    pressScroll = ScrollOffset();
    const unsigned tool = Tool();
    if (IsSelectionTool()) {
        EndTextPlacement();
        PressSelection(pressPoint, tool == unsigned(CommandId::ToolAreaRecognition) ||
                                       tool == unsigned(CommandId::ToolAreaRecognition2));
    } else if (tool == unsigned(CommandId::ToolLasso)) {
        lassoTimer.stop();
        // The old points are not cleared yet, only marked for clearing at the first move on the
        // picture. A click without a move therefore keeps the outline, which the double-click
        // needs for its cut-out.
        newPolygon = true;
        antsPhase = 0;
    }
    PickUpText(pressPoint);
    // Checked after PickUpText, so a press that takes hold of the placed text does not also arm a
    // file drag.
    if (document->currentPicture && tool == 0 && !textAttached)
        fileDragArmed = true;
}

void COrdaneView::PressSelection(QPoint at, bool recognition) {
    const int hit = selection.HitTest(at);
    if (hit == CRectTracker::kNothing) {
        selection.Clear();
        // A set trackHit holding kNothing means a rubber band is being drawn; an empty one means
        // nothing is tracked.
        trackHit = CRectTracker::kNothing;
        trackStart = {at.x(), at.y(), at.x(), at.y()};
    } else if (recognition) {
        // trackHit is not set here, so the moves that follow do not shift or resize the recognised
        // area.
        StartRecognitionDrag(at);
    } else {
        trackHit = hit;
        trackStart = selection.Rect();
    }
    viewport()->update();
}

void COrdaneView::StartRecognitionDrag(QPoint /*at*/) {
    const EdgeRect area =
        ViewGeometry::SelectionToImage(selection.Rect().Normalized(), pressScroll, document->zoom);
    QString text;
    // A failed recognition has told the user; the drag starts anyway, with no text.
    document->RecognizeSelectedArea(RecognitionArea{area.left, area.top, area.right, area.bottom},
                                    text);
    const QImage image = BuildTextDragImage(text, font());
    QPixmap pixmap = QPixmap::fromImage(image);
    // The drag picture's green is its transparent colour.
    pixmap.setMask(
        QBitmap::fromImage(image.createMaskFromColor(kTextDragBackground, Qt::MaskInColor)));
    auto data = std::make_unique<QMimeData>();
    data->setData(CRecognizeView::RecognizedTextMimeType(), text.toUtf8());
    // The flag spans the whole drag, because the runner returns only after the drop. It is reset
    // even when no runner is set.
    document->textDragActive = true;
    if (recognitionDrag)
        recognitionDrag(std::move(data), pixmap);
    document->textDragActive = false;
}

void COrdaneView::TrackSelection(QPoint at) {
    // Callers must make sure trackHit is set. Each move is worked out from the rectangle and
    // pointer at the press, not from the previous move, so rounding or limits cannot add up during
    // a drag.
    if (*trackHit == CRectTracker::kNothing)
        selection.SetRect(CRectTracker::RubberBand(pressPoint, at));
    else
        selection.SetRect(CRectTracker::Dragged(trackStart, *trackHit, pressPoint, at));
    viewport()->update();
}

void COrdaneView::FinishTracking() {
    // A click without a drag leaves no selection; a dragged one is put right way round.
    const EdgeRect r = selection.Rect().Normalized();
    if (r.IsEmpty())
        selection.Clear();
    else
        selection.SetRect(r);
    trackHit.reset();
    viewport()->update();
}

void COrdaneView::mouseMoveEvent(QMouseEvent* event) {
    if (DrawMove(event))
        return;
    const QPoint at = event->position().toPoint();
    // Sets the tool's cursor first, so that text following the pointer can override it below.
    UpdateCursor(at);
    if (!document)
        return;
    const bool leftDown = event->buttons() & Qt::LeftButton;
    // The button is checked as well, so a tracking state left without its release does not follow
    // a bare pointer.
    if (trackHit && leftDown) {
        TrackSelection(at);
        return;
    }
    if (TextCanFollow()) {
        textPointer = at;
        viewport()->setCursor(Qt::SizeAllCursor);
        viewport()->update();
    }
    if (!PictureShown() || !leftDown)
        return;
    MoveOnPicture(at, event->modifiers());
}

void COrdaneView::MoveOnPicture(QPoint at, Qt::KeyboardModifiers modifiers) {
    const CPictureBuffer& picture = *document->currentPicture;
    const QPoint image = ViewGeometry::ClientToImage(at, ScrollOffset(), document->zoom);
    // Moves off the picture are dropped for every tool here: the lasso gains no point, panning
    // pauses and an armed file drag waits.
    if (!ViewGeometry::OnPicture(image, QSize(picture.Width(), picture.Height())))
        return;
    CLassoRecorder lasso(document->lassoPoints, document->lassoCount);
    if (newPolygon) {
        lasso.Clear();
        newPolygon = false;
    }
    const unsigned tool = Tool();
    if (tool == unsigned(CommandId::ToolHand)) {
        PanTo(at);
    } else if (tool == unsigned(CommandId::ToolLasso)) {
        // Shift makes the lasso a rectangle with its corner at the pointer; without it the point
        // joins the freehand line.
        if (modifiers & Qt::ShiftModifier)
            lasso.SetRectangleCorner(image);
        else
            lasso.AddFreehand(image);
        viewport()->update(); // the outline is drawn with the picture
    }
    if (tool == 0 && fileDragArmed) {
        // Disarmed before the drag starts, so one press starts at most one drag, even when the
        // picture has no path.
        fileDragArmed = false;
        if (!document->PathName().isEmpty())
            document->StartFileDrag({document->PathName()});
    }
}

void COrdaneView::PanTo(QPoint at) {
    const QSize client = viewport()->size();
    // Moving the pointer left scrolls right: with scroll x 40 at the press, a press at x 200 and
    // the pointer now at 150, the new position is 40 + 200 - 150 = 90. An axis on which everything
    // fits is held at 0.
    const QPoint to = pressScroll + pressPoint - at;
    SetScrollBars(QPoint(scrollSize.width() > client.width() ? to.x() : 0,
                         scrollSize.height() > client.height() ? to.y() : 0));
    viewport()->update();
}

void COrdaneView::mouseReleaseEvent(QMouseEvent* event) {
    if (DrawRelease(event))
        return;
    if (event->button() != Qt::LeftButton || !document) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Comes before the tool checks, so tracking ends even if the tool has changed since the press.
    if (trackHit)
        FinishTracking();
    const bool picture = PictureShown();
    const unsigned tool = Tool();
    if (picture && tool == 0)
        fileDragArmed = false;
    if (tool == unsigned(CommandId::ToolLasso)) {
        if (picture) {
            // The outline marches only once the recorder reports a closed polygon; the next lasso
            // press stops the timer.
            if (CLassoRecorder(document->lassoPoints, document->lassoCount).Close())
                lassoTimer.start(kLassoPeriodMs, this);
            viewport()->update();
        }
        return;
    }
    if (TextCanFollow() && picture) {
        DropText(event->position().toPoint());
        return;
    }
    if (document->textDragActive)
        document->textDragActive = false; // dropped on the picture: nothing is inserted
}

void COrdaneView::wheelEvent(QWheelEvent* event) {
    if (!PictureShown()) {
        event->ignore();
        return;
    }
    const QPoint delta = event->angleDelta();
    // A wheel event without vertical movement falls back to the horizontal delta, so sideways
    // wheels zoom too.
    const int notch = delta.y() != 0 ? delta.y() : delta.x();
    const WheelZoomStep step =
        PlanWheelZoom(notch < 0, document->zoom, ScaledPictureSize(), viewport()->size(),
                      event->position().toPoint(), ScrollOffset());
    if (step.zoom == WheelZoomStep::kIn)
        document->OnZoomIn();
    else if (step.zoom == WheelZoomStep::kOut)
        document->OnZoomOut();
    // The range is that of the new zoom by now, so the scroll bars limit the position.
    if (step.scrollTo)
        SetScrollBars(*step.scrollTo);
    // The view does not scroll by the wheel as well: the point under the pointer stays.
    event->accept();
}

void COrdaneView::UpdateCursor(QPoint at) {
    // The checks run by priority: a busy recognition worker hides all other cursors, then placed
    // text, then the tool's own.
    if (document && document->ocrWorkerBusy.load()) {
        viewport()->setCursor(Qt::WaitCursor);
        return;
    }
    const unsigned tool = Tool();
    if (document && document->textPlacementArmed && tool != unsigned(CommandId::ToolHand) &&
        (textAttached ||
         placedText.Contains(ViewGeometry::ClientToImage(at, ScrollOffset(), document->zoom)))) {
        viewport()->setCursor(Qt::SizeAllCursor);
        return;
    }
    if (IsSelectionTool()) {
        static constexpr Qt::CursorShape kShapes[] = {
            Qt::SizeFDiagCursor, Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
            Qt::SizeBDiagCursor, Qt::SizeVerCursor,   Qt::SizeHorCursor,
            Qt::SizeVerCursor,   Qt::SizeHorCursor,   Qt::SizeAllCursor};
        // During a drag the pressed handle decides, so the cursor stays the same when the pointer
        // slips off it. Values 0 to 8 index the table, for example 4 gives the vertical arrows and
        // 8 the move cursor; kNothing has no entry and must be tested first.
        const int hit = trackHit ? *trackHit : selection.HitTest(at);
        viewport()->setCursor(hit == CRectTracker::kNothing ? Qt::CrossCursor : kShapes[hit]);
        return;
    }
    if (tool == unsigned(CommandId::ToolLasso)) {
        viewport()->setCursor(Qt::CrossCursor);
        return;
    }
    // Without a hand cursor from the module, the hand tool falls through to the default cursor.
    if (tool == unsigned(CommandId::ToolHand) && handCursor) {
        viewport()->setCursor(*handCursor);
        return;
    }
    viewport()->unsetCursor();
}
