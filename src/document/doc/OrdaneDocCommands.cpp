// The document's commands and the rules that enable and check their menu items.
#include "document/doc/OrdaneDoc.h"

#include "document/doc/IImageView.h"
#include "document/doc/ILiveView.h"
#include "document/doc/IThumbnailStrip.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"

namespace {

// Both limits belong to the live camera's zoom alone; the tests against them are strict, so at
// exactly 10 zooming in is off and at exactly 1 zooming out is off.
constexpr float kLiveZoomMax = 10.0f;
constexpr float kLiveZoomMin = 1.0f; // 1 and below: fitted

} // namespace

// The shared condition for commands that work on the shown picture. It is false in live view even
// when a picture is still loaded, and while a worker runs.
bool COrdaneDoc::PictureCommandEnabled() const { return !IsWorkerBusy() && HasPicture() && IsPictureMode(); }

bool COrdaneDoc::CanGoBack() const {
    return PictureCommandEnabled() && thumbnailStrip && thumbnailStrip->CurrentIndex() != 0;
}

// The last index is one less than the count: with five items, index 4 turns this off and index 3
// leaves it on.
bool COrdaneDoc::CanGoForward() const {
    return PictureCommandEnabled() && thumbnailStrip &&
           thumbnailStrip->CurrentIndex() != thumbnailStrip->ItemCount() - 1;
}

void COrdaneDoc::RegisterCommands() {
    using namespace CommandId;
    commands.OnCommand(ZoomIn, [this] { OnZoomIn(); });
    // Two separate zooms share this command: the document's own in picture mode, the camera's in
    // live view, where a missing view disables the item.
    commands.OnUpdate(ZoomIn, [this](CCmdUI& ui) {
        if (IsPictureMode())
            ui.Enable(HasPicture() && CanZoomIn(zoom));
        else
            ui.Enable(liveView && liveView->CameraZoom() < kLiveZoomMax);
    });
    commands.OnCommand(ZoomOut, [this] { OnZoomOut(); });
    commands.OnUpdate(ZoomOut, [this](CCmdUI& ui) {
        if (IsPictureMode())
            ui.Enable(HasPicture() && CanZoomOut(zoom));
        else
            ui.Enable(liveView && liveView->CameraZoom() > kLiveZoomMin);
    });
    commands.OnCommand(ZoomActual, [this] { OnZoomActual(); });
    commands.OnUpdate(ZoomActual, [this](CCmdUI& ui) { ui.Enable(HasPicture() && IsPictureMode()); });

    // The previous and next steps move the strip's selection before opening and put it back if the
    // open is refused; first and last open the item and select it only on success.
    commands.OnCommand(PreviousPicture, [this] { OnPreviousPicture(); });
    commands.OnCommand(FirstPicture, [this] { OnFirstPicture(); });
    commands.OnCommand(NextPicture, [this] { OnNextPicture(); });
    commands.OnCommand(LastPicture, [this] { OnLastPicture(); });
    for (int id : {PreviousPicture, FirstPicture})
        commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(CanGoBack()); });
    for (int id : {NextPicture, LastPicture})
        commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(CanGoForward()); });

    commands.OnCommand(SwitchViewMode, [this] { OnSwitchViewMode(); });

    RegisterToolCommands();
    RegisterFileCommands();
    RegisterOperationCommands();
    RegisterCaptureCommands();
    SetUpRecognition();
}

// Besides setting the item's state, this can change the document's: it may drop the current tool.
void COrdaneDoc::UpdateToolRule(CCmdUI& ui) {
    const unsigned id = static_cast<unsigned>(ui.Id());
    bool enabled = PictureCommandEnabled();
    if (ui.Id() == CommandId::ToolHand) {
        // Panning only makes sense while the picture does not fit.
        // The picture's size is not asked while an operation may be changing it.
        enabled = !IsWorkerBusy() && HasPicture() && IsPictureMode() && imageView;
        if (enabled) {
            const QSize client = imageView->ClientSize();
            // One overhanging side is enough: a picture scaled to 1200 by 500 in a client area of
            // 1000 by 800 enables the hand. A side that fits exactly does not count.
            enabled = ScaledSide(currentPicture->Width(), zoom) > client.width() ||
                      ScaledSide(currentPicture->Height(), zoom) > client.height();
        }
    }
    ui.Enable(enabled);
    ui.SetCheck(currentTool == id);
    // Zero means no tool. A hand chosen while zoomed in is let go here once the picture fits
    // again.
    if (!enabled && currentTool == id)
        currentTool = 0;
}

void COrdaneDoc::RegisterToolCommands() {
    using namespace CommandId;
    for (int id : {ToolSelect, ToolHand, ToolLasso, ToolAreaRecognition, ToolAreaRecognition2}) {
        // The id is captured by value because the handler runs long after the loop variable is
        // gone.
        commands.OnCommand(id, [this, id] { SelectTool(id); });
        commands.OnUpdate(id, [this](CCmdUI& ui) { UpdateToolRule(ui); });
    }
    // This tool bypasses SelectTool. The assignment follows ResetTool, so the choice stands
    // whatever the reset does to the current tool.
    commands.OnCommand(ToolPresetRegion, [this] {
        ResetTool();
        currentTool = static_cast<unsigned>(ToolPresetRegion);
    });
    commands.OnUpdate(ToolPresetRegion, [this](CCmdUI& ui) { UpdateToolRule(ui); });
}

void COrdaneDoc::RegisterFileCommands() {
    using namespace CommandId;
    commands.OnCommand(FileSave, [this] { OnFileSave(); });
    commands.OnCommand(FileSaveAs, [this] { OnFileSaveAs(); });
    commands.OnCommand(SaveAsJpg, [this] { OnSaveAsJpg(); });
    commands.OnCommand(SaveAsPdf, [this] { OnSaveAsPdf(); });
    commands.OnCommand(SendMail, [this] { OnSendMail(); });
    // Printing is the views' work; whether it is offered follows the picture. Without one,
    // direct printing and the toolbar's button would only print a blank page.
    for (int id : {FileSave, FileSaveAs, SaveAsJpg, SaveAsPdf, SendMail, FilePrint, FilePrintDirect, PrintFromPanel,
                   FilePrintPreview, PrintScreenScale, FilePrintSetup})
        commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(PictureCommandEnabled()); });
}
