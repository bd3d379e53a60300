#pragma once

#include "capture/AutoCaptureRunner.h"
#include "capture/CaptureGraph.h"
#include "capture/CaptureView.h"
#include "capture/LiveShownPicture.h"
#include "capture/OrientedFrameScaler.h"
#include "capture/LiveOutlineTracker.h"
#include "capture/LiveRecording.h"
#include "capture/PhotoFrameSource.h"
#include "capture/PhotoTaker.h"
#include "capture/RepeatingTimer.h"
#include "document/doc/ILiveView.h"
#include "platform/commands/CommandTarget.h"
#include "capture/LiveViewPane.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPoint>
#include <QRgb>
#include <QTimer>
#include <QTransform>

#include <functional>
#include <memory>

class CCameraControlMemory;
class CDrawing;
class CDrawingSession;
class CCompareWindow;
class CRecordingBar;
class COrdaneDoc;
class CPictureBuffer;
class CVideoDeviceCatalog;
class QPrinter;

// What the live view is built with.
struct VideoViewContext {
    const CVideoDeviceCatalog* catalog = nullptr;
    QString profilePath; // the legacy profile with the frame-rate preference
    PhotoTakerContext photo;
    COrdaneDoc* document = nullptr;
    std::function<int()> cameraModel;
    std::function<bool()> presetRegionDefined;
    std::function<int()> printScaleMode; // 94 fit (also when missing), 96 screen scale
    // The timer of timed capture; a Qt timer when empty.
    std::function<std::unique_ptr<CRepeatingTimer>()> makeTimedCaptureTimer;
    // The printer set-up shared with the picture's printing and its print dialog; null: a
    // printer of the view's own and the toolkit's dialog.
    QPrinter* printer = nullptr;
    std::function<bool(QPrinter&)> printDialog;
    // The camera controls the user set, kept for the run; null: each entry starts from the
    // camera's defaults.
    CCameraControlMemory* controlMemory = nullptr;
    // Drawing on the live picture, kept for the run; null: no drawing.
    CDrawingSession* drawing = nullptr;
    // Asks where a new recording goes, offering `suggested`; empty: no recording. Null: a
    // file dialog.
    std::function<QString(const QString& suggested)> chooseRecordingFile;
    // The photograph put beside the live picture by Compare; null: the one chosen in the
    // strip, else the last one taken.
    std::function<QString()> comparePhotograph;
};

