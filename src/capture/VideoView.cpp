#include "capture/VideoView.h"

#include "capture/BmpFrameFile.h"
#include "capture/BookSpread.h"
#include "capture/CaptureSource.h"
#include "capture/CompareWindow.h"
#include "capture/RecordingBar.h"
#include "capture/LivePrintLayout.h"
#include "capture/LiveZoom.h"
#include "capture/QtRepeatingTimer.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "config/LiveOutlineSetting.h"
#include "document/PictureTypes.h"
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "views/DrawingOnPicture.h"
#include "views/DrawingSession.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

// The frame a photograph is made of with the drawing on it, whichever frame that is (the
// camera's or the frozen one); without a drawing, the frame as it is.
class CDrawnFrameSource : public IPhotoFrameSource {
public:
    CDrawnFrameSource(IPhotoFrameSource& frames, CDrawing* drawing) : frames(frames), drawing(drawing) {}
    bool SaveCurrentFrameAsBmp(const QString& path) override {
        if (!frames.SaveCurrentFrameAsBmp(path))
            return false;
        if (!drawing)
            return true;
        CPictureBuffer frame;
        if (!frame.Load(path, kTypeBmp) || (frame.Bpp() != 24 && !frame.ConvertTo24Bits()) ||
            !PaintDrawingOnPicture(*drawing, frame))
            return false;
        return SaveFrameAsBmp(path, CaptureFrame{frame.Bits(), frame.EffWidth(), frame.Width(), frame.Height()});
    }
    int VideoWidth() const override { return frames.VideoWidth(); }

private:
    IPhotoFrameSource& frames;
    CDrawing* drawing;
};

} // namespace

CVideoView::CVideoView(VideoViewContext viewContext, QWidget* parent)
    : QAbstractScrollArea(parent), context(std::move(viewContext)),
      capture(*context.catalog, context.profilePath), photoTaker(context.photo),
      timedTimer(context.makeTimedCaptureTimer ? context.makeTimedCaptureTimer()
                                               : std::make_unique<CQtRepeatingTimer>()),
      shown(capture, *this, context.profilePath,
            CLiveShownPicture::Hooks{
                [this] { viewport()->update(); },
                [this] {
                    return context.photo.config ? photoTaker.TemporaryBitmapPath() + QStringLiteral(".frozen")
                                                : QString();
                },
                [this](QPainter& painter, QSize drawn, QPoint origin) {
                    DrawOutline(painter, drawn, origin, QPoint(0, 0));
                    DrawDrawingOnScreenOfItsOwn(painter, drawn, origin);
                },
                [this]() -> std::uint64_t {
                    if (!context.drawing)
                        return 0;
                    const CDrawing& drawing = context.drawing->LiveDrawing();
                    // The stroke under the pointer counts too: the room sees it being drawn.
                    const DrawingStroke* active = drawing.Active();
                    return drawing.Revision() * 65537 + (active ? active->points.size() + 1 : 0);
                }}),
      autoCapture(CAutoCaptureRunner::Hooks{
          [this] {
              WatchedFrame frame;
              shown.ReadShownFrame([&](const CLiveFrame& latest) {
                  frame = WatchedFrame::Reduce(latest, CAutoCaptureRunner::kWatchWidth);
              });
              return frame;
          },
          [this] { return TakePhoto(false); },
          [this] {
              return context.photo.config ? AutoCaptureSettings::Read(*context.photo.config)
                                          : AutoCaptureSettings();
          },
          {}}),
      recording(CLiveRecording::Hooks{
          [this] { return capture.Callback().FrameCount(); },
          [this](const std::function<void(const CPictureBuffer&)>& reader) {
              return failure.isEmpty() && capture.Callback().ReadLatestFrame(reader);
          },
          [this] { return FrameSize(); },
          [this] { return capture.FrameRate().frameRate; },
          context.photo.loadString,
          [this](const QString& text) { Warn(text); }}) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent); // nothing is erased: the frame covers it
    viewport()->setMouseTracking(false);
    refreshTimer.setSingleShot(true);
    refreshTimer.setInterval(kRefreshMilliseconds);
    connect(&refreshTimer, &QTimer::timeout, this, &CVideoView::OnRefreshTimer);
    connect(&capture, &CCaptureGraph::DeviceFailed, this, &CVideoView::OnDeviceFailed);
    clock.start();
    // A result arriving is painted at once rather than at the next refresh.
    outline.SetChangedListener([this] { viewport()->update(); });
    connect(&capture, &CCaptureGraph::FrameSizeChanged, this, [this] {
        outline.Reset(); // found on frames of the old size
        recording.FrameSizeChanged();
        if (shown.Frozen())
            shown.ToggleFreeze(); // the user asked for the picture anew, at another size
        if (frameSizeListener)
            frameSizeListener();
    });
    capture.SetControlMemory(context.controlMemory);
    flashTimer.setSingleShot(true);
    flashTimer.setInterval(kFlashMilliseconds);
    connect(&flashTimer, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(&autoCapture, &CAutoCaptureRunner::Changed, viewport(), qOverload<>(&QWidget::update));
    connect(&autoCapture, &CAutoCaptureRunner::PhotoTaken, this, &CVideoView::ConfirmAutoPhoto);
    recordingBar = new CRecordingBar(this);
    connect(recordingBar, &CRecordingBar::StopClicked, &recording, &CLiveRecording::Stop);
    connect(&recording, &CLiveRecording::Changed, this, &CVideoView::UpdateRecordingBar);
    // A recording shows what the room sees: the drawing over the picture goes into every frame.
    recording.SetOverlayPainter([this](QPainter& painter, const QSize& frameSize) {
        if (context.drawing && !context.drawing->LiveDrawing().IsEmpty())
            context.drawing->LiveDrawing().PaintOnFrame(painter, frameSize);
    });
    RegisterCommands();
    if (context.document)
        context.document->AttachLiveView(this);
    if (context.drawing)
        connect(context.drawing, &CDrawingSession::Changed, viewport(), [this] {
            if (DrawingOn())
                viewport()->setCursor(Qt::CrossCursor);
            else
                viewport()->unsetCursor();
            viewport()->update();
        });
}

