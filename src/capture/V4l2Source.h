#pragma once

#include "capture/CaptureSource.h"

// A V4L2 capture device: formats, frame intervals and controls through its ioctls. The
// streaming itself is left to the media pipeline, which opens the node again.
class CV4l2Source : public CCaptureSource {
public:
    CV4l2Source(const QString& devicePath, const QString& friendlyName);
    ~CV4l2Source() override;
    CV4l2Source(const CV4l2Source&) = delete;
    CV4l2Source& operator=(const CV4l2Source&) = delete;

    bool IsOpen() const { return fd >= 0; }

    QString FriendlyName() const override { return friendlyName; }
    std::vector<VideoFormat> Formats() override;
    bool TrySetFormat(const VideoFormat& format) override;
    VideoFormat CurrentFormat() override;
    FrameIntervalOffer FrameIntervals(const VideoFormat& format) override;
    std::vector<VideoControl> Controls() override;
    bool SetControl(std::uint32_t id, int value) override;
    MediaSourceChoice MediaSource() override;

private:
    QString devicePath;
    QString friendlyName;
    int fd = -1;
};
