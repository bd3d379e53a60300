/*
 * Shows two independent panes side by side, each with a live feed or a picture file that can be
 * zoomed and dragged. The mouse and wheel handlers only change the pane's zoom state and request a
 * repaint; paintEvent turns that state into a target rectangle and, for a live pane, pulls the
 * frame at that moment. A pane's reader and its picture exclude each other: setting one clears the
 * other. The window wires the buttons and passes the reader, texts and file choice in through
 * hooks, whose functions may be empty.
 */
#include "capture/CompareWindow.h"

#include "document/picture/PictureBuffer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

CComparePane::CComparePane(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background for such a widget, so paintEvent must cover the whole pane
    // itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
    // The interval is only set here; the timer starts when a live reader is given and stops when a
    // picture is shown.
    refresh.setInterval(kRefreshMilliseconds);
    connect(&refresh, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void CComparePane::ShowLive(LiveFrameReader reader) {
    live = std::move(reader);
    picture = QImage();
    path.clear();
    // Forgetting the old size makes the first frame count as a new picture and be fitted, even
    // when it is as large as the photograph shown before.
    zoom.SetPictureSize({});
    if (live)
        refresh.start();
    update();
}

bool CComparePane::ShowPicture(const QString& file) {
    QImageReader reader(file);
    // Applies the orientation stored in the file, so the size handed to the zoom below is that of
    // the upright picture.
    reader.setAutoTransform(true);
    QImage read = reader.read();
    // Nothing in the pane has been touched yet, so a failed read leaves the old picture or the
    // live feed running.
    if (read.isNull())
        return false;
    refresh.stop();
    live = nullptr;
    picture = std::move(read);
    path = file;
    zoom.SetPaneSize(size());
    zoom.SetPictureSize(picture.size());
    // SetPictureSize refits only when the size changes; without this call a second photograph of
    // the same size would inherit the previous zoom and position.
    zoom.Fit();
    update();
    return true;
}

void CComparePane::SetPlaceholder(const QString& text) {
    placeholder = text;
    update();
}

void CComparePane::Fit() {
    zoom.Fit();
    update();
}

void CComparePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(48, 48, 48));
    zoom.SetPaneSize(size());
    bool drawn = false;
    if (live) {
        drawn = live([&](const CPictureBuffer& frame) {
            // Called for each frame, but it resets the zoom only when the frame size changes, so
            // the user's position survives the refreshes.
            zoom.SetPictureSize(QSizeF(frame.Width(), frame.Height()));
            const QRectF target = zoom.Target();
            // The QImage borrows the frame's bytes without copying, with EffWidth as the bytes per
            // line, so it must be drawn before this callback returns.
            const QImage rows(frame.Bits(), frame.Width(), frame.Height(), frame.EffWidth(), QImage::Format_BGR888);
            painter.save();
            // The frame's rows run bottom-up: drawn mirrored upwards into the target.
            painter.translate(target.left(), target.bottom());
            // For a 480-row frame in a target 240 high the vertical factor is -0.5: row 0 lies at
            // the target's bottom and the last row at its top.
            painter.scale(target.width() / frame.Width(), -target.height() / frame.Height());
            painter.drawImage(QPointF(0, 0), rows);
            painter.restore();
        });
    }
    else if (!picture.isNull()) {
        // Smooths only when the picture is shrunk; enlarged pixels keep their hard edges.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom.Scale() < 1.0);
        painter.drawImage(zoom.Target(), picture);
        drawn = true;
    }
    // Also reached when a live reader is set but has no frame to give, which is how the no-camera
    // text appears.
    if (!drawn && !placeholder.isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, placeholder);
    }
}

void CComparePane::resizeEvent(QResizeEvent* event) {
    zoom.SetPaneSize(event->size());
    QWidget::resizeEvent(event);
}

void CComparePane::wheelEvent(QWheelEvent* event) {
    // As in the live view: turning the wheel towards the user enlarges.
    const int delta = event->angleDelta().y();
    // A delta of 240 gives 2 notches. A smaller turn, such as 40 from a fine-grained wheel, would
    // divide to 0 and so counts as one whole notch in its direction.
    const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0 ? 1 : delta < 0 ? -1 : 0);
    // Turning towards the user gives a negative delta, while ZoomAt enlarges for positive steps,
    // hence the sign change.
    zoom.ZoomAt(event->position(), -notches);
    update();
    event->accept();
}