CVideoView::~CVideoView() {
    // Timed capture ends with the view, through the document so its flag follows.
    if (context.document) {
        context.document->OnStopTimedCapture();
        context.document->AttachLiveView(nullptr);
    }
    autoCapture.SetOn(false);
    compareWindow.reset(); // it reads the camera's frames
    recording.Stop();      // the recorder closes its file before it goes
    timedTimer->Stop();
    refreshTimer.stop();
    capture.CloseCamera();
}

void CVideoView::OnDeviceFailed(const QString& detail) {
    // The pane keeps what it says until live mode is left; the program goes on. Timed capture
    // ends too: every tick would only add a message about a frame that cannot be had.
    const QString text = context.photo.loadString ? context.photo.loadString(kStringCameraStopped) : QString();
    failure = text.isEmpty() ? detail : text + u'\n' + detail;
    shown.SetCameraStopped();
    refreshTimer.stop();
    if (context.document)
        context.document->OnStopTimedCapture();
    timedTimer->Stop();
    autoCapture.SetOn(false);
    recording.CameraStopped();
    viewport()->update();
}

void CVideoView::RegisterCommands() {
    const auto show = [this](bool fit) {
        fitMode = fit;
        if (fit)
            capture.FitVideoWindow();
        else
            capture.ActualSizeVideoWindow();
        viewport()->update();
    };
    const auto states = [this] { return LiveZoom::CommandStates(!fitMode, cameraZoom); };
    commands.OnCommand(CommandId::LiveFit, [show] { show(true); });
    commands.OnCommand(CommandId::LiveActualSize, [show] { show(false); });
    // Fit is offered whenever the picture is not fitted: after actual size and after zooming in.
    commands.OnUpdate(CommandId::LiveFit, [states](CCmdUI& ui) {
        ui.Enable(states().fitEnabled);
        ui.SetCheck(states().fitChecked);
    });
    commands.OnUpdate(CommandId::LiveActualSize, [states](CCmdUI& ui) {
        ui.Enable(states().actualEnabled);
        ui.SetCheck(states().actualChecked);
    });
    commands.OnCommand(CommandId::LivePrint, [this] { PrintLiveFrame(); });
    shown.RegisterCommands(commands);
    commands.OnCommand(CommandId::RecordVideo, [this] { ToggleRecording(); });
    commands.OnUpdate(CommandId::RecordVideo, [this](CCmdUI& ui) {
        ui.Enable(recording.IsRecording() || (!recording.IsActive() && failure.isEmpty() && capture.IsRunning()));
        ui.SetCheck(recording.IsActive());
    });
    commands.OnCommand(CommandId::RecordSound, [this] { recordSound = !recordSound; });
    commands.OnUpdate(CommandId::RecordSound, [this](CCmdUI& ui) {
        ui.Enable(!recording.IsActive()); // a running recording keeps what it began with
        ui.SetCheck(recordSound);
    });
    commands.OnCommand(CommandId::Compare, [this] { OpenCompare(); });
}

