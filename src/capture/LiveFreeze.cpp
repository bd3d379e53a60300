/*
 * Holds one frame taken from a live source and serves it as a photograph source itself. Freeze
 * lets go of any earlier frame, reads the new one through a scratch file and keeps two pictures of
 * it, one marked and one not. Whether a frame is held is judged by the unmarked one alone.
 */
#include "capture/LiveFreeze.h"

#include "capture/BmpFrameFile.h"
#include "capture/CaptureFrame.h"
#include "capture/FrameMarker.h"
#include "document/PictureTypes.h"

#include <QFile>

#include <new>

bool CLiveFreeze::Freeze(IPhotoFrameSource& live, const QString& scratchPath, const PageRect& marker) {
    Release();
    CPictureBuffer frame;
    const bool read = live.SaveCurrentFrameAsBmp(scratchPath) && frame.Load(scratchPath, kTypeBmp);
    QFile::remove(scratchPath);
    if (!read || (frame.Bpp() != 24 && !frame.ConvertTo24Bits()))
        return false;
    try {
        // The copy that can run out of memory comes before still is set, so a failure leaves
        // nothing frozen.
        shown = frame;
    } catch (const std::bad_alloc&) {
        return false;
    }
    PaintPageMarker(shown.Row(0), shown.EffWidth(), shown.Width(), shown.Height(), marker);
    still = std::move(frame);
    videoWidth = live.VideoWidth();
    ++generation;
    return true;
}

void CLiveFreeze::Release() {
    if (!still.IsValid())
        return;
    still.Destroy();
    shown.Destroy();
    // Letting go counts as a change too, so freezing again while frozen raises the number by two.
    ++generation;
}

bool CLiveFreeze::SaveCurrentFrameAsBmp(const QString& path) {
    if (!still.IsValid() || still.Bpp() != 24)
        return false;
    const CaptureFrame frame{still.Row(0), still.EffWidth(), still.Width(), still.Height()};
    return SaveFrameAsBmp(path, frame);
}
