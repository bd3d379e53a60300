#pragma once

#include "capture/CaptureFormat.h"

#include <QSize>

#include <functional>
#include <vector>

// What a camera is run at when it offers neither of the preferred formats, or when the user
// picked a size: the largest picture it delivers fast enough for a live view.

// Slower than this the live picture lags the page under the hand too much to aim by.
constexpr double kMinimumLiveFrameRate = 5.0;

using FrameIntervalsOf = std::function<FrameIntervalOffer(const VideoFormat&)>;

// True when `offer` holds a rate of `rate` frames per second or more. A device that describes
// no intervals for a format is taken at its word that it streams it.
bool ReachesFrameRate(const FrameIntervalOffer& offer, double rate);

// The MJPG and YUY2 entries of `formats` that reach the minimum live rate, largest picture
// first (pixels, then width), MJPG before YUY2 at the same size, else in the device's order.
// Repeated entries appear once.
std::vector<VideoFormat> LargestFirstFormats(const std::vector<VideoFormat>& formats,
                                             const FrameIntervalsOf& intervals);

// The sizes a user may choose among, largest first, each once.
std::vector<QSize> OfferedFrameSizes(const std::vector<VideoFormat>& formats,
                                     const FrameIntervalsOf& intervals);

// Tries the entries of `candidates` in order with `trySet`, only those of `size` when it is
// valid; the first one the device accepts wins. Returns its index in `candidates`, or -1.
int ChooseFirstAccepted(const std::vector<VideoFormat>& candidates, QSize size,
                        const std::function<bool(const VideoFormat&)>& trySet);

// The interval to ask for a frame duration of `duration` (100 ns units) at a size the
// device was not built around: the asked rate when offered (as MatchFrameDuration finds it),
// else the offered rate nearest to it that still reaches the minimum live rate (the faster of
// two as near). False when the offer holds no such rate.
bool NearestFrameDuration(const FrameIntervalOffer& offer, long long duration,
                          FrameInterval& chosen);
