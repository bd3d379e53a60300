#pragma once

// The camera view's own zoom, which the zoom commands drive in live mode.
class ILiveView {
public:
    virtual ~ILiveView() = default;
    virtual int CameraZoom() const = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
};
