/*
 * Narrows a device's format list to what suits a live view, orders it by picture size, and finds a
 * frame interval when the asked one is not offered. The list from LargestFirstFormats feeds both
 * the sizes shown to a user and the candidates ChooseFirstAccepted walks, so its order decides
 * which format wins. Rates are compared as interval lengths in seconds: a faster rate is a shorter
 * interval.
 */
#include "capture/CaptureSizeRules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {
// Gives 0 for an interval with a zero or negative part, so callers must test for more than 0
// before they treat the result as a fast rate.
double Seconds(FrameInterval interval) {
    return interval.numerator > 0 && interval.denominator > 0
               ? double(interval.numerator) / double(interval.denominator)
               : 0.0;
}

// Interval lengths compared with a little slack: devices list 1/5 s as 333333/1666666 and the
// like.
constexpr double kSlack = 1e-6;

bool IsLiveFormat(const VideoFormat& format) {
    return (format.subtype == QLatin1String("MJPG") || format.subtype == QLatin1String("YUY2")) &&
           format.width > 0 && format.height > 0;
}

FrameInterval FromSeconds(double seconds) {
    // Whole 100 ns units, reduced, as the frame-rate rule counts them.
    const long long duration = std::max(1LL, std::llround(seconds * 10000000.0));
    // For 0.2 s the duration is 2000000 and the divisor 2000000 too, which gives 1/5. The lower
    // bound of 1 above keeps the numerator from becoming 0.
    const long long divisor = std::gcd(duration, 10000000LL);
    return {int(duration / divisor), int(10000000LL / divisor)};
}
} // namespace

bool ReachesFrameRate(const FrameIntervalOffer& offer, double rate) {
    if (!offer.IsKnown())
        return true;
    // The rate must be above 0. A rate of 5 allows intervals up to 0.2 s.
    const double longest = 1.0 / rate;
    if (offer.continuous) {
        // Only the short end matters: if the fastest interval is quick enough, the range holds a
        // fitting rate however long its other end is.
        const double shortest = Seconds(offer.shortest);
        return shortest > 0.0 && shortest <= longest + kSlack;
    }
    return std::any_of(offer.discrete.begin(), offer.discrete.end(), [longest](FrameInterval i) {
        const double seconds = Seconds(i);
        return seconds > 0.0 && seconds <= longest + kSlack;
    });
}

std::vector<VideoFormat> LargestFirstFormats(const std::vector<VideoFormat>& formats,
                                             const FrameIntervalsOf& intervals) {
    std::vector<VideoFormat> live;
    for (const VideoFormat& format : formats) {
        // An entry already kept is skipped before its intervals are asked for again.
        if (!IsLiveFormat(format) || std::find(live.begin(), live.end(), format) != live.end())
            continue;
        if (ReachesFrameRate(intervals ? intervals(format) : FrameIntervalOffer{},
                             kMinimumLiveFrameRate))
            live.push_back(format);
    }
    std::stable_sort(live.begin(), live.end(), [](const VideoFormat& a, const VideoFormat& b) {
        // 1LL makes the product 64-bit. 1920x1080 (2073600 pixels) goes before 1600x1200
        // (1920000).
        const long long pixelsA = 1LL * a.width * a.height;
        const long long pixelsB = 1LL * b.width * b.height;
        if (pixelsA != pixelsB)
            return pixelsA > pixelsB;
        // Equal areas can differ in shape: 1600x900 and 1200x1200 both have 1440000 pixels, and
        // the wider goes first.
        if (a.width != b.width)
            return a.width > b.width;
        // Motion JPEG is what a camera's USB link carries at full rate; raw 4:2:2 at the same
        // size usually comes at a fraction of it.
        const bool jpegA = a.subtype == QLatin1String("MJPG");
        const bool jpegB = b.subtype == QLatin1String("MJPG");
        // False when both have the same subtype, so the stable sort leaves them in the device's
        // order.
        return jpegA && !jpegB;
    });
    return live;
}

std::vector<QSize> OfferedFrameSizes(const std::vector<VideoFormat>& formats,
                                     const FrameIntervalsOf& intervals) {
    std::vector<QSize> sizes;
    for (const VideoFormat& format : LargestFirstFormats(formats, intervals)) {
        const QSize size(format.width, format.height);
        // A size offered as both MJPG and YUY2 is listed once, at its first place.
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    }
    return sizes;
}

int ChooseFirstAccepted(const std::vector<VideoFormat>& candidates, QSize size,
                        const std::function<bool(const VideoFormat&)>& trySet) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const VideoFormat& format = candidates[i];
        if (size.isValid() && (format.width != size.width() || format.height != size.height()))
            continue;
        if (trySet(format))
            return int(i);
    }
    return -1;
}

bool NearestFrameDuration(const FrameIntervalOffer& offer, long long duration,
                          FrameInterval& chosen) {
    if (MatchFrameDuration(offer, duration, chosen))
        return true;
    if (duration <= 0)
        return false;
    const double wanted = double(duration) / 10000000.0;
    const double longest = 1.0 / kMinimumLiveFrameRate;
    if (offer.continuous) {
        // The asked rate lies outside the range: its nearer end, but no slower than live needs.
        const double shortest = Seconds(offer.shortest);
        if (shortest <= 0.0 || shortest > longest + kSlack)
            return false;
        // Asked for 1/60 s where the shortest is 1/30 s, this picks 1/30 s. Asked for 2 s where
        // the longest is 1 s, the other branch picks 1/5 s, since 1 s is too slow for live.
        if (wanted < shortest)
            chosen = offer.shortest;
        else
            chosen =
                Seconds(offer.longest) <= longest + kSlack ? offer.longest : FromSeconds(longest);
        return true;
    }
    bool found = false;
    double bestDistance = 0.0;
    double bestSeconds = 0.0;
    for (const FrameInterval& interval : offer.discrete) {
        const double seconds = Seconds(interval);
        if (seconds <= 0.0 || seconds > longest + kSlack)
            continue;
        const double distance = std::fabs(seconds - wanted);
        // With 0.05 s wanted and 1/25 and 3/50 offered, both are 0.01 s away; the slack treats
        // them as a tie and the shorter 1/25 wins in either order.
        if (!found || distance < bestDistance - kSlack ||
            (std::fabs(distance - bestDistance) <= kSlack && seconds < bestSeconds)) {
            found = true;
            bestDistance = distance;
            bestSeconds = seconds;
            chosen = interval;
        }
    }
    return found;
}
