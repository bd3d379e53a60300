#include "capture/VideoView.h"

#include "capture/BookSpread.h"
#include "capture/CaptureSource.h"
#include "capture/LivePrintLayout.h"
#include "capture/LiveZoom.h"
#include "capture/QtRepeatingTimer.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "config/LiveOutlineSetting.h"
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"

#include <QApplication>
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

CVideoView::CVideoView(VideoViewContext viewContext, QWidget* parent)
    : QAbstractScrollArea(parent), context(std::move(viewContext)),
      capture(*context.catalog, context.profilePath), photoTaker(context.photo),
      timedTimer(context.makeTimedCaptureTimer ? context.makeTimedCaptureTimer()
                                               : std::make_unique<CQtRepeatingTimer>()),
      autoCapture(CAutoCaptureRunner::Hooks{
          [this] {
              WatchedFrame frame;
              capture.Callback().ReadLatestFrame([&](const CLiveFrame& latest) {
                  frame = WatchedFrame::Reduce(latest, CAutoCaptureRunner::kWatchWidth);
              });
              return frame;
          },
          [this] { TakePhoto(false); },
          [this] {
              return context.photo.config ? AutoCaptureSettings::Read(*context.photo.config)
                                          : AutoCaptureSettings();
          },
          {}}) {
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
        if (frameSizeListener)
            frameSizeListener();
    });
    capture.SetControlMemory(context.controlMemory);
    flashTimer.setSingleShot(true);
    flashTimer.setInterval(kFlashMilliseconds);
    connect(&flashTimer, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    connect(&autoCapture, &CAutoCaptureRunner::Changed, viewport(), qOverload<>(&QWidget::update));
    connect(&autoCapture, &CAutoCaptureRunner::PhotoTaken, this, &CVideoView::ConfirmAutoPhoto);
    RegisterCommands();
    if (context.document)
        context.document->AttachLiveView(this);
}

CVideoView::~CVideoView() {
    // Timed capture ends with the view, through the document so its flag follows.
    if (context.document) {
        context.document->OnStopTimedCapture();
        context.document->AttachLiveView(nullptr);
    }
    autoCapture.SetOn(false);
    timedTimer->Stop();
    refreshTimer.stop();
    capture.CloseCamera();
}

void CVideoView::OnDeviceFailed(const QString& detail) {
    // The pane keeps what it says until live mode is left; the program goes on. Timed capture
    // ends too: every tick would only add a message about a frame that cannot be had.
    const QString text = context.photo.loadString ? context.photo.loadString(kStringCameraStopped) : QString();
    failure = text.isEmpty() ? detail : text + u'\n' + detail;
    refreshTimer.stop();
    if (context.document)
        context.document->OnStopTimedCapture();
    timedTimer->Stop();
    autoCapture.SetOn(false);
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
    capture.Callback().ReadLatestFrame([&](const CPictureBuffer& frame) {
        const QRect target = LivePrintRect(frame.Width(), frame.Height(), printer.width(), printer.height(),
                                           printer.logicalDpiX(), printer.logicalDpiY(), mode);
        const QImage rows(frame.Bits(), frame.Width(), frame.Height(), frame.EffWidth(), QImage::Format_BGR888);
        painter.translate(target.left(), target.top() + target.height());
        painter.scale(1.0, -1.0); // the frame's rows run bottom-up
        painter.drawImage(QRect(0, 0, target.width(), target.height()), rows);
    });
    painter.end();
}

void CVideoView::UpdatePageMarker() {
    if (!context.photo.config)
        return;
    const CConfigFile& config = *context.photo.config;
    const bool preset = context.presetRegionDefined && context.presetRegionDefined();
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
    refreshPending = true;
    viewport()->update();
}

void CVideoView::SetScrollRange(int width, int height) {
    const QSize client = viewport()->size();
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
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

QSize CVideoView::DrawnSize() const { return LiveZoom::DrawnSize(FrameSize(), viewport()->size(), cameraZoom); }

int CVideoView::FittedFrameWidth() const {
    return LiveZoom::DrawnSize(FrameSize(), viewport()->size(), LiveZoom::kMin).width();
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
    const bool drawn = failure.isEmpty() && capture.Callback().ReadLatestFrame([&](const CLiveFrame& frame) {
        painter.drawImage(origin, scaler.Scale(frame, drawnSize, scroll, client));
        if (offer)
            outline.OfferFrame(frame, now);
    });
    if (drawn) {
        SetScrollRange(drawnSize.width(), drawnSize.height());
        DrawOutline(painter, drawnSize, origin, scroll);
    }
    else if (!failure.isEmpty())
        painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, failure);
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
    const QPolygonF shown = CLiveOutlineTracker::ToView(found.corners, found.frameSize, drawnSize, origin, scroll);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen{QColor::fromRgba(kOutlineColour)};
    pen.setWidth(kOutlineWidth);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(shown);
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
    event->accept();
}

void CVideoView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressPoint = event->position().toPoint();
        pressScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CVideoView::mouseMoveEvent(QMouseEvent* event) {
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
    viewport()->unsetCursor();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CVideoView::TakePhoto(bool noSave) {
    // A timer tick while the previous photograph still waits for the user (its overwrite
    // question or error message is open) is let go: otherwise each tick would stack one more
    // modal message on the last and the user could never reach the stop command.
    if (!context.document || !context.photo.config || takingPhoto)
        return;
    takingPhoto = true;
    const bool preset = context.presetRegionDefined && context.presetRegionDefined();
    const int model = context.cameraModel ? context.cameraModel() : 0;
    const int spread = AutoCaptureSettings::Read(*context.photo.config).bookSpread;
    CPictureBuffer frame;
    // A spread's two pages come from one frame, held while both are taken.
    if (!noSave && spread != AutoCaptureSettings::kSpreadWhole &&
        capture.Callback().ReadLatestFrame([&](const CPictureBuffer& latest) { frame = latest; }))
        BookSpread::TakeSpread(photoTaker, *context.document, frame, VideoWidth(), BookSpread::Order(spread), model,
                               preset);
    else
        photoTaker.TakePhoto(*context.document, *this, model, preset, noSave);
    takingPhoto = false;
}

void CVideoView::StartTimedCapture() {
    if (!context.photo.config)
        return;
    const int seconds = context.photo.config->GetInt(CaptureKeys::kSection, CaptureKeys::kInterval);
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
    if (!autoCapture.IsOn())
        return {};
    const auto text = [this](int id) { return context.photo.loadString ? context.photo.loadString(id) : QString(); };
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

void CVideoView::ConfirmAutoPhoto() {
    const bool sound =
        context.photo.config ? AutoCaptureSettings::Read(*context.photo.config).sound : true;
    if (sound)
        QApplication::beep();
    flashTimer.start();
    viewport()->update();
}
