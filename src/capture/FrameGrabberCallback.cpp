/*
 * Holds the latest video frame for readers on other threads. Each frame arrives at OnFrame, which
 * either takes a hold on it or passes it to CopyFrame for a copy; both then publish it under the
 * lock through the same fields and raise the frame number. WholeFrame uses that number to tell
 * whether its converted picture is still current. The frame size must be set before frames arrive,
 * since without it they are dropped.
 */
#include "capture/FrameGrabberCallback.h"

#include "capture/FrameMarker.h"

#include <algorithm>
#include <cstring>

void CFrameGrabberCallback::SetFrameSize(int w, int h) {
    std::lock_guard guard(lock);
    width = w;
    height = h;
}

void CFrameGrabberCallback::SetPageRect(const PageRect& rect) {
    std::lock_guard guard(lock);
    pageRect = rect;
}

void CFrameGrabberCallback::OnFrame(const CaptureFrame& frame) {
    if (frame.width <= 0 || frame.height <= 0)
        return;
    // Holding needs all three calls: keep to take the frame, release to balance it, and toBgr to
    // make the whole picture later.
    if (!frame.keep || !frame.release || !frame.toBgr) {
        CopyFrame(frame);
        return;
    }
    // The hold is taken before the frame is published, so no reader sees a frame that is not yet
    // held. Each hold ends in one release: when the next frame replaces it, in Reset, or below if
    // no size is set.
    frame.keep(frame.token);
    CaptureFrame previous;
    {
        std::lock_guard guard(lock);
        if (width <= 0 || height <= 0) {
            previous = frame; // not wanted: given back at once
        } else {
            previous = kept;
            kept = frame;
            live = CLiveFrame(frame, pageRect);
            copied = false;
            hasFrame = true;
            ++number;
            frameCount.fetch_add(1, std::memory_order_relaxed);
        }
    }
    // Outside the lock: giving a frame back to the framework may return its buffer to a pool.
    if (previous.release)
        previous.release(previous.token);
}

void CFrameGrabberCallback::CopyFrame(const CaptureFrame& frame) {
    // Only B, G, R rows can be copied as they are; a frame in another layout that cannot be kept
    // is dropped.
    if (!frame.firstRow || frame.layout != CaptureLayout::Bgr)
        return;
    PageRect rect;
    int back = 0;
    {
        std::lock_guard guard(lock);
        if (width <= 0 || height <= 0)
            return;
        // The rectangle is copied out so that the marker can be painted without the lock while the
        // user-interface thread sets a new one.
        rect = pageRect;
        back = 1 - front;
        if (!frames[0].IsValid()) {
            // First frame: both buffers at once, so no later frame allocates.
            if (!frames[0].Create(width, height, 24) || !frames[1].Create(width, height, 24)) {
                frames[0].Destroy();
                frames[1].Destroy();
                return;
            }
        }
    }
    // The back buffer belongs to this thread alone until the swap below.
    CPictureBuffer& target = frames[back];
    // The smaller of both sizes bounds the copy: a frame 1280 wide going into a buffer 640 wide
    // copies 1920 bytes a row.
    const int rows = std::min(frame.height, target.Height());
    const std::size_t rowBytes = std::size_t(std::min(frame.width, target.Width())) * 3;
    for (int row = 0; row < rows; ++row)
        std::memcpy(target.Row(row), frame.Row(row), rowBytes);
    PaintPageMarker(target.Bits(), target.EffWidth(), target.Width(), target.Height(), rect);
    CaptureFrame previous;
    {
        std::lock_guard guard(lock);
        front = back;
        // A kept frame may come just before a copied one; its hold has to be given back here too.
        previous = kept;
        kept = CaptureFrame{};
        // The marker is in the copy already.
        live = CLiveFrame(CaptureFrame{target.Bits(), target.EffWidth(), target.Width(), target.Height()}, PageRect{});
        copied = true;
        hasFrame = true;
        ++number;
        frameCount.fetch_add(1, std::memory_order_relaxed);
    }
    if (previous.release)
        previous.release(previous.token);
}

const CPictureBuffer* CFrameGrabberCallback::WholeFrame() const {
    if (copied)
        return &frames[front];
    // Frames are numbered from 1, so a wholeOf of 0 matches no frame.
    if (wholeOf == number && whole.IsValid())
        return &whole;
    const CaptureFrame& frame = kept;
    if (!frame.toBgr)
        return nullptr;
    if (whole.Width() != frame.width || whole.Height() != frame.height || whole.Bpp() != 24 || !whole.IsValid()) {
        whole.Destroy();
        if (!whole.Create(frame.width, frame.height, 24))
            return nullptr;
    }
    // Cleared before converting: if toBgr fails, the partly written picture is not taken for a
    // finished one on the next call.
    wholeOf = 0;
    if (!frame.toBgr(frame.token, whole.Bits(), whole.EffWidth()))
        return nullptr;
    PaintPageMarker(whole.Bits(), whole.EffWidth(), whole.Width(), whole.Height(), live.Marker());
    wholeOf = number;
    return &whole;
}

bool CFrameGrabberCallback::HasFrame() const {
    std::lock_guard guard(lock);
    return hasFrame;
}

// Frames must have stopped arriving: CopyFrame fills its back buffer outside the lock, and that
// buffer is destroyed here.
void CFrameGrabberCallback::Reset() {
    CaptureFrame previous;
    {
        std::lock_guard guard(lock);
        frames[0].Destroy();
        frames[1].Destroy();
        whole.Destroy();
        wholeOf = 0;
        front = 0;
        copied = false;
        previous = kept;
        kept = CaptureFrame{};
        live = CLiveFrame();
        hasFrame = false;
        number = 0;
        frameCount = 0;
    }
    if (previous.release)
        previous.release(previous.token);
}