void CComparePane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragging = true;
    dragFrom = event->position().toPoint();
    setCursor(Qt::ClosedHandCursor);
}

void CComparePane::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging)
        return QWidget::mouseMoveEvent(event);
    const QPoint now = event->position().toPoint();
    zoom.DragBy(now - dragFrom);
    // Moving the start along means each event passes on only the distance since the last one.
    dragFrom = now;
    update();
}

void CComparePane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && dragging) {
        dragging = false;
        unsetCursor();
    }
    QWidget::mouseReleaseEvent(event);
}

CCompareWindow::CCompareWindow(Hooks windowHooks, QWidget* parent)
    : QWidget(parent, Qt::Window), hooks(std::move(windowHooks)) {
    setWindowTitle(String(kStringTitle));
    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(6, 6, 6, 6);
    for (int side = 0; side < 2; ++side) {
        auto* column = new QVBoxLayout;
        auto* buttons = new QHBoxLayout;
        liveButtons[side] = new QToolButton(this);
        liveButtons[side]->setText(String(kStringLive));
        liveButtons[side]->setToolTip(String(kStringLiveTip));
        // Without a live reader the button stays disabled, so a click cannot hand the pane an
        // empty one.
        liveButtons[side]->setEnabled(static_cast<bool>(hooks.live));
        pictureButtons[side] = new QToolButton(this);
        pictureButtons[side]->setText(String(kStringPhotograph));
        pictureButtons[side]->setToolTip(String(kStringPhotographTip));
        auto* fit = new QToolButton(this);
        fit->setText(String(kStringFit));
        fit->setToolTip(String(kStringFitTip));
        buttons->addWidget(liveButtons[side]);
        buttons->addWidget(pictureButtons[side]);
        buttons->addWidget(fit);
        buttons->addStretch();
        panes[side] = new CComparePane(this);
        panes[side]->SetPlaceholder(String(kStringChoosePrompt));
        column->addLayout(buttons);
        column->addWidget(panes[side], 1);
        columns->addLayout(column, 1);
        // The handlers outlive this loop, so they capture the pane pointer and the side by value.
        CComparePane* pane = panes[side];
        connect(liveButtons[side], &QToolButton::clicked, this, [this, pane] { ShowLiveIn(*pane); });
        connect(pictureButtons[side], &QToolButton::clicked, this, [this, side] { ChoosePhotograph(side); });
        connect(fit, &QToolButton::clicked, pane, &CComparePane::Fit);
    }
    resize(1200, 560);
}

QString CCompareWindow::String(int id) const { return hooks.loadString ? hooks.loadString(id) : QString(); }

void CCompareWindow::ShowLiveIn(CComparePane& pane) {
    // Replaces the prompt to choose a picture, which would mislead while the pane waits for
    // frames.
    pane.SetPlaceholder(String(kStringNoCamera));
    pane.ShowLive(hooks.live);
}

void CCompareWindow::Present(const QString& photograph) {
    if (hooks.live)
        ShowLiveIn(*panes[0]);
    // The picture is loaded before hooks.tell is tested, so a missing hook silences the warning
    // but does not stop the loading.
    if (!photograph.isEmpty() && !panes[1]->ShowPicture(photograph) && hooks.tell)
        hooks.tell(String(kStringUnreadable).arg(photograph));
}

void CCompareWindow::PresentPictures(const QString& left, const QString& right) {
    const QString paths[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
        if (!paths[side].isEmpty() && !panes[side]->ShowPicture(paths[side]) && hooks.tell)
            hooks.tell(String(kStringUnreadable).arg(paths[side]));
    }
}

void CCompareWindow::ChoosePhotograph(int side) {
    CComparePane& pane = *panes[side];
    // PicturePath is empty while the pane is live or has shown nothing; otherwise the choice
    // starts beside the current photograph.
    const QString start = pane.PicturePath().isEmpty() ? hooks.folder : QFileInfo(pane.PicturePath()).path();
    const QString chosen = hooks.choosePicture
                               ? hooks.choosePicture(start)
                               : QFileDialog::getOpenFileName(this, String(kStringChooseTitle), start,
                                                              String(kStringChooseFilter));
    if (chosen.isEmpty())
        return;
    if (!pane.ShowPicture(chosen) && hooks.tell)
        hooks.tell(String(kStringUnreadable).arg(chosen));
}
