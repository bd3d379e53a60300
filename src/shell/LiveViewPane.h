#pragma once

class CCommandTarget;
class ILiveView;
class QWidget;

// What the main frame needs of the camera view it puts into the upper right pane in live
// mode. The frame creates it through a factory and destroys it when it leaves live mode.
class ILiveViewPane {
public:
    virtual ~ILiveViewPane() = default;
    virtual QWidget* Widget() = 0;
    // Opens the camera and starts the refresh; false when the camera cannot be opened.
    virtual bool StartLive() = 0;
    // The view's own commands (fit, actual size, printing).
    virtual const CCommandTarget* CommandTarget() const = 0;
};
