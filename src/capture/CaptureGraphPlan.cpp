/*
 * Settles which format the camera runs at and, when a rate is forced, which frame interval is
 * asked for. Up to three passes share one list of refused formats, and a later pass runs only
 * while nothing has been accepted. Trying a format also makes it current on the source, so the
 * search stops at the first success, and the interval is looked up last, for the format that won.
 */
#include "capture/CaptureGraphPlan.h"

#include "capture/CaptureSizeRules.h"
#include "capture/CaptureSource.h"

#include <algorithm>

bool CaptureGraphPlan::Make(CCaptureSource& source, const CaptureFrameRate& rate,
                            CaptureGraphPlan& plan, QSize chosenSize) {
    plan = {};
    const std::vector<VideoFormat> formats = source.Formats();
    const std::vector<VideoFormat> live = LargestFirstFormats(
        formats, [&source](const VideoFormat& f) { return source.FrameIntervals(f); });
    // A format the device refused once is not asked for again.
    std::vector<VideoFormat> refused;
    const auto trySet = [&source, &refused](const VideoFormat& f) {
        if (std::find(refused.begin(), refused.end(), f) != refused.end())
            return false;
        if (source.TrySetFormat(f))
            return true;
        refused.push_back(f);
        return false;
    };
    int chosen = -1;
    // QSize(0, 0) counts as valid, so emptiness is tested as well.
    if (chosenSize.isValid() && !chosenSize.isEmpty()) {
        chosen = ChooseFirstAccepted(live, chosenSize, trySet);
        if (chosen >= 0) {
            plan.format = live[std::size_t(chosen)];
            plan.origin = Origin::Chosen;
        }
    }
    if (chosen < 0) {
        // This index counts into formats, while the other two passes return indexes into live;
        // mixing them up would record a format other than the one set.
        chosen = ChooseCaptureFormat(formats, trySet);
        if (chosen >= 0) {
            plan.format = formats[std::size_t(chosen)];
            plan.origin = Origin::Preferred;
        }
    }
    if (chosen < 0) {
        // An invalid size matches every entry, so the first live format not refused earlier wins.
        chosen = ChooseFirstAccepted(live, QSize(), trySet);
        if (chosen >= 0) {
            plan.format = live[std::size_t(chosen)];
            plan.origin = Origin::Largest;
        }
    }
    plan.formatChosen = chosen >= 0;
    if (!plan.formatChosen)
        plan.format = source.CurrentFormat();
    if (rate.useFrameRate != 0) {
        plan.forceRate = true;
        const long long duration = CaptureFrameRate::DurationFromRate(rate.frameRate);
        const FrameIntervalOffer offer = source.FrameIntervals(plan.format);
        // The two preferred formats and the default keep the strict rule; a size picked for
        // its picture runs at the offered rate nearest the asked one rather than not at all.
        const bool nearest = plan.origin == Origin::Largest || plan.origin == Origin::Chosen;
        const bool matched = nearest ? NearestFrameDuration(offer, duration, plan.interval)
                                     : MatchFrameDuration(offer, duration, plan.interval);
        if (!matched)
            return false;
    }
    return true;
}
