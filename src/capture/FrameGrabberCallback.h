#pragma once

#include "capture/CaptureFrame.h"
#include "capture/PageGeometry.h"
#include "document/picture/PictureBuffer.h"

#include <atomic>
#include <cstdint>
#include <mutex>

// Receives every frame on the streaming thread: copies it into a buffer of its own, paints
// the page marker there and swaps that buffer with the one readers see. Both buffers are
// made on the first frame; after that a frame allocates nothing. The lock is held only for
// the swap and while a reader looks at the latest frame.
class CFrameGrabberCallback {
public:
    // Frame size of the graph just built (user-interface thread, before streaming).
    void SetFrameSize(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }

    // The page marker rectangle, worked out on the user-interface thread whenever the page
    // settings or the frame size change; the streaming thread only reads this copy.
    void SetPageRect(const PageRect& rect);

    // Streaming thread: one frame.
    void OnFrame(const CaptureFrame& frame);

    // Lets `reader` (called with the const CPictureBuffer&) look at the latest frame (with its
    // marker) under the lock; false, and `reader` not called, before the first frame. A template,
    // not a std::function, so the refresh that calls it ten times a second allocates nothing.
    template <class Reader>
    bool ReadLatestFrame(Reader&& reader) const {
        std::lock_guard guard(lock);
        if (!hasFrame)
            return false;
        reader(frames[front]);
        return true;
    }
    bool HasFrame() const;
    // Frames received since the graph was built.
    std::uint64_t FrameCount() const { return frameCount.load(std::memory_order_relaxed); }
    // Forgets the frames (a new graph); the buffers are made again by the next first frame.
    void Reset();

private:
    int width = 0;
    int height = 0;
    mutable std::mutex lock;
    PageRect pageRect; // guarded by lock
    CPictureBuffer
        frames[2];         // [front] is latestFrame, guarded by lock; the other is the callback's
    int front = 0;         // guarded by lock
    bool hasFrame = false; // guarded by lock
    std::atomic<std::uint64_t> frameCount{0};
};
