#pragma once

#include "capture/CaptureFrame.h"
#include "capture/LiveFrame.h"
#include "capture/PageGeometry.h"
#include "document/picture/PictureBuffer.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>

// Receives every frame on the streaming thread. A frame the framework lets it keep is kept as
// it came from the decoder, not copied and not converted: the latest one is held and the one
// before let go. A frame that cannot be kept is copied into one of two buffers of its own,
// made on the first frame, with the page marker painted in. After the first frame a frame
// allocates nothing. The full 24-bit picture of a kept frame is made only when somebody
// asks for it, once per frame. The lock is held for the swap and while a reader looks.
class CFrameGrabberCallback {
public:
    CFrameGrabberCallback() = default;
    CFrameGrabberCallback(const CFrameGrabberCallback&) = delete;
    CFrameGrabberCallback& operator=(const CFrameGrabberCallback&) = delete;
    ~CFrameGrabberCallback() { Reset(); }

    // Frame size of the graph just built (user-interface thread, before streaming).
    void SetFrameSize(int width, int height);
    int Width() const { return width; }
    int Height() const { return height; }

    // The page marker rectangle, worked out on the user-interface thread whenever the page
    // settings or the frame size change; the streaming thread only reads this copy.
    void SetPageRect(const PageRect& rect);

    // Streaming thread: one frame.
    void OnFrame(const CaptureFrame& frame);

    // Lets `reader` look at the latest frame (with its marker) under the lock; false, and
    // `reader` not called, before the first frame. A reader that takes a const CLiveFrame&
    // sees the frame as it came and converts only the pixels it looks at (the screen, the page
    // search, automatic capture); one that takes a const CPictureBuffer& gets the whole frame
    // as a 24-bit bottom-up bitmap (a photograph of a spread, a print). A template, not a
    // std::function, so the refresh that calls it ten times a second allocates nothing.
    template <class Reader>
    bool ReadLatestFrame(Reader&& reader) const {
        std::lock_guard guard(lock);
        if (!hasFrame)
            return false;
        if constexpr (std::is_invocable_v<Reader&, const CLiveFrame&>) {
            reader(std::as_const(live));
        } else {
            const CPictureBuffer* whole = WholeFrame();
            if (!whole)
                return false;
            reader(*whole);
        }
        return true;
    }
    bool HasFrame() const;
    // Frames received since the graph was built.
    std::uint64_t FrameCount() const { return frameCount.load(std::memory_order_relaxed); }
    // Lets go of the frames (a new graph, or before the pipeline goes); the buffers are made
    // again when needed.
    void Reset();

private:
    // The latest frame as a bitmap with its marker; null without memory. Under the lock.
    const CPictureBuffer* WholeFrame() const;
    void CopyFrame(const CaptureFrame& frame);

    int width = 0;
    int height = 0;
    mutable std::mutex lock;
    PageRect pageRect; // guarded by lock
    // A frame that could not be kept, copied: [front] is the latest, the other the callback's.
    CPictureBuffer frames[2]; // guarded by lock
    int front = 0;            // guarded by lock
    bool copied = false;      // the latest frame is frames[front], marker painted; guarded by lock
    CaptureFrame kept;        // the latest frame held from the framework; guarded by lock
    CLiveFrame live;          // the latest frame, either way; guarded by lock
    bool hasFrame = false;    // guarded by lock
    std::uint64_t number = 0; // of the latest frame; guarded by lock
    // The kept frame made whole, and the number of the frame it was made of (0: none).
    mutable CPictureBuffer whole; // guarded by lock
    mutable std::uint64_t wholeOf = 0;
    std::atomic<std::uint64_t> frameCount{0};
};