void CVideoView::Warn(const QString& text) {
    if (context.photo.messageBoxes && !text.isEmpty())
        context.photo.messageBoxes->DoMessageBox(text, MessageBox::Ok | MessageBox::IconExclamation);
}

bool CVideoView::StartRecording(const QString& path) {
    const bool started = recording.Start(path, recordSound);
    UpdateRecordingBar();
    return started;
}

void CVideoView::ToggleRecording() {
    if (recording.IsActive()) {
        recording.Stop();
        return;
    }
    const auto text = [this](int id) { return context.photo.loadString ? context.photo.loadString(id) : QString(); };
    QString folder = context.photo.documentsFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath() + u'/';
    const QString suggested = folder + recording.DefaultFileName(QDateTime::currentDateTime(), QStringLiteral("webm"));
    QString path;
    if (context.chooseRecordingFile)
        path = context.chooseRecordingFile(suggested);
    else {
        QString filter;
        path = QFileDialog::getSaveFileName(this, text(kStringRecordTitle), suggested, text(kStringRecordFilter), &filter);
        // A name without one of the endings gets the one of the chosen type.
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (!path.isEmpty() && suffix != QLatin1String("webm") && suffix != QLatin1String("mp4") &&
            suffix != QLatin1String("mkv"))
            path += filter.contains(QLatin1String("mp4")) ? QStringLiteral(".mp4") : QStringLiteral(".webm");
    }
    if (!path.isEmpty())
        StartRecording(path);
}

void CVideoView::UpdateRecordingBar() {
    if (!recordingBar)
        return;
    const bool active = recording.IsActive();
    if (active) {
        const auto text = [this](int id) { return context.photo.loadString ? context.photo.loadString(id) : QString(); };
        recordingBar->SetTexts(text(kStringRecordStop), text(kStringRecordStopTip));
        recordingBar->SetTime(recording.TimerText());
    }
    recordingBar->setVisible(active);
}

void CVideoView::OpenCompare() {
    if (!compareWindow) {
        CCompareWindow::Hooks hooks;
        hooks.live = [this](const std::function<void(const CPictureBuffer&)>& reader) {
            return failure.isEmpty() && capture.Callback().ReadLatestFrame(reader);
        };
        hooks.loadString = context.photo.loadString;
        hooks.tell = [this](const QString& text) { Warn(text); };
        hooks.folder = context.photo.documentsFolder;
        compareWindow = std::make_unique<CCompareWindow>(std::move(hooks), window());
    }
    QString photograph;
    if (context.comparePhotograph)
        photograph = context.comparePhotograph();
    else {
        if (context.document)
            photograph = context.document->FirstChosenPicturePath();
        if (photograph.isEmpty())
            photograph = photoTaker.LastPath();
    }
    compareWindow->Present(photograph);
    compareWindow->show();
    compareWindow->raise();
    compareWindow->activateWindow();
}

