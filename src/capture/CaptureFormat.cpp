/*
 * Rules for picking a camera's pixel format, frame size and frame interval, written as free
 * functions without state. The device is reached only through the `trySet` function and the offer
 * passed in, so the rules need no open camera.
 */
#include "capture/CaptureFormat.h"

#include <cmath>
#include <numeric>

namespace {
// A zero or negative denominator gives 0 seconds, which the discrete search skips.
double Seconds(FrameInterval interval) {
    return interval.denominator > 0 ? double(interval.numerator) / double(interval.denominator)
                                    : 0.0;
}

// Reduced by the common divisor: 400000 units become 1/25 s, while 666667 shares no factor with
// 10000000 and stays 666667/10000000.
FrameInterval FromDuration(long long duration) {
    const long long divisor = std::gcd(duration, 10000000LL);
    return {int(duration / divisor), int(10000000LL / divisor)};
}
} // namespace

bool IsPreferredCaptureFormat(const VideoFormat& format) {
    const bool subtype =
        format.subtype == QLatin1String("YUY2") || format.subtype == QLatin1String("MJPG");
    const bool size = (format.width == 2592 && format.height == 1944) ||
                      (format.width == 2048 && format.height == 1536);
    return subtype && size;
}

int ChooseCaptureFormat(const std::vector<VideoFormat>& formats,
                        const std::function<bool(const VideoFormat&)>& trySet) {
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // The preference is tested first, so the device is never asked to switch to a format that
        // is not wanted.
        if (IsPreferredCaptureFormat(formats[i]) && trySet(formats[i]))
            return int(i);
    }
    return -1;
}

bool MatchFrameDuration(const FrameIntervalOffer& offer, long long duration,
                        FrameInterval& chosen) {
    if (duration <= 0)
        return false;
    const double wanted = double(duration) / 10000000.0;
    if (!offer.IsKnown()) {
        chosen = FromDuration(duration);
        return true;
    }
    if (offer.continuous) {
        const double tolerance = wanted * 0.005;
        // The tolerance widens the range at both ends, so a rate lying on a limit is not lost to
        // rounding.
        if (wanted + tolerance < Seconds(offer.shortest) ||
            wanted - tolerance > Seconds(offer.longest))
            return false;
        chosen = FromDuration(duration);
        return true;
    }
    for (const FrameInterval& interval : offer.discrete) {
        const double seconds = Seconds(interval);
        if (seconds > 0.0 && std::fabs(seconds - wanted) <= wanted * 0.005) {
            // The device's own fraction is handed back, not the requested duration: 666667 matches
            // 1/15 and yields exactly 1/15. The first match in the list wins, even if a later one
            // is closer.
            chosen = interval;
            return true;
        }
    }
    return false;
}

bool IsShowableSubtype(const QString& subtype) {
    static const char* const kShowable[] = {"MJPG", "JPEG", "YUY2", "UYVY", "NV12", "YU12",
                                            "YV12", "RGB3", "BGR3", "GREY"};
    for (const char* name : kShowable)
        if (subtype == QLatin1String(name))
            return true;
    return false;
}
