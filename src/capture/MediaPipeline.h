#pragma once

#include "capture/CaptureFormat.h"
#include "capture/CaptureFrame.h"
#include "capture/CaptureSource.h"

#include <QString>

#include <functional>
#include <memory>

// Our wrapper of the media framework (GStreamer): one capture pipeline from a V4L2 device or
// the simulated camera through the decoder to a sink that hands every frame on in the
// decoder's own layout (I420, YUY2) where it is one of those, else as 24-bit BGR; a frame can
// be kept past the call and converted whole exactly as the framework's conversion element
// would. Frames kept must be let go before the pipeline goes. No framework header is visible
// above this class.
class CMediaPipeline {
public:
    struct Settings {
        MediaSourceChoice source;
        VideoFormat format;     // an empty subtype: the device's own choice at that size
        bool forceRate = false; // ask for `interval` as the frame interval
        FrameInterval interval;
    };
    // Streaming thread: one frame, valid only during the call.
    using FrameHandler = std::function<void(const CaptureFrame&)>;
    // Any framework thread: the pipeline failed (device gone, negotiation refused, ...).
    using ErrorHandler = std::function<void(const QString&)>;

    CMediaPipeline();
    ~CMediaPipeline();
    CMediaPipeline(const CMediaPipeline&) = delete;
    CMediaPipeline& operator=(const CMediaPipeline&) = delete;

    // Initialises the framework once per process; false when it cannot be used.
    static bool Initialise();

    bool Build(const Settings& settings, FrameHandler onFrame, ErrorHandler onError);
    bool IsBuilt() const;
    bool Start();
    bool Stop();
    void TearDown();

    // Writes the last frame the sink received, without the page marker, as a bottom-up BMP.
    bool SaveLastFrameAsBmp(const QString& path) const;

    // The pipeline's description for diagnostics and the benchmark's log.
    QString Description() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
