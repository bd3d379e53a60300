#pragma once

#include <QString>

#include <functional>
#include <vector>

// One entry of a device's format list: pixel format (four-character code, "YUY2" for
// packed 4:2:2, "MJPG" for motion JPEG) and frame size.
struct VideoFormat {
    QString subtype;
    int width = 0;
    int height = 0;
    friend bool operator==(const VideoFormat&, const VideoFormat&) = default;
};

// A frame interval as a fraction of a second.
struct FrameInterval {
    int numerator = 0;
    int denominator = 0;
};

// What a device offers for one format: discrete intervals, or a continuous range between
// `shortest` and `longest` (a stepwise range counts as continuous).
struct FrameIntervalOffer {
    std::vector<FrameInterval> discrete;
    bool continuous = false;
    FrameInterval shortest;
    FrameInterval longest;
    bool IsKnown() const { return continuous || !discrete.empty(); }
};

// YUY2 or MJPG at 2592 x 1944 or 2048 x 1536: the high-resolution formats a photograph wants.
bool IsPreferredCaptureFormat(const VideoFormat& format);

// Walks `formats` in order and tries every preferred entry with `trySet`; the first one the
// device accepts wins. Returns its index, or -1 when none fits or all are refused (the device
// keeps its default then).
int ChooseCaptureFormat(const std::vector<VideoFormat>& formats,
                        const std::function<bool(const VideoFormat&)>& trySet);

// The interval to ask the device for a frame duration of `duration` (100 ns units). A
// discrete offer must hold an interval within half a percent (devices list 1/15 s, the rule
// asks for 666666 or 667111); a continuous one must contain it. Unknown offers accept the
// duration as it is. False: the device refuses the rate.
bool MatchFrameDuration(const FrameIntervalOffer& offer, long long duration, FrameInterval& chosen);

// Whether the live picture can be made from frames of `subtype`: JPEG and the uncompressed
// layouts cameras send. Streams that need a video decoder (H264, HEVC, VP8, ...) cannot.
bool IsShowableSubtype(const QString& subtype);
