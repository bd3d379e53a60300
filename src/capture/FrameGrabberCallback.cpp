/*
 * Copies each frame into the buffer readers do not see, paints the marker there and swaps the two
 * under the lock, so no reader meets a half-copied picture. Until SetFrameSize has given a
 * positive size, frames are dropped.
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
    if (!frame.firstRow || frame.width <= 0 || frame.height <= 0)
        return;
    PageRect rect;
    int back = 0;
    {
        std::lock_guard guard(lock);
        if (width <= 0 || height <= 0)
            return;
        rect = pageRect;
        back = 1 - front;
        if (!frames[0].IsValid()) {
            // First frame: both buffers at once, so no later frame allocates.
            if (!frames[0].Create(width, height, 24) || !frames[1].Create(width, height, 24)) {
                // Both go if either fails, because frames[0] alone tells whether the buffers
                // exist; the next frame then tries again.
                frames[0].Destroy();
                frames[1].Destroy();
                return;
            }
        }
    }
    // The back buffer belongs to this thread alone until the swap below.
    CPictureBuffer& target = frames[back];
    // The buffers keep the size they were made with: a larger frame is cropped, a smaller one
    // leaves the remaining pixels as they were.
    const int rows = std::min(frame.height, target.Height());
    const std::size_t rowBytes = std::size_t(std::min(frame.width, target.Width())) * 3;
    for (int row = 0; row < rows; ++row)
        std::memcpy(target.Row(row), frame.Row(row), rowBytes);
    PaintPageMarker(target.Bits(), target.EffWidth(), target.Width(), target.Height(), rect);
    std::lock_guard guard(lock);
    front = back;
    hasFrame = true;
    frameCount.fetch_add(1, std::memory_order_relaxed);
}

bool CFrameGrabberCallback::HasFrame() const {
    std::lock_guard guard(lock);
    return hasFrame;
}

// Must not run while frames arrive, since OnFrame fills the back buffer without the lock.
void CFrameGrabberCallback::Reset() {
    std::lock_guard guard(lock);
    frames[0].Destroy();
    frames[1].Destroy();
    front = 0;
    hasFrame = false;
    frameCount = 0;
}