void CVideoView::PrintLiveFrame() {
    QPrinter ownPrinter;
    QPrinter& printer = context.printer ? *context.printer : ownPrinter;
    const bool accepted = context.printDialog ? context.printDialog(printer) : [&] {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, 1); // the live frame is one page
        return dialog.exec() == QDialog::Accepted;
    }();
    if (!accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const int mode = context.printScaleMode ? context.printScaleMode() : 94;
    // What the pane shows: the frozen frame while frozen, turned and mirrored as it is shown.
    CPictureBuffer turned;
    shown.ReadShownFrame([&](const CPictureBuffer& latest) {
        turned = latest;
    });
    if (turned.IsValid()) {
        // The drawing lay on the camera's frame: it goes on before the frame is turned.
        if (CDrawing* drawing = DrawingForPhotographs())
            PaintDrawingOnPicture(*drawing, turned);
        shown.Orientation().Apply(turned);
        PrintFrame(painter, printer, turned, mode);
    }
    painter.end();
}

void CVideoView::PrintFrame(QPainter& painter, QPrinter& printer, const CPictureBuffer& frame, int mode) {
    const QRect target = LivePrintRect(frame.Width(), frame.Height(), printer.width(), printer.height(),
                                       printer.logicalDpiX(), printer.logicalDpiY(), mode);
    const QImage rows(frame.Bits(), frame.Width(), frame.Height(), frame.EffWidth(), QImage::Format_BGR888);
    painter.save();
    painter.translate(target.left(), target.top() + target.height());
    painter.scale(1.0, -1.0); // the frame's rows run bottom-up
    painter.drawImage(QRect(0, 0, target.width(), target.height()), rows);
    painter.restore();
}

void CVideoView::UpdatePageMarker() {
    if (!context.photo.config)
        return;
    const CConfigFile& config = *context.photo.config;
    const bool preset = context.presetRegionDefined && context.presetRegionDefined();
    // The configured page name is resolved on each call, so a preset region that does not exist
    // falls back to the whole picture before its dimensions are looked up.
    const QString page = CaptureSettings::EffectivePageName(
        config.GetString(CaptureKeys::kSection, CaptureKeys::kSizePicture), preset);
    const int model = context.cameraModel ? context.cameraModel() : 0;
    capture.SetPageSize(model, CaptureSettings::PageDimensions(config, page));
}

void CVideoView::UpdateOutlineSetting() {
    outline.SetEnabled(!context.photo.config || LiveOutlineSetting::Shown(*context.photo.config));
}

bool CVideoView::StartLive() {
    const int clientWidth = viewport()->width();
    if (!capture.OpenCamera(this)) {
        capture.CloseCamera();
        return false;
    }
    UpdatePageMarker();
    UpdateOutlineSetting();
    shown.CameraOpened();
    // A graph that does not run leaves a blank pane, unless the camera sends a kind of picture
    // that cannot be shown at all: the pane says which.
    if (!capture.StartPreview() && !capture.UnshowableFormat().isEmpty()) {
        const QString text =
            context.photo.loadString ? context.photo.loadString(kStringUnshowableFormat) : QString();
        failure = (text.isEmpty() ? QStringLiteral("%1") : text).arg(capture.UnshowableFormat());
    }
    if (capture.VideoWidth() > 0)
        cameraZoom = float(clientWidth) / float(capture.VideoWidth());
    if (failure.isEmpty())
        refreshTimer.start();
    return true;
}

void CVideoView::OnRefreshTimer() {
    refreshTimer.stop();
    // Tells paintEvent that a refresh is due. Paints caused by dragging or zooming find it false
    // and leave a running timer alone instead of restarting its period.
    refreshPending = true;
    viewport()->update();
}

void CVideoView::SetScrollRange(int width, int height) {
    const QSize client = viewport()->size();
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    // The range is the part that does not fit: a width of 1200 in a pane of 800 gives 0 to 400. A
    // picture that fits gives 0 to 0, which mouseMoveEvent reads as nothing to drag.
    horizontalScrollBar()->setRange(0, std::max(0, width - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - client.height()));
}

