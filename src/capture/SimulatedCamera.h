#pragma once

#include "capture/CaptureSource.h"
#include "capture/SimulatedPage.h"

#include <QByteArray>
#include <QSize>

#include <memory>
#include <mutex>
#include <vector>

// The simulated document camera: a capture source that needs no hardware. It offers MJPG at
// 2592 x 1944 and 2048 x 1536 (the preferred size first) plus the other sizes below; asked
// for another preferred size, it offers that one and the smaller others only. Any frame rate
// from 1 to 60 per second, and three controls (brightness, contrast, page angle) that change its
// picture. Its frames are a few pre-encoded JPEG pictures of a page on a desk, each with its
// own noise, handed out in turn.
class CSimulatedCamera : public CCaptureSource {
public:
    static constexpr std::uint32_t kBrightness = 1;
    static constexpr std::uint32_t kContrast = 2;
    static constexpr std::uint32_t kPageAngle = 3;
    static constexpr int kFramesInTurn = 3;
    // Largest first.
    static constexpr QSize kOtherSizes[] = {{3264, 2448}, {1920, 1080}, {1280, 960}, {640, 480}};

    CSimulatedCamera(int preferredWidth, int preferredHeight);

    QString FriendlyName() const override { return QStringLiteral("Simulated document camera"); }
    std::vector<VideoFormat> Formats() override;
    bool TrySetFormat(const VideoFormat& format) override;
    VideoFormat CurrentFormat() override;
    FrameIntervalOffer FrameIntervals(const VideoFormat& format) override;
    std::vector<VideoControl> Controls() override;
    bool SetControl(std::uint32_t id, int value) override;
    MediaSourceChoice MediaSource() override;

    // Any thread: the next JPEG frame of the current format and look.
    std::shared_ptr<const QByteArray> NextJpegFrame();
    SimulatedPageLook Look() const;
    // Behaves like a camera pulled out of its socket: no further frames, the stream ends.
    void Unplug();

private:
    void RenderFrames(); // with lock held

    mutable std::mutex lock;
    std::vector<VideoFormat> formats;
    VideoFormat current;
    SimulatedPageLook look;
    std::vector<std::shared_ptr<const QByteArray>> frames;
    std::size_t next = 0;
    bool unplugged = false;
};
