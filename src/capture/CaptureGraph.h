#pragma once

#include "capture/CaptureFrameRate.h"
#include "capture/CaptureGraphPlan.h"
#include "capture/FrameGrabberCallback.h"
#include "capture/VideoDeviceCatalog.h"

#include <QObject>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCameraControlMemory;
class CCaptureSource;
class CCaptureView;
class CMediaPipeline;
class QWidget;

// The capture graph of one live view: opens the first video capture device, builds a
// pipeline that delivers its frames in the decoder's layout to the frame callback (which
// keeps the latest with its page marker), runs and stops it, and writes the current frame as
// a BMP file. Everything but the callback runs on the user-interface thread.
class CCaptureGraph : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxDevices = 10;

    // `profilePath`: the legacy profile (INI) with section "vanto".
    CCaptureGraph(const CVideoDeviceCatalog& catalog, QString profilePath,
                  QObject* parent = nullptr);
    ~CCaptureGraph() override;

    bool OpenCamera(CCaptureView* view);
    bool StartPreview();
    bool StopPreview();
    void CloseCamera();
    bool SaveCurrentFrameAsBmp(const QString& path);
    // A modal dialog of the picture size and the device's own controls, at (30, 30) of the
    // view's window; `loadString` gives its texts.
    void ShowSourceProperties(const std::function<QString(int)>& loadString = {});
    // The sizes the camera can be run at, largest first.
    std::vector<QSize> OfferedFrameSizes() const;
    // The size the user chose for this kind of camera; invalid: the automatic choice.
    QSize ChosenFrameSize() const { return chosenSize; }
    // Keeps `size` (invalid: automatic) for this kind of camera in the profile and builds the
    // graph again at it, running again at once when it ran. False when it ran and does not now.
    bool ChooseFrameSize(QSize size);
    // How the format of the built graph was arrived at.
    CaptureGraphPlan::Origin FormatOrigin() const { return formatOrigin; }
    // The fit and actual-size requests: set the view's display scale.
    void FitVideoWindow();
    void ActualSizeVideoWindow();

    // Page marker: worked out here, on the user-interface thread, whenever the page setting or
    // the frame size changes, and handed to the callback.
    void SetPageSize(int cameraModel, PageSize page);
    // The marker rectangle the frames get now.
    PageRect PageMarker() const;
    // Where the controls the user sets in the properties dialog are kept for the run, and
    // given back to the camera each time it is opened; null: nothing is kept.
    void SetControlMemory(CCameraControlMemory* memory) { controlMemory = memory; }

    int VideoWidth() const { return videoWidth; }
    int VideoHeight() const { return videoHeight; }
    int DeviceCount() const { return deviceCount; }
    bool IsGraphBuilt() const { return graphBuilt; }
    bool IsRunning() const { return running; }
    const CaptureFrameRate& FrameRate() const { return frameRate; }
    // The camera's format when the graph could not be built because its frames cannot be
    // shown (an H264 stream); empty otherwise.
    const QString& UnshowableFormat() const { return unshowableFormat; }
    CCaptureSource* Source() const { return source.get(); }
    // The opened camera's kind (its USB id), by which what the user chose for it is kept.
    const QString& HardwareId() const { return hardwareId; }
    // latestFrame, read under the callback's lock.
    const CFrameGrabberCallback& Callback() const { return callback; }

signals:
    // The running graph failed (the device was unplugged, the stream ended): the view stops
    // the preview and tells the user. Delivered on the user-interface thread.
    void DeviceFailed(const QString& message);
    // The graph was built again at another frame size while it ran.
    void FrameSizeChanged();

private:
    bool ChooseDevice(std::size_t slot);
    bool BuildPreviewGraph();
    void UpdatePageRect();
    void OnPipelineError(const QString& message);

    const CVideoDeviceCatalog& catalog;
    QString profilePath;
    CaptureFrameRate frameRate;
    std::vector<std::optional<VideoDeviceInfo>> deviceList; // up to kMaxDevices slots
    int deviceCount = 0;
    std::optional<std::size_t> currentDevice;
    QString deviceName;
    QString unshowableFormat;
    QString deviceKey; // the current device's display name, which the control memory goes by
    QString hardwareId; // the current device's kind, which the chosen size goes by
    QSize chosenSize;   // invalid: automatic
    CaptureGraphPlan::Origin formatOrigin = CaptureGraphPlan::Origin::DeviceDefault;
    CCameraControlMemory* controlMemory = nullptr;
    std::unique_ptr<CCaptureSource> source;
    std::unique_ptr<CMediaPipeline> pipeline;
    bool opened = false;
    bool graphBuilt = false;
    bool running = false;
    int videoWidth = 0;
    int videoHeight = 0;
    QSize actualSize; // kept across calls for the whole life of the graph
    CCaptureView* view = nullptr;
    int pageModel = 0;
    PageSize pageSize;
    // Declared last: it lets go of the frames it holds before the pipeline they belong to goes.
    CFrameGrabberCallback callback;
};
