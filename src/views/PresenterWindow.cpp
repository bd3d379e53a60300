/*
 * Shows a polled picture source in a frameless window and manages the toolbar and pointer above
 * it. A timer runs Poll, which asks for the current source and its version and requests a repaint
 * when either differs from what paintEvent last recorded. Showing the window starts this cycle and
 * hiding it stops both timers. Pointer movement reveals the toolbar and restarts a second timer,
 * whose end hides toolbar and pointer.
 */
#include "views/PresenterWindow.h"

#include "document/doc/IPresentedPicture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>

#include <algorithm>
#include <chrono>

CPresenterWindow::CPresenterWindow(std::function<IPresentedPicture*()> pictureSource, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), source(std::move(pictureSource)) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the source covers every pixel
    setAttribute(Qt::WA_NoSystemBackground);
    // It only ever shows what the main window has: it never keeps the program running alone.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Without tracking, move events would arrive only while a button is held, and the toolbar
    // would not appear.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(&pollTimer, &QTimer::timeout, this, &CPresenterWindow::Poll);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(kToolbarHideMilliseconds);
    connect(&hideTimer, &QTimer::timeout, this, &CPresenterWindow::HideToolBar);
}

void CPresenterWindow::SetToolBar(QToolBar* bar) {
    toolBar = bar;
    if (!toolBar)
        return;
    // Reparenting puts the bar inside this window, so its position is relative to the window's top
    // left corner.
    toolBar->setParent(this);
    toolBar->setAutoFillBackground(true);
    toolBar->setMouseTracking(true);
    toolBar->hide();
}

bool CPresenterWindow::ToolBarShown() const { return toolBar && toolBar->isVisible(); }

void CPresenterWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Forgets what was painted before, so the Poll below normally finds a difference and requests
    // a fresh paint.
    paintedVersion = ~std::uint64_t(0);
    Poll();
    RevealToolBar(); // so the user sees at once how to leave
}

void CPresenterWindow::hideEvent(QHideEvent* event) {
    pollTimer.stop();
    hideTimer.stop();
    QWidget::hideEvent(event);
}

void CPresenterWindow::Poll() {
    IPresentedPicture* now = source ? source() : nullptr;
    // At least 1 ms, since a zero interval would fire on every pass of the event loop.
    const int interval = now ? std::max(1, now->PresentedPollMilliseconds()) : 100;
    if (pollTimer.interval() != interval || !pollTimer.isActive())
        pollTimer.start(interval);
    // Version 0 for no source matches what paintEvent records, so a black window is not repainted
    // at each poll.
    const std::uint64_t version = now ? now->PresentedVersion() : 0;
    if (now != paintedSource || version != paintedVersion)
        update();
}

void CPresenterWindow::paintEvent(QPaintEvent*) {
    const auto start = std::chrono::steady_clock::now();
    QPainter painter(this);
    IPresentedPicture* now = source ? source() : nullptr;
    if (now) {
        // Read before painting, so a change that comes during the paint still shows as a
        // difference at the next poll.
        paintedVersion = now->PresentedVersion();
        now->PaintPresented(painter, rect());
    } else {
        paintedVersion = 0;
        painter.fillRect(rect(), Qt::black);
    }
    // Kept only for comparison in Poll and never dereferenced, because the source may change
    // between polls.
    paintedSource = now;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++figures.paints;
    figures.totalMilliseconds += ms;
    figures.worstMilliseconds = std::max(figures.worstMilliseconds, ms);
}

void CPresenterWindow::mouseMoveEvent(QMouseEvent* event) {
    RevealToolBar();
    QWidget::mouseMoveEvent(event);
}

void CPresenterWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit LeaveRequested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CPresenterWindow::RevealToolBar() {
    unsetCursor();
    hideTimer.start();
    if (!toolBar)
        return;
    PlaceToolBar();
    if (!toolBar->isVisible())
        toolBar->show();
    toolBar->raise();
}

void CPresenterWindow::HideToolBar() {
    // A toolbar the pointer rests on stays.
    if (toolBar && toolBar->isVisible() && toolBar->underMouse()) {
        // The timer is single-shot, so it must be started again or the toolbar would stay after
        // the pointer leaves it.
        hideTimer.start();
        return;
    }
    if (toolBar)
        toolBar->hide();
    setCursor(Qt::BlankCursor); // nothing but the picture on the projector
}

void CPresenterWindow::PlaceToolBar() {
    toolBar->adjustSize();
    const QSize size = toolBar->sizeHint();
    toolBar->setGeometry((width() - size.width()) / 2, 0, size.width(), size.height());
}
