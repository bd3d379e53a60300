/*
 * Shrinks an offered live frame to a small grey copy on the caller's thread, compares it with the
 * copy last searched and, when they differ enough, hands it to the background job, which runs the
 * finder. The result is delivered back to the owner's thread, where it sets the pause before the
 * next look and goes through Accept into the outline. Frames are numbered as they are offered, and
 * Reset moves the lowest acceptable number past them, so that a late result cannot bring back an
 * outline of an earlier source.
 */
#include "capture/LiveOutlineTracker.h"

#include "capture/LiveFrame.h"
#include "document/picture/PictureBuffer.h"
#include "pagegeometry/Luma.h"
#include "pagegeometry/PageQuad.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

namespace {

// Processor time of the calling thread, so both readings of a difference must come from the same
// thread. Time spent waiting for a core does not count, and a busy machine does not stretch the
// interval.
double ThreadCpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

CLiveOutlineTracker::CLiveOutlineTracker(Finder pageFinder)
    : finder(pageFinder ? std::move(pageFinder) : Finder(&PageGeom::FindPageCorners)) {}

void CLiveOutlineTracker::SetEnabled(bool on)
{
    if (on == enabled)
        return;
    enabled = on;
    Reset();
}

void CLiveOutlineTracker::Reset()
{
    // After 7 offered frames this becomes 8: a search still running carries a number up to 7, so
    // Accept drops its result, and its cost no longer sets the interval.
    acceptFrom = offered + 1;
    started = false;
    interval = kIntervalMs;
    // Without this, a new picture resembling the old one would count as unchanged and the outline
    // hidden here would stay hidden.
    lastSearched.reset();
    if (outline.visible) {
        outline = LiveOutline {};
        if (changed)
            changed();
    }
}

bool CLiveOutlineTracker::WantsFrame(std::int64_t nowMs) const
{
    // A time before the last start means the clock went back; waiting for it to catch up could
    // stall the search for long.
    return enabled && !job.IsRunning() && (!started || nowMs - lastStart >= interval || nowMs < lastStart);
}

bool CLiveOutlineTracker::OfferFrame(const CPictureBuffer& frame, std::int64_t nowMs)
{
    return OfferFrame(CLiveFrame::OfBitmap(frame), nowMs);
}

bool CLiveOutlineTracker::OfferFrame(const CLiveFrame& frame, std::int64_t nowMs)
{
    // Counted before any refusal, so numbers follow the order of offering and Reset covers refused
    // frames too.
    const std::uint64_t number = ++offered;
    if (!enabled)
        return false;
    if (job.IsRunning()) {
        ++dropped;
        return false;
    }
    if (!WantsFrame(nowMs))
        return false;
    auto reduced = std::make_shared<const ReducedFrame>(Reduce(frame, kReducedWidth));
    if (reduced->levels.empty())
        return false;
    // Set before the comparison: a look that finds nothing new also uses up the interval.
    started = true;
    lastStart = nowMs;
    // The comparison is with the copy last searched, not the one last looked at, so a slow drift
    // adds up until it is noticed.
    if (!searchUnchanged && lastSearched && !Changed(*lastSearched, *reduced)) {
        ++unchanged; // the outline shown still holds
        return false;
    }
    // One scale per axis, because the reduced height is rounded. A 1920 x 1080 frame becomes 1024
    // x 576, which gives 1.875 both ways.
    const double scaleX = double(frame.Width()) / reduced->width;
    const double scaleY = double(frame.Height()) / reduced->height;
    const Finder find = finder;
    const std::uint64_t from = acceptFrom;
    const bool running = job.Start([this, reduced, find, number, from, scaleX, scaleY](CJobControl& control) {
        const double cpuStart = ThreadCpuMilliseconds();
        const PageGeom::PageCorners corners = find(reduced->Plane());
        const double cpu = ThreadCpuMilliseconds() - cpuStart;
        const QSize size = reduced->frameSize;
        // Runs on the owner's thread, after the work: the outline is never touched here.
        control.Deliver([this, number, from, size, corners, scaleX, scaleY, cpu] {
            if (from == acceptFrom)
                interval = IntervalAfter(cpu);
            Accept(number, size, corners, scaleX, scaleY);
        });
    });
    // A copy that was not searched must not become the reference, or the next frames would be held
    // unchanged against a picture without a result.
    if (running)
        lastSearched = std::move(reduced);
    return running;
}

void CLiveOutlineTracker::Accept(std::uint64_t number, QSize frameSize, const PageGeom::PageCorners& corners,
                                 double scaleX, double scaleY)
{
    // Older than what is shown, or from before a reset or a switch-off: never shown.
    if (!enabled || number < acceptFrom || (outline.frame != 0 && number <= outline.frame))
        return;
    LiveOutline next;
    next.frame = number;
    next.frameSize = frameSize;
    next.visible = corners.found;
    if (corners.found)
        for (const PageGeom::PointF& p : corners.corner)
            next.corners.append(QPointF(p.x * scaleX, p.y * scaleY));
    // The outline is replaced even when it looks the same, so that its frame number moves on; the
    // listener hears about visibility and corners.
    const bool differs = next.visible != outline.visible || next.corners != outline.corners;
    outline = std::move(next);
    if (differs && changed)
        changed();
}

bool CLiveOutlineTracker::Changed(const ReducedFrame& last, const ReducedFrame& next)
{
    if (last.width != next.width || last.height != next.height || last.frameSize != next.frameSize ||
        last.levels.size() != next.levels.size())
        return true;
    // A 1024 x 576 copy has 589824 pixels, so the limit is 1179 and the 1180th differing pixel
    // decides. Below 500 pixels the limit is 0 and one is enough.
    const std::size_t limit = next.levels.size() / kChangedShare;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < next.levels.size(); ++i)
        if (std::abs(int(next.levels[i]) - int(last.levels[i])) > kChangedLevel && ++differing > limit)
            return true;
    return false;
}

