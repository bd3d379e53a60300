// Image operations on the shown picture: each runs on its own worker while the wait dialog is
// up, after an undo snapshot; undo and redo exchange the picture with its snapshots.
#include "document/doc/OrdaneDoc.h"

#include "document/doc/IImageView.h"
#include "document/doc/IOperationUi.h"
#include "document/picture/ops/AdaptiveThreshold.h"
#include "document/picture/ops/ColorAdjust.h"
#include "document/picture/ops/FreeRotation.h"
#include "document/picture/ops/GreyConversion.h"
#include "document/picture/ops/PictureResize.h"
#include "document/picture/ops/TextStamp.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "base/AppEvents.h"
#include "base/BackgroundJob.h"
#include "base/MessageBoxTypes.h"

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

constexpr int kLightStep = 10;
constexpr int kMoreSaturation = 25;
constexpr int kLessSaturation = -20;
constexpr int kThresholdBox = 64;
constexpr float kThresholdBalance = 0.5f;

} // namespace

bool COrdaneDoc::OperationCommandEnabled() const {
    // The busy flag first: while the worker runs, not even the picture's presence is asked.
    return !IsWorkerBusy() && HasPicture() && IsPictureMode();
}

void COrdaneDoc::RegisterOperationCommands() {
    using namespace CommandId;
    for (int id : {Mirror, Flip, RotateLeft, RotateRight, Brighter, Darker, MoreContrast, LessContrast,
                   MoreSaturation, LessSaturation, Negative, Grey, BlackAndWhite})
        commands.OnCommand(id, [this, id] { StartOperation(id); });
    commands.OnCommand(FreeRotation, [this] { OnFreeRotation(); });
    commands.OnCommand(Resize, [this] { OnResize(); });
    for (int id = Mirror; id <= FreeRotation; ++id)
        commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(OperationCommandEnabled()); });
    commands.OnUpdate(Resize, [this](CCmdUI& ui) { ui.Enable(OperationCommandEnabled()); });

    commands.OnCommand(ToolPlaceText, [this] { OnPlaceText(); });
    commands.OnUpdate(ToolPlaceText, [this](CCmdUI& ui) {
        ui.Enable(OperationCommandEnabled());
        ui.SetCheck(currentTool == static_cast<unsigned>(ToolPlaceText));
    });

    commands.OnCommand(Undo, [this] { OnUndo(); });
    commands.OnUpdate(Undo, [this](CCmdUI& ui) { ui.Enable(OperationCommandEnabled() && undoCount > 0); });
    commands.OnCommand(Redo, [this] { OnRedo(); });
    commands.OnUpdate(Redo, [this](CCmdUI& ui) {
        ui.Enable(OperationCommandEnabled() && undoCount < kUndoSlots &&
                  undoSlots[static_cast<std::size_t>(undoCount)] != nullptr);
    });
}

namespace {

// What a snapshot of the picture holds in memory.
std::size_t SnapshotBytes(const CPictureBuffer& picture) {
    const std::size_t planes = std::size_t(picture.Width()) * std::size_t(picture.Height());
    return picture.MemorySize() + (picture.HasAlpha() ? planes : 0) + (picture.HasSelection() ? planes : 0);
}

} // namespace

void COrdaneDoc::DropOldestUndoSlot() {
    undoSlots[0].reset();
    for (std::size_t i = 1; i < undoSlots.size(); ++i)
        undoSlots[i - 1] = std::move(undoSlots[i]);
    --undoCount;
}

void COrdaneDoc::ReportOutOfMemory() { MessageBox(LoadString(kStringOutOfMemory), MessageBox::Ok | MessageBox::IconError); }

std::size_t COrdaneDoc::UndoMemory() const {
    std::size_t bytes = 0;
    for (const auto& slot : undoSlots)
        if (slot)
            bytes += SnapshotBytes(*slot);
    return bytes;
}