QSize CVideoView::FrameSize() const {
    const CFrameGrabberCallback& frames = capture.Callback();
    if (frames.Width() > 0 && frames.Height() > 0)
        return {frames.Width(), frames.Height()};
    return {capture.VideoWidth(), capture.VideoHeight()};
}

QString CVideoView::CameraName() const { return capture.Source() ? capture.Source()->FriendlyName() : QString(); }

QSize CVideoView::DrawnSize() const {
    return LiveZoom::DrawnSize(shown.Shown(FrameSize()), viewport()->size(), cameraZoom);
}

int CVideoView::FittedFrameWidth() const {
    return LiveZoom::DrawnSize(shown.Shown(FrameSize()), viewport()->size(), LiveZoom::kMin).width();
}

void CVideoView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    const QSize client = viewport()->size();
    // The frame keeps its own aspect ratio: a pane of another shape leaves bars beside it.
    const QSize drawnSize = DrawnSize();
    const QPoint origin = LiveZoom::DrawnOrigin(drawnSize, client);
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Only the visible part is stretched, into a buffer the scaler keeps, converted from the
    // decoder's layout pixel by pixel: no copy or conversion of the whole frame, and nothing
    // allocated per frame.
    // A refresh that the page search wants hands it the same frame: only a small grey copy
    // is made here, the search runs elsewhere.
    const qint64 now = clock.elapsed();
    const bool offer = refreshPending && outline.WantsFrame(now);
    // A paint for the stroke under the pointer only needs the picture already on the screen:
    // the frame stretched for the last paint is drawn again rather than stretched anew.
    const ScaledFor scaledFor{drawnSize, scroll, client};
    const bool strokeOnly = std::exchange(strokePaintPending, false) && !refreshPending && lastScaled &&
                            lastScaledFor == scaledFor && failure.isEmpty();
    bool drawn = strokeOnly;
    if (strokeOnly)
        painter.drawImage(origin, *lastScaled);
    else
        // A frozen picture stays when the camera stops; it is said over it.
        drawn = (failure.isEmpty() || shown.Frozen()) && shown.ReadShownFrame([&](const CLiveFrame& frame) {
            lastScaled = &scaler.Scale(frame, shown.Orientation(), drawnSize, scroll, client);
            lastScaledFor = scaledFor;
            painter.drawImage(origin, *lastScaled);
            if (offer)
                outline.OfferFrame(frame, now);
        });
    if (drawn) {
        SetScrollRange(drawnSize.width(), drawnSize.height());
        DrawOutline(painter, drawnSize, origin, scroll);
        PaintFailureNote(painter);
    }
    else if (!failure.isEmpty())
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, failure);
    if (drawn && context.drawing)
        context.drawing->LiveDrawing().Paint(painter, client);
    if (drawn)
        PaintAutoCapture(painter);
    // The next frame is fetched only once this one is on screen, and never after a failure.
    if (refreshPending) {
        refreshPending = false;
        if (failure.isEmpty())
            refreshTimer.start();
    }
}

void CVideoView::DrawOutline(QPainter& painter, QSize drawnSize, QPoint origin, QPoint scroll) {
    const LiveOutline& found = outline.Outline();
    // An outline of a frame of another size belongs to a picture no longer shown.
    if (!found.visible || found.frameSize != FrameSize())
        return;
    const QPolygonF onScreen = CLiveOutlineTracker::ToView(shown.ToShown(found.corners, found.frameSize),
                                                           shown.Shown(found.frameSize), drawnSize, origin, scroll);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen{QColor::fromRgba(kOutlineColour)};
    pen.setWidth(kOutlineWidth);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(onScreen);
    painter.restore();
}

