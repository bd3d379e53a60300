// The document's camera commands: a photograph and timed capture, both run by the live view.
#include "document/doc/OrdaneDoc.h"

#include "document/doc/ILiveView.h"
#include "document/doc/IMainFrame.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"

void COrdaneDoc::RegisterCaptureCommands() {
    using namespace CommandId;
    commands.OnCommand(TakePhoto, [this] { OnTakePhoto(); });
    // One photograph at a time: the button rests while the timer takes them.
    commands.OnUpdate(TakePhoto, [this](CCmdUI& ui) { ui.Enable(!(liveView && timedCaptureOn)); });
    commands.OnCommand(StartTimedCapture, [this] { OnStartTimedCapture(); });
    commands.OnUpdate(StartTimedCapture,
                      [this](CCmdUI& ui) { ui.Enable(!IsPictureMode() && !IsWorkerBusy() && !timedCaptureOn); });
    commands.OnCommand(StopTimedCapture, [this] { OnStopTimedCapture(); });
    commands.OnUpdate(StopTimedCapture,
                      [this](CCmdUI& ui) { ui.Enable(!IsPictureMode() && !IsWorkerBusy() && timedCaptureOn); });
    commands.OnCommand(CameraProperties, [this] {
        if (liveView)
            liveView->ShowSourceProperties();
    });
    commands.OnUpdate(CameraProperties, [this](CCmdUI& ui) { ui.Enable(!IsPictureMode()); });
    commands.OnCommand(ForgetPresetRegion, [this] {
        if (mainFrame)
            mainFrame->SetPresetRegionDefined(false);
    });
    commands.OnUpdate(ForgetPresetRegion, [this](CCmdUI& ui) {
        ui.Enable(PictureCommandEnabled() && mainFrame && mainFrame->PresetRegionDefined());
    });
}

void COrdaneDoc::OnTakePhoto() {
    // From picture mode the first use only brings the camera up; the next one takes the photograph.
    if (IsPictureMode()) {
        if (mainFrame)
            mainFrame->SwitchCentreMode();
        return;
    }
    if (liveView)
        liveView->TakePhoto();
}

void COrdaneDoc::OnStartTimedCapture() {
    if (!liveView)
        return;
    timedCaptureOn = true;
    liveView->StartTimedCapture();
}

void COrdaneDoc::OnStopTimedCapture() {
    if (!liveView)
        return;
    liveView->StopTimedCapture();
    timedCaptureOn = false;
}
