#pragma once

#include "base/BackgroundJob.h"
#include "pagegeometry/GreyPlane.h"
#include "pagegeometry/PageCorners.h"

#include <QPoint>
#include <QPolygonF>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CLiveFrame;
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
// The search costs far more than the live picture's own work, so it is spent only where it
// tells something: a picture that has not changed since the last search keeps its outline,
// and the searches are spaced so that they take a small share of one core whatever the finder
// costs.
class CLiveOutlineTracker {
public:
    using Finder = std::function<PageGeom::PageCorners(const PageGeom::GreyPlane&)>;
    // Wide enough for the page's edges (a pixel of the copy is under a millimetre of a desk
    // 312 mm across, two and a half pixels of an 800-pixel pane), small enough to search
    // several times a second within the share below.
    static constexpr int kReducedWidth = 1024;
    static constexpr int kIntervalMs = 250;      // four looks a second at most
    // Of one core, at most, spent searching: a twentieth of what the live picture itself costs.
    static constexpr double kSearchShare = 0.01;
    // However slow the finder (a debugging build), the outline is never older than this.
    static constexpr int kLongestIntervalMs = 2000;
    // A copy differs from the one last searched when more than one pixel in kChangedShare
    // differs by more than kChangedLevel: a page moved by one pixel of the copy does, sensor
    // noise and a small change of exposure do not.
    static constexpr int kChangedLevel = 32;
    static constexpr int kChangedShare = 500;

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
    // The same, from the frame as the decoder left it: only the pixels of the copy are converted.
    bool OfferFrame(const CLiveFrame& frame, std::int64_t nowMs);
    // A search is under way.
    bool Busy() const { return job.IsRunning(); }
    // Frames offered while a search was under way.
    std::uint64_t DroppedFrames() const { return dropped; }
    // Frames looked at and found unchanged since the last search: not searched again.
    std::uint64_t UnchangedFrames() const { return unchanged; }
    // Searches every frame it looks at, changed or not (to measure a page that keeps moving).
    void SetSearchUnchanged(bool on) { searchUnchanged = on; }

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
    static ReducedFrame Reduce(const CLiveFrame& frame, int maxWidth);

    // Whether `next` differs from `last` enough to be searched again (different sizes do).
    static bool Changed(const ReducedFrame& last, const ReducedFrame& next);
    // The pause before the next look after a search that took `searchCpuMs` of processor time.
    static int IntervalAfter(double searchCpuMs);

    // Where frame point corners lie in the live view: the frame is drawn stretched to `drawn`
    // with its corner at `origin` in the pane, scrolled by `scroll`.
    static QPolygonF ToView(const QPolygonF& corners, QSize frameSize, QSize drawn, QPoint origin, QPoint scroll);

private:
    Finder finder;
    bool enabled = true;
    std::uint64_t offered = 0;    // frames offered so far; a frame's number
    std::uint64_t acceptFrom = 1; // results of earlier frames belong to a source now gone
    std::uint64_t dropped = 0;
    std::uint64_t unchanged = 0;
    std::int64_t lastStart = 0;
    int interval = kIntervalMs;
    bool started = false;
    bool searchUnchanged = false;
    // The copy last searched; the search reads it too, so it is never changed, only replaced.
    std::shared_ptr<const ReducedFrame> lastSearched;
    LiveOutline outline;
    std::function<void()> changed;
    // Last, so that it is stopped and joined before anything a delivery would touch goes.
    CBackgroundJob job;
};
