#pragma once

#include <QSize>
#include <QString>

#include <functional>

class CCommandTarget;
class IPresentedPicture;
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
    // The capture settings were confirmed: what the view shows from them (the page marker)
    // follows at once.
    virtual void CaptureSettingsChanged() {}
    // What the status bar says while the camera is shown: the camera's name and the size of its
    // frames (empty before the camera has started).
    virtual QString CameraName() const { return {}; }
    virtual QSize FrameSize() const { return {}; }
    // Called whenever the frames change size while the camera is shown (the user picked another
    // picture size), so that what the status bar says follows.
    virtual void SetFrameSizeListener(std::function<void()> listener) { (void)listener; }
    // What a screen of its own (full screen) shows of the camera; null: nothing.
    virtual IPresentedPicture* Presented() { return nullptr; }
};
