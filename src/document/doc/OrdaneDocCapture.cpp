// The document's camera commands: a photograph, timed and automatic capture, all run by the
// live view. Timed and automatic capture exclude each other: each would photograph the hand
// turning the pages for the other.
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
                      [this](CCmdUI& ui) {
                          ui.Enable(!IsPictureMode() && !IsWorkerBusy() && !timedCaptureOn && !AutoCaptureOn());
                      });
    commands.OnCommand(StopTimedCapture, [this] { OnStopTimedCapture(); });
    commands.OnUpdate(StopTimedCapture,
                      [this](CCmdUI& ui) { ui.Enable(!IsPictureMode() && !IsWorkerBusy() && timedCaptureOn); });
    commands.OnCommand(AutoCapture, [this] { OnToggleAutoCapture(); });
    commands.OnUpdate(AutoCapture, [this](CCmdUI& ui) {
        ui.Enable(!IsPictureMode() && !IsWorkerBusy() && !timedCaptureOn);
        ui.SetCheck(AutoCaptureOn());
    });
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
    if (!liveView || liveView->AutoCaptureOn())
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

bool COrdaneDoc::AutoCaptureOn() const { return liveView && liveView->AutoCaptureOn(); }

void COrdaneDoc::OnToggleAutoCapture() {
    if (!liveView)
        return;
    if (liveView->AutoCaptureOn())
        liveView->SetAutoCapture(false);
    else if (!timedCaptureOn)
        liveView->SetAutoCapture(true);
}
