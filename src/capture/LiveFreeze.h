#pragma once

#include "capture/PageGeometry.h"
#include "capture/PhotoFrameSource.h"
#include "document/picture/PictureBuffer.h"

#include <QString>

// The frozen live picture: one frame held, while the camera runs on, until the user lets it
// go. It holds the frame photographs are made of (as the camera sent it, without the page
// marker) and the same frame with the marker painted in, for the screen; photographs taken
// while frozen are of that frame. A camera that stops meanwhile takes nothing of it away.
class CLiveFreeze : public IPhotoFrameSource {
public:
    // Holds the frame `live` would photograph now, read back through `scratchPath` (a file the
    // call replaces and removes), with `marker` painted into the copy for the screen. False,
    // and nothing held, when the frame cannot be had.
    bool Freeze(IPhotoFrameSource& live, const QString& scratchPath, const PageRect& marker);
    void Release();
    bool IsFrozen() const { return still.IsValid(); }

    // The frame as shown: with the page marker. Only valid while frozen.
    const CPictureBuffer& Shown() const { return shown; }
    // Counts the frames held, so a screen that follows the picture knows when it changed.
    unsigned Generation() const { return generation; }

    // IPhotoFrameSource: the held frame as the camera sent it.
    bool SaveCurrentFrameAsBmp(const QString& path) override;
    int VideoWidth() const override { return videoWidth; }

private:
    CPictureBuffer still;
    CPictureBuffer shown;
    int videoWidth = 0;
    unsigned generation = 0;
};