bool COrdaneDoc::PushUndo() {
    if (undoCount == kUndoSlots)
        DropOldestUndoSlot();
    // A snapshot after an undo makes the undone pictures unreachable: they go.
    for (std::size_t i = static_cast<std::size_t>(undoCount); i < undoSlots.size(); ++i)
        undoSlots[i].reset();
    if (!currentPicture || !currentPicture->IsValid())
        return true;
    // Large pictures keep fewer steps: the oldest go until the new one fits the budget, and the
    // newest is kept whatever its size, so the last change can always be undone.
    const std::size_t needed = SnapshotBytes(*currentPicture);
    while (undoCount > 0 && UndoMemory() + needed > services.undoMemoryBudget)
        DropOldestUndoSlot();
    try {
        undoSlots[static_cast<std::size_t>(undoCount)] = std::make_unique<CPictureBuffer>(*currentPicture);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++undoCount;
    return true;
}

void COrdaneDoc::OnUndo() {
    lassoCount = 0;
    if (undoCount < 1)
        return;
    --undoCount;
    std::swap(currentPicture, undoSlots[static_cast<std::size_t>(undoCount)]);
    AfterUndoExchange();
}

void COrdaneDoc::OnRedo() {
    lassoCount = 0;
    if (undoCount > kUndoSlots - 1 || !undoSlots[static_cast<std::size_t>(undoCount)])
        return;
    std::swap(currentPicture, undoSlots[static_cast<std::size_t>(undoCount)]);
    ++undoCount;
    AfterUndoExchange();
}

void COrdaneDoc::AfterUndoExchange() {
    if (imageView)
        imageView->Repaint(true);
    UpdateStatusPanes(kStatusAllPanes);
}

void COrdaneDoc::OnFreeRotation() {
    if (!services.operationUi)
        return;
    // The dialog always opens on 30 degrees with the size kept, whatever was chosen last.
    float angle = kRotationPresetAngle;
    bool keepSize = true;
    if (!services.operationUi->AskRotation(angle, keepSize))
        return;
    rotateAngle = angle;
    rotateKeepSize = keepSize;
    StartOperation(CommandId::FreeRotation);
}

void COrdaneDoc::OnResize() {
    if (!services.operationUi || !currentPicture || IsWorkerBusy())
        return;
    unsigned newWidth = 0;
    unsigned newHeight = 0;
    if (!services.operationUi->AskNewSize(currentPicture->Width(), currentPicture->Height(), newWidth, newHeight))
        return;
    if (!ResizeFits(newWidth, newHeight)) {
        MessageBox(QStringLiteral("Size of image is exceeding!"), MessageBox::Ok);
        return;
    }
    resizeWidth = static_cast<int>(newWidth);
    resizeHeight = static_cast<int>(newHeight);
    StartOperation(CommandId::Resize);
}

bool COrdaneDoc::ResizeFits(unsigned width, unsigned height) {
    // Two 32-bit factors cannot overflow 64 bits.
    return static_cast<std::uint64_t>(width) * height < CPictureBuffer::kMaxPixels;
}

void COrdaneDoc::OnPlaceText() {
    if (!currentPicture)
        return;
    if (currentTool == static_cast<unsigned>(CommandId::ToolPlaceText)) {
        currentTool = 0;
        return;
    }
    if (!services.operationUi)
        return;
    // The dialog works on a copy, so a cancelled dialog leaves the settings as they were.
    TextStampSettings edited = textStampSettings;
    if (!services.operationUi->AskTextStamp(edited, false))
        return;
    ArmTextPlacement(edited);
    // Every drop starts again from this picture, so moving the text leaves no earlier copy.
    KeepBackupPicture();
}

void COrdaneDoc::ArmTextPlacement(const TextStampSettings& settings) {
    textStampSettings = settings;
    currentTool = static_cast<unsigned>(CommandId::ToolPlaceText);
    DropTextDragImage();
    if (imageView)
        imageView->AttachTextDragImage();
    textPlacementArmed = true;
}

bool COrdaneDoc::DropText(const QPoint& imagePoint) {
    if (IsWorkerBusy() || !currentPicture)
        return false;
    if (!RestoreFromBackup())
        return false;
    if (!PushUndo()) {
        ReportOutOfMemory();
        return false;
    }
    // The stamp is drawn from the bottom of its first line: one line lower than its top.
    const int baseline = imagePoint.y() + PictureOps::TextStampLineHeight(textStampSettings);
    return PictureOps::DrawTextStamp(*currentPicture, imagePoint.x(), baseline, textStampSettings);
}

bool COrdaneDoc::EditPlacedText() {
    if (IsWorkerBusy() || !currentPicture || !services.operationUi)
        return false;
    TextStampSettings edited = textStampSettings;
    if (!services.operationUi->AskTextStamp(edited, true))
        return false;
    if (!RestoreFromBackup())
        return false;
    ArmTextPlacement(edited);
    return true;
}

void COrdaneDoc::KeepBackupPicture() {
    try {
        CPictureBuffer copy(*currentPicture);
        backupPicture.Swap(copy);
    } catch (const std::bad_alloc&) {
        // No room for a second copy: text is then dropped onto the picture as it stands.
        backupPicture.Destroy();
    }
}

bool COrdaneDoc::RestoreFromBackup() {
    if (!backupPicture.IsValid())
        return true;
    try {
        // Copied first and swapped in, so a copy that fails leaves the picture whole.
        CPictureBuffer copy(backupPicture);
        currentPicture->Swap(copy);
    } catch (const std::bad_alloc&) {
        ReportOutOfMemory();
        return false;
    }
    return true;
}

void COrdaneDoc::StartOperation(int id) {
    if (!operationJob || operationJob->IsRunning())
        return;
    pendingOperation = static_cast<unsigned>(id);
    // The tool's reset touches the view, which belongs to this thread, so it is done here,
    // just before the worker starts, rather than on the worker.
    if (currentPicture) {
        ResetTool();
        currentTool = currentTool == pendingOperation ? 0u : pendingOperation;
    }
    operationError.clear();
    operationSnapshotTaken = false;
    workerBusy.store(true);
    const auto start = [this] { return operationJob->Start([this](CJobControl&) { RunOperationWorker(); }); };
    bool started = false;
    if (services.operationUi) {
        services.operationUi->RunOperationWaitDialog(*operationJob, [&] { return started = start(); });
    } else {
        started = start();
    }
    if (!started) {
        workerBusy.store(false);
        return;
    }
    // Without widgets, and when the dialog ended early, the end is delivered here.
    operationJob->Wait();
    if (imageView)
        imageView->Repaint(true);
    // Grey and black and white change the depth and the memory, a turn the size: the panes
    // follow every operation.
    UpdateStatusPanes(kStatusAllPanes);
    if (!operationError.isEmpty())
        MessageBox(operationError, operationErrorType);
}

namespace {

// Holds the worker to the minimum time however it ends, so the wait dialog is not merely
// flashed.
class CMinimumDuration {
public:
    explicit CMinimumDuration(std::chrono::milliseconds duration)
        : until(std::chrono::steady_clock::now() + duration) {}
    ~CMinimumDuration() { std::this_thread::sleep_until(until); }
    CMinimumDuration(const CMinimumDuration&) = delete;
    CMinimumDuration& operator=(const CMinimumDuration&) = delete;

private:
    std::chrono::steady_clock::time_point until;
};

} // namespace

// On the worker. An exception, an allocation that failed included, ends the job with a
// failure; ConcludeOperation then puts the picture back.
void COrdaneDoc::RunOperationWorker() {
    if (!currentPicture)
        return;
    const CMinimumDuration minimum(services.minimumOperationTime);
    if (!PushUndo()) {
        // Without a snapshot the change could not be undone: the picture stays as it is.
        operationError = LoadString(kStringOutOfMemory);
        operationErrorType = MessageBox::Ok | MessageBox::IconError;
        return;
    }
    operationSnapshotTaken = true;
    const bool applied = services.pictureOperation ? services.pictureOperation(*currentPicture, pendingOperation)
                                                   : ApplyOperation(*currentPicture, pendingOperation);
    if (!applied) {
        // The kit refused before changing anything: the snapshot stays, undo gives the same.
        operationError = currentPicture->LastError();
        operationErrorType = MessageBox::Ok;
    }
}

void COrdaneDoc::ConcludeOperation() {
    const CBackgroundJob::Outcome outcome = operationJob->LastOutcome();
    if (outcome == CBackgroundJob::Outcome::OutOfMemory || outcome == CBackgroundJob::Outcome::Failed) {
        // Stopped half way: whatever the operation left goes, the picture before it returns.
        if (operationSnapshotTaken && undoCount > 0) {
            --undoCount;
            std::swap(currentPicture, undoSlots[static_cast<std::size_t>(undoCount)]);
            undoSlots[static_cast<std::size_t>(undoCount)].reset();
        }
        const bool rotation = pendingOperation == static_cast<unsigned>(CommandId::FreeRotation);
        operationError = LoadString(outcome == CBackgroundJob::Outcome::OutOfMemory ? kStringOutOfMemory
                                    : rotation                                      ? kStringRotationFailed
                                                                                    : kStringOperationFailed);
        operationErrorType = MessageBox::Ok | MessageBox::IconError;
    }
    workerBusy.store(false);
    // An operation without a picture did nothing there is to be told about.
    if (currentPicture && services.application)
        PostOperationDone(services.application, static_cast<int>(pendingOperation));
}

bool COrdaneDoc::ApplyOperation(CPictureBuffer& picture, unsigned id) const {
    using namespace CommandId;
    switch (static_cast<int>(id)) {
    case Mirror:
        return picture.Mirror();
    case Flip:
        return picture.Flip();
    case RotateLeft:
        return picture.RotateLeft();
    case RotateRight:
        return picture.RotateRight();
    case Brighter:
        return PictureOps::Light(picture, kLightStep, 0);
    case Darker:
        return PictureOps::Light(picture, -kLightStep, 0);
    case MoreContrast:
        return PictureOps::Light(picture, 0, kLightStep);
    case LessContrast:
        return PictureOps::Light(picture, 0, -kLightStep);
    case MoreSaturation:
        return PictureOps::Saturate(picture, kMoreSaturation, PictureOps::SaturationSpace::Hsl);
    case LessSaturation:
        return PictureOps::Saturate(picture, kLessSaturation, PictureOps::SaturationSpace::Yuv);
    case Negative:
        return PictureOps::Negative(picture);
    case Grey:
        return PictureOps::ConvertToGrey(picture);
    case BlackAndWhite:
        return PictureOps::AdaptiveThreshold(picture, 0, kThresholdBox, 0, kThresholdBalance);
    case FreeRotation:
        return PictureOps::RotateFree(picture, rotateAngle, rotateKeepSize);
    case Resize:
        return PictureOps::Resize(picture, resizeWidth, resizeHeight);
    default:
        return true;
    }
}
