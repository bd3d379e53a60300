// The application's part in presenting: the setting to start in live mode.
#include "shell/OrdaneApp.h"

#include "config/LiveStartSetting.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "shell/MainFrame.h"

void COrdaneApp::RegisterPresentingCommands() {
    appTarget.OnCommand(CommandId::StartInLive, [this] {
        // Written with the other settings at exit.
        LiveStartSetting::Store(config, !LiveStartSetting::On(config));
    });
    appTarget.OnUpdate(CommandId::StartInLive, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(LiveStartSetting::On(config));
    });
}

void COrdaneApp::StartInLiveWhenAsked() {
    const bool camera = environment.cameraPresent && environment.cameraPresent();
    if (!mainFrame || mainFrame->CentreMode() != CMainFrame::kPictureMode ||
        !LiveStartSetting::StartsInLive(LiveStartSetting::On(config), camera, !FileArgument().isEmpty()))
        return;
    mainFrame->SwitchCentreMode();
}