// The camera's live picture in the upper right pane: repaints the latest frame (with its page
// marker) every 100 ms, zooms about the pointer, scrolls by dragging, and takes photographs
// on command and by timer. It owns the capture graph; the steps of a photograph are
// CPhotoTaker's, the zoom arithmetic LiveZoom's.
class CVideoView : public QAbstractScrollArea,
                   public CCaptureView,
                   public ILiveView,
                   public ILiveViewPane,
                   public IPhotoFrameSource {
    Q_OBJECT
public:
    static constexpr int kRefreshMilliseconds = 100;
    static constexpr int kStringCameraStopped = 61807;
    static constexpr int kStringUnshowableFormat = 62800; // %1: the camera's format
    // The found page's outline: a colour that neither the red marker nor paper or desk has.
    static constexpr QRgb kOutlineColour = 0xff00e6ffu;
    static constexpr int kOutlineWidth = 2;
    // What automatic capture waits for, shown on the picture while it is on.
    static constexpr int kStringAutoWaitingForPage = 62951;
    static constexpr int kStringAutoHoldStill = 62952;
    static constexpr int kStringAutoTaken = 62953; // %1: photographs taken since switched on
    static constexpr int kStringAutoStopped = 63150; // a photograph could not be stored
    static constexpr int kFlashMilliseconds = 300;
    // Recording's file dialog and its bar.
    static constexpr int kStringRecordStop = 63103;
    static constexpr int kStringRecordStopTip = 63106;
    static constexpr int kStringRecordTitle = 63107;
    static constexpr int kStringRecordFilter = 63113;
    static constexpr int kStringFrozen = 63021; // the note on a frozen picture

    CVideoView(VideoViewContext context, QWidget* parent = nullptr);
    ~CVideoView() override;

    // ILiveViewPane
    QWidget* Widget() override { return this; }
    bool StartLive() override;
    const CCommandTarget* CommandTarget() const override { return &commands; }
    void CaptureSettingsChanged() override {
        UpdatePageMarker();
        UpdateOutlineSetting();
    }
    QString CameraName() const override;
    QSize FrameSize() const override;
    void SetFrameSizeListener(std::function<void()> listener) override { frameSizeListener = std::move(listener); }
    IPresentedPicture* Presented() override { return &shown; }

    // ILiveView
    float CameraZoom() const override { return cameraZoom; }
    void ZoomIn() override { ZoomInAt(QPoint(0, 0)); }
    void ZoomOut() override { ZoomOutAt(QPoint(0, 0)); }
    void TakePhoto() override { TakePhoto(false); }
    void StartTimedCapture() override;
    void StopTimedCapture() override;
    void ShowSourceProperties() override { capture.ShowSourceProperties(context.photo.loadString); }
    void SetAutoCapture(bool on) override;
    bool AutoCaptureOn() const override { return autoCapture.IsOn(); }

    // False when the photograph was to be stored and could not be (the user was told why).
    bool TakePhoto(bool noSave);
    void ZoomInAt(QPoint client);
    void ZoomOutAt(QPoint client);
    float Zoom() const { return cameraZoom; }
    bool FitMode() const { return fitMode; }
    bool TimedCaptureRunning() const { return timedTimer->IsActive(); }
    bool RefreshRunning() const { return refreshTimer.isActive(); }
    // What the pane says instead of the picture once the camera has stopped; empty while it runs.
    const QString& CameraFailure() const { return failure; }
    CCaptureGraph& Capture() { return capture; }
    const CPhotoTaker& PhotoTaker() const { return photoTaker; }
    const CLiveOutlineTracker& OutlineTracker() const { return outline; }
    CAutoCaptureRunner& AutoCapture() { return autoCapture; }
    // Recording the live picture (Record Video); the drawing is painted onto each recorded
    // frame through Recording().SetOverlayPainter.
    CLiveRecording& Recording() { return recording; }
    bool StartRecording(const QString& path);
    void ToggleRecording();
    bool RecordSoundOn() const { return recordSound; }
    const CRecordingBar* RecordingBar() const { return recordingBar; }
    // The side-by-side comparison (Compare); null until first opened.
    void OpenCompare();
    CCompareWindow* CompareWindow() const { return compareWindow.get(); }
    // The picture as shown: frozen or live, turned and mirrored.
    CLiveShownPicture& Shown() { return shown; }
    // The indicator's text; empty while automatic capture is off, unless it went off by itself.
    QString AutoCaptureText() const;
    // A photograph of automatic capture was just confirmed on the picture.
    bool Flashing() const { return flashTimer.isActive(); }
    // The pane's pixels onto the top-down frame's as the picture is shown now.
    QTransform ViewToFrame() const;

    // CCaptureView
    QWidget* ViewWindow() const override { return const_cast<CVideoView*>(this); }
    void SetDisplayScale(float scale) override { cameraZoom = scale; }
    int FittedFrameWidth() const override;

    // IPhotoFrameSource
    bool SaveCurrentFrameAsBmp(const QString& path) override;
    int VideoWidth() const override { return capture.VideoWidth(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RegisterCommands();
    void OnRefreshTimer();
    void ApplyZoom(float newZoom, QPoint about);
    void SetScrollRange(int width, int height);
    void UpdatePageMarker();
    void UpdateOutlineSetting();
    void DrawOutline(QPainter& painter, QSize drawnSize, QPoint origin, QPoint scroll);
    // The live drawing over the picture shown on a screen of its own at `drawn`, corner `origin`.
    void DrawDrawingOnScreenOfItsOwn(QPainter& painter, QSize drawn, QPoint origin);
    // The camera's top-down frame onto the picture as shown (turned, mirrored), in frame pixels.
    QTransform FrameToShown() const;
    QSize DrawnSize() const;
    void OnDeviceFailed(const QString& detail);
    // Prints the live frame as the pane shows it (frozen, turned), marker included. No
    // photograph is taken for it: printing uses no number and asks nothing about existing files.
    void PrintLiveFrame();
    static void PrintFrame(QPainter& painter, QPrinter& printer, const CPictureBuffer& frame, int mode);
    void PaintAutoCapture(QPainter& painter);
    // The drawing, when photographs carry it and it has any stroke; null otherwise.
    CDrawing* DrawingForPhotographs() const;
    bool DrawingOn() const;
    void UpdateDrawnStroke(const QRectF& before);
    void UpdateRecordingBar();
    void Warn(const QString& text);
    // That the picture is frozen, and the camera's failure over a frozen picture, which stays.
    void PaintFailureNote(QPainter& painter);
    void ConfirmAutoPhoto();
    // The frame a spread is cut from, as a photograph would read it from `frames`.
    bool SpreadFrame(IPhotoFrameSource& frames, CPictureBuffer& frame);

    VideoViewContext context;
    CCaptureGraph capture;
    CPhotoTaker photoTaker;
    CCommandTarget commands;
    float cameraZoom = 1.0f;
    bool fitMode = true; // false: actual size was chosen and no zoom step came since
    bool refreshPending = false;
    QTimer refreshTimer;
    std::unique_ptr<CRepeatingTimer> timedTimer;
    COrientedFrameScaler scaler;
    // What the last paint drew the frame with, for a paint of the stroke under the pointer.
    struct ScaledFor {
        QSize drawn;
        QPoint scroll;
        QSize client;
        bool operator==(const ScaledFor&) const = default;
    };
    const QImage* lastScaled = nullptr; // the scaler's own result, kept by it
    ScaledFor lastScaledFor;
    bool strokePaintPending = false;
    bool takingPhoto = false; // a photograph is under way (it may be waiting for the user)
    QPoint pressPoint;
    QPoint pressScroll;
    QString failure; // what went wrong with the camera while it ran; shown instead of the picture
    std::function<void()> frameSizeListener;
    // Finds the page in a frame a few times a second off this thread; the view only draws
    // what it found.
    CLiveOutlineTracker outline;
    QElapsedTimer clock; // when a frame is offered to the page search
    QTimer flashTimer;
    // Freeze, turn and mirror; after the capture graph, whose frames it shows.
    CLiveShownPicture shown;
    // After the capture graph, so that it stops looking before the frames go.
    CAutoCaptureRunner autoCapture;
    // After the capture graph too: the file is closed before the frames go.
    CLiveRecording recording;
    bool recordSound = false;
    CRecordingBar* recordingBar = nullptr; // a child of this view
    std::unique_ptr<CCompareWindow> compareWindow;
};
