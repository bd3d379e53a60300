#pragma once

#include "capture/CaptureFormat.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class CSimulatedCamera;

// One of the device's own controls (brightness, contrast, focus, ...), as the device
// describes it.
struct VideoControl {
    enum Kind { kInteger, kBoolean, kMenu };
    std::uint32_t id = 0;
    QString name;
    Kind kind = kInteger;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int defaultValue = 0;
    int value = 0;
    std::vector<int> menuValues; // kMenu: the values of the entries, in order
    QStringList menuNames;       // kMenu: their names
};

// What the media pipeline builds its source element from.
struct MediaSourceChoice {
    QString v4l2Device;                    // a V4L2 device node
    CSimulatedCamera* simulated = nullptr; // or the simulated camera's frame feed
};

// A capture device opened for capture: its formats, frame intervals and controls.
class CCaptureSource {
public:
    virtual ~CCaptureSource() = default;

    virtual QString FriendlyName() const = 0;
    // The device's format list in the device's own order.
    virtual std::vector<VideoFormat> Formats() = 0;
    // Makes `format` current; false when the device refuses it.
    virtual bool TrySetFormat(const VideoFormat& format) = 0;
    // The current (at first: default) format.
    virtual VideoFormat CurrentFormat() = 0;
    virtual FrameIntervalOffer FrameIntervals(const VideoFormat& format) = 0;

    virtual std::vector<VideoControl> Controls() = 0;
    virtual bool SetControl(std::uint32_t id, int value) = 0;

    virtual MediaSourceChoice MediaSource() = 0;
};
