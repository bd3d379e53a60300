#include "shell/CentreModeSwitch.h"

CCentreModeSwitch::CCentreModeSwitch(Steps switchSteps) : steps(std::move(switchSteps)) {}

void CCentreModeSwitch::SwitchCentreMode() {
    if (modeSwitchBusy)
        return;
    modeSwitchBusy = true;
    if (centreMode == kPictureMode) {
        steps.showLiveView();
        centreMode = kLiveMode;
        if (!steps.startCamera()) {
            steps.reportNoCamera();
            modeSwitchBusy = false;
            SwitchCentreMode(); // back to picture mode
        }
        // Live mode closes the recognition pane; so does the way back after a failed start.
        steps.closeRecognitionPane();
    } else {
        steps.showPictureView();
        centreMode = kPictureMode;
    }
    modeSwitchBusy = false;
}
