/*
 * Settles format and interval by trying them on the device itself, so planning changes the
 * device's state as well as filling the plan.
 */
#include "capture/CaptureGraphPlan.h"

#include "capture/CaptureSource.h"

bool CaptureGraphPlan::Make(CCaptureSource& source, const CaptureFrameRate& rate,
                            CaptureGraphPlan& plan) {
    plan = {};
    const std::vector<VideoFormat> formats = source.Formats();
    const int chosen = ChooseCaptureFormat(
        formats, [&source](const VideoFormat& f) { return source.TrySetFormat(f); });
    if (chosen >= 0) {
        plan.format = formats[std::size_t(chosen)];
        plan.formatChosen = true;
    } else {
        plan.format = source.CurrentFormat();
    }
    if (rate.useFrameRate != 0) {
        plan.forceRate = true;
        const long long duration = CaptureFrameRate::DurationFromRate(rate.frameRate);
        // The intervals are asked for the format just settled. This is the only way to fail: with
        // an unforced rate the interval keeps its default.
        if (!MatchFrameDuration(source.FrameIntervals(plan.format), duration, plan.interval))
            return false;
    }
    return true;
}
