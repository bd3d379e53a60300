#pragma once

#include "capture/CaptureFormat.h"
#include "capture/CaptureFrameRate.h"

#include <QSize>

class CCaptureSource;

// What the capture graph is built with: the format (the size the user chose for this camera,
// else the first preferred one the device accepts, else its largest live one, else its
// default) and, when the frame rate is forced, the interval to ask for.
struct CaptureGraphPlan {
    enum class Origin {
        DeviceDefault, // nothing fitted: the device's own
        Preferred,     // one of the two high-resolution formats
        Largest,       // neither was offered: the largest size at a live rate
        Chosen,        // the size the user picked
    };

    VideoFormat format;
    bool formatChosen = false; // false: the device's default
    Origin origin = Origin::DeviceDefault;
    bool forceRate = false;
    FrameInterval interval;

    // `chosenSize` invalid: the automatic choice. A chosen size the device no longer offers
    // or refuses leaves the automatic one. False when the device refuses the frame rate: the
    // graph cannot be built.
    static bool Make(CCaptureSource& source, const CaptureFrameRate& rate, CaptureGraphPlan& plan,
                     QSize chosenSize = {});
};