void CVideoView::ApplyZoom(float newZoom, QPoint about) {
    const QSize client = viewport()->size();
    const QPoint oldOrigin = LiveZoom::DrawnOrigin(DrawnSize(), client);
    // Read before the new range can clamp it.
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Every scale up to 1 draws the fitted picture: the ratio is that of what is drawn.
    const float oldScale = std::max(cameraZoom, LiveZoom::kMin);
    cameraZoom = newZoom;
    fitMode = true; // a zoom step leaves actual size
    const QSize drawnSize = DrawnSize();
    SetScrollRange(drawnSize.width(), drawnSize.height());
    // The picture point under `about` stays there, counted from the drawn picture's corner,
    // which lies inside the pane while the picture is smaller than the pane.
    const QPoint target =
        LiveZoom::ScrollAfterZoom(scroll - oldOrigin, about, std::max(newZoom, LiveZoom::kMin) / oldScale) +
        LiveZoom::DrawnOrigin(drawnSize, client);
    horizontalScrollBar()->setValue(target.x());
    verticalScrollBar()->setValue(target.y());
    viewport()->update();
}

void CVideoView::ZoomInAt(QPoint client) { ApplyZoom(LiveZoom::ZoomedIn(cameraZoom), client); }

void CVideoView::ZoomOutAt(QPoint client) { ApplyZoom(LiveZoom::ZoomedOut(cameraZoom), client); }

void CVideoView::wheelEvent(QWheelEvent* event) {
    const QPoint at = event->position().toPoint();
    // Turning the wheel towards the user enlarges.
    if (event->angleDelta().y() < 0)
        ZoomInAt(at);
    else if (event->angleDelta().y() > 0)
        ZoomOutAt(at);
    // The base class is not called, so the wheel zooms without also scrolling, and accepting the
    // event keeps it from the parent widget.
    event->accept();
}

bool CVideoView::DrawingOn() const { return context.drawing && context.drawing->IsOn() && failure.isEmpty(); }

QTransform CVideoView::FrameToShown() const {
    const QSize frame = FrameSize();
    const LiveOrientation& turn = shown.Orientation();
    if (turn.IsIdentity() || frame.isEmpty())
        return {};
    const QPointF o = turn.ToShown(QPointF(0, 0), frame), x = turn.ToShown(QPointF(frame.width(), 0), frame),
                  y = turn.ToShown(QPointF(0, frame.height()), frame);
    return QTransform((x.x() - o.x()) / frame.width(), (x.y() - o.y()) / frame.width(),
                      (y.x() - o.x()) / frame.height(), (y.y() - o.y()) / frame.height(), o.x(), o.y());
}

QTransform CVideoView::ViewToFrame() const {
    const QSize frame = FrameSize();
    const QSize drawnSize = DrawnSize();
    const QSize shownSize = shown.Shown(frame);
    if (frame.isEmpty() || drawnSize.isEmpty() || shownSize.isEmpty())
        return {};
    const QPoint origin = LiveZoom::DrawnOrigin(drawnSize, viewport()->size());
    const QPoint scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QTransform viewToShown =
        QTransform::fromTranslate(scroll.x() - origin.x(), scroll.y() - origin.y()) *
        QTransform::fromScale(qreal(shownSize.width()) / drawnSize.width(), qreal(shownSize.height()) / drawnSize.height());
    // The drawing lies on the camera's own frame, so a turned or mirrored picture is undone.
    return viewToShown * FrameToShown().inverted();
}

void CVideoView::DrawDrawingOnScreenOfItsOwn(QPainter& painter, QSize drawn, QPoint origin) {
    // The room sees on the projector what the presenter draws on the pane, where it lies on the
    // picture: the strokes go from the frame through the turn onto the picture as drawn there.
    if (!context.drawing || context.drawing->LiveDrawing().IsEmpty())
        return;
    const QSize frame = FrameSize();
    const QSize shownSize = shown.Shown(frame);
    if (frame.isEmpty() || shownSize.isEmpty() || drawn.isEmpty())
        return;
    painter.save();
    painter.setTransform(FrameToShown() *
                             QTransform::fromScale(qreal(drawn.width()) / shownSize.width(),
                                                   qreal(drawn.height()) / shownSize.height()) *
                             QTransform::fromTranslate(origin.x(), origin.y()),
                         true);
    context.drawing->LiveDrawing().PaintOnFrame(painter, frame);
    painter.restore();
}

