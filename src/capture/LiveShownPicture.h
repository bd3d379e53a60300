#pragma once

#include "capture/CaptureGraph.h"
#include "capture/LiveFrame.h"
#include "capture/LiveFreeze.h"
#include "capture/LiveOrientation.h"
#include "capture/OrientedFrameScaler.h"
#include "document/doc/IPresentedPicture.h"

#include <QElapsedTimer>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <type_traits>

class CCommandTarget;

// What the live view shows of the camera: the latest frame, or the frozen one, turned and
// mirrored as the user set it for this kind of camera; also what a screen of its own (full
// screen) paints of it. The live view draws through it and asks it for the frame a
// photograph is made of; it handles the freeze, turn and mirror commands.
class CLiveShownPicture : public IPresentedPicture {
public:
    static constexpr int kPollMilliseconds = 8; // well under a frame at 30 frames a second

    // What it tells and asks of the live view.
    struct Hooks {
        std::function<void()> changed;            // the picture changed: paint again
        std::function<QString()> scratchPath;     // where a frame to freeze passes through
        // Paints what lies over the picture (the page outline) on a screen of its own: the
        // shown picture is drawn at `drawn` with its corner at `origin`.
        std::function<void(QPainter&, QSize drawn, QPoint origin)> overlay;
        // Changes whenever what `overlay` paints changes (a stroke drawn on the pane); null: never.
        std::function<std::uint64_t()> overlayVersion;
    };

    // `profilePath`: the user's profile, where the orientation of each kind of camera is kept.
    CLiveShownPicture(CCaptureGraph& capture, IPhotoFrameSource& liveFrames, QString profilePath, Hooks hooks);

    // The camera was opened: its kind's orientation comes back.
    void CameraOpened();
    // The camera stopped: a frozen frame stays, the live one is gone.
    bool CameraStopped() const { return stopped; }
    void SetCameraStopped() { stopped = true; }

    const LiveOrientation& Orientation() const { return orientation; }
    // Shows the picture turned so, and keeps that for the camera's kind.
    void SetOrientation(const LiveOrientation& turn);
    // The size the shown picture has for frames of `frame`.
    QSize Shown(QSize frame) const { return orientation.Shown(frame); }
    // Frame points (the page outline's corners) on the shown picture of frames of `frame`.
    QPolygonF ToShown(const QPolygonF& points, QSize frame) const;

    bool Frozen() const { return freeze.IsFrozen(); }
    // Freezes the current frame, or lets the frozen one go; false when nothing could be frozen.
    bool ToggleFreeze();
    // The frame photographs are taken of now: the frozen one, or the camera's.
    IPhotoFrameSource& PhotoSource();
    // Lets `reader` look at the frame shown now, with its marker (the frozen one or the latest);
    // false before the first frame and after the camera stopped, unless frozen.
    template <class Reader>
    bool ReadShownFrame(Reader&& reader) const {
        if (freeze.IsFrozen()) {
            if constexpr (std::is_invocable_v<Reader&, const CLiveFrame&>)
                reader(CLiveFrame::OfBitmap(freeze.Shown()));
            else
                reader(freeze.Shown());
            return true;
        }
        if (stopped)
            return false;
        return capture.Callback().ReadLatestFrame(std::forward<Reader>(reader));
    }

    // Freeze, turn and mirror on the live view's commands.
    void RegisterCommands(CCommandTarget& commands);

    // IPresentedPicture
    void PaintPresented(QPainter& painter, const QRect& area) override;
    std::uint64_t PresentedVersion() const override;
    int PresentedPollMilliseconds() const override { return kPollMilliseconds; }

    // What painting on a screen of its own made of the camera's frames.
    struct PresentedFrames {
        std::uint64_t painted = 0; // camera frames painted
        std::uint64_t skipped = 0; // camera frames that came and went between two paints
    };
    const PresentedFrames& Presented() const { return presentedFrames; }

private:
    void Changed();

    CCaptureGraph& capture;
    IPhotoFrameSource& liveFrames;
    QString profilePath;
    Hooks hooks;
    LiveOrientation orientation;
    CLiveFreeze freeze;
    bool stopped = false;
    std::uint64_t changes = 0; // turns, mirrors, freezes: each shows another picture
    COrientedFrameScaler presentedScaler; // its own: the pane and the screen differ in size
    PresentedFrames presentedFrames;
    std::uint64_t lastPresentedFrame = 0;
};
