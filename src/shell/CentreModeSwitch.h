#pragma once

#include <functional>

// The switch between picture mode (101: the picture view in the upper right pane) and live
// mode (154: the camera view there). A switch asked for while one is running does nothing:
// starting the camera dispatches events, and a second click must not stack a second view.
class CCentreModeSwitch {
public:
    static constexpr int kPictureMode = 101;
    static constexpr int kLiveMode = 154;

    // What a switch does to the frame, step by step.
    struct Steps {
        std::function<void()> showLiveView;    // the camera view replaces the picture view
        std::function<bool()> startCamera;     // false when the camera cannot be opened
        std::function<void()> reportNoCamera;  // message 61448
        std::function<void()> closeRecognitionPane;
        std::function<void()> showPictureView; // the picture view replaces the camera view
    };

    explicit CCentreModeSwitch(Steps steps);

    int CentreMode() const { return centreMode; }
    bool IsBusy() const { return modeSwitchBusy; }
    // Toggles the mode; a camera that does not start brings picture mode back at once.
    void SwitchCentreMode();

private:
    Steps steps;
    int centreMode = kPictureMode;
    bool modeSwitchBusy = false;
};
