#pragma once

#include "capture/CaptureFormat.h"
#include "capture/CaptureFrameRate.h"

class CCaptureSource;

// What the capture graph is built with: the format (the first preferred one the device
// accepts, else its default) and, when the frame rate is forced, the interval to ask for.
struct CaptureGraphPlan {
    VideoFormat format;
    bool formatChosen = false; // false: the device's default
    bool forceRate = false;
    FrameInterval interval;

    // False when the device refuses the frame rate: the graph cannot be built.
    static bool Make(CCaptureSource& source, const CaptureFrameRate& rate, CaptureGraphPlan& plan);
};