int CLiveOutlineTracker::IntervalAfter(double searchCpuMs)
{
    if (!(searchCpuMs > 0.0)) // also not a number
        return kIntervalMs;
    // A search of 5 ms gives 500 ms, and one of 2 ms stays at the shortest interval. From 20 ms on
    // the longest interval holds, even if the share is then exceeded. The cap is applied before
    // the conversion, so a huge value cannot overflow the int.
    const double spaced = std::ceil(searchCpuMs / kSearchShare);
    return spaced > kIntervalMs ? int(std::min(spaced, double(kLongestIntervalMs))) : kIntervalMs;
}

ReducedFrame CLiveOutlineTracker::Reduce(const CPictureBuffer& frame, int maxWidth)
{
    return Reduce(CLiveFrame::OfBitmap(frame), maxWidth);
}

ReducedFrame CLiveOutlineTracker::Reduce(const CLiveFrame& frame, int maxWidth)
{
    ReducedFrame reduced;
    const int w = frame.Width();
    const int h = frame.Height();
    if (w <= 0 || h <= 0 || maxWidth <= 0)
        return reduced;
    const int rw = std::min(w, maxWidth);
    // Rounded to the nearest row and at least one, so a very wide, flat frame still gives a copy.
    // The product is taken in 64 bits.
    const int rh = std::max(1, int((std::int64_t(h) * rw + w / 2) / w));
    std::vector<int> columns;
    std::vector<std::uint8_t> row;
    // All memory is obtained before the sizes are set, so a failure returns a wholly empty copy,
    // which OfferFrame recognises by its levels.
    try {
        reduced.levels.resize(std::size_t(rw) * std::size_t(rh));
        columns.resize(std::size_t(rw));
        row.resize(std::size_t(rw) * 3);
    } catch (const std::bad_alloc&) {
        return ReducedFrame {};
    }
    reduced.width = rw;
    reduced.height = rh;
    reduced.frameSize = QSize(w, h);
    // Each reduced column's source pixel: the frame pixel under its centre.
    for (int x = 0; x < rw; ++x)
        columns[std::size_t(x)] = int((std::int64_t(2 * x + 1) * w) / (2 * rw));
    for (int y = 0; y < rh; ++y) {
        // The row under the centre: for 1080 rows reduced to 576, row 0 reads 0 and row 575 reads
        // 1079, so the index stays inside the frame.
        const int seenRow = int((std::int64_t(2 * y + 1) * h) / (2 * rh));
        std::uint8_t* out = reduced.levels.data() + std::size_t(y) * std::size_t(rw);
        // A decoder's frame has its grey levels already: its luma.
        if (frame.SampleGreyRow(seenRow, columns.data(), rw, out, PageGeom::Luma(255, 0, 0)))
            continue;
        frame.SampleRow(seenRow, columns.data(), rw, row.data());
        const std::uint8_t* p = row.data();
        for (int x = 0; x < rw; ++x, p += 3)
            out[x] = PageGeom::Luma(p[2], p[1], p[0]);
    }
    return reduced;
}

QPolygonF CLiveOutlineTracker::ToView(const QPolygonF& corners, QSize frameSize, QSize drawn, QPoint origin,
                                      QPoint scroll)
{
    // An empty size gives an empty polygon, which also keeps the divisions below from a zero. With
    // a 1920-wide frame drawn 960 wide, origin 10 and scroll 50, x = 400 lands at 10 - 50 + 200 =
    // 160.
    QPolygonF view;
    if (frameSize.isEmpty() || drawn.isEmpty())
        return view;
    const double sx = double(drawn.width()) / frameSize.width();
    const double sy = double(drawn.height()) / frameSize.height();
    for (const QPointF& p : corners)
        view.append(QPointF(origin.x() - scroll.x() + p.x() * sx, origin.y() - scroll.y() + p.y() * sy));
    return view;
}
