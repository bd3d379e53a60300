#pragma once

// The camera view while live mode shows it: its own zoom, which the zoom commands drive, and
// the photographs the capture commands ask for.
class ILiveView {
public:
    virtual ~ILiveView() = default;
    // The display scale; 1 and below: the picture is fitted to the pane.
    virtual float CameraZoom() const = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    // One photograph now.
    virtual void TakePhoto() = 0;
    // Timed capture: one photograph at once, then one per configured interval.
    virtual void StartTimedCapture() = 0;
    virtual void StopTimedCapture() = 0;
    // Automatic capture: a photograph each time a new page lies still.
    virtual void SetAutoCapture(bool on) = 0;
    virtual bool AutoCaptureOn() const = 0;
    // The camera's own settings dialog.
    virtual void ShowSourceProperties() = 0;
};
