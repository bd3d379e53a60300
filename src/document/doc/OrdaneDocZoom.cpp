// Fit zoom, the zoom commands and the status panes.
#include "document/doc/OrdaneDoc.h"

#include "document/doc/IImageView.h"
#include "document/doc/ILiveView.h"
#include "document/doc/IMainFrame.h"
#include "document/doc/IThumbnailStrip.h"
#include "document/doc/StatusPaneTexts.h"

void COrdaneDoc::FitZoom() {
    if (!currentPicture)
        return;
    // Without a view there is nothing to fit into; the zoom left from the last picture would
    // show this one at a size nobody chose.
    fitZoomPending = imageView == nullptr;
    if (fitZoomPending)
        return;
    const QSize client = imageView->ClientSize();
    zoom = ComputeFitZoom(currentPicture->Width(), currentPicture->Height(), client.width(), client.height());
}

void COrdaneDoc::AttachImageView(IImageView* view) {
    imageView = view;
    if (!view || !fitZoomPending)
        return;
    FitZoom();
    UpdateStatusPanes(kStatusZoomPane);
    view->UpdateScrollLayout();
}

void COrdaneDoc::OnZoomIn() {
    if (!IsPictureMode()) {
        if (liveView)
            liveView->ZoomIn();
        return;
    }
    zoom = ZoomInStep(zoom);
    UpdateStatusPanes(kStatusZoomPane);
    if (imageView)
        imageView->Repaint(false);
}

void COrdaneDoc::OnZoomOut() {
    if (!IsPictureMode()) {
        if (liveView)
            liveView->ZoomOut();
        return;
    }
    zoom = ZoomOutStep(zoom);
    UpdateStatusPanes(kStatusZoomPane);
    if (imageView)
        imageView->Repaint(false);
}

void COrdaneDoc::OnZoomActual() {
    zoom = 1.0f;
    UpdateStatusPanes(kStatusZoomPane);
    if (imageView)
        imageView->UpdateScrollLayout();
}

void COrdaneDoc::UpdateStatusPanes(int kind) {
    if (!mainFrame)
        return;
    if (!currentPicture) {
        // No values to show: the panes must not go on describing a picture that is gone.
        mainFrame->ShowStatusPaneLabels();
    } else if (kind == kStatusAllPanes) {
        if (thumbnailStrip)
            mainFrame->SetStatusPaneText(0, StatusPositionText(thumbnailStrip->CurrentIndex(), thumbnailStrip->ItemCount()));
        mainFrame->SetStatusPaneText(1, StatusFileNameText(pathName));
        mainFrame->SetStatusPaneText(2, StatusMemoryText(currentPicture->MemorySize()));
        mainFrame->SetStatusPaneText(
            3, StatusDimensionsText(currentPicture->Width(), currentPicture->Height(), currentPicture->Bpp()));
    }
    if (currentPicture && (kind == kStatusAllPanes || kind == kStatusZoomPane))
        mainFrame->SetStatusPaneText(4, StatusZoomText(zoom));
    for (int pane = 0; pane < IMainFrame::kStatusPaneCount; ++pane)
        mainFrame->FitStatusPaneToText(pane);
}
