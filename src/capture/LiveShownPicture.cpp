/*
 * Chooses between the camera's latest frame and a frozen one, and applies one orientation to
 * whichever is shown. Turns, mirrors, freezes and a newly opened camera all pass through Changed,
 * which raises a counter and asks the live view to repaint. PresentedVersion folds that counter
 * together with the overlay's version and the frame count, so that a separate screen can tell when
 * to call PaintPresented. The orientation is kept in a store under the camera's hardware id.
 */
#include "capture/LiveShownPicture.h"

#include "capture/CameraOrientationStore.h"
#include "capture/LiveZoom.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "platform/commands/CommandTarget.h"

#include <QPainter>
#include <QRegion>

// The graph and the frame source are held by reference and must outlive this object.
CLiveShownPicture::CLiveShownPicture(CCaptureGraph& graph, IPhotoFrameSource& frames, QString profile, Hooks viewHooks)
    : capture(graph), liveFrames(frames), profilePath(std::move(profile)), hooks(std::move(viewHooks)) {}

void CLiveShownPicture::CameraOpened() {
    stopped = false;
    // Looked up by the hardware id the graph reports now, so the graph must already stand at the
    // new camera. A frozen picture stays frozen, but is shown with this orientation.
    orientation = CCameraOrientationStore(profilePath).Stored(capture.HardwareId());
    Changed();
}

void CLiveShownPicture::SetOrientation(const LiveOrientation& turn) {
    if (turn == orientation)
        return;
    orientation = turn;
    CCameraOrientationStore(profilePath).Store(capture.HardwareId(), orientation);
    Changed();
}

QPolygonF CLiveShownPicture::ToShown(const QPolygonF& points, QSize frame) const {
    QPolygonF shown;
    shown.reserve(points.size());
    for (const QPointF& point : points)
        shown.append(orientation.ToShown(point, frame));
    return shown;
}

bool CLiveShownPicture::ToggleFreeze() {
    // Release comes before the test for a stopped camera, so a frozen picture can still be let go
    // after the camera is gone.
    if (freeze.IsFrozen()) {
        freeze.Release();
        Changed();
        return true;
    }
    if (stopped)
        return false;
    const QString scratch = hooks.scratchPath ? hooks.scratchPath() : QString();
    const bool frozen = !scratch.isEmpty() && freeze.Freeze(liveFrames, scratch, capture.PageMarker());
    Changed();
    return frozen;
}

// The answer changes with each freeze and release, so ask again for each photograph instead of
// keeping the reference.
IPhotoFrameSource& CLiveShownPicture::PhotoSource() {
    if (freeze.IsFrozen())
        return freeze;
    return liveFrames;
}

void CLiveShownPicture::Changed() {
    // Raised before the hook runs, so a version read from inside the hook is already a new one.
    ++changes;
    if (hooks.changed)
        hooks.changed();
}

void CLiveShownPicture::RegisterCommands(CCommandTarget& commands) {
    using namespace CommandId;
    // The handlers below hold this object by pointer, so it must live as long as the command
    // target can call them.
    const auto running = [this] { return !stopped && capture.Callback().HasFrame(); };
    commands.OnCommand(LiveFreeze, [this] { ToggleFreeze(); });
    commands.OnUpdate(LiveFreeze, [this, running](CCmdUI& ui) {
        ui.Enable(Frozen() || running());
        ui.SetCheck(Frozen());
    });
    commands.OnCommand(LiveTurnRight, [this] { SetOrientation(orientation.TurnedRight()); });
    commands.OnCommand(LiveTurnLeft, [this] { SetOrientation(orientation.TurnedLeft()); });
    commands.OnCommand(LiveMirror, [this] { SetOrientation(orientation.Mirrored()); });
    // The orientation belongs to the camera's kind: without a camera there is none to turn.
    const auto camera = [this] { return capture.IsGraphBuilt() || Frozen(); };
    commands.OnUpdate(LiveTurnRight, [camera](CCmdUI& ui) { ui.Enable(camera()); });
    commands.OnUpdate(LiveTurnLeft, [camera](CCmdUI& ui) { ui.Enable(camera()); });
    commands.OnUpdate(LiveMirror, [this, camera](CCmdUI& ui) {
        ui.Enable(camera());
        ui.SetCheck(orientation.mirrored);
    });
}

std::uint64_t CLiveShownPicture::PresentedVersion() const {
    // Zero while frozen or stopped, so frames still arriving from the camera do not cause repaints
    // of a still picture.
    const std::uint64_t frame = freeze.IsFrozen() || stopped ? 0 : capture.Callback().FrameCount();
    // A stroke drawn over a frozen picture shows on the screen of its own at once.
    const std::uint64_t overlay = hooks.overlayVersion ? hooks.overlayVersion() : 0;
    // The frame count fills the low 32 bits, the changes start at bit 32 and the overlay at bit
    // 48. Changes 2, overlay 1 and frame 5 give 0x0001000200000005.
    return ((changes + (overlay << 16)) << 32) ^ frame;
}

void CLiveShownPicture::PaintPresented(QPainter& painter, const QRect& area) {
    QRect picture;
    std::uint64_t frameNumber = 0;
    const bool live = !freeze.IsFrozen();
    // With the camera stopped and nothing frozen the reader is not called: the rectangle stays
    // empty, the whole area turns black and no overlay is painted.
    ReadShownFrame([&](const CLiveFrame& frame) {
        const QSize frameSize(frame.Width(), frame.Height());
        const QSize drawn = LiveZoom::DrawnSize(orientation.Shown(frameSize), area.size(), LiveZoom::kMin);
        const QPoint origin = area.topLeft() + LiveZoom::DrawnOrigin(drawn, area.size());
        const QImage& scaled = presentedScaler.Scale(frame, orientation, drawn, QPoint(0, 0), area.size());
        painter.drawImage(origin, scaled);
        picture = QRect(origin, scaled.size());
        if (live)
            frameNumber = capture.Callback().FrameCount();
    });
    // Only the bars beside the picture are filled: the picture covers the rest.
    for (const QRect& bar : QRegion(area).subtracted(QRegion(picture)))
        painter.fillRect(bar, Qt::black);
    if (!picture.isEmpty() && hooks.overlay)
        hooks.overlay(painter, picture.size(), picture.topLeft());
    // A frozen picture leaves the number at 0 and is not counted. Going from frame 10 to 13 adds 2
    // skipped and 1 painted; painting 13 again adds nothing.
    if (frameNumber > 0) {
        if (lastPresentedFrame > 0 && frameNumber > lastPresentedFrame + 1)
            presentedFrames.skipped += frameNumber - lastPresentedFrame - 1;
        if (frameNumber != lastPresentedFrame)
            ++presentedFrames.painted;
        lastPresentedFrame = frameNumber;
    }
}