void CVideoView::UpdateDrawnStroke(const QRectF& before) {
    // Only what the stroke covered and covers now: the pointer is followed without
    // stretching the frame again for the whole pane.
    const QRectF now = context.drawing->LiveDrawing().ActiveBounds();
    strokePaintPending = true;
    viewport()->update((before | now).toAlignedRect());
}

void CVideoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && DrawingOn()) {
        context.drawing->Press(context.drawing->LiveDrawing(), event->position(), ViewToFrame(), FrameSize());
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressPoint = event->position().toPoint();
        pressScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CVideoView::mouseMoveEvent(QMouseEvent* event) {
    if (DrawingOn()) {
        const QRectF before = context.drawing->LiveDrawing().ActiveBounds();
        if (context.drawing->Move(context.drawing->LiveDrawing(), event->position()))
            UpdateDrawnStroke(before);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    viewport()->setCursor(Qt::ClosedHandCursor);
    const QPoint at = event->position().toPoint();
    const bool wider = horizontalScrollBar()->maximum() > 0;
    const bool taller = verticalScrollBar()->maximum() > 0;
    verticalScrollBar()->setValue(LiveZoom::DragScroll(pressScroll.y(), pressPoint.y(), at.y(), taller));
    horizontalScrollBar()->setValue(LiveZoom::DragScroll(pressScroll.x(), pressPoint.x(), at.x(), wider));
    viewport()->update();
}

void CVideoView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && DrawingOn()) {
        context.drawing->Release(context.drawing->LiveDrawing(), event->position());
        return;
    }
    viewport()->unsetCursor();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

bool CVideoView::TakePhoto(bool noSave) {
    // A timer tick while the previous photograph still waits for the user (its overwrite
    // question or error message is open) is let go: otherwise each tick would stack one more
    // modal message on the last and the user could never reach the stop command.
    if (!context.document || !context.photo.config || takingPhoto)
        return true;
    takingPhoto = true;
    const bool preset = context.presetRegionDefined && context.presetRegionDefined();
    const int model = context.cameraModel ? context.cameraModel() : 0;
    const int spread = AutoCaptureSettings::Read(*context.photo.config).bookSpread;
    CPictureBuffer frame;
    std::vector<CPhotoTaker::Outcome> outcomes;
    photoTaker.SetOrientation(shown.Orientation());
    IPhotoFrameSource& source = shown.PhotoSource(); // the frozen frame while frozen
    CDrawnFrameSource frames(source, DrawingForPhotographs());
    // A spread's two pages come from one frame, held while both are taken.
    if (!noSave && spread != AutoCaptureSettings::kSpreadWhole && SpreadFrame(frames, frame)) {
        // The gutter runs down the page as the user sees it: a turned spread is cut once
        // turned, without the paper-size cut, which goes by the camera's own frame.
        const bool turned = shown.Orientation().Apply(frame);
        photoTaker.SetOrientation({});
        outcomes = BookSpread::TakeSpread(photoTaker, *context.document, frame, frames.VideoWidth(),
                                          BookSpread::Order(spread), turned ? 0 : model, preset);
    }
    else
        outcomes.push_back(photoTaker.TakePhoto(*context.document, frames, model, preset, noSave));
    takingPhoto = false;
    return std::none_of(outcomes.begin(), outcomes.end(), [](CPhotoTaker::Outcome outcome) {
        return outcome == CPhotoTaker::Outcome::WriteFailed || outcome == CPhotoTaker::Outcome::FrameNotSaved;
    });
}

CDrawing* CVideoView::DrawingForPhotographs() const {
    if (!context.drawing || !context.drawing->InPhotographs() || context.drawing->LiveDrawing().IsEmpty())
        return nullptr;
    return &context.drawing->LiveDrawing();
}

bool CVideoView::SaveCurrentFrameAsBmp(const QString& path) { return capture.SaveCurrentFrameAsBmp(path); }

bool CVideoView::SpreadFrame(IPhotoFrameSource& frames, CPictureBuffer& frame) {
    // As the photograph path reads it: the frame without its marker, through the temporary bitmap.
    const QString path = photoTaker.TemporaryBitmapPath();
    const bool read = frames.SaveCurrentFrameAsBmp(path) && frame.Load(path, kTypeBmp);
    return read && (frame.Bpp() == 24 || frame.ConvertTo24Bits());
}

void CVideoView::StartTimedCapture() {
    if (!context.photo.config)
        return;
    // The interval is read once per start; a changed setting takes effect the next time timed
    // capture is started.
    const int seconds = context.photo.config->GetInt(CaptureKeys::kSection, CaptureKeys::kInterval);
    // A run already in progress is stopped first. The first photograph is taken at once, and the
    // period begins only when that call has returned.
    timedTimer->Stop();
    TakePhoto(false);
    timedTimer->Start(CaptureSettings::TimedCaptureMilliseconds(seconds), [this] { TakePhoto(false); });
}

void CVideoView::StopTimedCapture() { timedTimer->Stop(); }

void CVideoView::SetAutoCapture(bool on) {
    // Only over a running camera: without frames there would be nothing to wait for.
    autoCapture.SetOn(on && failure.isEmpty());
    viewport()->update();
}

QString CVideoView::AutoCaptureText() const {
    const auto text = [this](int id) { return context.photo.loadString ? context.photo.loadString(id) : QString(); };
    // Said on the picture until switched on again: the error message alone does not say that
    // the pages laid from now on are not being photographed.
    if (!autoCapture.IsOn())
        return autoCapture.StoppedByFailure() ? text(kStringAutoStopped) : QString();
    switch (autoCapture.State()) {
    case CAutoCaptureWatcher::Waiting::ForPage:
        return text(kStringAutoWaitingForPage);
    case CAutoCaptureWatcher::Waiting::ForStillness:
        return text(kStringAutoHoldStill);
    case CAutoCaptureWatcher::Waiting::ForNextPage:
        break;
    }
    return text(kStringAutoTaken).arg(autoCapture.Taken());
}

void CVideoView::PaintAutoCapture(QPainter& painter) {
    if (Flashing()) {
        // The confirmation that can be seen: a bright frame around the picture.
        painter.setPen(QPen(QColor(255, 255, 255, 220), 10));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewport()->rect().adjusted(5, 5, -5, -5));
    }
    const QString text = AutoCaptureText();
    if (text.isEmpty())
        return;
    const QFontMetrics metrics(painter.font());
    const QRect box(QPoint(12, 12), QSize(metrics.horizontalAdvance(text) + 16, metrics.height() + 10));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 160));
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, text);
}

