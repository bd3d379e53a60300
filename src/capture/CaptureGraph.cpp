/*
 * Takes a camera through stages that each need the one before: a device list with its first device
 * opened, a pipeline built from a plan for that device, and a running preview. `graphBuilt` and
 * `running` record how far it has got, so starting builds on demand and a repeated start or stop
 * returns early. Frames go from the pipeline straight to the callback, while errors are queued to
 * the graph's own thread. Choosing a size clears `graphBuilt`, which makes the next start plan
 * again.
 */
#include "capture/CaptureGraph.h"

#include "capture/CameraControlMemory.h"
#include "capture/CameraFrameSizeStore.h"
#include "capture/CaptureSizeRules.h"
#include "capture/CaptureSource.h"
#include "capture/CaptureView.h"
#include "capture/DeviceInstanceId.h"
#include "capture/MediaPipeline.h"
#include "capture/SourcePropertiesDlg.h"

#include <QLoggingCategory>
#include <QWidget>

namespace {
Q_LOGGING_CATEGORY(lcCapture, "tessel.capture", QtWarningMsg)
}

CCaptureGraph::CCaptureGraph(const CVideoDeviceCatalog& devices, QString profile, QObject* parent)
    : QObject(parent), catalog(devices), profilePath(std::move(profile)) {}

CCaptureGraph::~CCaptureGraph() {
    CloseCamera();
}

bool CCaptureGraph::OpenCamera(CCaptureView* owner) {
    if (!CMediaPipeline::Initialise())
        return false;
    view = owner;
    deviceList.clear();
    // Forgetting the current device makes ChooseDevice open it anew, even when the same slot is
    // chosen again.
    currentDevice.reset();
    std::vector<VideoDeviceInfo> devices;
    if (!catalog.Enumerate(devices))
        return false;
    // Only the first ten devices are kept; a device without a readable name keeps its slot empty.
    for (const VideoDeviceInfo& device : devices) {
        if (deviceList.size() >= std::size_t(kMaxDevices))
            break;
        if (device.hasFriendlyName)
            deviceList.emplace_back(device);
        else
            deviceList.emplace_back(std::nullopt);
    }
    deviceCount = int(deviceList.size());
    frameRate = CaptureFrameRate::Read(profilePath);
    opened = true;
    // With no device, or one without a name in the first slot, opening succeeds without choosing a
    // device; building the preview needs a source and fails without one.
    if (deviceCount > 0 && deviceList.front() && !ChooseDevice(0)) {
        CloseCamera();
        return false;
    }
    return true;
}

// The slot must exist and hold a device, as its entry is dereferenced unchecked. What belongs to
// the previous device goes in order: pipeline torn down, held frames dropped, then pipeline and
// source destroyed.
bool CCaptureGraph::ChooseDevice(std::size_t slot) {
    if (currentDevice == slot && source)
        return true;
    if (pipeline)
        pipeline->TearDown();
    callback.Reset(); // the frames it holds belong to the pipeline
    pipeline.reset();
    source.reset();
    graphBuilt = false;
    currentDevice = slot;
    const VideoDeviceInfo& device = *deviceList[slot];
    deviceName = device.friendlyName.left(119);
    source = catalog.Open(device);
    if (!source) {
        currentDevice.reset();
        return false;
    }
    deviceKey = device.displayName;
    // Cameras of one kind share a size; a device without a USB id is known by its own name.
    const DeviceIds ids = DeviceIds::FromDisplayName(device.displayName);
    hardwareId = ids.hardwareId.isEmpty() ? ids.instanceId : ids.hardwareId;
    // Read before any graph is built, because the plan takes the chosen size into account.
    chosenSize = CCameraFrameSizeStore(profilePath).Chosen(hardwareId);
    if (controlMemory)
        controlMemory->ApplyTo(deviceKey, *source);
    pipeline = std::make_unique<CMediaPipeline>();
    return true;
}

bool CCaptureGraph::BuildPreviewGraph() {
    if (!source || !pipeline)
        return false;
    CaptureGraphPlan plan;
    if (!CaptureGraphPlan::Make(*source, frameRate, plan, chosenSize)) {
        qCInfo(lcCapture) << "the device refuses" << frameRate.frameRate << "frames per second";
        return false;
    }
    // Cleared on the way to each format check, so a name left here tells a stream that cannot be
    // shown from other reasons for failing.
    unshowableFormat.clear();
    if (!plan.format.subtype.isEmpty() && !IsShowableSubtype(plan.format.subtype)) {
        unshowableFormat = plan.format.subtype;
        return false;
    }
    CMediaPipeline::Settings settings;
    settings.source = source->MediaSource();
    settings.format = plan.format;
    settings.forceRate = plan.forceRate;
    settings.interval = plan.interval;
    // Errors come from the framework's threads; the graph hears of them on its own thread.
    // Tearing the pipeline down stops those threads before the graph goes, and a queued call
    // to a graph that is gone is dropped.
    auto onError = [this](const QString& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { OnPipelineError(message); }, Qt::QueuedConnection);
    };
    // Not queued, unlike the errors: the callback takes the frame on the thread that delivers it,
    // while its memory is still valid.
    auto onFrame = [this](const CaptureFrame& frame) { callback.OnFrame(frame); };
    if (!pipeline->Build(settings, onFrame, onError)) {
        graphBuilt = false;
        return false;
    }
    // A plan without a size leaves the previous width and height standing.
    if (plan.format.width > 0 && plan.format.height > 0) {
        videoWidth = plan.format.width;
        videoHeight = plan.format.height;
    }
    formatOrigin = plan.origin;
    // Frames of an earlier build are dropped before the new size is set; the page marker comes
    // last because it is worked out from that size.
    callback.Reset();
    callback.SetFrameSize(videoWidth, videoHeight);
    UpdatePageRect();
    graphBuilt = true;
    return true;
}

