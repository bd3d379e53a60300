// The picture view's double-click: crop, lasso cut-out, preset capture region, live mode.
#include "views/OrdaneView.h"

#include "document/doc/IMainFrame.h"
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CommandIds.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "views/LassoCutOut.h"
#include "views/ViewGeometry.h"

#include <QMouseEvent>

#include <new>

// Carries out the current tool's final step on a left double-click; when no tool claims it, the
// click opens the dialog of the placed text under it or switches the frame's centre mode. Qt
// delivers the first click's press and release beforehand, so the scroll position and selection
// used here are those that click left behind. Crop and cut-out push an undo step before changing
// the picture, then drop their outline, repaint and refresh the status panes. Lasso points are
// already picture pixels, while the selection is in window pixels and must be converted.
void COrdaneView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !document) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const unsigned tool = Tool();
    if (tool == unsigned(CommandId::ToolSelect)) {
        if (selection.HitTest(at) != CRectTracker::kNothing)
            CropToSelection(at);
        return;
    }
    // These tools have no double-click action; returning here keeps the click from switching the
    // centre mode below.
    if (tool == unsigned(CommandId::ToolAreaRecognition) ||
        tool == unsigned(CommandId::ToolAreaRecognition2) ||
        tool == unsigned(CommandId::ToolPlaceText))
        return;
    if (tool == unsigned(CommandId::ToolLasso)) {
        CutOutAlongLasso();
        return;
    }
    if (tool == unsigned(CommandId::ToolPresetRegion)) {
        StorePresetRegion();
        return;
    }
    const QPoint image = ViewGeometry::ClientToImage(at, ScrollOffset(), document->zoom);
    if (!document->textPlacementArmed || !placedText.Contains(image)) {
        if (IMainFrame* frame = document->MainFrame())
            frame->SwitchCentreMode();
        return;
    }
    // On the placed text: its dialog, and on OK the text is picked up again.
    if (PictureShown())
        document->EditPlacedText();
}

void COrdaneView::CropToSelection(QPoint /*at*/) {
    // The selection stays where it was drawn in the window; the scroll of that press says
    // which part of the picture it covered.
    if (PictureShown()) {
        CPictureBuffer& picture = *document->currentPicture;
        const EdgeRect image =
            ViewGeometry::SelectionToImage(selection.Rect(), pressScroll, document->zoom);
        // Without a usable rectangle, neither the picture nor the undo history is touched, but the
        // selection still goes.
        if (const auto crop = ViewGeometry::ClampCrop(image, picture.Width(), picture.Height())) {
            // Crop changes the picture in place, so the undo step must exist first; if it cannot
            // be made, the picture stays uncropped.
            if (document->PushUndo())
                picture.Crop(crop->left, crop->top, crop->right, crop->bottom);
            else
                document->ReportOutOfMemory();
        }
    }
    selection.Clear();
    Repaint(true);
    // The size and the memory shown describe the cropped picture.
    document->UpdateStatusPanes(COrdaneDoc::kStatusAllPanes);
}

void COrdaneView::CutOutAlongLasso() {
    // Fewer than three points enclose no area; the recorded points are then left as they are.
    if (!PictureShown() || document->lassoCount < 3)
        return;
    const std::vector<QPoint> polygon(document->lassoPoints.begin(),
                                      document->lassoPoints.begin() + document->lassoCount);
    auto cut = std::make_unique<CPictureBuffer>();
    try {
        // The result is built in a separate buffer before the undo step, so a failed cut-out
        // leaves no needless step behind.
        if (CutOutAlongPolygon(*document->currentPicture, polygon, *cut)) {
            if (document->PushUndo())
                document->currentPicture = std::move(cut);
            else
                document->ReportOutOfMemory();
        }
    } catch (const std::bad_alloc&) {
        // The cut-out works on a copy: the picture itself is untouched.
        document->ReportOutOfMemory();
    }
    document->lassoCount = 0;
    lassoTimer.stop();
    Repaint(true);
    document->UpdateStatusPanes(COrdaneDoc::kStatusAllPanes);
}

void COrdaneView::StorePresetRegion() {
    const DocumentServices& services = document->Services();
    const QString question =
        services.loadString ? services.loadString(kStringStorePresetRegion) : QString();
    // Without a message box service the answer counts as No.
    const bool keep = services.messageBoxes &&
                      services.messageBoxes->DoMessageBox(question, MessageBox::YesNo |
                                                                        MessageBox::IconQuestion) ==
                          MessageBox::IdYes;
    if (keep) {
        // Read before the selection is cleared below, and kept in window pixels; presetOrigin
        // supplies the scroll position that goes with it.
        const EdgeRect r = selection.Rect().Normalized();
        document->presetRegion = QRect(r.left, r.top, r.Width(), r.Height());
        if (presetRegionStored)
            presetRegionStored();
    }
    // From here on both answers end the tool; only the stored region and the mode switch depend on
    // Yes.
    document->presetOrigin = pressScroll;
    document->currentTool = 0;
    selection.Clear();
    Repaint(true);
    if (keep) {
        if (IMainFrame* frame = document->MainFrame())
            frame->SwitchCentreMode();
    }
}
