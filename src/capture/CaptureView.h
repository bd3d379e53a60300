#pragma once

class QWidget;

// What the capture graph needs of the view that owns it: its window (for the size requests
// and as the properties dialog's parent) and its display scale.
class CCaptureView {
public:
    virtual ~CCaptureView() = default;
    virtual QWidget* ViewWindow() const = 0;
    virtual void SetDisplayScale(float scale) = 0;
    // How wide the whole frame is drawn at scale 1 (fitted into the window with its own
    // aspect ratio); 0: as wide as the window.
    virtual int FittedFrameWidth() const { return 0; }
};