void CVideoView::PaintFailureNote(QPainter& painter) {
    if (shown.Frozen()) {
        // The user sees that the camera's picture does not move on its own now.
        const QString text = context.photo.loadString ? context.photo.loadString(kStringFrozen) : QString();
        if (!text.isEmpty()) {
            const QFontMetrics metrics(painter.font());
            const QSize size(metrics.horizontalAdvance(text) + 16, metrics.height() + 10);
            const QRect box(QPoint(viewport()->width() - size.width() - 12, 12), size);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(20, 90, 170, 200));
            painter.drawRoundedRect(box, 6, 6);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, text);
        }
    }
    if (failure.isEmpty())
        return;
    const QRect band(0, viewport()->height() * 3 / 4, viewport()->width(), viewport()->height() / 4);
    painter.fillRect(band, QColor(0, 0, 0, 170));
    painter.setPen(Qt::white);
    painter.drawText(band.adjusted(12, 6, -12, -6), Qt::AlignCenter | Qt::TextWordWrap, failure);
}

void CVideoView::ConfirmAutoPhoto() {
    const bool sound =
        context.photo.config ? AutoCaptureSettings::Read(*context.photo.config).sound : true;
    if (sound)
        QApplication::beep();
    flashTimer.start();
    viewport()->update();
}