bool CCaptureGraph::StartPreview() {
    if (running)
        return true;
    if (!graphBuilt && !BuildPreviewGraph())
        return false;
    // A failed start is stopped again, but the graph stays marked as built, so the next attempt
    // does not plan anew.
    if (!pipeline->Start()) {
        pipeline->Stop();
        return false;
    }
    running = true;
    return true;
}

bool CCaptureGraph::StopPreview() {
    if (!running)
        return true;
    // When the pipeline does not stop, `running` stays true and a later call tries again.
    if (!pipeline || !pipeline->Stop())
        return false;
    running = false;
    if (view && view->ViewWindow())
        view->ViewWindow()->update();
    return true;
}

void CCaptureGraph::CloseCamera() {
    StopPreview();
    // Closing goes on even if the stop above failed, so the flag is cleared here regardless.
    running = false;
    if (pipeline)
        pipeline->TearDown();
    callback.Reset(); // the frames it holds belong to the pipeline
    pipeline.reset();
    source.reset();
    currentDevice.reset();
    deviceList.clear();
    graphBuilt = false;
    opened = false;
}

bool CCaptureGraph::SaveCurrentFrameAsBmp(const QString& path) {
    return pipeline && graphBuilt && pipeline->SaveLastFrameAsBmp(path);
}

void CCaptureGraph::ShowSourceProperties(const std::function<QString(int)>& loadString) {
    if (!source)
        return;
    QWidget* owner = view ? view->ViewWindow() : nullptr;
    FrameSizeChooser sizes;
    sizes.sizes = OfferedFrameSizes();
    sizes.chosen = chosenSize;
    // The dialog applies a size through the graph, which may rebuild and restart the preview while
    // the dialog is still open.
    sizes.choose = [this](QSize size) { ChooseFrameSize(size); };
    sizes.loadString = loadString;
    CSourcePropertiesDlg dialog(*source, owner, std::move(sizes));
    if (owner)
        dialog.move(owner->mapToGlobal(QPoint(30, 30)));
    dialog.exec();
    // The values are read back from the device however the dialog was closed, so what is
    // remembered is what the camera reports.
    if (controlMemory && source)
        controlMemory->Remember(deviceKey, source->Controls());
}

std::vector<QSize> CCaptureGraph::OfferedFrameSizes() const {
    if (!source)
        return {};
    CCaptureSource& device = *source;
    return ::OfferedFrameSizes(device.Formats(),
                               [&device](const VideoFormat& f) { return device.FrameIntervals(f); });
}

bool CCaptureGraph::ChooseFrameSize(QSize size) {
    if (!source || !pipeline)
        return false;
    // Invalid and empty sizes alike become the one invalid size that stands for automatic.
    if (!size.isValid() || size.isEmpty())
        size = QSize();
    // A profile that cannot be written is only logged: the size still holds for this camera until
    // a device is chosen again.
    if (!CCameraFrameSizeStore(profilePath).Choose(hardwareId, size))
        qCInfo(lcCapture) << "the picture size cannot be kept in" << profilePath;
    chosenSize = size;
    // The format is chosen when the graph is built: build it again, and run it if it ran.
    const bool wasRunning = running;
    if (running) {
        pipeline->Stop();
        running = false;
    }
    graphBuilt = false;
    // A stopped preview needs nothing more, as the next start builds the graph at the new size.
    if (!wasRunning)
        return true;
    // Taken before the restart, which overwrites both numbers, so that the signal is sent only for
    // a real change of size.
    const QSize before(videoWidth, videoHeight);
    const bool started = StartPreview();
    if (view && view->ViewWindow())
        view->ViewWindow()->update();
    if (started && QSize(videoWidth, videoHeight) != before)
        emit FrameSizeChanged();
    return started;
}

void CCaptureGraph::FitVideoWindow() {
    if (!view || !view->ViewWindow())
        return;
    view->SetDisplayScale(1.0f);
}

void CCaptureGraph::ActualSizeVideoWindow() {
    QWidget* window = view ? view->ViewWindow() : nullptr;
    if (!window)
        return;
    // Before any size is known, the remembered one is still invalid and the check further down
    // leaves the scale alone.
    if (videoHeight != 0)
        actualSize = QSize(videoWidth, videoHeight);
    // The scale is counted from the fitted picture, which keeps the frame's aspect ratio and
    // so may be narrower than the window.
    const int fitted = view->FittedFrameWidth() > 0 ? view->FittedFrameWidth() : window->width();
    // A frame 2592 wide, fitted at 800, gets the scale 3.24.
    if (actualSize.width() > 0 && fitted > 0)
        view->SetDisplayScale(float(actualSize.width()) / float(fitted));
}

void CCaptureGraph::SetPageSize(int cameraModel, PageSize page) {
    pageModel = cameraModel;
    pageSize = page;
    UpdatePageRect();
}

PageRect CCaptureGraph::PageMarker() const { return PageFrame(pageModel, videoWidth, videoHeight, pageSize); }

void CCaptureGraph::UpdatePageRect() { callback.SetPageRect(PageMarker()); }

void CCaptureGraph::OnPipelineError(const QString& message) {
    // A queued error may arrive after the preview was stopped, and one failure may send several;
    // only the first to find it running is passed on.
    if (!running)
        return;
    // Stopping here releases the vanished device; the view decides what the user sees.
    if (pipeline)
        pipeline->Stop();
    // Cleared before the signal, so a receiver that calls StopPreview finds nothing left to stop.
    running = false;
    emit DeviceFailed(message);
}
