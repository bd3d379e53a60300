#pragma once

#include "base/BackgroundJob.h"
#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/PageCorners.h"

#include <QPoint>
#include <QPolygonF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

class CPictureBuffer;

// A small grey copy of a live frame, rows top-down, for the page search.
struct ReducedFrame {
    std::vector<std::uint8_t> levels;
    int width = 0;
    int height = 0;
    QSize frameSize; // the frame it was made of

    PageGeom::GreyPlane Plane() const
    {
        return PageGeom::GreyPlane::FromTopDown(levels.empty() ? nullptr : levels.data(), width, height, width);
    }
};

// The page found in the live picture, in frame pixels as seen (top-left origin).
struct LiveOutline {
    bool visible = false;
    std::uint64_t frame = 0; // number of the frame it was found in (counted by the tracker)
    QSize frameSize;
    QPolygonF corners;
};

// Finds the page in the live picture a few times a second, off the user-interface thread, so
// the user sees what a photograph will hold. At most one search runs; frames offered meanwhile
// are let go, so the search never queues up behind the camera. Results come back to the
// thread that owns the tracker and replace the outline only when they are newer than the one
// shown; a search started before the tracker was switched off or reset is thrown away.
class CLiveOutlineTracker {
public:
    using Finder = std::function<PageGeom::PageCorners(const PageGeom::GreyPlane&)>;
    static constexpr int kReducedWidth = 640;   // wide enough for the page's edges, cheap to search
    static constexpr int kIntervalMs = 250;     // four searches a second at most

    // `finder` runs on the worker thread; the page-geometry finder when empty.
    explicit CLiveOutlineTracker(Finder finder = {});
    CLiveOutlineTracker(const CLiveOutlineTracker&) = delete;
    CLiveOutlineTracker& operator=(const CLiveOutlineTracker&) = delete;

    // Off: the outline is hidden, no frame is taken, a search under way is discarded.
    void SetEnabled(bool on);
    bool Enabled() const { return enabled; }
    // A new picture source or frame size: the outline is hidden until the next result.
    void Reset();

    // Whether a frame offered at `nowMs` would be searched: on, no search under way, and the
    // interval since the last search's start has passed. Lets the caller skip reading a frame.
    bool WantsFrame(std::int64_t nowMs) const;
    // Offers the latest frame (24-bit, rows bottom-up); true when a search started on it.
    bool OfferFrame(const CPictureBuffer& frame, std::int64_t nowMs);
    // A search is under way.
    bool Busy() const { return job.IsRunning(); }
    // Frames offered while a search was under way.
    std::uint64_t DroppedFrames() const { return dropped; }

    // The result of the search of frame `number` (made of a frame of `frameSize`), corners in
    // the reduced frame's pixels scaled by `scale` back to the frame. Delivered by the search
    // job; callable directly.
    void Accept(std::uint64_t number, QSize frameSize, const PageGeom::PageCorners& corners, double scaleX,
                double scaleY);
    const LiveOutline& Outline() const { return outline; }
    // Called on the owner's thread whenever the outline changed (shown, moved or hidden).
    void SetChangedListener(std::function<void()> listener) { changed = std::move(listener); }
    // Waits for a search under way and takes its result (for callers without an event loop).
    void Wait() { job.Wait(); }

    // The frame scaled to at most `maxWidth` columns, each pixel the grey level of the frame
    // pixel under its centre; empty for a frame that is not 24-bit or without memory.
    static ReducedFrame Reduce(const CPictureBuffer& frame, int maxWidth);

    // Where frame point corners lie in the live view: the frame is drawn stretched to `drawn`
    // with its corner at `origin` in the pane, scrolled by `scroll`.
    static QPolygonF ToView(const QPolygonF& corners, QSize frameSize, QSize drawn, QPoint origin, QPoint scroll);

private:
    Finder finder;
    bool enabled = true;
    std::uint64_t offered = 0;    // frames offered so far; a frame's number
    std::uint64_t acceptFrom = 1; // results of earlier frames belong to a source now gone
    std::uint64_t dropped = 0;
    std::int64_t lastStart = 0;
    bool started = false;
    LiveOutline outline;
    std::function<void()> changed;
    // Last, so that it is stopped and joined before anything a delivery would touch goes.
    CBackgroundJob job;
};
